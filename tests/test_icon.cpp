/*
 * Checks the program's 16 × 16 window icon byte by byte, then the icon reader and writer and the
 * resource helpers built on them. The offset constants and helpers below read pixels, palette and
 * mask straight from the file bytes, so the icon's content is checked independently of the reader,
 * and the reader is then checked against those same helpers. Parameterised tables cover the image
 * shapes the writer refuses, each uncompressed depth the reader decodes from hand-built files, and
 * damaged copies of the icon, each of which must fail with a given message at a given byte offset.
 */
#include "base/byte_writer.h"
#include "formats/icon.h"
#include "pictures/face_icon.h"
#include "pictures/form1_pictures.h"

#include "le_bytes.h"
#include "row_name.h"

#include <QRect>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Header is the 6-byte directory plus one 16-byte entry. After it come the 40-byte bitmap header,
// 256 four-byte palette entries, 16 rows of 16 index bytes and 16 mask rows of 4 bytes, starting
// at 22, 62, 1086 and 1342 and ending at 1406.
constexpr std::size_t Header = 22;
constexpr std::size_t Palette = Header + 40;
constexpr std::size_t ColourRows = Palette + 256 * 4;
constexpr std::size_t MaskRows = ColourRows + 256;

QRgb paletteEntry(const Bytes& icon, int index)
{
    // Entries are stored as blue, green, red, then a reserved byte.
    std::size_t at = Palette + static_cast<std::size_t>(index) * 4;
    return qRgb(icon[at + 2], icon[at + 1], icon[at]);
}

// Index of the pixel at (x, y), y from the top, read from the file's bottom-up rows.
int fileIndex(const Bytes& icon, int x, int y)
{
    // Rows are 16 bytes with no padding; y 0 reads the last stored row, at ColourRows + 240.
    return icon[ColourRows + static_cast<std::size_t>(15 - y) * 16 + static_cast<std::size_t>(x)];
}

bool fileTransparent(const Bytes& icon, int x, int y)
{
    // Each mask row holds 16 bits padded to 4 bytes, most significant bit first, and a set bit
    // means transparent. For x = 9 the bit is in byte 1, shifted by 6.
    std::size_t row = MaskRows + static_cast<std::size_t>(15 - y) * 4;
    return (icon[row + static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
}

QRgb fileColour(const Bytes& icon, int x, int y)
{
    return paletteEntry(icon, fileIndex(icon, x, y));
}

bool opaque(const Bytes& icon, int x, int y)
{
    // Coordinates outside the 16 × 16 square count as not opaque, so the rim test treats the image
    // border like the transparent corners.
    return x >= 0 && x < 16 && y >= 0 && y < 16 && !fileTransparent(icon, x, y);
}

std::string rgb(QRgb c)
{
    // Formats a colour for failure messages.
    return "(" + std::to_string(qRed(c)) + ", " + std::to_string(qGreen(c)) + ", " + std::to_string(qBlue(c)) + ")";
}

TEST(WindowIcon, DirectoryEntryAndHeaderFields)
{
    Bytes icon = pictures::windowIcon();
    // 1406 is the total that the layout constants add up to.
    ASSERT_EQ(icon.size(), 1406u);
    struct Field {
        std::size_t at;
        int size;
        std::uint32_t value;
    };
    // Each field is an offset, a width in bytes and its little-endian value. The image size of
    // 1384 is 1406 minus the 22-byte directory, and the height of 32 is twice the width because
    // colour rows and mask rows are stacked.
    const Field fields[] = {
        { 0, 2, 0 }, { 2, 2, 1 }, { 4, 2, 1 },                  // directory
        { 6, 1, 16 }, { 7, 1, 16 }, { 8, 1, 0 }, { 9, 1, 0 },    // entry
        { 10, 2, 1 }, { 12, 2, 8 }, { 14, 4, 1384 }, { 18, 4, 22 },
        { 22, 4, 40 }, { 26, 4, 16 }, { 30, 4, 32 }, { 34, 2, 1 }, { 36, 2, 8 }, // header
        { 38, 4, 0 }, { 42, 4, 0 }, { 46, 4, 0 }, { 50, 4, 0 }, { 54, 4, 0 }, { 58, 4, 0 },
    };
    for (const Field& f : fields)
        EXPECT_EQ(le::uintAt(icon, f.at, f.size), f.value) << "field at offset " << f.at;
    // Only 16 mask bits are used per row, so bytes 2 and 3 of each row are padding and must be
    // zero.
    for (std::size_t row = 0; row < 16; ++row) {
        EXPECT_EQ(icon[MaskRows + row * 4 + 2], 0) << "mask row " << row;
        EXPECT_EQ(icon[MaskRows + row * 4 + 3], 0) << "mask row " << row;
    }
}

TEST(WindowIcon, PaletteHoldsExactlyTheImageColours)
{
    Bytes icon = pictures::windowIcon();
    std::set<QRgb> used;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Transparent pixels are left out, since their index only fills the masked corners.
            if (!fileTransparent(icon, x, y))
                used.insert(fileColour(icon, x, y));
        }
    }
    // Set equality between the first 26 entries and the 26 used colours allows any order, but it
    // allows no duplicate and no unused colour among those entries.
    std::set<QRgb> firstEntries;
    for (int i = 0; i < 26; ++i)
        firstEntries.insert(paletteEntry(icon, i));
    EXPECT_EQ(used.size(), 26u);
    EXPECT_EQ(firstEntries, used);
    // The rest of the table is black except the last entry, which is white, and every reserved
    // byte is zero.
    for (int i = 26; i < 255; ++i)
        EXPECT_EQ(paletteEntry(icon, i), qRgb(0, 0, 0)) << "entry " << i;
    EXPECT_EQ(paletteEntry(icon, 255), qRgb(255, 255, 255));
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(icon[Palette + static_cast<std::size_t>(i) * 4 + 3], 0) << "entry " << i;
}

