/*
 * Tests the metafile writer and reader: encodeDib and decodeDib at 24, 8 and 4 bits, the byte
 * layout and total sizes that simplePicture produces, the frame size and playback that
 * forms::Picture::read gives, and the error message and byte offset the reader reports for each
 * kind of corrupt input. Images come from deterministic generators, so byte-exact expectations
 * hold. Corrupt inputs start from small valid pictures whose field offsets are listed at small24
 * and are changed in place. When a test means to break one field only, it recomputes the checksum
 * or the size afterwards.
 */
#include "formats/metafile.h"
#include "forms/picture.h"
#include "le_bytes.h"
#include "metafile_builder.h"
#include "metafile_walker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <string>
#include <tuple>

#include <cstdint>
#include <vector>

using namespace forms::metafile;
using forms::decodeDib;
using forms::encodeDib;

using le::u16At;
using le::u32At;

namespace {

// A deterministic image whose every pixel differs from its neighbours, so a swapped
// channel, a flipped row or a shifted column shows up.
QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x ^ y) * 13 & 0xFF));
    return image;
}

// Builds an 8-bit indexed image with its own colour table.
QImage indexedImage(int width, int height, int colours)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.append(qRgb(i * 7 & 0xFF, 255 - i, i * 31 & 0xFF));
    image.setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<uint>((x * 3 + y * 5) % colours));
    return image;
}

QImage dummyImage(int width, int height, int bitsPerPixel)
{
    // 24 bits gives the RGB pattern and 8 bits a 256-colour table; any other count gives 16
    // colours.
    return bitsPerPixel == 24 ? patternImage(width, height)
                              : indexedImage(width, height, bitsPerPixel == 8 ? 256 : 16);
}

} // namespace

struct PayloadSizeRow {
    const char* name;
    int width;
    int height;
    int bitsPerPixel;
    std::int16_t frameWidth;
    std::int16_t frameHeight;
    QRect destination;
    std::size_t expectedBytes;
};

class SimplePicturePayloadSize : public ::testing::TestWithParam<PayloadSizeRow> { };

// Each row must reproduce the total size of a stored picture byte for byte.
TEST_P(SimplePicturePayloadSize, MatchesStoredPictures)
{
    const auto& row = GetParam();
    auto dib = encodeDib(dummyImage(row.width, row.height, row.bitsPerPixel), row.bitsPerPixel);
    auto payload = simplePicture({ row.frameWidth, row.frameHeight, row.destination }, dib);
    EXPECT_EQ(payload.size(), row.expectedBytes);
    // The size field at 28 counts the words after the 22-byte placeable header; smallSwatch's 578
    // bytes hold (578 - 22) / 2 = 278 words.
    EXPECT_EQ(u32At(payload, 22 + 6) * 2 + 22, payload.size()) << "size in words disagrees with the bytes";
}

