/*
 * Paints the garden behind the credits into a Format_RGB32 image: one antialiased QPainter draws
 * the layers back to front, each covering the earlier ones where they overlap. Every leaf mass
 * goes through paintLeaves, which fills a region and scatters small ellipses from a Scatter with
 * its own seed, so each run places the same leaves. After the painter closes, grainAndFade
 * rewrites every pixel, adding grain and pulling the channels towards white.
 */
#include "credits_landscape.h"

#include "colours.h"
#include "noise.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pictures {

namespace {

// A repeatable stream of values in [0, 1), for placing leaves.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : m_seed(seed) { }
    // Each call reads lattice point (m_next, 0) under the seed and steps on, so two Scatters with
    // one seed give the same values in the same order.
    double unit() { return latticeNoise(m_next++, 0, m_seed); }
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint32_t m_seed;
    int m_next = 0;
};

// mixChannel clamps t to [0, 1], so the sums above 1 that paintLeaves can pass (at most 0.65 +
// 0.45) give plain `b`.
QColor blend(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(mixChannel(a.redF(), b.redF(), t), mixChannel(a.greenF(), b.greenF(), t),
        mixChannel(a.blueF(), b.blueF(), t));
}

QPainterPath ellipses(std::initializer_list<QRectF> boxes)
{
    QPainterPath path;
    // Winding fill keeps the ellipses' overlaps inside the shape; odd-even fill would turn each
    // overlap into a hole.
    path.setFillRule(Qt::WindingFill);
    for (const QRectF& box : boxes)
        path.addEllipse(box);
    return path;
}

// A mass of leaves: a dark fill, then many small leaves, lighter towards the top where
// the light falls on them.
void paintLeaves(QPainter& painter, const QPainterPath& region, const QColor& dark, const QColor& light,
    int count, double leafSize, std::uint32_t seed)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark);
    painter.drawPath(region);
    // Tries are drawn over the region's bounding box and kept only inside it, so `count` is a
    // number of tries, not of leaves.
    const QRectF box = region.boundingRect();
    Scatter scatter(seed);
    for (int i = 0; i < count; ++i) {
        // Each draw advances the scatter, so the order is spelled out: y is drawn before x
        // (the order the leaves were first placed in).
        const double y = scatter.between(box.top(), box.bottom());
        const double x = scatter.between(box.left(), box.right());
        const QPointF at(x, y);
        const double tone = scatter.unit();
        const double rx = leafSize * scatter.between(0.6, 1.4);
        const double ry = leafSize * scatter.between(0.4, 0.9);
        // The test comes after all five draws, so each try uses exactly five values and a rejected
        // one leaves the later leaves where they were.
        if (!region.contains(at))
            continue;
        const double height = (at.y() - box.top()) / std::max(1.0, box.height());
        // A mid-toned leaf halfway down: 0.65 × 0.5 + 0.45 × 0.5 = 0.55 of the way from dark to
        // light.
        painter.setBrush(blend(dark, light, 0.65 * tone + 0.45 * (1.0 - height)));
        painter.drawEllipse(at, rx, ry);
    }
    painter.restore();
}

void paintSky(QPainter& painter, int width)
{
    // The sky ends at y 140 and the lawn starts at 138, so the lawn's first rows overlap the sky
    // and no gap shows.
    QLinearGradient sky(0, 0, 0, 140);
    sky.setColorAt(0.0, QColor(246, 248, 250));
    sky.setColorAt(0.6, QColor(226, 234, 242));
    sky.setColorAt(1.0, QColor(210, 222, 232));
    painter.fillRect(QRectF(0, 0, width, 140), sky);
}

void paintDistantTrees(QPainter& painter, int width)
{
    // A hazy line of trees along the far edge of the lawn, its top edge ragged.
    QPolygonF outline;
    outline << QPointF(0, 150);
    // The top edge, sampled every 4 pixels, adds two noise terms with their own seeds: one varying
    // slowly with x / 22, one faster with x / 7.
    for (int x = 0; x <= width; x += 4) {
        const double top = 112 + 18 * valueNoise(x / 22.0, 0.5, 31) + 8 * valueNoise(x / 7.0, 3.5, 32);
        outline << QPointF(x, top);
    }
    outline << QPointF(width, 150);
    QPainterPath region;
    region.addPolygon(outline);
    paintLeaves(painter, region, QColor(96, 124, 100), QColor(150, 172, 140), 1400, 3.0, 33);
}