TEST(WindowIcon, MaskLeavesADiscWithIndexZeroOutside)
{
    Bytes icon = pictures::windowIcon();
    // Transparent run at each end of every row, from top to bottom; both ends must match, so the
    // disc is mirrored left to right.
    const int transparentEachEnd[16] = { 5, 3, 2, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 5 };
    int total = 0;
    for (int y = 0; y < 16; ++y) {
        int left = 0;
        // Counts masked pixels from the left edge up to the first opaque one, then does the same
        // from the right.
        while (left < 16 && fileTransparent(icon, left, y))
            ++left;
        int right = 0;
        while (right < 16 && fileTransparent(icon, 15 - right, y))
            ++right;
        EXPECT_EQ(left, transparentEachEnd[y]) << "row " << y;
        EXPECT_EQ(right, transparentEachEnd[y]) << "row " << y;
        for (int x = 0; x < 16; ++x) {
            if (fileTransparent(icon, x, y)) {
                ++total;
                EXPECT_EQ(fileIndex(icon, x, y), 0) << x << ", " << y;
            }
        }
    }
    // Each side sums to 24, so 48 means every transparent pixel lies in an end run and none lies
    // inside the disc.
    EXPECT_EQ(total, 48);
}

TEST(WindowIcon, RimIsTheWholeEdgeOfTheDisc)
{
    Bytes icon = pictures::windowIcon();
    // The rim colour must appear on exactly those opaque pixels that have a non-opaque neighbour
    // above, below, left or right.
    const QRgb rim = qRgb(139, 99, 50);
    int edge = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (!opaque(icon, x, y))
                continue;
            bool onEdge = !opaque(icon, x - 1, y) || !opaque(icon, x + 1, y) || !opaque(icon, x, y - 1)
                || !opaque(icon, x, y + 1);
            edge += onEdge;
            EXPECT_EQ(fileColour(icon, x, y) == rim, onEdge) << x << ", " << y;
        }
    }
    EXPECT_EQ(edge, 44);
}