// Worked for smallSwatch: 42 pixels at 4 bits make 168 bits, padded to 24 bytes a row, so 360
// pixel bytes. A 64-byte table and a 40-byte header make a 464-byte DIB. The headers, six records
// and EOF then add up to 578.
INSTANTIATE_TEST_SUITE_P(StoredPictures, SimplePicturePayloadSize,
    ::testing::Values(
        PayloadSizeRow { "card24", 553, 640, 24, 4560, 5280, QRect(352, 192, 304, 352), 1062554 },
        PayloadSizeRow { "card8", 553, 640, 8, 4560, 5280, QRect(352, 192, 304, 352), 357018 },
        PayloadSizeRow { "firstCard", 442, 496, 24, 3315, 3720, QRect(376, 184, 221, 248), 658842 },
        PayloadSizeRow { "credits", 408, 295, 24, 5670, 4095, QRect(64, 35, 378, 273), 361234 },
        PayloadSizeRow { "face", 133, 133, 24, 1475, 1475, QRect(480, 95, 98, 99), 53354 },
        PayloadSizeRow { "smallSwatch", 42, 15, 4, 2040, 720, QRect(392, 480, 136, 48), 578 },
        PayloadSizeRow { "oddSwatch", 73, 21, 4, 2760, 815, QRect(360, 440, 184, 54), 1058 },
        PayloadSizeRow { "wideSwatch", 145, 58, 4, 1200, 480, QRect(224, 352, 80, 32), 4626 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimplePicture, HeadersAndRecordsAreLaidOutAsStored)
{
    auto dib = encodeDib(indexedImage(42, 15, 16), 4);
    auto p = simplePicture({ 2040, 720, QRect(392, 480, 136, 48) }, dib);
    ASSERT_EQ(p.size(), 578u);

    // Placeable header.
    EXPECT_EQ(u32At(p, 0), 0x9AC6CDD7u);
    EXPECT_EQ(u16At(p, 4), 0); // handle
    EXPECT_EQ(u16At(p, 6), 0);
    EXPECT_EQ(u16At(p, 8), 0);
    EXPECT_EQ(u16At(p, 10), 2040);
    EXPECT_EQ(u16At(p, 12), 720);
    EXPECT_EQ(u16At(p, 14), 1440);
    EXPECT_EQ(u32At(p, 16), 0u);
    // The checksum is the XOR of the ten words before it.
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= u16At(p, i);
    EXPECT_EQ(u16At(p, 20), checksum);

    // Metafile header.
    EXPECT_EQ(u16At(p, 22), 1);
    EXPECT_EQ(u16At(p, 24), 9);
    EXPECT_EQ(u16At(p, 26), 0x0300);
    // (578 - 22) / 2 = 278 words.
    EXPECT_EQ(u32At(p, 28), (578u - 22) / 2);
    EXPECT_EQ(u16At(p, 32), 0);                           // objects
    // The stretch record's 3-word head and 10 parameter words come to 13 words, plus 464 / 2 = 232
    // for the DIB.
    EXPECT_EQ(u32At(p, 34), 13 + dib.size() / 2);         // largest record: the stretch
    EXPECT_EQ(u16At(p, 38), 0);

    struct Expected {
        std::uint32_t words;
        std::uint16_t function;
        std::vector<std::uint16_t> parameters;
    };
    // Parameters are listed y before x. The window extent 49 × 137 is one unit larger than the 48
    // × 136 destination, which leaves the strip that SimplePictureRead checks. The stretch
    // record's raster op is split into two words, low word first. RestoreDC's -1 is stored as
    // 0xFFFF.
    const std::vector<Expected> records {
        { 4, 0x0103, { 8 } },
        { 5, 0x020B, { 480, 392 } },
        { 5, 0x020C, { 49, 137 } },
        { 3, 0x001E, {} },
        { static_cast<std::uint32_t>(13 + dib.size() / 2), 0x0B41,
            { 0x0020, 0x00CC, 15, 42, 0, 0, 48, 136, 480, 392 } },
        { 4, 0x0127, { 0xFFFF } },
        { 3, 0x0000, {} },
    };
    const auto stored = test_support::walkMetafile(p);
    ASSERT_EQ(stored.size(), records.size());
    for (std::size_t r = 0; r < records.size(); ++r) {
        const auto& record = records[r];
        SCOPED_TRACE(record.function);
        EXPECT_EQ(stored[r].bytes.size(), record.words * 2);
        EXPECT_EQ(stored[r].function, record.function);
        for (std::size_t i = 0; i < record.parameters.size(); ++i)
            EXPECT_EQ(stored[r].word(i), record.parameters[i]) << "parameter " << i;
    }
    // The last record must end exactly at the end of the bytes, with nothing trailing.
    EXPECT_EQ(stored.back().offset + stored.back().bytes.size(), p.size());
    // The bitmap follows the stretch record's ten parameter words unchanged.
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), p.begin() + 40 + 8 + 10 + 10 + 6 + 6 + 20));
}

