/*
 * Tests that metafile pictures play back correctly by painting them and checking pixels. Each test
 * builds a payload with metafile::simplePicture, a MetafileWriter or a VectorPicture, then
 * finishes it. render reads the payload through Picture::read and paints it with a QPainter onto a
 * QImage that is pre-filled with a known background. inkBox and hasPixel then examine the result.
 * The parameterised suites cover bitmap placement, the saved device state and object slots, text
 * alignment and colour, well-formed but odd records, and partial or mirrored stretch blits.
 */
#include "formats/metafile.h"
#include "forms/picture.h"
#include "metafile_builder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <optional>

using namespace forms;
using test_support::VectorPicture;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Magenta never occurs in the drawn content, so a pixel still equal to it was left unpainted. Its
// grey is (255*11 + 255*5)/32 = 127, which is above inkBox's default threshold of 110, so it never
// counts as ink.
const QRgb Background = qRgb(255, 0, 255);
// The fill colour of okBox's face. Its grey is 211, so the face never counts as ink and inkBox
// finds only the frame and the letters.
const QRgb Face = qRgb(187, 224, 227);

// Uses EXPECT rather than ASSERT, so a failed read is recorded with its description but the caller
// still goes on, getting nullptr.
std::shared_ptr<const Picture> readOrFail(const Bytes& payload)
{
    auto picture = Picture::read(payload);
    EXPECT_FALSE(picture.isError()) << picture.error().describe();
    return picture.isError() ? nullptr : picture.value();
}

// Pixels outside the painted area keep the background, which is what the strip and outside checks
// compare against. On a read failure the blank canvas is returned, and the pixel checks then fail
// visibly.
QImage render(const Bytes& payload, QSize canvasSize, QRectF target, qreal deviceScale = 1, QRgb background = Background)
{
    QImage canvas(canvasSize, QImage::Format_RGB32);
    canvas.fill(background);
    auto picture = readOrFail(payload);
    if (!picture)
        return canvas;
    QPainter painter(&canvas);
    // The scale is applied before paint, so target is in pre-scale units. For example, target 50 ×
    // 30 at scale 2 covers 100 × 60 device pixels, as the painterAlreadyScaled row expects.
    painter.scale(deviceScale, deviceScale);
    picture->paint(painter, target);
    return canvas;
}