TEST(WindowIcon, FeaturesInTheirPlaces)
{
    Bytes icon = pictures::windowIcon();
    const QRgb white = qRgb(255, 255, 255), pupil = qRgb(62, 103, 142), brown = qRgb(204, 133, 61),
               gold = qRgb(228, 175, 59), orange = qRgb(206, 102, 13), goldenBrown = qRgb(206, 156, 51),
               mouthRim = qRgb(0, 1, 1), mouthInside = qRgb(102, 51, 51);
    struct Feature {
        const char* name;
        QRect area;
        std::set<QRgb> colours;
    };
    const Feature features[] = {
        { "left pupil", QRect(6, 4, 1, 1), { pupil } },
        { "right pupil", QRect(9, 4, 1, 1), { pupil } },
        { "left eye white", QRect(5, 4, 1, 2), { white } },
        { "left eye white, lower inner", QRect(6, 5, 1, 1), { white } },
        { "right eye white", QRect(10, 4, 1, 2), { white } },
        { "right eye white, lower inner", QRect(9, 5, 1, 1), { white } },
        { "highlight white", QRect(1, 6, 1, 3), { white } },
        { "left brow outer", QRect(4, 2, 1, 1), { gold } },
        { "left brow middle", QRect(5, 2, 1, 1), { brown } },
        { "left brow inner", QRect(6, 2, 1, 1), { orange } },
        { "right brow inner", QRect(9, 2, 1, 1), { orange } },
        { "right brow middle", QRect(10, 2, 1, 1), { brown } },
        { "right brow outer", QRect(11, 2, 1, 1), { gold } },
        { "between the brows", QRect(7, 3, 2, 1), { brown } },
        { "between the eyes", QRect(7, 4, 2, 1), { gold } },
        { "below between the eyes", QRect(7, 5, 2, 1), { orange, brown } },
        { "under the left eye", QRect(5, 6, 2, 1), { orange, brown } },
        { "under the right eye", QRect(9, 6, 2, 1), { orange, brown } },
        { "beside the eyes", QRect(4, 5, 1, 1), { goldenBrown } },
        { "beside the right eye", QRect(11, 5, 1, 1), { goldenBrown } },
        { "above the mouth", QRect(7, 9, 3, 1), { qRgb(243, 188, 50) } },
        { "mouth top", QRect(7, 10, 3, 1), { mouthRim } },
        { "mouth sides", QRect(6, 11, 1, 2), { mouthRim } },
        { "mouth right side", QRect(10, 11, 1, 2), { mouthRim } },
        { "mouth inside", QRect(7, 11, 3, 3), { mouthInside } },
        { "mouth top left corner", QRect(6, 10, 1, 1), { qRgb(217, 179, 88) } },
        { "mouth top right corner", QRect(10, 10, 1, 1), { goldenBrown } },
        { "mouth bottom corners", QRect(6, 13, 1, 1), { goldenBrown } },
        { "mouth bottom right corner", QRect(10, 13, 1, 1), { goldenBrown } },
    };
    // Each area must use only its listed colours and every listed colour at least once. QRect's
    // right and bottom are inclusive, so QRect(7, 11, 3, 3) covers x 7 to 9 and y 11 to 13.
    for (const Feature& f : features) {
        std::set<QRgb> seen;
        for (int y = f.area.top(); y <= f.area.bottom(); ++y) {
            for (int x = f.area.left(); x <= f.area.right(); ++x) {
                QRgb c = fileColour(icon, x, y);
                EXPECT_TRUE(f.colours.count(c)) << f.name << " at " << x << ", " << y << " is " << rgb(c);
                seen.insert(c);
            }
        }
        EXPECT_EQ(seen, f.colours) << f.name;
    }
}

// Every listed shade is used, and each shade group stays in its own region: creams in
// the upper left, golds at the right and bottom, lemon yellows on the face.
TEST(WindowIcon, ShadesStayInTheirRegions)
{
    Bytes icon = pictures::windowIcon();
    struct Group {
        const char* name;
        std::vector<QRgb> shades;
        // allowed says where a shade may appear. Face yellows may appear anywhere, so for them the
        // test only checks that each shade is used.
        std::function<bool(int x, int y)> allowed;
    };
    const Group groups[] = {
        { "creams",
            { qRgb(253, 249, 231), qRgb(254, 249, 241), qRgb(254, 249, 202), qRgb(247, 230, 154) },
            [](int x, int y) { return x <= 5 && y >= 1 && y <= 9; } },
        { "shading golds",
            { qRgb(244, 203, 64), qRgb(240, 182, 46), qRgb(234, 182, 52), qRgb(234, 178, 47),
                qRgb(236, 196, 78), qRgb(244, 214, 110) },
            [](int x, int y) { return x >= 12 || y >= 13; } },
        { "face yellows",
            { qRgb(248, 248, 114), qRgb(248, 241, 106), qRgb(247, 234, 101), qRgb(248, 232, 126),
                qRgb(246, 226, 87) },
            [](int, int) { return true; } },
    };
    for (const Group& g : groups) {
        for (QRgb shade : g.shades) {
            int count = 0;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    // Masked pixels are skipped, so index 0 under the mask never counts as a use
                    // of a shade.
                    if (fileTransparent(icon, x, y) || fileColour(icon, x, y) != shade)
                        continue;
                    ++count;
                    EXPECT_TRUE(g.allowed(x, y)) << g.name << " " << rgb(shade) << " at " << x << ", " << y;
                }
            }
            // A listed shade that appears nowhere fails here, even though allowed never rejected
            // it.
            EXPECT_GT(count, 0) << g.name << " " << rgb(shade) << " is unused";
        }
    }
}

