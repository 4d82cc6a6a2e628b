/*
 * Tests the face picture: the 133-by-133 bitmap that pictures::paintFaceBitmap draws and the
 * payload that pictures::facePicture builds around it. The FaceBitmap fixture paints the bitmap
 * once per suite into a shared QImage, which every check reads through at(). The checks cover its
 * colour levels, the black frame, the checker background, the rim's blended edge and where
 * enlarged icon features land. FacePicture reads header fields at fixed offsets, then decodes the
 * embedded bitmap with forms::decodeDib and compares it with a fresh painting.
 */
#include "formats/metafile.h"
#include "pictures/face.h"
#include "pictures/form1_pictures.h"

#include "le_bytes.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

QRgb background(int x, int y)
{
    // Channel values 239, 247 and 255 are all among the 32 levels that SizeAndThirtyTwoLevels
    // allows.
    if (y % 2 == 0)
        return x % 2 == 0 ? qRgb(239, 247, 255) : qRgb(247, 247, 255);
    return x % 2 == 0 ? qRgb(247, 255, 255) : qRgb(247, 247, 255);
}

class FaceBitmap : public ::testing::Test {
protected:
    // Painted once for the suite and freed in TearDownTestSuite; tests only read it.
    static void SetUpTestSuite() { s_face = new QImage(pictures::paintFaceBitmap()); }
    static void TearDownTestSuite() { delete s_face; }
    // Alpha is forced to 0xFF so pixels compare equal to the opaque values qRgb builds, whatever
    // alpha the image holds.
    static QRgb at(int x, int y) { return s_face->pixel(x, y) | 0xFF000000u; }
    static QImage* s_face;
};
QImage* FaceBitmap::s_face = nullptr;

// Inclusive bounds, so the frame is 122 pixels wide and tall.
constexpr int FrameLeft = 5, FrameRight = 126, FrameTop = 7, FrameBottom = 128;
constexpr QRgb Black = qRgb(0, 0, 0);

TEST_F(FaceBitmap, SizeAndThirtyTwoLevels)
{
    ASSERT_EQ(s_face->size(), QSize(133, 133));
    std::set<int> levels;
    for (int v = 0; v < 32; ++v)
        levels.insert(v * 8 + v / 4);
    for (int y = 0; y < 133; ++y) {
        for (int x = 0; x < 133; ++x) {
            QRgb c = at(x, y);
            for (int channel : { qRed(c), qGreen(c), qBlue(c) })
                ASSERT_TRUE(levels.count(channel)) << x << ", " << y << " has channel " << channel;
        }
    }
}

TEST_F(FaceBitmap, FrameIsAOnePixelBlackOutline)
{
    for (int i = FrameLeft; i <= FrameRight; ++i) {
        EXPECT_EQ(at(i, FrameTop), Black) << "top at x " << i;
        EXPECT_EQ(at(i, FrameBottom), Black) << "bottom at x " << i;
    }
    for (int i = FrameTop; i <= FrameBottom; ++i) {
        EXPECT_EQ(at(FrameLeft, i), Black) << "left at y " << i;
        EXPECT_EQ(at(FrameRight, i), Black) << "right at y " << i;
    }
    // One pixel wide: its neighbours on both sides along each line are not black.
    for (int i = FrameLeft + 2; i <= FrameRight - 2; ++i) {
        // The outer loops stay two pixels in from each corner, where the crossing side of the
        // frame is itself black.
        for (int y : { FrameTop - 1, FrameTop + 1, FrameBottom - 1, FrameBottom + 1 })
            EXPECT_NE(at(i, y), Black) << i << ", " << y;
    }
    for (int i = FrameTop + 2; i <= FrameBottom - 2; ++i) {
        for (int x : { FrameLeft - 1, FrameLeft + 1, FrameRight - 1, FrameRight + 1 })
            EXPECT_NE(at(x, i), Black) << x << ", " << i;
    }
}