TEST(Dib, InformationHeaderFields)
{
    struct Row {
        int bits;
        std::uint32_t imageSize;
        std::size_t tableBytes;
    };
    // 7 × 3: 24-bit rows of 21 bytes pad to 24, so the image size is exact at 72.
    for (const Row& row : { Row { 24, 72, 0 }, Row { 8, 0, 1024 }, Row { 4, 0, 64 } }) {
        SCOPED_TRACE(row.bits);
        auto dib = encodeDib(dummyImage(7, 3, row.bits), row.bits);
        EXPECT_EQ(u32At(dib, 0), 40u);
        EXPECT_EQ(u32At(dib, 4), 7u);
        EXPECT_EQ(u32At(dib, 8), 3u);
        EXPECT_EQ(u16At(dib, 12), 1);
        EXPECT_EQ(u16At(dib, 14), row.bits);
        EXPECT_EQ(u32At(dib, 16), 0u);
        EXPECT_EQ(u32At(dib, 20), row.imageSize);
        // Offsets 24 to 36 must all be zero.
        for (std::size_t at = 24; at < 40; at += 4)
            EXPECT_EQ(u32At(dib, at), 0u) << at;
        const std::size_t stride = (7u * static_cast<unsigned>(row.bits) + 31) / 32 * 4;
        EXPECT_EQ(dib.size(), 40 + row.tableBytes + stride * 3);
    }
}

TEST(Dib, RowsAreBottomUpWithBlueFirst)
{
    QImage image(1, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(1, 2, 3)); // top
    image.setPixel(0, 1, qRgb(4, 5, 6)); // bottom
    auto dib = encodeDib(image, 24);
    // A single 24-bit pixel takes 3 bytes, padded to 4, in each of the two rows.
    ASSERT_EQ(dib.size(), 48u);
    const std::vector<std::uint8_t> pixels(dib.begin() + 40, dib.end());
    // The bottom row comes first, and each pixel is stored blue, green, red.
    EXPECT_EQ(pixels, (std::vector<std::uint8_t> { 6, 5, 4, 0, 3, 2, 1, 0 }));
}

TEST(Dib, FourBitPixelsPackHighNibbleFirst)
{
    QImage image = indexedImage(3, 1, 16);
    image.setPixel(0, 0, 0xA);
    image.setPixel(1, 0, 0x3);
    image.setPixel(2, 0, 0xF);
    auto dib = encodeDib(image, 4);
    // Three 4-bit pixels take 12 bits, padded to a 4-byte row, after a 40-byte header and a
    // 64-byte table, so the pixels start at 104.
    ASSERT_EQ(dib.size(), 40u + 64 + 4);
    EXPECT_EQ(dib[104], 0xA3);
    // The third pixel takes the high nibble of the second byte; the low nibble is zero padding.
    EXPECT_EQ(dib[105], 0xF0);
    // Colour table entries are B, G, R, 0.
    const QRgb second = image.colorTable()[1];
    // Entry 1 starts at 40 + 4 = 44.
    EXPECT_EQ(dib[44], qBlue(second));
    EXPECT_EQ(dib[45], qGreen(second));
    EXPECT_EQ(dib[46], qRed(second));
    EXPECT_EQ(dib[47], 0);
}

class DibRoundTrip : public ::testing::TestWithParam<std::tuple<int, QSize>> { };

TEST_P(DibRoundTrip, KeepsEveryPixel)
{
    const auto [bits, size] = GetParam();
    const QImage source = dummyImage(size.width(), size.height(), bits);
    auto decoded = decodeDib(encodeDib(source, bits));
    ASSERT_FALSE(decoded.isError()) << decoded.error().describe();
    // 24 bits decode to BGR888 and indexed DIBs to Indexed8, so both sides are converted to RGB32
    // before comparing.
    EXPECT_EQ(decoded.value().format(), bits == 24 ? QImage::Format_BGR888 : QImage::Format_Indexed8);
    EXPECT_EQ(decoded.value().convertToFormat(QImage::Format_RGB32), source.convertToFormat(QImage::Format_RGB32));
}

