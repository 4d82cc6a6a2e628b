// Pictures convert their pixels on the first paint only, and the window paints them from
// a rendering made once for where and at what pixel ratio they are shown.

#include "formats/metafile.h"
#include "forms/picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace forms;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A bitmap drawn one unit to one pixel at a 43 × 16 target: it covers 42 × 15 pixels.
Bytes oneToOne()
{
    QImage image(42, 15, QImage::Format_RGB32);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 42; ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 17, 90));
    return metafile::simplePicture({ 2040, 720, QRect(392, 480, 42, 15) }, forms::encodeDib(image, 24));
}

std::shared_ptr<const Picture> readOrFail(const Bytes& payload)
{
    auto picture = Picture::read(payload);
    EXPECT_FALSE(picture.isError()) << picture.error().describe();
    return picture.isError() ? nullptr : picture.value();
}

TEST(PictureRendering, ReadingConvertsNoPixelsTheFirstPaintDoes)
{
    for (bool rendered : { false, true }) {
        SCOPED_TRACE(rendered ? "rendered" : "played");
        auto picture = readOrFail(oneToOne());
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->pixelsReady());
        QImage canvas(43, 16, QImage::Format_RGB32);
        QPainter painter(&canvas);
        if (rendered)
            picture->paintRendered(painter, QRectF(0, 0, 43, 16));
        else
            picture->paint(painter, QRectF(0, 0, 43, 16));
        EXPECT_TRUE(picture->pixelsReady());
    }
}

TEST(PictureRendering, PaintsAsThePlayedRecordsAndKnowsWhatItCovers)
{
    auto picture = readOrFail(oneToOne());
    ASSERT_TRUE(picture);
    QImage played(50, 30, QImage::Format_RGB32);
    played.fill(Qt::magenta);
    QImage copied = played;
    const QRectF target(5, 7, 43, 16);
    {
        QPainter painter(&played);
        picture->paint(painter, target);
    }
    QPainter painter(&copied);
    picture->paintRendered(painter, target);
    EXPECT_EQ(copied, played);
    // The bitmap covers all but the last column and row; the strips stay see-through.
    const auto rendering = picture->rendered(painter, target);
    EXPECT_EQ(rendering.opaque, QRegion(5, 7, 42, 15));
    EXPECT_EQ(rendering.position, QPointF(5, 7));
    EXPECT_EQ(qAlpha(rendering.image.pixel(42, 3)), 0);
    EXPECT_EQ(qAlpha(rendering.image.pixel(3, 15)), 0);
}

TEST(PictureRendering, MadeOnceAndAgainForAnotherPixelRatio)
{
    auto picture = readOrFail(oneToOne());
    ASSERT_TRUE(picture);
    QImage canvas(43, 16, QImage::Format_RGB32);
    QImage doubled(86, 32, QImage::Format_RGB32);
    doubled.setDevicePixelRatio(2);
    const QRectF target(0, 0, 43, 16);

    QPainter painter(&canvas);
    const auto first = picture->rendered(painter, target);
    EXPECT_EQ(picture->rendered(painter, target).image.cacheKey(), first.image.cacheKey());
    EXPECT_EQ(first.image.size(), QSize(43, 16));

    QPainter sharp(&doubled);
    const auto twice = picture->rendered(sharp, target);
    EXPECT_EQ(twice.image.size(), QSize(86, 32));
    EXPECT_EQ(twice.image.devicePixelRatio(), 2);
    EXPECT_EQ(twice.opaque, QRegion(0, 0, 42, 15));
    // Device pixel (2x, 2y) shows source pixel (x, y), smoothed towards its neighbours.
    const QRgb shown = twice.image.pixel(20, 10);
    EXPECT_NEAR(qRed(shown), 10 * 6, 6);
    EXPECT_NEAR(qGreen(shown), 5 * 17, 17);
    EXPECT_EQ(qBlue(shown), 90);
}

// Three white columns and one black, over and over, reduced four times: every pixel
// shows three quarters white. A filter that sampled between two source pixels would
// miss the black columns, or show them in stripes.
TEST(PictureRendering, ReductionAveragesEverySourcePixel)
{
    QImage stripes(64, 16, QImage::Format_RGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixel(x, y, x % 4 == 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    // Destination 64 × 16 units in a 65 × 17 window: a 16.25 × 4.25 target makes it 16 × 4.
    auto picture = readOrFail(metafile::simplePicture({ 975, 255, QRect(0, 0, 64, 16) }, forms::encodeDib(stripes, 24)));
    ASSERT_TRUE(picture);
    QImage canvas(20, 10, QImage::Format_RGB32);
    QPainter painter(&canvas);
    const auto rendering = picture->rendered(painter, QRectF(0, 0, 16.25, 4.25));
    ASSERT_GE(rendering.image.width(), 16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_NEAR(qGray(rendering.image.pixel(x, y)), 191, 1) << x << "," << y;
}

} // namespace