// Outside the frame, and between the face and the frame at the right and the bottom,
// only the pattern shows.
TEST_F(FaceBitmap, BackgroundPatternAroundTheFace)
{
    const QRect bands[] = {
        QRect(0, 0, 133, FrameTop),                    // above the frame
        QRect(0, FrameBottom + 1, 133, 4),             // below it
        QRect(0, 0, FrameLeft, 133),                   // left of it
        QRect(FrameRight + 1, 0, 6, 133),              // right of it
        QRect(121, FrameTop + 1, 5, 120),              // between face and frame, right
        QRect(FrameLeft + 1, 123, 120, 5),             // between face and frame, bottom
        QRect(FrameLeft + 1, FrameTop + 1, 10, 8),     // the disc's transparent top left corner
    };
    // QRect's right() and bottom() are the last pixels inside, so the inclusive loops cover each
    // band exactly.
    for (const QRect& band : bands) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x)
                ASSERT_EQ(at(x, y), background(x, y)) << x << ", " << y;
        }
    }
}

// The rim blends into the pattern: the blended edge starts right inside the frame at the
// left and top and ends at x 120 and y 122.
TEST_F(FaceBitmap, RimBlendsAtItsEdge)
{
    const int middle = 62; // row and column through the middle of the face
    struct Edge {
        const char* name;
        int outsideX, outsideY; // last pattern pixel before the edge (or the frame)
        int firstX, firstY;     // first blended pixel
        int stepX, stepY;       // towards the face
    };
    const Edge edges[] = {
        { "left", FrameLeft, middle, 6, middle, 1, 0 },
        { "top", middle, FrameTop, middle, 8, 0, 1 },
        { "right", 121, middle, 120, middle, -1, 0 },
        { "bottom", middle, 123, middle, 122, 0, -1 },
    };
    const QRgb rim = qRgb(139, 99, 50);
    for (const Edge& e : edges) {
        // For left and top the outside pixel is the black frame, so only right and bottom are
        // checked against the pattern.
        if (e.outsideX != FrameLeft && e.outsideY != FrameTop) {
            EXPECT_EQ(at(e.outsideX, e.outsideY), background(e.outsideX, e.outsideY)) << e.name;
        }
        // Blue falls from the pattern's 255 towards the rim's 50 pixel by pixel.
        int previousBlue = 255;
        for (int k = 0; k < 7; ++k) {
            QRgb c = at(e.firstX + k * e.stepX, e.firstY + k * e.stepY);
            EXPECT_LE(qBlue(c), previousBlue) << e.name << " step " << k;
            previousBlue = qBlue(c);
        }
        QRgb first = at(e.firstX, e.firstY);
        // The first pixel must already differ from the pattern yet keep blue above 200; six steps
        // in, it must be within 24 of the rim colour.
        EXPECT_LT(qBlue(first), 255) << e.name << ": the edge is not blended";
        EXPECT_GT(qBlue(first), 200) << e.name << ": the edge is too dark";
        QRgb inner = at(e.firstX + 6 * e.stepX, e.firstY + 6 * e.stepY);
        EXPECT_NEAR(qBlue(inner), qBlue(rim), 24) << e.name;
        EXPECT_NEAR(qRed(inner), qRed(rim), 24) << e.name;
    }
}