// Three bit counts × four sizes make twelve cases, named for example 24bits_5x3. Widths 5, 42 and
// 73 need row padding at some bit counts; 73 pixels at 4 bits take 292 bits, padded to 40 bytes.
INSTANTIATE_TEST_SUITE_P(Dib, DibRoundTrip,
    ::testing::Combine(::testing::Values(24, 8, 4),
        ::testing::Values(QSize(1, 1), QSize(5, 3), QSize(42, 15), QSize(73, 21))),
    [](const ::testing::TestParamInfo<std::tuple<int, QSize>>& info) {
        const QSize size = std::get<1>(info.param);
        return std::to_string(std::get<0>(info.param)) + "bits_" + std::to_string(size.width()) + "x"
            + std::to_string(size.height());
    });

TEST(Dib, RejectsImagesThatDoNotFitTheBitCount)
{
    // An RGB image cannot be stored at 8 bits, and a 256-colour table does not fit in 4 bits; a
    // null image is rejected at any count.
    EXPECT_THROW(encodeDib(patternImage(4, 4), 8), std::invalid_argument);
    EXPECT_THROW(encodeDib(indexedImage(4, 4, 256), 4), std::invalid_argument);
    EXPECT_THROW(encodeDib(QImage(), 24), std::invalid_argument);
    QImage outside = indexedImage(2, 1, 16);
    outside.setColorCount(16);
    outside.setColorTable(QList<QRgb>(16, qRgb(0, 0, 0)));
    // Row 0's first byte is pixel (0, 0)'s index in an Indexed8 image.
    outside.bits()[0] = 200; // an index the 16-entry table does not have
    EXPECT_THROW(encodeDib(outside, 4), std::invalid_argument);
}

class SimplePictureRead : public ::testing::TestWithParam<int> { };