void paintLawn(QPainter& painter, int width, int height)
{
    QLinearGradient lawn(0, 138, 0, height);
    lawn.setColorAt(0.0, QColor(150, 180, 104));
    lawn.setColorAt(1.0, QColor(98, 146, 62));
    painter.fillRect(QRectF(0, 138, width, height - 138), lawn);
}

void paintHouse(QPainter& painter)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // Front wall, then the gable end in shade.
    painter.setBrush(QColor(236, 226, 204));
    painter.drawRect(QRectF(34, 98, 62, 50));
    painter.setBrush(QColor(206, 194, 172));
    painter.drawPolygon(QPolygonF({ QPointF(96, 98), QPointF(110, 84), QPointF(124, 98), QPointF(124, 148),
        QPointF(96, 148) }));
    // The roof's lower edge at y 100 overlaps the walls' tops at 98; drawn after them, it covers
    // the seam.
    painter.setBrush(QColor(150, 84, 66));
    painter.drawPolygon(QPolygonF({ QPointF(28, 100), QPointF(46, 72), QPointF(112, 72), QPointF(98, 100) }));
    painter.setBrush(QColor(120, 66, 54));
    painter.drawRect(QRectF(84, 62, 8, 14));
    painter.setBrush(QColor(92, 104, 120));
    for (const double x : { 42.0, 62.0, 80.0 })
        painter.drawRect(QRectF(x, 106, 10, 12));
    painter.drawRect(QRectF(106, 108, 8, 10));
    painter.setBrush(QColor(120, 84, 60));
    painter.drawRect(QRectF(62, 126, 11, 22));
    painter.restore();

    paintLeaves(painter, ellipses({ QRectF(26, 136, 34, 18), QRectF(84, 138, 44, 16) }), QColor(70, 110, 56),
        QColor(130, 168, 96), 260, 2.5, 41);
}

// Shade on the lawn under the crown; the path runs into it.
void paintTreeShade(QPainter& painter)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(80, 124, 52));
    painter.drawEllipse(QRectF(226, 186, 182, 34));
    painter.restore();
}

// A tapered limb: a quadratic curve whose width shrinks from `base` to `tip`.
void paintLimb(QPainter& painter, QPointF from, QPointF control, QPointF to, double base, double tip)
{
    QPolygonF left, right;
    constexpr int Steps = 16;
    for (int i = 0; i <= Steps; ++i) {
        const double t = double(i) / Steps, u = 1.0 - t;
        const QPointF point = u * u * from + 2 * u * t * control + t * t * to;
        const QPointF tangent = 2 * u * (control - from) + 2 * t * (to - control);
        // Guards the division where the tangent vanishes, as at t = 1 when `control` equals `to`.
        const double length = std::max(1e-6, std::hypot(tangent.x(), tangent.y()));
        const QPointF normal(-tangent.y() / length, tangent.x() / length);
        // Width falls linearly: base 10 and tip 2 give half-widths of 5 at the root, 3 midway and
        // 1 at the tip.
        const double half = std::lerp(base, tip, t) / 2;
        left << point + normal * half;
        right.prepend(point - normal * half);
    }
    // `left` runs from `from` to `to` and `right`, built by prepending, runs back, so joined they
    // trace the outline once, filled with the caller's brush.
    painter.drawPolygon(left + right);
}