TEST(IconReader, RoundTripsTheWindowIcon)
{
    Bytes icon = pictures::windowIcon();
    auto decoded = forms::readIcon(icon);
    ASSERT_FALSE(decoded.isError()) << decoded.error().describe();
    const QImage& image = decoded.value();
    ASSERT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            QRgb pixel = image.pixel(x, y);
            // A transparent pixel must come out with alpha 0, and any other pixel with its palette
            // colour at full alpha.
            if (fileTransparent(icon, x, y))
                EXPECT_EQ(qAlpha(pixel), 0) << x << ", " << y;
            else
                EXPECT_EQ(pixel, fileColour(icon, x, y) | 0xFF000000u) << x << ", " << y;
        }
    }
    // QImage equality compares format and every pixel with the face picture.
    EXPECT_EQ(image, pictures::faceIconImage());
}

// An empty 16 × 16 image of 256 colour indices: the one shape the writer takes.
QImage indexedSquare()
{
    QImage indexed(16, 16, QImage::Format_Indexed8);
    // All 256 entries are zero: only the shape matters to the writer's check.
    indexed.setColorTable(QList<QRgb>(256, 0));
    return indexed;
}

struct ShapeRow {
    const char* name;
    std::function<QImage()> image;
};

class ImageOfAnotherShape : public ::testing::TestWithParam<ShapeRow> { };

TEST_P(ImageOfAnotherShape, IsRejected)
{
    // Each row builds an image the writer must refuse: true colour, 16 × 15, or a colour table of
    // only 16 entries.
    const QImage image = GetParam().image();
    EXPECT_TRUE(forms::writeIcon(image, {}).isError()) << image.width() << "x" << image.height();
}

INSTANTIATE_TEST_SUITE_P(IconWriter, ImageOfAnotherShape,
    ::testing::Values(ShapeRow { "trueColour", [] { return QImage(16, 16, QImage::Format_RGB32); } },
        ShapeRow { "fifteenRowsHigh", [] { return indexedSquare().copy(0, 0, 16, 15); } },
        ShapeRow { "sixteenColourTable",
            [] {
                QImage fewColours = indexedSquare();
                fewColours.setColorTable(QList<QRgb>(16, 0));
                return fewColours;
            } }),
    test_support::RowName {});

TEST(IconWriter, WritesASixteenSquareOf256Colours)
{
    // The counterpart to the refused shapes: the exact shape is accepted, even with an all-zero
    // table.
    EXPECT_FALSE(forms::writeIcon(indexedSquare(), {}).isError());
}

// A one-image icon file of any depth, built field by field.
Bytes buildIcon(int side, int bitsPerPixel, const std::vector<QRgb>& palette, const Bytes& rowsBottomUp,
    const Bytes& maskBottomUp)
{
    forms::ByteWriter out;
    // Counts the 40-byte header, 4 bytes per palette entry, and the colour and mask rows; for the
    // bits8 row that is 40 + 16 + 8 + 8 = 72. The entry then points at offset 22, directly after
    // the directory.
    std::size_t imageSize = 40 + palette.size() * 4 + rowsBottomUp.size() + maskBottomUp.size();
    out.u16le(0);
    out.u16le(1);
    out.u16le(1);
    out.u8(static_cast<std::uint8_t>(side));
    out.u8(static_cast<std::uint8_t>(side));
    out.u8(0);
    out.u8(0);
    out.u16le(1);
    out.u16le(static_cast<std::uint16_t>(bitsPerPixel));
    out.u32le(static_cast<std::uint32_t>(imageSize));
    out.u32le(22);
    out.u32le(40);
    out.i32le(side);
    // Twice the side, because colour rows and mask rows are stacked in one bitmap.
    out.i32le(2 * side);
    out.u16le(1);
    out.u16le(static_cast<std::uint16_t>(bitsPerPixel));
    // Compression, image size and both resolutions, all zero.
    out.zeros(16);
    out.u32le(static_cast<std::uint32_t>(palette.size())); // colours used
    out.u32le(0);
    for (QRgb c : palette) {
        out.u8(static_cast<std::uint8_t>(qBlue(c)));
        out.u8(static_cast<std::uint8_t>(qGreen(c)));
        out.u8(static_cast<std::uint8_t>(qRed(c)));
        out.u8(0);
    }
    out.bytes(rowsBottomUp);
    out.bytes(maskBottomUp);
    return out.release();
}