TEST_P(SimplePictureRead, RoundTripsAtItsBitCount)
{
    const int bits = GetParam();
    const QImage source = dummyImage(42, 15, bits).convertToFormat(QImage::Format_RGB32);
    auto payload = simplePicture({ 2040, 720, QRect(392, 480, 42, 15) },
        encodeDib(dummyImage(42, 15, bits), bits));
    auto picture = forms::Picture::read(payload);
    ASSERT_FALSE(picture.isError()) << picture.error().describe();
    EXPECT_EQ(picture.value()->frameTwips(), QSize(2040, 720));

    // One logical unit to one pixel: the bitmap comes back pixel for pixel, and the
    // window's extra unit leaves the last column and row unpainted.
    QImage canvas(43, 16, QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    {
        QPainter painter(&canvas);
        picture.value()->paint(painter, QRectF(0, 0, 43, 16));
    }
    EXPECT_EQ(canvas.copy(0, 0, 42, 15), source);
    for (int x = 0; x < 43; ++x)
        EXPECT_EQ(canvas.pixel(x, 15), qRgb(255, 0, 255)) << "bottom strip, x " << x;
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(canvas.pixel(42, y), qRgb(255, 0, 255)) << "right strip, y " << y;
}

INSTANTIATE_TEST_SUITE_P(PictureRead, SimplePictureRead, ::testing::Values(24, 8, 4),
    [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "bits"; });

// The frame is 576 × 288 units. At 576 units per inch one unit is 1440 / 576 = 2.5 twips, which
// gives 1440 × 720 twips.
TEST(PictureRead, ReadsFrameInOtherUnitsAsTwips)
{
    auto payload = simplePicture({ 576, 288, QRect(0, 0, 2, 2) }, encodeDib(patternImage(2, 2), 24));
    // Rewrite the units per inch as 576 (one unit = 2.5 twips) and fix the checksum.
    payload[14] = 0x40;
    payload[15] = 0x02;
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= u16At(payload, i);
    payload[20] = static_cast<std::uint8_t>(checksum);
    payload[21] = static_cast<std::uint8_t>(checksum >> 8);
    auto picture = forms::Picture::read(payload);
    ASSERT_FALSE(picture.isError()) << picture.error().describe();
    EXPECT_EQ(picture.value()->frameTwips(), QSize(1440, 720));
}

namespace {

using Bytes = std::vector<std::uint8_t>;

using le::put16;
using le::put32;

void fixChecksum(Bytes& b)
{
    // XORs the first ten words and writes the result at 20, so the picture is still rejected only
    // for the field a test changed on purpose.
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        checksum ^= u16At(b, i);
    put16(b, 20, checksum);
}

// Sets the size in the metafile header to what the bytes now hold.
void fixSize(Bytes& b) { put32(b, 28, static_cast<std::uint32_t>((b.size() - 22) / 2)); }

// A 2 × 2 24-bit simple picture, 170 bytes. Its stretch record starts at 74 and its
// bitmap at 100 (width 104, height 108, planes 112, bit count 114, compression 116,
// colours used 132, pixels 140); RESTOREDC starts at 156 and EOF at 164.
Bytes small24()
{
    // Check of the 170 bytes: 40 bytes of headers and 34 bytes of setup records bring the stretch
    // record to 74. Its 26 fixed bytes and a 56-byte DIB end it at 156. RestoreDC ends at 164 and
    // EOF at 170.
    return simplePicture({ 30, 30, QRect(0, 0, 2, 2) }, encodeDib(patternImage(2, 2), 24));
}

// The same with a 2 × 2 8-bit bitmap; its 1024-byte colour table starts at 140.
Bytes small8()
{
    // The DIB is 40 + 1024 + 2 × 4 bytes, so the pixels start at 1164.
    return simplePicture({ 30, 30, QRect(0, 0, 2, 2) }, encodeDib(indexedImage(2, 2, 256), 8));
}

// A vector picture whose fourth record, after the map mode and the two window records,
// is the given one; it starts at 68 and its parameters at 74.
Bytes vectorWith(const std::function<void(test_support::VectorPicture&)>& add)
{
    test_support::VectorPicture picture(QRect(0, 0, 100, 100));
    add(picture);
    return picture.finish(2);
}

Bytes withRaw(std::uint16_t function, std::vector<std::uint16_t> words, std::vector<std::uint8_t> trailing = {})
{
    // Wraps words and trailing bytes as one record of the given function, which lets tests write
    // records whose lengths disagree with their contents.
    return vectorWith([&](auto& p) { p.raw(function, words, trailing); });
}

} // namespace

// The payload is a factory, so each instance builds its own fresh bytes.
struct CorruptRow {
    const char* name;
    std::function<Bytes()> payload;
    const char* message; // the start of the expected message
    std::size_t offset;
};

class CorruptPayload : public ::testing::TestWithParam<CorruptRow> { };

TEST_P(CorruptPayload, IsRejectedWithWhatAndWhere)
{
    const auto& row = GetParam();
    auto result = forms::Picture::read(row.payload());
    ASSERT_TRUE(result.isError());
    // Only the start of the message is compared, so describe() can add details after it. The
    // offset is the byte where the bad field or the shortfall lies.
    EXPECT_EQ(result.error().message.substr(0, std::string(row.message).size()), row.message)
        << result.error().describe();
    EXPECT_EQ(result.error().offset, row.offset) << result.error().describe();
}

// In small24 the records start at 40, 48, 58, 68, 74, 156 and 164. sizeTooSmall claims 73 words
// against the real (170 - 22) / 2 = 74. truncated cuts inside RestoreDC, and noEof drops the last
// 6 bytes but recomputes the size, so the error falls at 164. DIB fields are at 100 + their offset
// within the header. Shortfalls in the pixels or the table are reported at 140, where the header
// ends. For the vector records the parameters start at 74, so an ExtTextOut's length word is at
// 78.
INSTANTIATE_TEST_SUITE_P(Payloads, CorruptPayload,
    ::testing::Values(
        CorruptRow { "empty", [] { return Bytes {}; }, "data ends before placeable header", 0 },
        CorruptRow { "headerOnly", [] { auto b = small24(); b.resize(30); return b; },
            "data ends before metafile size", 28 },
        CorruptRow { "wrongKey", [] { auto b = small24(); b[0] = 0; fixChecksum(b); return b; },
            "not a placeable metafile: wrong key", 0 },
        CorruptRow { "checksum", [] { auto b = small24(); b[20] ^= 1; return b; },
            "placeable header checksum does not match", 20 },
        CorruptRow { "emptyFrame", [] { auto b = small24(); put16(b, 10, 0); fixChecksum(b); return b; },
            "placeable header frame is empty", 6 },
        CorruptRow { "noUnits", [] { auto b = small24(); put16(b, 14, 0); fixChecksum(b); return b; },
            "placeable header has 0 units per inch", 14 },
        CorruptRow { "type", [] { auto b = small24(); put16(b, 22, 3); return b; },
            "metafile type is not 1 or 2", 22 },
        CorruptRow { "headerSize", [] { auto b = small24(); put16(b, 24, 10); return b; },
            "metafile header size is not 9 words", 24 },
        CorruptRow { "sizeTooSmall", [] { auto b = small24(); put32(b, 28, 73); return b; },
            "metafile size in its header disagrees with the data", 28 },
        CorruptRow { "truncated", [] { auto b = small24(); b.resize(160); return b; },
            "metafile size in its header disagrees with the data", 28 },
        CorruptRow { "oddLength", [] { auto b = small24(); b.push_back(0); return b; },
            "metafile size in its header disagrees with the data", 28 },
        CorruptRow { "tooManyObjects", [] { auto b = small24(); put16(b, 32, 5000); return b; },
            "metafile object count is over the limit of 1024", 32 },
        CorruptRow { "noEof", [] { auto b = small24(); b.resize(164); fixSize(b); return b; },
            "metafile ends without an EOF record", 164 },
        CorruptRow { "recordTooShort", [] { auto b = small24(); put32(b, 68, 2); return b; },
            "record is shorter than 3 words", 68 },
        CorruptRow { "recordSizeZero", [] { auto b = small24(); put32(b, 40, 0); return b; },
            "record is shorter than 3 words", 40 },
        CorruptRow { "recordPastEnd", [] { auto b = small24(); put32(b, 74, 0x10000); return b; },
            "record runs past the end of the metafile", 74 },
        CorruptRow { "recordSizeHuge", [] { auto b = small24(); put32(b, 74, 0xFFFFFFFF); return b; },
            "record runs past the end of the metafile", 74 },
        CorruptRow { "dibWidthZero", [] { auto b = small24(); put32(b, 104, 0); return b; },
            "bitmap width is outside 1 to 16384", 104 },
        CorruptRow { "dibWidthHuge", [] { auto b = small24(); put32(b, 104, 0x7FFFFFFF); return b; },
            "bitmap width is outside 1 to 16384", 104 },
        CorruptRow { "dibTopDown", [] { auto b = small24(); put32(b, 108, 0xFFFFFFFE); return b; },
            "bitmap height is outside 1 to 16384", 108 },
        CorruptRow { "dibPlanes", [] { auto b = small24(); put16(b, 112, 2); return b; },
            "bitmap plane count is not 1", 112 },
        CorruptRow { "dibBitCount", [] { auto b = small24(); put16(b, 114, 16); return b; },
            "bitmap bit count is not 24, 8 or 4", 114 },
        CorruptRow { "dibCompressed", [] { auto b = small24(); put32(b, 116, 1); return b; },
            "bitmap is compressed", 116 },
        CorruptRow { "dibHeaderShort", [] { auto b = small24(); put32(b, 100, 12); return b; },
            "bitmap header is shorter than 40 bytes", 100 },
        CorruptRow { "dibHeaderLong", [] { auto b = small24(); put32(b, 100, 0xFFFFFFF0); return b; },
            "data ends before bitmap header", 140 },
        CorruptRow { "dibPixelsShort", [] { auto b = small24(); put32(b, 108, 3); return b; },
            "bitmap pixels run past the end of the data", 140 },
        CorruptRow { "dibPixelsHuge", [] { auto b = small24(); put32(b, 104, 16384); put32(b, 108, 16384); return b; },
            "bitmap pixels run past the end of the data", 140 },
        CorruptRow { "dibTooManyColours", [] { auto b = small8(); put32(b, 132, 257); return b; },
            "bitmap colour table is larger than its bit count allows", 132 },
        CorruptRow { "dibTableTruncated", [] { auto b = small24(); put32(b, 132, 100); return b; },
            "bitmap colour table runs past the end of the data", 140 },
        CorruptRow { "textLongerThanRecord",
            [] { return withRaw(forms::metafile::ExtTextOut, { 10, 10, 40, 0 }, { 'O', 'K' }); },
            "text runs past the end of its record", 78 },
        CorruptRow { "textNegativeLength",
            [] { return withRaw(forms::metafile::ExtTextOut, { 10, 10, 0xFFFF, 0 }, { 'O', 'K' }); },
            "text length is negative", 78 },
        CorruptRow { "textRectangleMissing",
            [] { return withRaw(forms::metafile::ExtTextOut, { 10, 10, 2, 0x0004, 1 }); },
            "data ends before text rectangle", 84 },
        CorruptRow { "polygonLongerThanRecord",
            [] { return withRaw(forms::metafile::Polygon, { 30, 0, 0, 10, 10 }); },
            "polygon points run past the end of the record", 74 },
        CorruptRow { "penTooShort",
            [] { return withRaw(forms::metafile::CreatePenIndirect, { 0, 1 }); },
            "data ends before pen width", 78 },
        CorruptRow { "windowExtentTooShort",
            [] { return withRaw(forms::metafile::SetWindowExt, { 10 }); },
            "data ends before window extent", 76 },
        CorruptRow { "blitTooShort",
            [] { return withRaw(forms::metafile::DibStretchBlt, { 0x0020, 0x00CC, 1 }); },
            "data ends before source width", 80 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dib, IndicesPastAShortColourTableDecodeAsBlack)
{
    // 4 × 1 at 8 bits with a two-entry table (red, green) and indices 0, 1, 2, 255.
    std::vector<std::uint8_t> dib {
        40, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 8, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        2, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 255, 0, 0, 255, 0, 0,
        0, 1, 2, 255,
    };
    auto decoded = decodeDib(dib);
    ASSERT_FALSE(decoded.isError()) << decoded.error().describe();
    const QImage& image = decoded.value();
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
    // Indices 2 and 255 lie past the two-entry table and come out black.
    EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(3, 0), qRgb(0, 0, 0));
}

TEST(Dib, ErrorOffsetsCountFromTheGivenBase)
{
    auto dib = encodeDib(patternImage(2, 2), 24);
    // The bit count field is at 14 within the header.
    dib[14] = 16; // bit count
    auto decoded = decodeDib(dib, 1000);
    ASSERT_TRUE(decoded.isError());
    // The given base is added to the offset of the bad field: 1000 + 14. In pictures the base is
    // where the DIB starts, which is how CorruptPayload's DIB rows read 100 + 14 = 114.
    EXPECT_EQ(decoded.error().offset, 1014u);
}
