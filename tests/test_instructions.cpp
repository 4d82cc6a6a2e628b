/*
 * Checks a stored placeable metafile picture and the bitmap it carries from three sides: the bytes
 * (headers, record kinds, sizes, order and parameters, and a replay of the object table), the
 * painted bitmap's pixels (lettering, arrows, swatch, button, background), and playback through
 * forms::Picture into QImages of two sizes. The payload, the bitmap and the walked record list are
 * each built once in function-local statics and shared by every test, which only read them. Record
 * indices used below follow from the sequence that FunctionSequenceFollowsTheGroups pins down: 0
 * to 2 set up the mapping, 3 to 5 and 58 to 60 draw the bitmap, 58 to 106 are the second pass and
 * 107 is EOF.
 */
#include "pictures/form1_pictures.h"
#include "pictures/instructions.h"

#include "formats/metafile.h"
#include "forms/picture.h"

#include "le_bytes.h"
#include "metafile_walker.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace forms::metafile;
using forms::decodeDib;


namespace {

// Builds the picture bytes on the first call and keeps them for the rest of the run; every caller
// gets the same const bytes.
const pictures::Payload& payload()
{
    static const pictures::Payload bytes = pictures::instructionsPicture();
    return bytes;
}

// Paints the bitmap once and shares it; SizeFormatAndRepeatability paints it a second time to
// check that painting is deterministic.
const QImage& bitmap()
{
    static const QImage image = pictures::paintInstructionsBitmap();
    return image;
}

using Record = test_support::MetafileRecord;

// Walks the payload once; the vector keeps the file's record order, so an index here is a record's
// position in the metafile.
const std::vector<Record>& records()
{
    static const std::vector<Record> all = test_support::walkMetafile(payload());
    return all;
}

// Returns pointers into the static record list, so they stay valid for the whole run. They come in
// record order, so element k is the k-th occurrence of that function; a function that never occurs
// gives an empty vector.
std::vector<const Record*> recordsOf(std::uint16_t function)
{
    std::vector<const Record*> found;
    for (const auto& record : records())
        if (record.function == function)
            found.push_back(&record);
    return found;
}

// Fields of the picture under test, which every header check reads.
std::uint16_t u16At(std::size_t at) { return le::u16At(payload(), at); }
std::uint32_t u32At(std::size_t at) { return le::u32At(payload(), at); }

} // namespace