void paintTree(QPainter& painter)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(88, 72, 58));
    // The trunk flares into its roots.
    painter.drawPolygon(QPolygonF({ QPointF(334, 206), QPointF(342, 196), QPointF(340, 128), QPointF(356, 128),
        QPointF(358, 196), QPointF(370, 208), QPointF(352, 203) }));
    paintLimb(painter, { 344, 140 }, { 300, 118 }, { 236, 112 }, 10, 2);
    paintLimb(painter, { 346, 134 }, { 322, 96 }, { 284, 60 }, 10, 2);
    paintLimb(painter, { 350, 132 }, { 358, 90 }, { 372, 40 }, 10, 2);
    paintLimb(painter, { 352, 136 }, { 382, 114 }, { 406, 92 }, 9, 2);
    painter.restore();

    const QPainterPath crown = ellipses({
        QRectF(206, 96, 74, 34),
        QRectF(236, 58, 90, 58),
        QRectF(272, 24, 96, 64),
        QRectF(330, 14, 90, 70),
        QRectF(366, 60, 60, 56),
        QRectF(292, 80, 84, 36),
        QRectF(214, 118, 64, 22),
        QRectF(370, 106, 50, 28),
    });
    paintLeaves(painter, crown, QColor(52, 84, 44), QColor(120, 160, 84), 5200, 3.2, 51);

    // Drooping lower limbs, seen below the leaves, with a few leaves hanging from them.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(96, 80, 64));
    // Drawn over the crown's leaves, these end at y 146 and 140, below the crown's edge there.
    paintLimb(painter, { 342, 132 }, { 300, 128 }, { 252, 146 }, 6, 1.5);
    paintLimb(painter, { 354, 130 }, { 384, 126 }, { 404, 140 }, 5, 1.5);
    painter.restore();
    paintLeaves(painter, ellipses({ QRectF(240, 136, 26, 14), QRectF(270, 130, 30, 12), QRectF(388, 130, 22, 14) }),
        QColor(60, 94, 48), QColor(118, 156, 84), 240, 2.4, 53);
}

void paintPod(QPainter& painter)
{
    // The white pod under the branches: an egg shape lit from the upper left.
    const QRectF body(270, 150, 40, 46);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(92, 130, 70));
    painter.drawEllipse(QRectF(262, 188, 60, 12));
    // Centred 14 pixels in from the body's top left with radius 40; beyond that radius the last
    // stop's grey fills.
    QRadialGradient light(body.left() + 14, body.top() + 14, 40);
    light.setColorAt(0.0, QColor(255, 255, 255));
    light.setColorAt(0.7, QColor(236, 236, 232));
    light.setColorAt(1.0, QColor(196, 198, 196));
    painter.setBrush(light);
    QPainterPath egg(QPointF(body.center().x(), body.top()));
    // Top centre down the right side, then back up the left; control points 2 pixels outside the
    // box swell the sides.
    egg.cubicTo(body.right() + 2, body.top(), body.right() + 2, body.bottom(), body.center().x(), body.bottom());
    egg.cubicTo(body.left() - 2, body.bottom(), body.left() - 2, body.top(), body.center().x(), body.top());
    painter.drawPath(egg);
    painter.restore();
}

struct PathSample {
    QPointF centre;
    QPointF normal; // towards the viewer's right
    double halfWidth;
};

// The sandy path winds from the bottom middle up to the tree, narrowing with distance.
std::vector<PathSample> samplePath(int height)
{
    // p0 lies 6 pixels below the bottom edge, so the path runs out of the picture; p3 ends by the
    // trunk's foot.
    const QPointF p0(200, height + 6), p1(160, 252), p2(296, 240), p3(326, 200);
    std::vector<PathSample> samples;
    for (int i = 0; i <= 60; ++i) {
        const double t = i / 60.0, u = 1.0 - t;
        const QPointF point = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
        const QPointF tangent = 3 * u * u * (p1 - p0) + 6 * u * t * (p2 - p1) + 3 * t * t * (p3 - p2);
        const double length = std::hypot(tangent.x(), tangent.y());
        QPointF normal(-tangent.y() / length, tangent.x() / length);
        // Flipping keeps every normal pointing right, so centre minus normal is always the left
        // edge, where the wall stands.
        if (normal.x() < 0)
            normal = -normal;
        // Half-width 30 at the bottom to 5 at the far end; 17.5 at t = 0.5.
        samples.push_back({ point, normal, std::lerp(30.0, 5.0, t) });
    }
    return samples;
}

double wallHeightAt(const PathSample& sample) { return sample.halfWidth * 0.6 + 3; }

// Where the wall stands on the ground: just off the path's outer (left) edge.
QPointF wallFoot(const PathSample& sample) { return sample.centre - sample.normal * (sample.halfWidth + 2); }

