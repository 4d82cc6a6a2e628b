// Pictures convert their pixels on the first paint only, and the window paints them from
// a rendering made once for where and at what pixel ratio they are shown.

#include "formats/metafile.h"
#include "forms/picture.h"
#include "metafile_builder.h"
#include "pictures/form1_pictures.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtMath>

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

// A bitmap of varied pixels, 97 x 61, drawn 40 x 25 units in a window of 100 x 100:
// reduced about 2.4 times on a 100 x 100 target, and mirrored as asked.
Bytes reducedBitmap(bool mirrorX, bool mirrorY)
{
    QImage image(97, 61, QImage::Format_RGB32);
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 97; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 53) & 0xFF, (x * y) & 0xFF));
    metafile::MetafileWriter w;
    w.setMapMode(metafile::MapModeAnisotropic);
    w.setWindowExt(100, 100);
    const QRect destination(mirrorX ? 50 : 10, mirrorY ? 45 : 20, mirrorX ? -40 : 40, mirrorY ? -25 : 25);
    w.dibStretchBlt(metafile::SrcCopy, QRect(0, 0, 97, 61), destination, forms::encodeDib(image, 24));
    return w.finish(1500, 1500);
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

// The rendering covers the part of its target on view: kept while what is on view lies
// within it, made again when more comes into view.
TEST(PictureRendering, CoversThePartOnViewAndGrowsWithIt)
{
    auto picture = readOrFail(oneToOne());
    ASSERT_TRUE(picture);
    QImage canvas(50, 30, QImage::Format_RGB32);
    QPainter painter(&canvas);
    const QRectF target(5, 7, 43, 16);

    painter.setClipRect(QRect(10, 8, 20, 5));
    Picture::PlayWork made;
    const auto part = picture->rendered(painter, target, &made);
    EXPECT_EQ(part.image.size(), QSize(20, 5));
    EXPECT_EQ(part.position, QPointF(10, 8));
    EXPECT_EQ(part.opaque, QRegion(10, 8, 20, 5));
    EXPECT_EQ(made.pixelsAllocated, 20u * 5); // drawn one to one: nothing reduced

    painter.setClipRect(QRect(12, 9, 5, 2));
    Picture::PlayWork kept;
    EXPECT_EQ(picture->rendered(painter, target, &kept).image.cacheKey(), part.image.cacheKey());
    EXPECT_EQ(kept.pixelsAllocated, 0u);

    painter.setClipping(false);
    const auto whole = picture->rendered(painter, target);
    EXPECT_EQ(whole.image.size(), QSize(43, 16));
    EXPECT_EQ(whole.position, QPointF(5, 7));
    EXPECT_EQ(whole.opaque, QRegion(5, 7, 42, 15));

    // Nothing of it on view: nothing made, nothing painted.
    painter.setClipRect(QRect(0, 0, 4, 4));
    Picture::PlayWork none;
    EXPECT_TRUE(picture->rendered(painter, target, &none).image.isNull());
    picture->paintRendered(painter, target, &none);
    EXPECT_EQ(none.recordsPlayed, 0u);
    EXPECT_EQ(none.pixelsAllocated, 0u);
}

struct ViewRow {
    const char* name;
    bool mirrorX;
    bool mirrorY;
    QRect clip; // logical pixels
    qreal ratio = 1;
};

class ReducedOnView : public ::testing::TestWithParam<ViewRow> { };