constexpr QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255), Grey = qRgb(9, 9, 9);

struct DepthRow {
    const char* name;
    int bitsPerPixel;
    std::vector<QRgb> palette;
    // Colour rows are padded to 4 bytes each, like the mask rows.
    Bytes rows; // bottom row first
    QRgb topLeft, bottomLeft, bottomRight;
};

class UncompressedDepth : public ::testing::TestWithParam<DepthRow> { };

TEST_P(UncompressedDepth, Decodes)
{
    const DepthRow& c = GetParam();
    // 2 × 2 images; each row is padded to 4 bytes. The mask hides the top right pixel.
    const Bytes mask = { 0x00, 0, 0, 0, 0x40, 0, 0, 0 };
    Bytes file = buildIcon(2, c.bitsPerPixel, c.palette, c.rows, mask);
    auto decoded = forms::readIcon(file);
    ASSERT_FALSE(decoded.isError()) << decoded.error().describe();
    const QImage& image = decoded.value();
    // The reader's y 0 is the top row, which is the last one stored.
    EXPECT_EQ(image.pixel(0, 0), c.topLeft);
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
    EXPECT_EQ(image.pixel(0, 1), c.bottomLeft);
    EXPECT_EQ(image.pixel(1, 1), c.bottomRight);
}

// For bits1, the bottom byte 0x40 gives indices 0 and 1 (Red, Green), and the top byte 0x80 gives
// index 1 at x = 0. bits4 packs two indices per byte, so 0x12 gives Red, Green. bits24 and bits32
// store blue, green, red; bits24 pads its 6-byte rows to 8, and bits32 adds alpha, which comes
// through as 128 for the bottom right pixel.
INSTANTIATE_TEST_SUITE_P(IconReader, UncompressedDepth,
    ::testing::Values(DepthRow { "bits1", 1, { Red, Green }, { 0x40, 0, 0, 0, 0x80, 0, 0, 0 }, Green, Red, Green },
        DepthRow { "bits4", 4,
            { Grey, Red, Green, Blue, Grey, Grey, Grey, Grey, Grey, Grey, Grey, Grey, Grey, Grey, Grey, Grey },
            { 0x12, 0, 0, 0, 0x30, 0, 0, 0 }, Blue, Red, Green },
        DepthRow { "bits8", 8, { Red, Green, Blue, Grey }, { 3, 2, 0, 0, 1, 0, 0, 0 }, Green, Grey, Blue },
        DepthRow { "bits24", 24, {}, { 0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0 }, Green, Red, Blue },
        DepthRow { "bits32", 32, {}, { 0, 0, 255, 255, 255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 0, 0 }, Green, Red,
            qRgba(0, 0, 255, 128) }),
    test_support::RowName {});

struct DamageRow {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* message;
    std::size_t offset;
};

class DamagedIcon : public ::testing::TestWithParam<DamageRow> { };

TEST_P(DamagedIcon, IsRejectedWithWhatAndWhere)
{
    // Each row damages a copy of the window icon; the error text must contain the row's message
    // and name its offset.
    const DamageRow& c = GetParam();
    Bytes file = pictures::windowIcon();
    c.damage(file);
    auto decoded = forms::readIcon(file);
    ASSERT_TRUE(decoded.isError());
    EXPECT_NE(decoded.error().message.find(c.message), std::string::npos) << decoded.error().describe();
    EXPECT_EQ(decoded.error().offset, c.offset) << decoded.error().describe();
}