// Icon pixel (i, j) lands with its centre on x = 9 + 6.75 (i + 0.5), y = 11 + 6.75 (j + 0.5).
TEST_F(FaceBitmap, IconFeaturesLandAtTheirEnlargedPlaces)
{
    struct Place {
        const char* name;
        int i, j;
        QRgb colour;
    };
    const Place places[] = {
        { "face centre", 7, 7, qRgb(248, 248, 114) },
        { "left pupil", 6, 4, qRgb(62, 103, 142) },
        { "right pupil", 9, 4, qRgb(62, 103, 142) },
        { "eye white", 5, 5, qRgb(255, 255, 255) },
        { "mouth inside", 8, 12, qRgb(102, 51, 51) },
        { "rim", 0, 7, qRgb(139, 99, 50) },
    };
    for (const Place& p : places) {
        // For the face centre, i = j = 7: x = 9 + 6.75 × 7.5 = 59.625, rounded to 60, and y =
        // 61.625, rounded to 62.
        int x = static_cast<int>(std::lround(9 + 6.75 * (p.i + 0.5)));
        int y = static_cast<int>(std::lround(11 + 6.75 * (p.j + 0.5)));
        QRgb c = at(x, y);
        EXPECT_NEAR(qRed(c), qRed(p.colour), 12) << p.name << " at " << x << ", " << y;
        EXPECT_NEAR(qGreen(c), qGreen(p.colour), 12) << p.name << " at " << x << ", " << y;
        EXPECT_NEAR(qBlue(c), qBlue(p.colour), 12) << p.name << " at " << x << ", " << y;
    }
}

TEST(FacePicture, PayloadHeadersAndBitmap)
{
    Bytes payload = pictures::facePicture();
    // The same 53354 bytes that DummyPictures::ofStoredSizes gives the face in the description
    // format tests.
    ASSERT_EQ(payload.size(), 53354u);
    struct Field {
        const char* name;
        std::size_t at;
        int size;
        std::uint32_t value;
    };
    // After the 22-byte leading header and an 18-byte header come records of 8, 10, 10 and 6
    // bytes, so the stretch record starts at 74 and its bitmap at 100.
    constexpr std::size_t Stretch = 22 + 18 + 8 + 10 + 10 + 6;
    constexpr std::size_t Dib = Stretch + 26;
    // Each value sits after its record's first six bytes, pairs stand y before x and height before
    // width, and image size 53200 is 133 rows of 399 bytes padded to 400.
    const Field fields[] = {
        { "key", 0, 4, 0x9AC6CDD7 },
        { "frame right", 10, 2, 1475 },
        { "frame bottom", 12, 2, 1475 },
        { "units per inch", 14, 2, 1440 },
        { "map mode", 22 + 18 + 6, 2, 8 },
        { "window origin y", 22 + 18 + 8 + 6, 2, 95 },
        { "window origin x", 22 + 18 + 8 + 8, 2, 480 },
        { "window extent height", 22 + 18 + 18 + 6, 2, 100 },
        { "window extent width", 22 + 18 + 18 + 8, 2, 99 },
        { "stretch function", Stretch + 4, 2, 0x0B41 },
        { "raster operation", Stretch + 6, 4, 0x00CC0020 },
        { "source height", Stretch + 10, 2, 133 },
        { "source width", Stretch + 12, 2, 133 },
        { "destination height", Stretch + 18, 2, 99 },
        { "destination width", Stretch + 20, 2, 98 },
        { "destination y", Stretch + 22, 2, 95 },
        { "destination x", Stretch + 24, 2, 480 },
        { "bitmap header size", Dib, 4, 40 },
        { "bitmap width", Dib + 4, 4, 133 },
        { "bitmap height", Dib + 8, 4, 133 },
        { "bitmap bits per pixel", Dib + 14, 2, 24 },
        { "bitmap compression", Dib + 16, 4, 0 },
        { "bitmap image size", Dib + 20, 4, 53200 },
        { "bitmap resolution", Dib + 24, 4, 0 },
    };
    for (const Field& f : fields)
        EXPECT_EQ(le::uintAt(payload, f.at, f.size), f.value) << f.name;

    auto decoded = forms::decodeDib(std::span(payload).subspan(Dib), Dib);
    ASSERT_FALSE(decoded.isError()) << decoded.error().describe();
    // Both sides are converted to RGB32 so a difference in QImage format alone cannot fail the
    // comparison.
    EXPECT_EQ(decoded.value().convertToFormat(QImage::Format_RGB32),
        pictures::paintFaceBitmap().convertToFormat(QImage::Format_RGB32));
}

} // namespace