// A bitmap reduced only where it is on view shows every pixel there as it does when all
// of it is on view: each still averages the same source pixels, mirrored or not.
TEST_P(ReducedOnView, ShowsThePixelsOfTheWholeReduction)
{
    const auto& row = GetParam();
    const Bytes payload = reducedBitmap(row.mirrorX, row.mirrorY);
    const QRectF target(0, 0, 100, 100);
    const QSize pixels = QSize(100, 100) * row.ratio;
    QImage whole(pixels, QImage::Format_RGB32);
    whole.setDevicePixelRatio(row.ratio);
    whole.fill(Qt::magenta);
    {
        auto picture = readOrFail(payload);
        ASSERT_TRUE(picture);
        QPainter painter(&whole);
        picture->paint(painter, target);
    }
    for (bool rendered : { false, true }) {
        SCOPED_TRACE(rendered ? "rendered" : "played");
        auto picture = readOrFail(payload);
        ASSERT_TRUE(picture);
        QImage part(pixels, QImage::Format_RGB32);
        part.setDevicePixelRatio(row.ratio);
        part.fill(Qt::magenta);
        Picture::PlayWork work;
        {
            QPainter painter(&part);
            painter.setClipRect(row.clip);
            if (rendered)
                picture->paintRendered(painter, target, &work);
            else
                picture->paint(painter, target, &work);
        }
        // The device pixels wholly inside the clip.
        const QRectF deviceClip(QPointF(row.clip.topLeft()) * row.ratio, QSizeF(row.clip.size()) * row.ratio);
        const QRect clip(QPoint(qCeil(deviceClip.left()), qCeil(deviceClip.top())),
            QPoint(qFloor(deviceClip.right()) - 1, qFloor(deviceClip.bottom()) - 1));
        int differing = 0;
        for (int y = clip.top(); y <= clip.bottom(); ++y)
            for (int x = clip.left(); x <= clip.right(); ++x)
                differing += part.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0);
        const std::size_t clipPixels = std::size_t(deviceClip.toAlignedRect().width()) * deviceClip.toAlignedRect().height();
        EXPECT_LE(work.mostPixelsHeld, (rendered ? 2 : 1) * clipPixels);
        EXPECT_GT(work.pixelsAllocated, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ReducedOnView,
    ::testing::Values(ViewRow { "inside", false, false, QRect(17, 31, 13, 7) },
        ViewRow { "insideMirroredAcross", true, false, QRect(17, 31, 13, 7) },
        ViewRow { "insideMirroredDown", false, true, QRect(17, 31, 13, 7) },
        ViewRow { "insideMirroredBoth", true, true, QRect(17, 31, 13, 7) },
        ViewRow { "overTheCorner", false, false, QRect(5, 15, 12, 9) },
        ViewRow { "overTheFarCornerMirrored", true, true, QRect(41, 40, 20, 12) },
        ViewRow { "insideAtTwiceTheRatio", false, false, QRect(17, 31, 13, 7), 2 },
        ViewRow { "overTheCornerAtTwiceTheRatio", true, false, QRect(5, 15, 12, 9), 2 },
        ViewRow { "overTheCornerAtOneAndAHalf", false, true, QRect(5, 15, 12, 9), 1.5 }),
    test_support::RowName {});

// The instructions picture where Form1 shows it: Image1 stretches it over 545 × 353
// pixels of the 558 × 408 client area.
constexpr QSize ClientArea(558, 408);
const QRectF InstructionsTarget(8, 8, 545, 353);
const QRgb Unpainted = qRgb(255, 0, 255);

const pictures::Payload& instructions()
{
    static const pictures::Payload payload = pictures::instructionsPicture();
    return payload;
}

QImage clientImage(qreal ratio)
{
    QImage image(ClientArea * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Unpainted);
    return image;
}

// The picture played straight onto an image of the client area, freshly read so that
// nothing is kept from another paint.
QImage paintedStraight(qreal ratio, const QRectF& target = InstructionsTarget)
{
    QImage image = clientImage(ratio);
    auto picture = readOrFail(instructions());
    if (picture) {
        QPainter painter(&image);
        picture->paint(painter, target);
    }
    return image;
}

std::size_t area(const QRect& r) { return std::size_t(r.width()) * std::size_t(r.height()); }

// The device pixels of a target or a clip on an image of `ratio`.
QRect devicePixels(const QRectF& r, qreal ratio)
{
    return QRectF(r.topLeft() * ratio, r.size() * ratio).toAlignedRect();
}

// Pixels a paint changed: two images alike count for nothing when neither was painted.
std::size_t paintedPixels(const QImage& image)
{
    std::size_t painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixel(x, y) != Unpainted;
    return painted;
}

// Pixels that differ within `pixels` (all when empty); every pixel when the sizes do.
int differingPixels(const QImage& a, const QImage& b, QRect pixels = {})
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    if (pixels.isEmpty())
        pixels = a.rect();
    int differing = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

// A widget that clips to the picture's target, or a part of the view, and paints it from
// its rendering, with the pixel ratio of a screen it is not shown on.
class PictureWidget : public QWidget {
public:
    PictureWidget(const Picture& picture, qreal ratio, QRectF target = InstructionsTarget,
        QRectF clip = InstructionsTarget, Picture::PlayWork* work = nullptr)
        : m_picture(picture)
        , m_ratio(ratio)
        , m_target(target)
        , m_clip(clip)
        , m_work(work)
    {
        resize(ClientArea);
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        if (metric == PdmDevicePixelRatio)
            return qCeil(m_ratio);
        if (metric == PdmDevicePixelRatioScaled)
            return qRound(m_ratio * devicePixelRatioFScale());
        return QWidget::metric(metric);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setClipRect(m_clip);
        m_picture.paintRendered(painter, m_target, m_work);
    }

private:
    const Picture& m_picture;
    qreal m_ratio;
    QRectF m_target;
    QRectF m_clip;
    Picture::PlayWork* m_work;
};

struct WidgetRow {
    const char* name;
    qreal widgetRatio;
    qreal imageRatio;
};

class RenderedThroughWidget : public ::testing::TestWithParam<WidgetRow> { };

// QWidget::render paints the widget into an image of another pixel ratio: the painter's
// device is the widget, but the pixels are the image's.
TEST_P(RenderedThroughWidget, ShowsThePixelsPaintedStraightOntoTheImage)
{
    const auto& row = GetParam();
    auto picture = readOrFail(instructions());
    ASSERT_TRUE(picture);
    PictureWidget widget(*picture, row.widgetRatio);
    ASSERT_EQ(widget.devicePixelRatio(), row.widgetRatio);
    QImage rendered = clientImage(row.imageRatio);
    widget.render(&rendered, QPoint(), QRegion(), QWidget::RenderFlags());
    const QImage straight = paintedStraight(row.imageRatio);
    EXPECT_GT(paintedPixels(straight), area(devicePixels(InstructionsTarget, row.imageRatio)) / 2);
    EXPECT_EQ(differingPixels(rendered, straight), 0);
}

INSTANTIATE_TEST_SUITE_P(Ratios, RenderedThroughWidget,
    ::testing::Values(WidgetRow { "twiceOntoOne", 2, 1 }, WidgetRow { "oneOntoOneAndAQuarter", 1, 1.25 },
        WidgetRow { "twiceOntoOneAndAHalf", 2, 1.5 }, WidgetRow { "oneOntoTwice", 1, 2 },
        WidgetRow { "oneAndAHalfOntoOneAndAQuarter", 1.5, 1.25 }),
    test_support::RowName {});

struct ViewTransformRow {
    const char* name;
    qreal ratio;
    QRect window;   // the painter's window, in the coordinates the target is given in
    QRect viewport; // where it lands, in the image's logical pixels
};

class RenderedThroughView : public ::testing::TestWithParam<ViewTransformRow> { };

// A painter whose window and viewport place the target where the straight one lies.
TEST_P(RenderedThroughView, ShowsThePixelsPaintedStraightOntoTheImage)
{
    const auto& row = GetParam();
    const QTransform toViewport = QTransform::fromTranslate(-row.window.x(), -row.window.y())
        * QTransform::fromScale(qreal(row.viewport.width()) / row.window.width(),
            qreal(row.viewport.height()) / row.window.height())
        * QTransform::fromTranslate(row.viewport.x(), row.viewport.y());
    const QRectF target = toViewport.inverted().mapRect(InstructionsTarget);
    ASSERT_EQ(toViewport.mapRect(target), InstructionsTarget);
    const QImage straight = paintedStraight(row.ratio);
    EXPECT_GT(paintedPixels(straight), area(devicePixels(InstructionsTarget, row.ratio)) / 2);
    for (bool rendered : { false, true }) {
        SCOPED_TRACE(rendered ? "rendered" : "played");
        auto picture = readOrFail(instructions());
        ASSERT_TRUE(picture);
        QImage image = clientImage(row.ratio);
        {
            QPainter painter(&image);
            painter.setWindow(row.window);
            painter.setViewport(row.viewport);
            if (rendered)
                picture->paintRendered(painter, target);
            else
                picture->paint(painter, target);
        }
        EXPECT_EQ(differingPixels(image, straight), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, RenderedThroughView,
    ::testing::Values(ViewTransformRow { "movedAtOne", 1, QRect(-30, -20, 558, 408), QRect(0, 0, 558, 408) },
        ViewTransformRow { "movedViewportAtOneAndAQuarter", 1.25, QRect(0, 0, 558, 408), QRect(-8, -8, 558, 408) },
        ViewTransformRow { "halvedAtOneAndAHalf", 1.5, QRect(0, 0, 1116, 816), QRect(0, 0, 558, 408) },
        ViewTransformRow { "doubledAndMovedAtTwice", 2, QRect(-4, -4, 279, 204), QRect(0, 0, 558, 408) }),
    test_support::RowName {});

struct PartRow {
    const char* name;
    qreal widgetRatio;
    qreal imageRatio;
    QRectF target; // its edges fall on half pixels of the image
    QRectF clip;   // the part on view; so do its edges
};

class RenderedForPartOfTheView : public ::testing::TestWithParam<PartRow> { };

// A rendering made for part of the view shows there what playing straight onto the image
// under the same clip does, edges on half pixels included, and costs no more than that
// part. (Qt's smoothing filter steps along each span from where the clip starts, so an
// enlarged bitmap's pixels under a clip may differ by one from those of the whole view,
// played straight or not.)
TEST_P(RenderedForPartOfTheView, ShowsThePixelsPlayedStraightUnderTheClip)
{
    const auto& row = GetParam();
    auto picture = readOrFail(instructions());
    ASSERT_TRUE(picture);
    Picture::PlayWork work;
    PictureWidget widget(*picture, row.widgetRatio, row.target, row.clip, &work);
    QImage rendered = clientImage(row.imageRatio);
    widget.render(&rendered, QPoint(), QRegion(), QWidget::RenderFlags());

    QImage straight = clientImage(row.imageRatio);
    {
        auto fresh = readOrFail(instructions());
        ASSERT_TRUE(fresh);
        QPainter painter(&straight);
        painter.setClipRect(row.clip);
        fresh->paint(painter, row.target);
    }
    const QRect onView = devicePixels(row.clip.intersected(row.target), row.imageRatio);
    EXPECT_GT(paintedPixels(straight), area(onView) / 2);
    EXPECT_EQ(differingPixels(rendered, straight), 0);
    EXPECT_GT(work.pixelsAllocated, 0u);
    EXPECT_LE(work.mostPixelsHeld, 2 * area(onView));
}

INSTANTIATE_TEST_SUITE_P(Parts, RenderedForPartOfTheView,
    ::testing::Values(
        PartRow { "overTheCornerTwiceOntoOne", 2, 1, QRectF(8.5, 8.5, 545, 353), QRectF(3.5, 5.5, 120, 90) },
        PartRow { "overTheFarCornerOneOntoOneAndAQuarter", 1, 1.25, QRectF(8.4, 8.4, 544.8, 352.8),
            QRectF(301.2, 203.6, 256.8, 204.4) },
        PartRow { "insideTwiceOntoOneAndAHalf", 2, 1.5, QRectF(7, 7, 545, 353), QRectF(101, 77, 233, 141) },
        PartRow { "overTheRightEdgeOneOntoTwice", 1, 2, QRectF(8.25, 8.25, 544.5, 352.5),
            QRectF(497.25, 31.75, 60.5, 300) }),
    test_support::RowName {});

struct DashRow {
    const char* name;
    qreal ratio;
    bool solid;
};

class DashedOutline : public ::testing::TestWithParam<DashRow> { };

// A dashed pen one unit wide, one unit to a logical pixel: wider than a device pixel at a
// higher ratio, where it draws solid, played straight or rendered alike.
TEST_P(DashedOutline, JudgedInTheDevicesPixels)
{
    const auto& row = GetParam();
    test_support::VectorPicture drawing(QRect(0, 0, 40, 30));
    drawing.pen(metafile::PenDash, 1, qRgb(0, 0, 0));
    drawing.brush(metafile::BrushHollow, qRgb(0, 0, 0));
    drawing.select(0);
    drawing.select(1);
    drawing.polygon({ QPoint(5, 5), QPoint(35, 5), QPoint(35, 25), QPoint(5, 25) });
    const Bytes payload = drawing.finish(2, 600, 450);
    const QRectF target(0, 0, 40, 30);
    QImage images[2];
    for (int rendered = 0; rendered < 2; ++rendered) {
        auto picture = readOrFail(payload);
        ASSERT_TRUE(picture);
        QImage& image = images[rendered];
        image = QImage(QSize(40, 30) * row.ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(row.ratio);
        image.fill(Qt::white);
        QPainter painter(&image);
        if (rendered)
            picture->paintRendered(painter, target);
        else
            picture->paint(painter, target);
    }
    EXPECT_EQ(differingPixels(images[0], images[1]), 0);
    // Gaps along the middle of the top edge.
    const int y = int(5 * row.ratio);
    int gaps = 0;
    for (int x = int(10 * row.ratio); x < int(30 * row.ratio); ++x)
        gaps += images[0].pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_EQ(gaps == 0, row.solid) << gaps << " gaps";
}

INSTANTIATE_TEST_SUITE_P(Ratios, DashedOutline,
    ::testing::Values(DashRow { "dashedAtOne", 1, false }, DashRow { "solidAtOneAndAQuarter", 1.25, true },
        DashRow { "solidAtOneAndAHalf", 1.5, true }, DashRow { "solidAtTwice", 2, true }),
    test_support::RowName {});

} // namespace