// Offsets name the field at fault: directory fields at 0, 2 and 4, the entry's size at 14 and
// offset at 18, and bitmap header fields from 22. A size of 0xFFFFFFF0 must be reported at 14 as
// running past the end rather than wrapping. In the cut-short rows the offset is where the first
// incomplete piece starts: a size of 1380 ends at 1402, leaving 15 of the 16 mask rows from 1342,
// and a size of 100 ends at 122, after 15 palette entries from 62.
INSTANTIATE_TEST_SUITE_P(IconReader, DamagedIcon,
    ::testing::Values(
        DamageRow { "empty", [](Bytes& b) { b.clear(); }, "data ends before icon directory", 0 },
        DamageRow { "reserved", [](Bytes& b) { le::put16(b, 0, 1); }, "reserved field is not 0", 0 },
        DamageRow { "cursor", [](Bytes& b) { le::put16(b, 2, 2); }, "type is not 1", 2 },
        DamageRow { "noImages", [](Bytes& b) { le::put16(b, 4, 0); }, "holds no image", 4 },
        DamageRow { "tooManyImages", [](Bytes& b) { le::put16(b, 4, 65); }, "more than 64 images", 4 },
        DamageRow { "entryCutShort", [](Bytes& b) { b.resize(10); }, "data ends before icon directory entry", 10 },
        DamageRow { "secondEntryMissing", [](Bytes& b) { le::put16(b, 4, 2); }, "image overlaps the directory", 18 },
        DamageRow { "zeroImageSize", [](Bytes& b) { le::put32(b, 14, 0); }, "image size is 0", 14 },
        DamageRow { "imageOverDirectory", [](Bytes& b) { le::put32(b, 18, 6); }, "image overlaps the directory", 18 },
        DamageRow { "offsetPastEnd", [](Bytes& b) { le::put32(b, 18, 0xFFFFFFFF); }, "runs past the end of the file", 14 },
        DamageRow { "sizeOverflows", [](Bytes& b) { le::put32(b, 14, 0xFFFFFFF0); }, "runs past the end of the file", 14 },
        DamageRow { "fileCutShort", [](Bytes& b) { b.resize(1000); }, "runs past the end of the file", 14 },
        DamageRow { "pngImage", [](Bytes& b) { le::put32(b, 22, 0x474E5089); le::put32(b, 26, 0x0A1A0A0D); }, "PNG", 22 },
        DamageRow { "headerSize", [](Bytes& b) { le::put32(b, 22, 12); }, "not a bitmap information header", 22 },
        DamageRow { "zeroWidth", [](Bytes& b) { le::put32(b, 26, 0); }, "width 0 is not between 1 and 256", 26 },
        DamageRow { "negativeWidth", [](Bytes& b) { le::put32(b, 26, 0xFFFFFFF0); }, "is not between 1 and 256", 26 },
        DamageRow { "widthDiffers", [](Bytes& b) { le::put32(b, 26, 17); }, "width differs from the directory entry", 26 },
        DamageRow { "heightWithoutMask", [](Bytes& b) { le::put32(b, 30, 16); }, "height is not twice", 30 },
        DamageRow { "planes", [](Bytes& b) { le::put16(b, 34, 2); }, "planes is not 1", 34 },
        DamageRow { "sixteenBits", [](Bytes& b) { le::put16(b, 36, 16); }, "unsupported 16 bits per pixel", 36 },
        DamageRow { "runLength", [](Bytes& b) { le::put32(b, 38, 1); }, "unsupported compression 1", 38 },
        DamageRow { "coloursUsed", [](Bytes& b) { le::put32(b, 54, 257); }, "more colours than the bit depth", 54 },
        DamageRow { "indexBeyondTable",
            [](Bytes& b) {
                // With 26 colours used, the table has 26 entries, so colour rows start at 22 + 40
                // + 104 = 166 and the changed byte is the sixth pixel of the bottom row.
                le::put32(b, 54, 26);
                // 200 lies past index 25, the last entry in that shortened table.
                b[22 + 40 + 26 * 4 + 5] = 200;
            },
            "palette index 200 beyond the colour table", 22 + 40 + 26 * 4 + 5 },
        DamageRow { "maskCutShort", [](Bytes& b) { le::put32(b, 14, 1380); }, "data ends before mask rows", 1402 },
        DamageRow { "coloursCutShort", [](Bytes& b) { le::put32(b, 14, 1100); }, "data ends before colour rows", 1118 },
        DamageRow { "tableCutShort", [](Bytes& b) { le::put32(b, 14, 100); }, "data ends before colour table", 122 }),
    test_support::RowName {});

TEST(IconResources, ImageBytesAndGroupEntry)
{
    Bytes icon = pictures::windowIcon();
    auto image = forms::iconImageBytes(icon);
    ASSERT_FALSE(image.isError());
    // The image bytes are everything after the 22-byte directory.
    EXPECT_EQ(Bytes(image.value().begin(), image.value().end()), Bytes(icon.begin() + 22, icon.end()));

    auto group = forms::groupIconResource(icon, 30001);
    ASSERT_FALSE(group.isError());
    // A 6-byte header, then a 14-byte entry: 16 × 16, colour count 0, reserved 0, 1 plane, 8 bits,
    // size 0x0568 = 1384 and resource id 0x7531 = 30001.
    const Bytes expected = { 0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 8, 0, 0x68, 0x05, 0, 0, 0x31, 0x75 };
    EXPECT_EQ(group.value(), expected);
}

} // namespace