TEST(InstructionsPicture, HeadersAndSize)
{
    // The metafile size field at 28 is 710371 words, which is 1420742 bytes; adding the 22-byte
    // placeable header gives this length.
    ASSERT_EQ(payload().size(), 1'420'764u);
    EXPECT_EQ(u32At(0), PlaceableKey);
    EXPECT_EQ(u16At(4), 0); // handle
    EXPECT_EQ(u16At(6), 0);
    EXPECT_EQ(u16At(8), 0);
    // Frame right and bottom, read against 1440 units per inch at offset 14.
    EXPECT_EQ(u16At(10), 6145);
    EXPECT_EQ(u16At(12), 3195);
    EXPECT_EQ(u16At(14), 1440);
    EXPECT_EQ(u32At(16), 0u);
    // Placeable checksum; the reader rejects a picture whose checksum does not match, as the
    // checksum row in the metafile tests shows.
    EXPECT_EQ(u16At(20), 0x46CB);

    EXPECT_EQ(u16At(22), 1);      // memory metafile
    EXPECT_EQ(u16At(24), 9);      // header words
    EXPECT_EQ(u16At(26), 0x0300); // version
    EXPECT_EQ(u32At(28), 710'371u);
    // Seven object slots, the size of the table that ObjectTableAsPlayed replays.
    EXPECT_EQ(u16At(32), 7);      // objects
    // The largest record in words, which is the DibStretchBlt size in RecordSizesInWords.
    EXPECT_EQ(u32At(34), 354'849u);
    EXPECT_EQ(u16At(38), 0);
}

TEST(InstructionsPicture, RecordCountsByKind)
{
    // Three mapping records, 104 records across the two drawing passes, and the closing EOF.
    ASSERT_EQ(records().size(), 108u);
    EXPECT_EQ(records().back().function, Eof);
    // EOF is only the three-word head: a size dword and the function word.
    EXPECT_EQ(records().back().bytes.size(), 6u);

    std::map<std::uint16_t, int> counts;
    for (const auto& record : records())
        ++counts[record.function];

    // Each kind's total adds up from the groups in FunctionSequenceFollowsTheGroups; for example,
    // SelectObject appears 8 times in each face group and 2 times in each text group, so 4 × 8 + 4
    // × 2 = 40.
    const std::map<std::uint16_t, int> expected {
        { SelectObject, 40 },
        { DeleteObject, 8 }, { SetTextAlign, 8 },
        { SaveDC, 6 }, { RestoreDC, 6 }, { CreatePenIndirect, 6 },
        { CreateFontIndirect, 5 },
        { DibBitBlt, 4 }, { Polygon, 4 }, { SetBkMode, 4 }, { SetTextColor, 4 }, { ExtTextOut, 4 },
        { CreateBrushIndirect, 3 },
        { DibStretchBlt, 2 },
        { SetMapMode, 1 }, { SetWindowOrg, 1 }, { SetWindowExt, 1 }, { Eof, 1 },
    };
    EXPECT_EQ(counts, expected);
}

// Every record of a kind has one fixed size here. The stretch record's 354849 words are a 3-word
// head, 10 parameter words and a DIB of 709672 bytes.
TEST(InstructionsPicture, RecordSizesInWords)
{
    // Sizes as the stored picture has them, head included.
    const std::map<std::uint16_t, std::size_t> words {
        { SetMapMode, 4 }, { SetWindowOrg, 5 }, { SetWindowExt, 5 }, { SaveDC, 3 }, { RestoreDC, 4 },
        { SelectObject, 4 }, { DeleteObject, 4 }, { SetTextAlign, 4 }, { SetBkMode, 4 }, { SetTextColor, 5 },
        { CreatePenIndirect, 8 }, { CreateBrushIndirect, 7 }, { CreateFontIndirect, 28 },
        { DibBitBlt, 12 }, { Polygon, 12 }, { ExtTextOut, 10 }, { DibStretchBlt, 354'849 }, { Eof, 3 },
    };
    for (std::size_t i = 0; i < records().size(); ++i) {
        const auto& record = records()[i];
        SCOPED_TRACE("record " + std::to_string(i));
        // words.at throws for a function that is missing from the table, which fails the test
        // instead of passing it silently.
        EXPECT_EQ(record.bytes.size(), 2 * words.at(record.function));
    }
}

TEST(InstructionsPicture, FunctionSequenceFollowsTheGroups)
{
    // The first box creates the six objects that later boxes reuse: brush, pen, pen, brush, frame
    // pen, brush. It ends by deleting the frame pen.
    const std::vector<std::uint16_t> faceFirst {
        SaveDC, CreateBrushIndirect, SelectObject, CreatePenIndirect, SelectObject, DibBitBlt,
        CreatePenIndirect, SelectObject, CreateBrushIndirect, SelectObject, CreatePenIndirect, SelectObject,
        CreateBrushIndirect, SelectObject, Polygon, SelectObject, SelectObject, DeleteObject, RestoreDC,
    };
    // Later boxes create only a new frame pen and select the objects that were kept.
    const std::vector<std::uint16_t> face {
        SaveDC, SelectObject, SelectObject, DibBitBlt, SelectObject, SelectObject, CreatePenIndirect,
        SelectObject, SelectObject, Polygon, SelectObject, SelectObject, DeleteObject, RestoreDC,
    };
    // The first text group creates a second font after the lettering; later text groups never
    // create it again.
    const std::vector<std::uint16_t> textFirst {
        CreateFontIndirect, SelectObject, SetTextAlign, SetBkMode, SetTextColor, ExtTextOut, SetTextAlign,
        CreateFontIndirect, SelectObject, DeleteObject,
    };
    const std::vector<std::uint16_t> text {
        CreateFontIndirect, SelectObject, SetTextAlign, SetBkMode, SetTextColor, ExtTextOut, SetTextAlign,
        SelectObject, DeleteObject,
    };
    const std::vector<std::uint16_t> bitmapRecords { SaveDC, DibStretchBlt, RestoreDC };

    std::vector<std::uint16_t> expected { SetMapMode, SetWindowOrg, SetWindowExt };
    // Bitmap, two boxes each with its lettering, then the second pass: the bitmap again and the
    // same two boxes.
    for (const auto* part : { &bitmapRecords, &faceFirst, &textFirst, &face, &text,
             &bitmapRecords, &face, &text, &face, &text })
        expected.insert(expected.end(), part->begin(), part->end());
    expected.push_back(Eof);

    std::vector<std::uint16_t> actual;
    for (const auto& record : records())
        actual.push_back(record.function);
    EXPECT_EQ(actual, expected);
}

TEST(InstructionsPicture, MappingAndBitmapRecords)
{
    ASSERT_GE(records().size(), 61u);
    // Record 0 is SetMapMode.
    EXPECT_EQ(records()[0].word(0), MapModeAnisotropic);
    // Record 1 is SetWindowOrg: the window starts at x 110, y 80. Playback depends on this: one
    // unit per pixel puts unit (x, y) on pixel (x - 110, y - 80).
    EXPECT_EQ(records()[1].word(0), 80);  // y first
    EXPECT_EQ(records()[1].word(1), 110);
    // Record 2 is SetWindowExt: 410 units wide and 214 high, which is the 410 × 214 image the
    // playback tests use.
    EXPECT_EQ(records()[2].word(0), 214);
    EXPECT_EQ(records()[2].word(1), 410);
    // Record 5 restores with -1, undoing the SaveDC at record 3.
    EXPECT_EQ(records()[5].signedWord(0), -1);

    const Record& stretch = records()[4];
    ASSERT_EQ(stretch.function, DibStretchBlt);
    EXPECT_EQ(stretch.dword(0), SrcCopy);
    // The full 704 × 336 bitmap is stretched to 409 × 212 units at (109, 80). That ends 2 units
    // short of the window's right and bottom edges, and those are the strips that
    // InstructionsStrips expects to stay unpainted.
    const std::array<int, 8> geometry { 336, 704, 0, 0, 212, 409, 80, 109 }; // source h w y x, destination h w y x
    for (std::size_t i = 0; i < geometry.size(); ++i)
        EXPECT_EQ(stretch.signedWord(2 + i), geometry[i]) << "word " << 2 + i;

    // The carried bitmap is the painted one, pixel for pixel.
    std::span<const std::uint8_t> dib(stretch.params);
    // Skips the raster-op dword and the eight geometry words: 4 + 16 = 20 bytes.
    dib = dib.subspan(20);
    // A 40-byte header and 24-bit rows with no colour table: 704 × 3 = 2112 bytes per row, already
    // a multiple of 4, times 336 rows gives 709632.
    ASSERT_EQ(dib.size(), 40u + 709'632u);
    auto decoded = decodeDib(dib);
    ASSERT_FALSE(decoded.isError()) << decoded.error().describe();
    // decodeDib returns 24-bit pixels in its own format, so they are converted to RGB32 to compare
    // with the painted bitmap.
    EXPECT_EQ(decoded.value().convertToFormat(QImage::Format_RGB32), bitmap());

    // The second pass starts by drawing the same bitmap in the same place.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(records()[58 + i].bytes, records()[3 + i].bytes) << "record " << 58 + i;
}

namespace {

// A created object as one table slot holds it: its creating function and a copy of its parameter
// bytes.
struct Object {
    std::uint16_t function = 0;
    std::vector<std::uint8_t> params;
};

// The leading fields of a font record: five signed words, eight single-byte flags and the face
// name.
struct FontValues {
    std::int16_t height, width, escapement, orientation, weight;
    std::array<std::uint8_t, 8> flags; // italic, underline, strike out, charset, out, clip, quality, pitch
    std::string face;
};

// Words 0 to 4 are at bytes 0 to 9 and the flags at 10 to 17. The face name runs from 18 to the
// first zero byte, or to the end of a 32-byte field. A size mismatch is reported but parsing goes
// on; params.at throws if fewer than 18 bytes are present.
FontValues fontOf(const std::vector<std::uint8_t>& params)
{
    auto word = [&](std::size_t i) { return le::i16At(params, 2 * i); };
    FontValues font { word(0), word(1), word(2), word(3), word(4), {}, {} };
    for (std::size_t i = 0; i < 8; ++i)
        font.flags[i] = params.at(10 + i);
    EXPECT_EQ(params.size(), 18u + 32u);
    for (std::size_t i = 18; i < params.size() && params[i] != 0; ++i)
        font.face.push_back(static_cast<char>(params[i]));
    return font;
}

// Compares field by field, so the tests check font equality with EXPECT_TRUE and a failure reports
// only false.
bool operator==(const FontValues& a, const FontValues& b)
{
    return a.height == b.height && a.width == b.width && a.escapement == b.escapement
        && a.orientation == b.orientation && a.weight == b.weight && a.flags == b.flags && a.face == b.face;
}

} // namespace

TEST(InstructionsPicture, ObjectTableAsPlayed)
{
    // Replays creation and deletion: a new object takes the lowest free slot, and every
    // selection and deletion must name a live one.
    std::array<std::optional<Object>, 7> table;
    std::vector<std::pair<std::size_t, Object>> created; // slot, object, in creation order
    for (std::size_t i = 0; i < records().size(); ++i) {
        const auto& record = records()[i];
        SCOPED_TRACE("record " + std::to_string(i));
        switch (record.function) {
        case CreatePenIndirect:
        case CreateBrushIndirect:
        case CreateFontIndirect: {
            // The lowest free slot, found by scanning from slot 0, which is how the first pass's
            // slot order 0, 1, 2, 3, 4, 5, 4, 6 comes about.
            auto empty = std::find_if(table.begin(), table.end(), [](const auto& s) { return !s; });
            ASSERT_NE(empty, table.end()) << "object table full";
            *empty = Object { record.function, record.params };
            // Copied after storing, so created keeps each object even once its slot is reset by a
            // later deletion.
            created.emplace_back(std::size_t(empty - table.begin()), **empty);
            break;
        }
        case SelectObject:
            ASSERT_LT(record.word(0), table.size());
            EXPECT_TRUE(table[record.word(0)].has_value()) << "selects empty slot " << record.word(0);
            break;
        case DeleteObject:
            ASSERT_LT(record.word(0), table.size());
            EXPECT_TRUE(table[record.word(0)].has_value());
            // Every deletion in the picture frees slot 4, so the other six slots keep their first
            // objects until the end.
            EXPECT_EQ(record.word(0), 4) << "only the scratch slot is ever freed";
            table[record.word(0)].reset();
            break;
        default:
            break;
        }
    }

    // Pens: style, width x, width y, COLORREF. Brushes: style, COLORREF, hatch.
    auto words = [](const Object& object) {
        std::vector<std::uint16_t> w;
        for (std::size_t i = 0; i + 1 < object.params.size(); i += 2)
            w.push_back(le::u16At(object.params, i));
        return w;
    };
    // A COLORREF spans two words, low word first, so 0xE0BB, 0x00E3 is red 0xBB, green 0xE0, blue
    // 0xE3. That is the OkFace colour the playback tests look for on the boxes.
    const std::vector<std::uint16_t> faceBrush { 0, 0xE0BB, 0x00E3, 0 };
    const std::vector<std::uint16_t> nullPen { 5, 0, 0, 0xFFFF, 0x00FF };
    const std::vector<std::uint16_t> blackPen { 0, 0, 0, 0, 0 };
    const std::vector<std::uint16_t> whiteBrush { 0, 0xFFFF, 0x00FF, 0 };
    const std::vector<std::uint16_t> framePen { 0, 1, 0, 0, 0 };
    const std::vector<std::uint16_t> hollowBrush { 1, 0, 0, 0 };
    // Height -13 and weight 400 with face Tahoma: the lettering font of every box.
    const FontValues okFont { -13, 0, 0, 0, 400, { 0, 0, 0, 0, 0, 0x40, 0, 0x22 }, "Tahoma" };
    const FontValues systemFont { 16, 7, 0, 0, 700, { 0, 0, 0, 0, 1, 2, 2, 0x22 }, "System" };

    // The first pass creates table 0, 1, 2, 3, 4 (pen), 5, 4 (font), 6; each later
    // box creates only its frame pen and its font in slot 4.
    ASSERT_EQ(created.size(), 14u);
    const std::array<std::size_t, 8> firstSlots { 0, 1, 2, 3, 4, 5, 4, 6 };
    for (std::size_t i = 0; i < firstSlots.size(); ++i)
        EXPECT_EQ(created[i].first, firstSlots[i]) << "object " << i;
    EXPECT_EQ(words(created[0].second), faceBrush);
    EXPECT_EQ(words(created[1].second), nullPen);
    EXPECT_EQ(words(created[2].second), blackPen);
    EXPECT_EQ(words(created[3].second), whiteBrush);
    EXPECT_EQ(words(created[4].second), framePen);
    EXPECT_EQ(words(created[5].second), hollowBrush);
    EXPECT_TRUE(fontOf(created[6].second.params) == okFont);
    EXPECT_TRUE(fontOf(created[7].second.params) == systemFont);
    // Later objects alternate between frame pen and font, and each lands in slot 4 because the
    // previous one there was deleted first.
    for (std::size_t i = 8; i < created.size(); ++i) {
        EXPECT_EQ(created[i].first, 4u);
        if (created[i].second.function == CreatePenIndirect)
            EXPECT_EQ(words(created[i].second), framePen);
        else
            EXPECT_TRUE(fontOf(created[i].second.params) == okFont);
    }

    // What remains at the end of playback: everything but the scratch slot.
    for (std::size_t slot = 0; slot < table.size(); ++slot)
        EXPECT_EQ(table[slot].has_value(), slot != 4) << "slot " << slot;
}

// A box in logical units: its top-left corner, width, height, and the point where its text is
// placed.
struct OkBoxRow {
    const char* name;
    int x, y, w, h;
    int textX, textY;
};

class InstructionsOkBox : public ::testing::TestWithParam<std::pair<int, OkBoxRow>> { };

// Occurrence k (0 to 3) of each drawing record: right, inline, right, inline.
TEST_P(InstructionsOkBox, FaceFrameAndLettering)
{
    // The occurrence picks the k-th DibBitBlt, Polygon and ExtTextOut from the whole record list,
    // across both passes.
    const auto& [occurrence, box] = GetParam();
    const auto faces = recordsOf(DibBitBlt);
    const auto frames = recordsOf(Polygon);
    const auto texts = recordsOf(ExtTextOut);
    ASSERT_EQ(faces.size(), 4u);
    ASSERT_EQ(frames.size(), 4u);
    ASSERT_EQ(texts.size(), 4u);

    const Record& face = *faces[std::size_t(occurrence)];
    EXPECT_EQ(face.dword(0), PatCopy);
    // The face is a pattern fill with no source bitmap. Its last four words are the destination
    // height, width, y and x, in that order.
    const std::vector<int> faceWords { 0, 0, 0, box.h, box.w, box.y, box.x };
    for (std::size_t i = 0; i < faceWords.size(); ++i)
        EXPECT_EQ(face.signedWord(2 + i), faceWords[i]) << "face word " << 2 + i;

    const Record& frame = *frames[std::size_t(occurrence)];
    // A point count of 4, then the corners in order: top-left, bottom-left, bottom-right,
    // top-right. For the right box these are (459, 257), (459, 274), (502, 274) and (502, 257).
    const std::vector<int> frameWords { 4, box.x, box.y, box.x, box.y + box.h, box.x + box.w, box.y + box.h,
        box.x + box.w, box.y };
    for (std::size_t i = 0; i < frameWords.size(); ++i)
        EXPECT_EQ(frame.signedWord(i), frameWords[i]) << "frame word " << i;

    const Record& text = *texts[std::size_t(occurrence)];
    // Text y, then x, then a length of 2 and options 0; the two characters follow at bytes 8 and
    // 9.
    const std::vector<int> textWords { box.textY, box.textX, 2, 0 };
    for (std::size_t i = 0; i < textWords.size(); ++i)
        EXPECT_EQ(text.signedWord(i), textWords[i]) << "text word " << i;
    EXPECT_EQ(text.params.at(8), 'O');
    EXPECT_EQ(text.params.at(9), 'K');
    EXPECT_EQ(text.signedWord(5), 9);
    EXPECT_EQ(text.signedWord(6), 7);
}

// The right box spans x 459 to 502 and y 257 to 274; its text is placed at (473, 271).
constexpr OkBoxRow RightBox { "right", 459, 257, 43, 17, 473, 271 };
constexpr OkBoxRow InlineBox { "inline", 231, 259, 40, 15, 243, 272 };

// Names the instances right1, inline1, right2 and inline2: the occurrence halved plus one gives
// the pass number.
INSTANTIATE_TEST_SUITE_P(Boxes, InstructionsOkBox,
    ::testing::Values(std::pair { 0, RightBox }, std::pair { 1, InlineBox }, std::pair { 2, RightBox },
        std::pair { 3, InlineBox }),
    [](const auto& info) { return std::string(info.param.second.name) + std::to_string(info.param.first / 2 + 1); });

TEST(InstructionsPicture, LetteringStateRecords)
{
    // SetBkMode and SetTextColor carry the same values in all four text groups.
    for (const Record* record : recordsOf(SetBkMode))
        EXPECT_EQ(record->word(0), 1); // transparent
    for (const Record* record : recordsOf(SetTextColor))
        EXPECT_EQ(record->dword(0), 0x02000000u);
    const auto aligns = recordsOf(SetTextAlign);
    ASSERT_EQ(aligns.size(), 8u);
    for (std::size_t i = 0; i < aligns.size(); ++i)
        EXPECT_EQ(aligns[i]->word(0), i % 2 == 0 ? 0x0018 : 0) << "align " << i;
}

namespace {

bool isInkRed(QRgb c)
{
    // Red must exceed both green and blue by more than 60. #CE0000 passes; any grey fails, because
    // its channels are equal.
    return qRed(c) - qGreen(c) > 60 && qRed(c) - qBlue(c) > 60;
}

bool isDarkInk(QRgb c)
{
    // Every channel must be below 90, so black and very dark greys count as ink.
    return std::max({ qRed(c), qGreen(c), qBlue(c) }) < 90;
}

// The leftmost and rightmost column in x0..x1 of rows y0..y1 where `ink` holds.
std::optional<std::pair<int, int>> inkColumns(const QImage& image, int x0, int x1, int y0, int y1, bool (*ink)(QRgb))
{
    // Both ranges are inclusive. An empty result means no pixel matched, and the tests use that to
    // assert an area is clear. Coordinates must lie inside the image.
    std::optional<std::pair<int, int>> extent;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (ink(image.pixel(x, y))) {
                if (!extent)
                    extent = std::pair { x, x };
                extent->first = std::min(extent->first, x);
                extent->second = std::max(extent->second, x);
            }
    return extent;
}

} // namespace

// Painting again must produce an image equal to the shared one.
TEST(InstructionsBitmap, SizeFormatAndRepeatability)
{
    EXPECT_EQ(bitmap().size(), QSize(704, 336));
    EXPECT_EQ(bitmap().format(), QImage::Format_RGB32);
    EXPECT_EQ(pictures::paintInstructionsBitmap(), bitmap());
}

// One block of lettering in the bitmap. Its ink must span left to right within the scan columns,
// and its rows must run from the cap top of the first line to the last baseline.
struct InkRow {
    const char* name;
    int scanLeft, scanRight; // the neighbourhood that holds nothing else in this ink
    int left, right;         // where the block's ink lies
    int firstBaseline, lastBaseline;
    int capHeight;
    bool (*ink)(QRgb);
    bool pureRed;         // the steps' red appears unmixed inside the strokes
};

class InstructionsLettering : public ::testing::TestWithParam<InkRow> { };

TEST_P(InstructionsLettering, InkFillsItsPlace)
{
    const InkRow& row = GetParam();
    // The band from the first line's cap top to the last baseline, with descenders.
    const int top = row.firstBaseline - row.capHeight + 1;
    const int bottom = row.lastBaseline + 5;
    auto extent = inkColumns(bitmap(), row.scanLeft, row.scanRight, top, bottom, row.ink);
    ASSERT_TRUE(extent);
    EXPECT_NEAR(extent->first, row.left, 1);
    EXPECT_NEAR(extent->second, row.right, 1);

    // Letters stand on the baseline and reach the cap height, nothing above.
    EXPECT_TRUE(inkColumns(bitmap(), row.left, row.right, row.lastBaseline, row.lastBaseline, row.ink));
    EXPECT_TRUE(inkColumns(bitmap(), row.left, row.right, top, top, row.ink));
    // The two rows just above the cap line must be empty; for the title these are rows 20 and 21.
    EXPECT_FALSE(inkColumns(bitmap(), row.left, row.right, top - 3, top - 2, row.ink));

    if (row.pureRed) {
        bool found = false;
        for (int x = row.left; x <= row.right && !found; ++x)
            found = bitmap().pixel(x, row.lastBaseline - 2) == qRgb(0xCE, 0, 0);
        EXPECT_TRUE(found) << "no #CE0000 on the last line";
    }
}

// Steps and title scan the full width, because nothing else in their ink colour shares their rows.
// The example and label blocks scan only from x 540 or further right, which keeps the other dark
// lettering out of the scan.
INSTANTIATE_TEST_SUITE_P(Elements, InstructionsLettering,
    ::testing::Values(
        InkRow { "title", 0, 703, 90, 329, 47, 47, 25, isDarkInk, false },
        InkRow { "step1", 0, 703, 30, 419, 115, 170, 17, isInkRed, true },
        InkRow { "step2", 0, 703, 30, 393, 221, 249, 17, isInkRed, true },
        InkRow { "step3", 0, 703, 30, 352, 304, 304, 17, isInkRed, true },
        InkRow { "example1", 540, 703, 566, 694, 123, 123, 13, isDarkInk, false },
        InkRow { "example2", 540, 703, 608, 694, 153, 153, 13, isDarkInk, false },
        InkRow { "swatchLabel", 648, 703, 657, 672, 217, 217, 13, isDarkInk, false },
        InkRow { "buttonLabel", 609, 675, 624, 659, 297, 297, 13, isDarkInk, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InstructionsBitmap, EachStepLineHasRedOnItsBaseline)
{
    // Step 1 has three lines, step 2 two and step 3 one.
    const std::array<int, 6> baselines { 115, 142, 170, 221, 249, 304 };
    for (int baseline : baselines) {
        auto extent = inkColumns(bitmap(), 30, 419, baseline, baseline, isInkRed);
        ASSERT_TRUE(extent) << "baseline " << baseline;
        // Every line starts within five pixels of the step's left edge at x 30.
        EXPECT_LE(extent->first, 35) << "baseline " << baseline;
        // Between two lines of a step there is a gap with no red at all.
        EXPECT_FALSE(inkColumns(bitmap(), 0, 703, baseline + 6, baseline + 7, isInkRed)) << "below " << baseline;
    }
}

TEST(InstructionsBitmap, QuotedStartStaysInsideTheInlineBox)
{
    // The line's band, quote marks and descenders included.
    const int top = 304 - 17 - 1;
    const int bottom = 304 + 5;
    // These empty columns separate the lettering into three runs: "the", the quoted start, and
    // "button.".
    for (int x : { 209, 282, 283 })
        EXPECT_FALSE(inkColumns(bitmap(), x, x, top, bottom, isInkRed)) << "ink in column " << x;
    auto the = inkColumns(bitmap(), 30, 208, top, bottom, isInkRed);
    auto quoted = inkColumns(bitmap(), 210, 281, top, bottom, isInkRed);
    auto button = inkColumns(bitmap(), 284, 703, top, bottom, isInkRed);
    ASSERT_TRUE(the && quoted && button);
    EXPECT_GE(the->second, 200) << "\"the\" ends right before the quote";
    EXPECT_LE(button->first, 290) << "a single blank before \"button.\"";
}

struct PanelRow {
    int top, bottom;
};

class InstructionsArrow : public ::testing::TestWithParam<PanelRow> { };

// A sunken lilac panel spans x 447 to 536 between the given rows, with a block arrow inside
// pointing right. Middle for the first panel: (118 + 148) / 2 = 133.
TEST_P(InstructionsArrow, BlockArrowOnSunkenLilacPanel)
{
    const auto [top, bottom] = GetParam();
    const QImage& image = bitmap();
    const QRgb lilac = qRgb(0xCE, 0xCE, 0xFF);
    const QRgb arrow = qRgb(0xFF, 0xD6, 0x6B);
    const QRgb white = qRgb(255, 255, 255);
    const int middle = (top + bottom) / 2;

    // Sunken edge, two pixels: grey top and left, white bottom and right.
    for (int i = 0; i < 2; ++i) {
        EXPECT_LT(qGray(image.pixel(447 + i, middle)), 200) << "left edge";
        EXPECT_LT(qGray(image.pixel(490, top + i)), 200) << "top edge";
        EXPECT_EQ(image.pixel(536 - i, middle), white) << "right edge";
        EXPECT_EQ(image.pixel(490, bottom - i), white) << "bottom edge";
    }
    // Lilac above and below the shaft and beyond the tip; the panel's corners.
    EXPECT_EQ(image.pixel(470, top + 3), lilac);
    EXPECT_EQ(image.pixel(470, bottom - 3), lilac);
    EXPECT_EQ(image.pixel(533, middle), lilac);
    EXPECT_EQ(image.pixel(449, top + 2), lilac);

    // The shaft: 11 pixels of fill between two dark outline rows.
    int fillRows = 0;
    // Counts arrow-fill pixels down column 480 inside the edges; the shaft must be exactly 11
    // pixels high.
    for (int y = top + 2; y <= bottom - 2; ++y)
        fillRows += image.pixel(480, y) == arrow;
    EXPECT_EQ(fillRows, 11);
    // The outline rows sit 6 pixels above and below the middle.
    EXPECT_LT(qGray(image.pixel(480, middle - 6)), 120);
    EXPECT_LT(qGray(image.pixel(480, middle + 6)), 120);
    EXPECT_EQ(image.pixel(450, middle), arrow) << "shaft starts at the panel's edge";

    // The head is nearly the panel's height and ends at x 531.
    int headRows = 0;
    for (int y = top + 2; y <= bottom - 2; ++y)
        headRows += image.pixel(514, y) != lilac;
    // For the panel from 118 to 148, the loop checks 27 rows and at least 23 of them must be
    // covered by the head.
    EXPECT_GE(headRows, bottom - top - 7);
    EXPECT_NE(image.pixel(530, middle), lilac);
    EXPECT_EQ(image.pixel(532, middle), lilac);
}

INSTANTIATE_TEST_SUITE_P(Steps, InstructionsArrow,
    ::testing::Values(PanelRow { 118, 148 }, PanelRow { 201, 230 }, PanelRow { 277, 307 }));

TEST(InstructionsBitmap, ExampleSwatchAndDrawnButton)
{
    const QImage& image = bitmap();
    const QRgb yellow = qRgb(0xFF, 0xFF, 0x00);
    const QRgb white = qRgb(255, 255, 255);
    // The yellow swatch fills x 621 to 645 and y 204 to 221. It has grey edges at top and left and
    // white edges at bottom and right, so it reads as sunken.
    EXPECT_EQ(image.pixel(621, 204), yellow);
    EXPECT_EQ(image.pixel(645, 221), yellow);
    EXPECT_LT(qGray(image.pixel(620, 212)), 200) << "grey left edge";
    EXPECT_LT(qGray(image.pixel(633, 203)), 200) << "grey top edge";
    EXPECT_EQ(image.pixel(646, 212), white);
    EXPECT_EQ(image.pixel(633, 222), white);
    EXPECT_NE(image.pixel(619, 212), yellow);
    EXPECT_NE(image.pixel(647, 212), yellow);

    // The button is raised instead: white top and left edges, dark bottom and right edges, around
    // a #EFEFEF face.
    const QRgb face = qRgb(0xEF, 0xEF, 0xEF);
    EXPECT_EQ(image.pixel(610, 281), face);
    EXPECT_EQ(image.pixel(674, 303), face);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(image.pixel(640, 277 + i), white) << "top edge";
        EXPECT_EQ(image.pixel(606 + i, 292), white) << "left edge";
        EXPECT_LT(qGray(image.pixel(640, 307 - i)), 200) << "bottom edge";
        EXPECT_LT(qGray(image.pixel(678 - i, 292)), 200) << "right edge";
    }
    // The label sits on the face alone.
    EXPECT_FALSE(inkColumns(image, 609, 622, 280, 304, isDarkInk));
    EXPECT_FALSE(inkColumns(image, 661, 675, 280, 304, isDarkInk));
}

TEST(InstructionsBitmap, SatinBackgroundIsPaleGrey)
{
    // The rows above the title hold background only.
    int inMainRange = 0;
    int total = 0;
    // Every pixel of the top 20 rows, across the full 704 columns, must be a neutral grey of at
    // least 0xC6.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 704; ++x) {
            QRgb c = bitmap().pixel(x, y);
            ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
            ASSERT_GE(qRed(c), 0xC6) << x << "," << y;
            inMainRange += qRed(c) >= 0xD6 && qRed(c) <= 0xE7;
            ++total;
        }
    // More than half of those pixels must fall between 0xD6 and 0xE7.
    EXPECT_GT(inMainRange * 2, total);
}

namespace {

// Nothing in the picture has this colour, so unpainted pixels stay recognisable.
const QRgb Unpainted = qRgb(255, 0, 255);
// The face brush's colour, decoded from its COLORREF in ObjectTableAsPlayed.
const QRgb OkFace = qRgb(0xBB, 0xE0, 0xE3);

// Reads the bytes through forms::Picture and paints them into an image of the given size that was
// filled with Unpainted first, so any pixel the picture leaves alone can still be recognised. If
// reading fails, the failure is recorded and the unpainted image is returned.
QImage play(const pictures::Payload& bytes, QSize size)
{
    auto picture = forms::Picture::read(bytes);
    EXPECT_FALSE(picture.isError()) << (picture.isError() ? picture.error().describe() : "");
    QImage image(size, QImage::Format_RGB32);
    image.fill(Unpainted);
    if (picture.isError())
        return image;
    QPainter painter(&image);
    picture.value()->paint(painter, QRectF(QPointF(0, 0), size));
    return image;
}

// The same picture with its second pass (records 58 to 106) left out.
pictures::Payload firstPassOnly()
{
    // Keeps both headers, then appends every record except the second pass; EOF at index 107 is
    // kept. The word count starts at the metafile header's words.
    pictures::Payload bytes(payload().begin(), payload().begin() + test_support::FirstRecordAt);
    std::size_t words = test_support::MetafileHeaderBytes / 2;
    for (std::size_t i = 0; i < records().size(); ++i) {
        if (i >= 58 && i <= 106)
            continue;
        bytes.insert(bytes.end(), records()[i].bytes.begin(), records()[i].bytes.end());
        words += records()[i].bytes.size() / 2;
    }
    // Rewrites the metafile size field, which sits 6 bytes into the metafile header. The
    // largest-record field stays correct, because the stretch record at index 4 is kept.
    le::put32(bytes, test_support::PlaceableHeaderBytes + 6, static_cast<std::uint32_t>(words));
    return bytes;
}

// A box in target pixels: the face's edges and where its frame lines fall.
struct PlayedBox {
    // Pixel coordinates, which can be fractional once the picture is scaled.
    double left, top, right, bottom; // the framed box's outer edges
};

void expectOkBox(const QImage& image, PlayedBox box, const char* name)
{
    SCOPED_TRACE(name);
    // Floors the left and top and ceils the right and bottom, so the box covers every pixel it
    // touches.
    const int x0 = int(std::floor(box.left));
    const int x1 = int(std::ceil(box.right));
    const int y0 = int(std::floor(box.top));
    const int y1 = int(std::ceil(box.bottom));
    // Face colour just inside each corner, clear of the lettering in the middle.
    for (auto [x, y] : { std::pair { x0 + 4, y0 + 4 }, std::pair { x1 - 4, y0 + 4 }, std::pair { x0 + 4, y1 - 4 },
             std::pair { x1 - 4, y1 - 4 } })
        EXPECT_EQ(image.pixel(x, y), OkFace) << x << "," << y;

    // A black frame line near each of the four edges, across the middle of the box.
    const int midX = (x0 + x1) / 2;
    const int midY = (y0 + y1) / 2;
    // Looks for a pure black pixel within two pixels of a point, stepping in x when alongX is set
    // and in y otherwise, to allow for rounding of the frame lines.
    auto blackNear = [&](int x, int y, bool alongX) {
        for (int d = -2; d <= 2; ++d) {
            QRgb c = alongX ? image.pixel(x + d, y) : image.pixel(x, y + d);
            if (c == qRgb(0, 0, 0))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(blackNear(x0, midY + 3, true)) << "left frame";
    EXPECT_TRUE(blackNear(x1, midY + 3, true)) << "right frame";
    EXPECT_TRUE(blackNear(x0 + 3, y0, false)) << "top frame";
    EXPECT_TRUE(blackNear(x0 + 3, y1, false)) << "bottom frame";

    // "OK" in dark ink across the middle of the face.
    EXPECT_TRUE(inkColumns(image, midX - 6, midX + 6, y0 + 3, y1 - 3, isDarkInk)) << "lettering";
    // Nothing of the bitmap beneath shows through the face.
    EXPECT_EQ(image.pixel(x0 + 4, midY), OkFace);
}

} // namespace

TEST(InstructionsPlayback, OkBoxesAtFrameSize)
{
    // One pixel per unit: unit (x, y) lands on pixel (x - 110, y - 80).
    const QImage image = play(payload(), QSize(410, 214));
    // The right box goes from (459, 257) to (502, 274), which lands on pixels (349, 177) to (392,
    // 194).
    expectOkBox(image, { 459 - 110, 257 - 80, 502 - 110, 274 - 80 }, "right");
    expectOkBox(image, { 231 - 110, 259 - 80, 271 - 110, 274 - 80 }, "inline");
}

TEST(InstructionsPlayback, OkBoxesStretchedToImage1)
{
    // Image1's box is 8175 × 5295 twips at (120, 120); the boxes' places in window twips.
    const QImage image = play(payload(), QSize(545, 353));
    auto pixels = [](double twipsX0, double twipsY0, double twipsX1, double twipsY1) {
        // The lambda subtracts the 120-twip origin and divides by 15. For example, the right box's
        // left edge at 7079 twips lands at pixel 463.93.
        return PlayedBox { (twipsX0 - 120) / 15, (twipsY0 - 120) / 15, (twipsX1 - 120) / 15, (twipsY1 - 120) / 15 };
    };
    expectOkBox(image, pixels(7079, 4500, 7956, 4945), "right");
    expectOkBox(image, pixels(2533, 4549, 3350, 4945), "inline");
}

struct StripRow {
    const char* name;
    QSize size;
    int rightStrip;  // whole pixels inside the two-unit strip
    int bottomStrip;
};

class InstructionsStrips : public ::testing::TestWithParam<StripRow> { };

// The bitmap stops 2 units short of the window's right and bottom edges. At one unit per pixel
// both strips are 2 pixels wide. At 545 × 353 a unit is about 1.33 pixels across and 1.65 down, so
// the strips are 2 and 3 whole pixels.
TEST_P(InstructionsStrips, StayUnpainted)
{
    const StripRow& row = GetParam();
    const QImage image = play(payload(), row.size);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() - row.rightStrip; x < image.width(); ++x)
            painted += image.pixel(x, y) != Unpainted;
    for (int y = image.height() - row.bottomStrip; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixel(x, y) != Unpainted;
    EXPECT_EQ(painted, 0) << "painted pixels in the strips";
    // Just inside the strips the bitmap is painted.
    EXPECT_NE(image.pixel(image.width() - row.rightStrip - 2, image.height() / 2), Unpainted);
    EXPECT_NE(image.pixel(image.width() / 2, image.height() - row.bottomStrip - 2), Unpainted);
}

INSTANTIATE_TEST_SUITE_P(InstructionsPlayback, InstructionsStrips,
    ::testing::Values(StripRow { "unitPerPixel", QSize(410, 214), 2, 2 },
        StripRow { "enlarged", QSize(545, 353), 2, 3 }),
    test_support::RowName {});

TEST(InstructionsPlayback, PlayingOnePassShowsTheSamePicture)
{
    // The first pass alone holds 58 records; with EOF that makes 59.
    const auto once = firstPassOnly();
    ASSERT_EQ(test_support::walkMetafile(once).size(), 59u);
    // The second pass redraws the same bitmap and the same two boxes in the same places, so
    // dropping it must leave every pixel the same at both sizes.
    for (QSize size : { QSize(410, 214), QSize(545, 353) })
        EXPECT_EQ(play(once, size), play(payload(), size)) << size.width() << " × " << size.height();
}