void paintPathAndWall(QPainter& painter, int height)
{
    const std::vector<PathSample> samples = samplePath(height);
    QPolygonF path;
    // Left edge bottom to top, then right edge back down, outlining the road as one polygon.
    for (const PathSample& s : samples)
        path << s.centre - s.normal * s.halfWidth;
    for (auto it = samples.rbegin(); it != samples.rend(); ++it)
        path << it->centre + it->normal * it->halfWidth;

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(224, 198, 150));
    painter.drawPolygon(path);

    // The low wall: a face of stone with a lighter coping on top.
    QPolygonF face;
    QPolygonF coping;
    // Each polygon goes forward along one line and back along another: the face from feet to tops,
    // the coping from tops to a line `thickness` higher.
    for (const PathSample& s : samples) {
        face << wallFoot(s);
        coping << wallFoot(s) - QPointF(0, wallHeightAt(s));
    }
    for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
        const double thickness = 1 + it->halfWidth * 0.1;
        face << wallFoot(*it) - QPointF(0, wallHeightAt(*it));
        coping << wallFoot(*it) - QPointF(0, wallHeightAt(*it) + thickness);
    }
    painter.setBrush(QColor(146, 136, 122));
    painter.drawPolygon(face);
    painter.setBrush(QColor(206, 200, 188));
    painter.drawPolygon(coping);

    // Two courses of stones with staggered joints, smaller as the wall recedes.
    painter.setPen(QPen(QColor(118, 110, 100), 0.8));
    QPolygonF course;
    for (const PathSample& s : samples)
        course << wallFoot(s) - QPointF(0, wallHeightAt(s) / 2);
    painter.drawPolyline(course);
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        const QPointF foot = wallFoot(samples[i]);
        const double half = wallHeightAt(samples[i]) / 2;
        // A joint at every second sample, alternating halves: samples 0, 4, 8 in the lower half,
        // 2, 6, 10 in the upper, which staggers them.
        const double lower = (i / 2) % 2 == 0 ? 0 : half;
        painter.drawLine(foot - QPointF(0, lower), foot - QPointF(0, lower + half));
    }
    painter.restore();
}

void paintCornerFoliage(QPainter& painter)
{
    // The ellipses run past the top and left edges, so the mass looks cut by the frame; leaves
    // tried out there are clipped away.
    const QPainterPath hanging = ellipses({
        QRectF(-30, -34, 130, 62),
        QRectF(30, -20, 80, 44),
        QRectF(-20, 10, 52, 50),
        QRectF(18, 14, 36, 26),
        QRectF(86, -10, 50, 26),
    });
    paintLeaves(painter, hanging, QColor(58, 92, 48), QColor(128, 166, 92), 1800, 3.0, 61);
}

// Fine photographic grain, then the fade towards white that gives the washed-out look.
void grainAndFade(QImage& image)
{
    constexpr double Fade = 0.42; // share of the original contrast that remains
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A smooth fractalNoise term at a 6-pixel scale, weighted 0.16, plus a per-pixel
            // lattice term weighted 0.05, each centred by subtracting 0.5.
            const double speckle
                = (fractalNoise(x / 6.0, y / 6.0, 71, 3) - 0.5) * 0.16 + (latticeNoise(x, y, 72) - 0.5) * 0.05;
            auto channel = [&](int value) {
                // The grain scales the value, so dark channels move by fewer steps than bright
                // ones; the result is clamped to 0 to 255.
                const double textured = std::clamp(value * (1.0 + speckle), 0.0, 255.0);
                // Pulls towards white: 0 becomes 148 (255 − 255 × 0.42 = 147.9) and 255 stays, so
                // no channel ends below 148.
                return static_cast<int>(std::lround(255.0 - (255.0 - textured) * Fade));
            };
            row[x] = qRgb(channel(qRed(row[x])), channel(qGreen(row[x])), channel(qBlue(row[x])));
        }
    }
}

} // namespace

QImage paintCreditsLandscape(int width, int height)
{
    // grainAndFade treats every scanline as QRgb, which Format_RGB32 makes valid.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives only in this block, so painting has ended before grainAndFade edits
        // the pixels.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSky(painter, width);
        paintDistantTrees(painter, width);
        paintLawn(painter, width, height);
        paintHouse(painter);
        paintTreeShade(painter);
        paintPathAndWall(painter, height);
        paintTree(painter);
        paintPod(painter);
        paintCornerFoliage(painter);
    }
    grainAndFade(image);
    return image;
}

} // namespace pictures