// The bounding box of pixels darker than `threshold` inside `area`.
std::optional<QRect> inkBox(const QImage& image, QRect area, int threshold = 110)
{
    // Stays empty when no pixel passes the threshold, so callers must check it before use.
    std::optional<QRect> box;
    // Clipping the area first keeps image.pixel inside the image even when callers pass generous
    // areas.
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // qGray weights red, green and blue 11:16:5 over 32. Pure red gives 87, which counts
            // as ink at both 110 and 200, while white gives 255.
            if (qGray(image.pixel(x, y)) < threshold)
                box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Matches the exact colour only, so anti-aliased edges never count. Callers need at least one
// fully covered pixel.
bool hasPixel(const QImage& image, QRect area, QRgb colour)
{
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

// 4 × 2 pixels, the left half red and the right half blue, drawn at (10, 20) 4 × 2:
// the window is 5 × 3 units, one more than the bitmap each way.
Bytes halvesPicture()
{
    // The image is filled blue first, then columns 0 and 1 are set red, giving red left and blue
    // right halves.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    // Per the comment above, the 4 × 2 bitmap fills 4/5 of the window's width and 2/3 of its
    // height. At target 50 × 30 that is 10 device pixels per unit, so the bitmap covers 40 × 20.
    return metafile::simplePicture({ 750, 450, QRect(10, 20, 4, 2) }, forms::encodeDib(image, 24));
}

} // namespace

// One placement case. The expected rectangles are computed by hand from the 5 × 3 window and the
// target size.
struct PlacementRow {
    const char* name;
    QSize canvas;
    QRectF target;
    qreal deviceScale;
    QRect bitmap; // where the bitmap must land, in device pixels
    QRect frame;  // the target in device pixels
};

class SimplePicturePlacement : public ::testing::TestWithParam<PlacementRow> { };

// Worked for tenPixelsAUnit, where b = 0, 0, 40 × 20 and middleY = 10. (10, 10) must be red and
// (30, 10) blue. (40, 10) lies in the unpainted last-unit strip. (49, 29) is the frame's last
// pixel and must also be background.
TEST_P(SimplePicturePlacement, BitmapFillsAllButTheLastUnit)
{
    const auto& row = GetParam();
    const QImage canvas = render(halvesPicture(), row.canvas, row.target, row.deviceScale);
    const QRect b = row.bitmap;
    // The height is halved in integer arithmetic. squeezed gives 10 + 4/2 = 12, a row inside the
    // 4-pixel-tall bitmap.
    const int middleY = b.top() + b.height() / 2;

    EXPECT_EQ(canvas.pixel(b.left() + b.width() / 4, middleY), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(b.left() + b.width() * 3 / 4, middleY), qRgb(0, 0, 255));
    // The bitmap's own edges, to the pixel.
    EXPECT_EQ(canvas.pixel(b.left(), b.top()), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(b.right(), b.bottom()), qRgb(0, 0, 255));
    // One pixel past the bitmap is already inside the final unit, which the picture leaves
    // unpainted.
    EXPECT_EQ(canvas.pixel(b.right() + 1, middleY), Background) << "right strip";
    EXPECT_EQ(canvas.pixel(b.left() + 1, b.bottom() + 1), Background) << "bottom strip";
    // The strips are one unit wide: the target ends after them.
    EXPECT_EQ(canvas.pixel(row.frame.right(), row.frame.bottom()), Background);
    // A frame starting at pixel 0 has no pixel outside it to test, so the check is skipped.
    if (row.frame.left() > 0) {
        EXPECT_EQ(canvas.pixel(row.frame.left() - 1, middleY), Background);
    }
    if (row.frame.top() > 0) {
        EXPECT_EQ(canvas.pixel(b.left() + 1, row.frame.top() - 1), Background);
    }
}

// offsetAndUneven has a 50 × 60 target over 5 × 3 units, giving 10 pixels per unit across but 20
// down. The bitmap is therefore 40 × 40 at 5, 7. squeezed gives 5 and 2 per unit, so the bitmap is
// 20 × 4.
INSTANTIATE_TEST_SUITE_P(Targets, SimplePicturePlacement,
    ::testing::Values(
        PlacementRow { "tenPixelsAUnit", { 60, 40 }, { 0, 0, 50, 30 }, 1, { 0, 0, 40, 20 }, { 0, 0, 50, 30 } },
        PlacementRow { "offsetAndUneven", { 60, 80 }, { 5, 7, 50, 60 }, 1, { 5, 7, 40, 40 }, { 5, 7, 50, 60 } },
        PlacementRow { "squeezed", { 40, 40 }, { 10, 10, 25, 6 }, 1, { 10, 10, 20, 4 }, { 10, 10, 25, 6 } },
        PlacementRow { "painterAlreadyScaled", { 110, 70 }, { 0, 0, 50, 30 }, 2, { 0, 0, 80, 40 }, { 0, 0, 100, 60 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PicturePlayer, DrawsNothingOutsideTheTarget)
{
    // The bitmap is drawn across a window it overflows on every side.
    metafile::MetafileWriter writer;
    writer.setMapMode(metafile::MapModeAnisotropic);
    writer.setWindowOrg(0, 0);
    writer.setWindowExt(10, 10);
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    writer.dibStretchBlt(metafile::SrcCopy, QRect(0, 0, 2, 2), QRect(-5, -5, 20, 20), forms::encodeDib(red, 24));
    const QImage canvas = render(writer.finish(100, 100), { 40, 40 }, { 10, 10, 20, 20 }, 1, qRgb(255, 255, 255));

    // Threshold 200 counts red (grey 87) and not white, so the box is exactly the painted area.
    EXPECT_EQ(inkBox(canvas, canvas.rect(), 200), QRect(10, 10, 20, 20));
}

namespace {

// A button-like box as the instructions picture draws it: a face filled with PATCOPY,
// a one-unit frame drawn as a polygon with a hollow brush, and "OK" on a baseline.
// Window x 100 to 200 and y 50 to 110; the face is 120, 70, 40 × 20.
Bytes okBox()
{
    // The window is 100 × 60 units, which the tests map onto 200 × 120 pixels at 2 pixels per
    // unit.
    VectorPicture p(QRect(100, 50, 100, 60));
    // The save covers the face and frame objects. restoreDC(-1) below drops them before the text
    // is set up.
    p.saveDC();
    p.brush(0, Face);                // slot 0
    p.select(0);
    p.pen(5, 0, qRgb(255, 255, 255)); // slot 1: null
    p.select(1);
    p.fill(QRect(120, 70, 40, 20));
    p.pen(0, 1, qRgb(0, 0, 0)); // slot 2
    p.select(2);
    p.brush(1, 0); // slot 3: hollow
    p.select(3);
    p.polygon({ { 120, 70 }, { 120, 90 }, { 160, 90 }, { 160, 70 } });
    p.restoreDC(-1);
    p.font("Tahoma", -13, 400); // slot 4
    p.select(4);
    // The TextAlignment suite shows 0x18 puts the reference point on the baseline at the left of
    // the text.
    p.textAlign(0x18);
    p.bkMode(1);
    // The TextColour suite shows this palette-relative value draws black.
    p.textColour(0x02000000);
    // The two advances total 16 units, which VectorBoxFillsFramesAndLetters uses to bound the
    // ink's right edge.
    p.text(132, 87, "OK", { 9, 7 });
    p.textAlign(0);
    // The font is deleted after the text is drawn. The picture still ends with its state stack
    // balanced.
    p.remove(4);
    return p.finish(7);
}

} // namespace

// The face is checked well inside its edges, because the frame line is centred on the face border.
TEST(PicturePlayer, VectorBoxFillsFramesAndLetters)
{
    // Two pixels a unit: the face spans device 40 to 120 across and 40 to 80 down.
    const QImage canvas = render(okBox(), { 200, 120 }, { 0, 0, 200, 120 }, 1, qRgb(255, 255, 255));

    EXPECT_EQ(canvas.pixel(46, 46), Face);
    EXPECT_EQ(canvas.pixel(114, 76), Face);
    EXPECT_EQ(canvas.pixel(30, 60), qRgb(255, 255, 255));

    // Each side of the frame, one unit wide, around its line.
    const QRgb black = qRgb(0, 0, 0);
    // The left frame line lies at device x 40. A 6-pixel probe from 37 to 42 tolerates it falling
    // either side of the border.
    EXPECT_TRUE(hasPixel(canvas, QRect(37, 60, 6, 1), black)) << "left";
    EXPECT_TRUE(hasPixel(canvas, QRect(117, 60, 6, 1), black)) << "right";
    EXPECT_TRUE(hasPixel(canvas, QRect(50, 37, 1, 6), black)) << "top";
    EXPECT_TRUE(hasPixel(canvas, QRect(50, 77, 1, 6), black)) << "bottom";
    // Four pixels in from the border is past a 2-pixel frame, so the face colour must show there.
    EXPECT_EQ(canvas.pixel(44, 60), Face) << "the frame is one unit wide";
    EXPECT_EQ(canvas.pixel(34, 60), qRgb(255, 255, 255));

    // "OK" stands from its reference point (device 64, baseline 74) rightwards over
    // about 16 units, above the baseline.
    const auto ink = inkBox(canvas, QRect(44, 44, 72, 32));
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->left(), 62);
    // 16 units of advance make 32 pixels; 34 allows one unit of slack.
    EXPECT_LE(ink->right(), 64 + 17 * 2);
    EXPECT_LE(ink->bottom(), 75);
    // The 13-unit font at 2 pixels per unit should give letters at least 14 pixels tall.
    EXPECT_GE(ink->height(), 14);
}

// The tall target doubles only the vertical scale, to 2 pixels a unit across and 4 down. The
// letters must grow in height alone.
TEST(PicturePlayer, LettersStretchWithThePicture)
{
    const QImage natural = render(okBox(), { 200, 120 }, { 0, 0, 200, 120 }, 1, qRgb(255, 255, 255));
    const QImage tall = render(okBox(), { 200, 240 }, { 0, 0, 200, 240 }, 1, qRgb(255, 255, 255));

    // The face interiors, clear of the frame: 40..120 × 40..80 and 40..120 × 80..160.
    const auto a = inkBox(natural, QRect(44, 44, 72, 33));
    // In the tall picture the face spans 80..160 down. The probe from 88 to 154 stays clear of the
    // 4-pixel frame.
    const auto b = inkBox(tall, QRect(44, 88, 72, 67));
    ASSERT_TRUE(a && b);
    // Allows 25% of the natural height for rounding and hinting of the larger glyphs.
    EXPECT_NEAR(b->height(), a->height() * 2, a->height() * 0.25);
    EXPECT_NEAR(b->width(), a->width(), 3);
    EXPECT_NEAR(b->left(), a->left(), 2);
    EXPECT_EQ(tall.pixel(46, 92), Face);
}

// Each row's steps run after three brushes are created and before the fill. The expected colour
// shows which brush ended up selected.
struct StateRow {
    const char* name;
    std::function<void(VectorPicture&)> steps;
    QRgb expected; // at (2, 2) after filling 0, 0, 5 × 5 with the selected brush
};

class DeviceStateStack : public ::testing::TestWithParam<StateRow> { };

TEST_P(DeviceStateStack, SelectsTheExpectedBrush)
{
    // Window and target are both 10 × 10, so one unit is one device pixel.
    VectorPicture p(QRect(0, 0, 10, 10));
    p.brush(0, qRgb(255, 0, 0)); // slot 0
    p.brush(0, qRgb(0, 0, 255)); // slot 1
    // With finish(4) below, the table has four slots, and slot 3 is the only free one.
    // fullTableDropsNewObject relies on this.
    p.brush(0, qRgb(0, 255, 0)); // slot 2; slot 3 stays free
    GetParam().steps(p);
    p.fill(QRect(0, 0, 5, 5));
    const QImage canvas = render(p.finish(4), { 10, 10 }, { 0, 0, 10, 10 });
    EXPECT_EQ(canvas.pixel(2, 2), GetParam().expected);
}

const QRgb Red = qRgb(255, 0, 0);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Yellow = qRgb(255, 255, 0);

// Worked cases follow. In windowOriginMoves, origin (5, 5) maps the fill's 0..5 onto device -5..0,
// so (2, 2) stays background. In paletteTakesASlot, the raw record fills slot 3, so yellow finds
// no slot and selecting 3 leaves red. In fullTableDropsNewObject, yellow takes slot 3 and cyan is
// dropped.
INSTANTIATE_TEST_SUITE_P(Steps, DeviceStateStack,
    ::testing::Values(
        StateRow { "defaultBrushIsWhite", [](auto&) { }, qRgb(255, 255, 255) },
        StateRow { "restoreReturnsToSaved", [](auto& p) { p.select(0); p.saveDC(); p.select(1); p.restoreDC(-1); }, Red },
        StateRow { "restoreTakesTheLastSave",
            [](auto& p) { p.select(0); p.saveDC(); p.select(1); p.saveDC(); p.select(2); p.restoreDC(-1); }, Blue },
        StateRow { "restoreMinusTwo",
            [](auto& p) { p.select(0); p.saveDC(); p.select(1); p.saveDC(); p.select(2); p.restoreDC(-2); }, Red },
        StateRow { "restoreByInstanceDropsLaterSaves",
            [](auto& p) {
                // Two saves are taken: the first with red selected, the second with blue.
                p.select(0); p.saveDC(); p.select(1); p.saveDC(); p.select(2);
                // A positive argument restores that save by number, here the first, and discards
                // the later save.
                p.restoreDC(1);
                // Selecting green again shows that the restore happened; the final restoreDC must
                // then change nothing.
                p.select(2);
                p.restoreDC(-1); // nothing is left to restore
            },
            Green },
        StateRow { "restoreWithNothingSaved", [](auto& p) { p.select(1); p.restoreDC(-1); }, Blue },
        StateRow { "restoreBeyondTheStack", [](auto& p) { p.select(0); p.saveDC(); p.select(1); p.restoreDC(-3); }, Blue },
        StateRow { "restoreZero", [](auto& p) { p.select(0); p.saveDC(); p.select(1); p.restoreDC(0); }, Blue },
        StateRow { "windowOriginIsRestored",
            [](auto& p) { p.select(0); p.saveDC(); p.windowOrg(5, 5); p.restoreDC(-1); }, Red },
        StateRow { "windowOriginMoves", [](auto& p) { p.select(0); p.windowOrg(5, 5); }, Background },
        StateRow { "deletingKeepsTheSelection", [](auto& p) { p.select(1); p.saveDC(); p.remove(1); p.restoreDC(-1); }, Blue },
        StateRow { "newObjectTakesLowestFreeSlot",
            [](auto& p) { p.remove(1); p.brush(0, Yellow); p.select(1); }, Yellow },
        StateRow { "fullTableDropsNewObject",
            [](auto& p) { p.brush(0, Yellow); p.brush(0, qRgb(0, 255, 255)); p.select(3); p.select(4); }, Yellow },
        StateRow { "selectOfEmptySlotIsIgnored", [](auto& p) { p.select(0); p.select(3); }, Red },
        StateRow { "selectOfDeletedSlotIsIgnored", [](auto& p) { p.select(0); p.remove(2); p.select(2); }, Red },
        StateRow { "selectOutOfRangeIsIgnored", [](auto& p) { p.select(0); p.select(500); }, Red },
        StateRow { "deleteOutOfRangeIsIgnored", [](auto& p) { p.remove(900); p.select(0); }, Red },
        StateRow { "paletteTakesASlot",
            [](auto& p) { p.select(0); p.raw(0x00F7, { 0x0300, 0 }); p.brush(0, Yellow); p.select(3); }, Red },
        StateRow { "hollowBrushFillsNothing", [](auto& p) { p.brush(1, Red); p.select(3); }, Background },
        StateRow { "penDoesNotReplaceBrush", [](auto& p) { p.select(0); p.pen(0, 1, Blue); p.select(3); }, Red }),
    [](const auto& info) { return std::string(info.param.name); });

struct AlignRow {
    const char* name;
    std::uint16_t mode;
    std::function<void(const QRect& ink, QPoint reference)> check;
};

class TextAlignment : public ::testing::TestWithParam<AlignRow> { };

TEST_P(TextAlignment, PlacesTextAroundItsReference)
{
    // With an 80 × 60 window on an 80 × 60 target, the reference is also device pixel (40, 30).
    const QPoint reference(40, 30);
    VectorPicture p(QRect(0, 0, 80, 60));
    p.font("DejaVu Sans", -13, 400);
    p.select(0);
    p.textAlign(GetParam().mode);
    p.bkMode(1);
    p.text(reference.x(), reference.y(), "OK");
    const QImage canvas = render(p.finish(1), { 80, 60 }, { 0, 0, 80, 60 }, 1, qRgb(255, 255, 255));
    const auto ink = inkBox(canvas, canvas.rect());
    ASSERT_TRUE(ink);
    GetParam().check(*ink, reference);
}

// Each check bounds the ink against the reference, allowing a few pixels for glyph side bearings
// and hinting.
INSTANTIATE_TEST_SUITE_P(Modes, TextAlignment,
    ::testing::Values(
        AlignRow { "topLeft", 0x00, [](const QRect& ink, QPoint r) {
                      EXPECT_GE(ink.top(), r.y());
                      EXPECT_LE(ink.top(), r.y() + 5);
                      EXPECT_GE(ink.left(), r.x());
                      EXPECT_LE(ink.left(), r.x() + 3);
                  } },
        AlignRow { "baselineLeft", 0x18, [](const QRect& ink, QPoint r) {
                      EXPECT_LE(ink.bottom(), r.y());
                      EXPECT_GE(ink.bottom(), r.y() - 2);
                      EXPECT_GE(ink.left(), r.x());
                  } },
        AlignRow { "bottomRight", 0x0A, [](const QRect& ink, QPoint r) {
                      EXPECT_LT(ink.bottom(), r.y());
                      EXPECT_LE(ink.right(), r.x());
                      EXPECT_GE(ink.right(), r.x() - 3);
                  } },
        AlignRow { "baselineCentre", 0x1E, [](const QRect& ink, QPoint r) {
                      EXPECT_NEAR(ink.center().x(), r.x(), 2);
                      EXPECT_LE(ink.bottom(), r.y());
                  } }),
    [](const auto& info) { return std::string(info.param.name); });

struct TextColourRow {
    const char* name;
    std::uint32_t colourRef;
    QRgb expected;
};

class TextColour : public ::testing::TestWithParam<TextColourRow> { };

TEST_P(TextColour, PaletteRelativeColoursDrawTheirRgb)
{
    // A 40 × 30 window drawn into 80 × 60 doubles the -26 bold font. This leaves fully covered
    // pixels in the exact text colour, which hasPixel needs.
    VectorPicture p(QRect(0, 0, 40, 30));
    p.font("DejaVu Sans", -26, 700);
    p.select(0);
    p.bkMode(1);
    p.textColour(GetParam().colourRef);
    p.text(4, 2, "OK");
    const QImage canvas = render(p.finish(1), { 80, 60 }, { 0, 0, 80, 60 }, 1, qRgb(255, 255, 255));
    EXPECT_TRUE(hasPixel(canvas, canvas.rect(), GetParam().expected));
}

// The rows show the low byte is red and the third byte blue. The palette-relative high byte still
// draws the plain RGB.
INSTANTIATE_TEST_SUITE_P(Colours, TextColour,
    ::testing::Values(TextColourRow { "paletteBlack", 0x02000000, qRgb(0, 0, 0) },
        TextColourRow { "paletteRed", 0x020000FF, qRgb(255, 0, 0) },
        TextColourRow { "plainBlue", 0x00FF0000, qRgb(0, 0, 255) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PicturePlayer, OpaqueBackgroundBoxesTheText)
{
    // Mode 1 must leave the red fill showing around the letters. Mode 2 must box them with a white
    // background, so white appears only then.
    for (std::uint16_t mode : { 1, 2 }) {
        SCOPED_TRACE(mode);
        VectorPicture p(QRect(0, 0, 60, 40));
        p.brush(0, qRgb(255, 0, 0));
        p.select(0);
        p.fill(QRect(0, 0, 60, 40));
        p.font("DejaVu Sans", -13, 400);
        // The font is in slot 1 because the brush already took slot 0.
        p.select(1);
        p.bkMode(mode);
        p.text(10, 10, "OK");
        const QImage canvas = render(p.finish(2), { 60, 40 }, { 0, 0, 60, 40 });
        EXPECT_EQ(hasPixel(canvas, canvas.rect(), qRgb(255, 255, 255)), mode == 2);
    }
}

struct OddRecordRow {
    const char* name;
    std::function<void(VectorPicture&)> steps;
};

class OddVectorRecords : public ::testing::TestWithParam<OddRecordRow> { };

// Records that are well formed but ask for something impossible: the picture reads and
// paints without harm, and what comes after them still draws.
TEST_P(OddVectorRecords, PlayWithoutHarm)
{
    VectorPicture p(QRect(0, 0, 20, 20));
    p.brush(0, qRgb(0, 128, 0));
    GetParam().steps(p);
    // The window origin and extent are reset, because rows such as zeroWindowExtent change them.
    // The corner check then compares like with like.
    p.windowOrg(0, 0);
    p.raw(metafile::SetWindowExt, { 20, 20 });
    // Slot 0 is reselected so the fill uses green, whatever the odd steps selected.
    p.select(0);
    p.fill(QRect(15, 15, 5, 5));
    const QImage canvas = render(p.finish(2), { 20, 20 }, { 0, 0, 20, 20 });
    EXPECT_EQ(canvas.pixel(17, 17), qRgb(0, 128, 0));
}

// Each row is only required to read and paint without harm. Its raw word lists are passed as is.
// restoreFarBack uses both int16 extremes, and textWithShortAdvances gives a single advance for
// four letters.
INSTANTIATE_TEST_SUITE_P(Records, OddVectorRecords,
    ::testing::Values(
        OddRecordRow { "selectOutOfRange", [](auto& p) { p.select(0xFFFF); } },
        OddRecordRow { "selectEmpty", [](auto& p) { p.select(1); } },
        OddRecordRow { "deleteOutOfRange", [](auto& p) { p.remove(0x8000); } },
        OddRecordRow { "restoreFarBack", [](auto& p) { p.restoreDC(-32768); p.restoreDC(32767); } },
        OddRecordRow { "polygonOfOnePoint", [](auto& p) { p.polygon({ { 3, 3 } }); } },
        OddRecordRow { "polygonOfNoPoints", [](auto& p) { p.polygon({}); } },
        OddRecordRow { "zeroSizedFill", [](auto& p) { p.select(0); p.fill(QRect(5, 5, 0, 0)); } },
        OddRecordRow { "emptyText", [](auto& p) { p.text(1, 1, ""); } },
        OddRecordRow { "textWithShortAdvances", [](auto& p) { p.text(1, 1, "OKAY", { 5 }); } },
        OddRecordRow { "textWithoutFont", [](auto& p) { p.text(1, 1, "OK"); } },
        OddRecordRow { "hugeFont", [](auto& p) { p.font("", 32767, 32767); p.select(1); p.text(1, 1, "OK"); } },
        OddRecordRow { "positiveFontHeight", [](auto& p) { p.font("Sans", 12, 0); p.select(1); p.text(1, 1, "OK"); } },
        OddRecordRow { "faceWithoutNul",
            [](auto& p) {
                // The face field is 32 bytes with no terminating zero, so the reader must bound
                // the name by the record.
                p.raw(metafile::CreateFontIndirect, { 0xFFF3, 0, 0, 0, 400, 0, 0, 0, 0 }, std::vector<std::uint8_t>(32, 'A'));
                p.select(1);
                p.text(1, 1, "OK");
            } },
        OddRecordRow { "shortFaceField",
            [](auto& p) {
                p.raw(metafile::CreateFontIndirect, { 0xFFF3, 0, 0, 0, 400, 0, 0, 0, 0 }, { 'S', 'a' });
                p.select(1);
                p.text(1, 1, "OK");
            } },
        OddRecordRow { "negativePenWidth", [](auto& p) { p.pen(0, -4, 0); p.select(1); p.polygon({ { 1, 1 }, { 4, 4 }, { 1, 4 } }); } },
        OddRecordRow { "zeroWindowExtent", [](auto& p) { p.raw(metafile::SetWindowExt, { 0, 0 }); p.select(0); p.fill(QRect(0, 0, 5, 5)); p.text(1, 1, "OK"); } },
        OddRecordRow { "textClippedAndOpaque",
            [](auto& p) { p.raw(metafile::ExtTextOut, { 5, 5, 2, 0x0006, 0, 0, 4, 4, 0x4B4F }); } },
        OddRecordRow { "unknownRecord", [](auto& p) { p.raw(0x0999, { 1, 2, 3, 4, 5 }); } },
        OddRecordRow { "blitWithOtherRasterOperation",
            [](auto& p) { p.raw(metafile::DibBitBlt, { 0x0042, 0x0000, 0, 0, 0, 5, 5, 0, 0 }); } },
        OddRecordRow { "stretchWithoutBitmap",
            [](auto& p) { p.select(0); p.raw(metafile::DibStretchBlt, { 0x0021, 0x00F0, 1, 1, 0, 0, 0, 4, 4, 0, 0 }); } }),
    [](const auto& info) { return std::string(info.param.name); });

// A 40 × 10 window on a 40 × 10 target makes one unit one pixel. Columns 2 and 37 sample the two
// ends of each stretched strip.
TEST(PicturePlayer, StretchesAPartOfTheBitmapAndMirrors)
{
    QImage image(4, 1, QImage::Format_RGB32);
    const QRgb colours[] = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0) };
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, colours[x]);
    // One DIB is encoded and shared by every row.
    const auto dib = forms::encodeDib(image, 24);

    struct Row {
        const char* name;
        QRect source;
        QRect destination;
        QRgb left;
        QRgb right;
    };
    // mirrored uses a negative destination width to flip the strip. sourceOverflowsBitmap asks for
    // columns 2 to 10 of a 4-column bitmap, yet still expects colour 2 at the left and colour 3 at
    // the right.
    for (const Row& row : {
             Row { "whole", { 0, 0, 4, 1 }, { 0, 0, 40, 10 }, colours[0], colours[3] },
             Row { "middle", { 1, 0, 2, 1 }, { 0, 0, 40, 10 }, colours[1], colours[2] },
             Row { "mirrored", { 0, 0, 4, 1 }, { 40, 0, -40, 10 }, colours[3], colours[0] },
             Row { "sourceOverflowsBitmap", { 2, 0, 9, 1 }, { 0, 0, 40, 10 }, colours[2], colours[3] },
         }) {
        // SCOPED_TRACE names the failing row in every expectation that follows.
        SCOPED_TRACE(row.name);
        metafile::MetafileWriter writer;
        writer.setMapMode(metafile::MapModeAnisotropic);
        writer.setWindowOrg(0, 0);
        writer.setWindowExt(40, 10);
        writer.dibStretchBlt(metafile::SrcCopy, row.source, row.destination, dib);
        const QImage canvas = render(writer.finish(100, 100), { 40, 10 }, { 0, 0, 40, 10 });
        EXPECT_EQ(canvas.pixel(2, 5), row.left);
        EXPECT_EQ(canvas.pixel(37, 5), row.right);
    }
}
