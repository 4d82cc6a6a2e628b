/*
 * Paints the pale background for each of the five cards into a Format_RGB32 image. Each painter
 * first fills every pixel through shadePixels, using a per-pixel colour function built from seeded
 * noise calls, and some then draw shapes over that with QPainter. paintCardBackground picks the
 * painter by card number. Cards 1 to 4 are then ordered-dithered onto the levels through
 * nearestLevel, while card 5 returns straight after its own grey squeeze. The mountains and chains
 * cards are also washed towards white before they are returned.
 */
#include "card_backgrounds.h"

#include "colours.h"
#include "levels.h"
#include "noise.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pictures {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Channels are held as unclamped doubles, so intermediate mixes and noise terms may leave 0..255;
// only toRgb clamps them.
struct Colour {
    double r = 0, g = 0, b = 0;
};

// Each channel goes through mixChannel with the same t, and t is passed on unchanged even when it
// falls below 0 or above 1, as the cloud and crag terms do.
Colour mix(Colour a, Colour b, double t)
{
    return { mixChannel(a.r, b.r, t), mixChannel(a.g, b.g, t), mixChannel(a.b, b.b, t) };
}

Colour grey(double v)
{
    return { v, v, v };
}

// Clamps first, then rounds half away from zero: 255.6 gives 255, -3 gives 0, 127.5 gives 128.
QRgb toRgb(Colour c)
{
    auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return qRgb(channel(c.r), channel(c.g), channel(c.b));
}

const Colour White { 255, 255, 255 };

// Writes scan lines as QRgb words, which holds only for 32-bit formats such as the Format_RGB32
// images that paintCardBackground makes.
template<typename Shade>
void shadePixels(QImage& image, Shade shade)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = toRgb(shade(x, y));
    }
}

// Washes the whole picture towards white, so that boxes and numbers stand out on it.
void wash(QImage& image, double amount)
{
    // Each pixel is read at its own position just before it is overwritten, and no neighbour is
    // read, so shading in place gives the same result as shading from a copy.
    shadePixels(image, [&](int x, int y) {
        QRgb p = image.pixel(x, y);
        return mix({ double(qRed(p)), double(qGreen(p)), double(qBlue(p)) }, White, amount);
    });
}

// Ordered dither before rounding to the 32 levels, so that gentle gradients do not band.
void ditherToLevels(QImage& image)
{
    // 4×4 threshold matrix indexed by the pixel's position modulo 4.
    static constexpr std::array<int, 16> Bayer = { 0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5 };
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Integer division truncates towards zero, so offsets run from -4 (entry 0) to 3
            // (entry 15), and entries 7 and 9 both give 0. At (0,0) the offset is -4; at (1,0)
            // entry 8 gives 0.
            int offset = (Bayer[(y % 4) * 4 + x % 4] - 8) / 2;
            QRgb p = line[x];
            line[x] = qRgb(nearestLevel(qRed(p) + offset), nearestLevel(qGreen(p) + offset),
                nearestLevel(qBlue(p) + offset));
        }
    }
}

// Card 1: ranges of icy, snow-covered mountains under a pale sky, the far ones hazier.
// The light comes from the left, so every peak has a bright left flank and a blue
// shadowed right flank, with rock showing through the snow in the shade.
void paintMountains(QImage& image)
{
    const double w = image.width(), h = image.height();
    const Colour skyTop { 168, 204, 238 }, horizon { 226, 239, 251 };
    const Colour snow { 252, 253, 255 }, shadow { 178, 202, 232 }, rock { 128, 152, 184 };
    struct Peak {
        double x, height, slope;
    };
    struct Range {
        double base;
        std::uint32_t seed;
        double haze;
        std::vector<Peak> peaks;
    };
    // Ranges are listed back to front. Nearer ones sit lower, with a larger base, and have less
    // haze; the front range has none.
    std::array<Range, 3> ranges = { {
        { 0.46 * h, 11, 0.55, {} },
        { 0.66 * h, 23, 0.30, {} },
        { 0.86 * h, 37, 0.0, {} },
    } };
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        Range& range = ranges[r];
        // The back range has 4 peaks per width, then 3, then 2. The loop from -1 to count adds two
        // more, so peaks also stand beyond both edges: for example k = -1..4 gives 6 peaks for the
        // back range.
        int count = 4 - static_cast<int>(r);
        for (int k = -1; k <= count; ++k) {
            // Peaks are spaced w/count apart, centred at k + 0.5 spacings and jittered by the
            // noise.
            double x = (k + 0.5 + (latticeNoise(k, 1, range.seed) - 0.5) * 0.6) * w / count;
            double height = (0.14 + 0.16 * latticeNoise(k, 2, range.seed)) * h;
            double slope = 0.9 + 0.6 * latticeNoise(k, 3, range.seed);
            range.peaks.push_back({ x, height, slope });
        }
    }
    // The crest line of a range and the peak that rules it at x.
    auto crest = [&](const Range& range, double x, const Peak** ruling) {
        // Because best starts far below any tent height, the first peak always sets `ruling`, and
        // every range has at least four peaks, so `ruling` is never left null.
        double best = -1e9;
        for (const Peak& peak : range.peaks) {
            // A tent profile: the peak's height minus its horizontal distance times its slope. The
            // highest tent at x rules there.
            double height = peak.height - std::abs(x - peak.x) * peak.slope;
            if (height > best) {
                best = height;
                *ruling = &peak;
            }
        }
        double jag = 10 * (fractalNoise(x / 14.0, range.seed, range.seed + 3, 4) - 0.5);
        // Screen y grows downwards, so subtracting the height raises the crest above the base.
        return range.base - best + jag;
    };

    shadePixels(image, [&](int x, int y) {
        // The sky runs from skyTop at the top to horizon at half height; below that t exceeds 1.
        Colour sky = mix(skyTop, horizon, y / (0.5 * h));
        double cloud = fractalNoise(x / 110.0, y / 36.0, 5, 4);
        // Only cloud values above 0.55 whiten the sky; lower values give a negative t.
        Colour colour = mix(sky, White, (cloud - 0.55) * 2.5);

        // Later, nearer ranges overwrite colour wherever the pixel lies below their crest, so the
        // nearest range ends up in front.
        for (const Range& range : ranges) {
            const Peak* peak = nullptr;
            double top = crest(range, x, &peak);
            if (y < top)
                continue;
            double depth = y - top;
            // The line between light and shade runs down from the summit and wanders.
            double divide = peak->x + (fractalNoise(y / 30.0, x / 30.0, range.seed + 7, 4) - 0.5) * (depth * 0.8 + 6);
            // Lit ramps across 6 pixels: 1 at divide - 3, 0.5 at divide, and 0 at divide + 3 and
            // beyond.
            double lit = std::clamp((divide - x) / 6.0 + 0.5, 0.0, 1.0);
            Colour face = mix(shadow, snow, 0.15 + 0.85 * lit);
            // Gullies streak down the slopes; rock breaks through in the shade.
            double gully = fractalNoise(x / 6.0, y / 40.0, range.seed + 11, 3);
            face = mix(face, shadow, (gully - 0.5) * 0.8);
            double crag = fractalNoise(x / 16.0, y / 10.0, range.seed + 13, 4);
            // Rock shows only where crag exceeds 0.6, is weighted by shade (1 - lit), and fades in
            // over the first 20 pixels below the crest.
            face = mix(face, rock, (crag - 0.6) * 3.0 * (1 - lit) * std::min(1.0, depth / 20));
            // Haze grows by up to 0.25 over 200 pixels of depth: the front range at depth 100
            // mixes 0.125 towards horizon.
            colour = mix(face, horizon, range.haze + 0.25 * std::min(1.0, depth / 200));
        }
        // A snow field in front, rippled by the wind.
        double field = 0.93 * h + 6 * std::sin(x / 57.0) + 8 * fractalNoise(x / 40.0, 1.5, 41, 3);
        // The snow field replaces whatever the ranges left below its wavy line.
        if (y > field) {
            double ripple = 0.5 + 0.5 * std::sin((x * 0.3 + y * 1.6) / 6.0 + 6 * fractalNoise(x / 50.0, y / 20.0, 43, 3));
            colour = mix(snow, shadow, 0.1 + 0.25 * ripple);
        }
        return colour;
    });
    // Washing after the front field whitens the whole card, field included.
    wash(image, 0.3);
}

// Card 2: a pale grey-blue ground with white rings floating above it.
void paintRings(QImage& image)
{
    const double h = image.height();
    const Colour ground { 192, 205, 224 }, groundLight { 214, 224, 238 };
    shadePixels(image, [&](int x, int y) {
        // The ground darkens from groundLight at the top to ground at the bottom.
        Colour c = mix(groundLight, ground, y / h);
        double mottle = fractalNoise(x / 70.0, y / 70.0, 51, 5) - 0.5;
        double grain = (latticeNoise(x, y, 53) - 0.5) * 6;
        // Mottle is weighted unevenly per channel (34, 30, 22), which tints the mottling slightly.
        return Colour { c.r + mottle * 34 + grain, c.g + mottle * 30 + grain, c.b + mottle * 22 + grain };
    });

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    constexpr int RingCount = 22;
    for (int i = 0; i < RingCount; ++i) {
        // Each ring parameter uses its own second noise argument under seed 61, so the ring's
        // position, size, squash, tilt and thickness vary independently.
        double cx = latticeNoise(i, 1, 61) * image.width();
        double cy = latticeNoise(i, 2, 61) * image.height();
        double radius = 16 + latticeNoise(i, 3, 61) * 40;
        double squash = 0.35 + latticeNoise(i, 4, 61) * 0.6;
        double angle = (latticeNoise(i, 5, 61) - 0.5) * 80;
        double thickness = 4 + latticeNoise(i, 6, 61) * 6;
        // The ellipse is centred on the origin so that translate and rotate place and tilt it;
        // squash flattens only its height.
        QRectF ellipse(-radius, -radius * squash, 2 * radius, 2 * radius * squash);

        painter.save();
        // The shadow is drawn first, offset down and right by thickness and 1.4 × thickness, 2
        // pixels wider and translucent, so the ring itself covers it. Later rings and their
        // shadows can overlap earlier ones.
        painter.translate(cx + thickness, cy + thickness * 1.4);
        painter.rotate(angle);
        painter.setPen(QPen(QColor(160, 174, 198, 110), thickness + 2));
        painter.drawEllipse(ellipse);
        painter.restore();

        painter.save();
        painter.translate(cx, cy);
        painter.rotate(angle);
        painter.setPen(QPen(QColor(250, 252, 255), thickness));
        painter.drawEllipse(ellipse);
        painter.setPen(QPen(QColor(222, 230, 242), thickness * 0.3));
        // A thinner, slightly darker line inset by 0.3 × thickness gives the ring a rounded look.
        painter.drawEllipse(ellipse.adjusted(thickness * 0.3, thickness * 0.3, -thickness * 0.3, -thickness * 0.3));
        painter.restore();
    }
}

// Card 3: pale beige cloth hanging in soft folds.
void paintCloth(QImage& image)
{
    const double h = image.height();
    const Colour shade { 206, 186, 156 }, light { 251, 242, 224 };
    shadePixels(image, [&](int x, int y) {
        // Folds gather towards two points near the top and fall straight further down.
        double gather = std::exp(-y / 180.0);
        // Each half of the picture pinches towards its own point, at 0.27 or 0.73 of the width.
        double pinch = x < image.width() / 2 ? 0.27 * image.width() : 0.73 * image.width();
        // Offsets from the pinch point shrink by up to 55% at the top: at y = 0 a pixel 100 to the
        // right of the pinch maps to 45.
        double spread = pinch + (x - pinch) * (1 - 0.55 * gather);
        double warp = 70 * (fractalNoise(x / 260.0, y / 260.0, 71, 4) - 0.5) + 18 * std::sin(y / 95.0 + x / 210.0);
        double u = spread + warp;
        double fold = 0.6 * std::sin(u / 21.0) + 0.4 * std::sin(u / 47.0 + 1.3);
        // The fold weights sum to 1, so 0.5 + 0.5 × fold stays within 0..1, and the 0.7 power
        // lifts the mid-tones.
        double lit = std::pow(0.5 + 0.5 * fold, 0.7);
        // A swag of cloth across the top.
        double swag = 0.12 * h * std::sin(Pi * std::fmod(x / (image.width() / 2.0), 1.0));
        if (y < swag + 26)
            lit = mix(grey(lit), grey(0.5 + 0.5 * std::sin((y - swag) / 5.0)), 0.6).r;
        Colour c = mix(shade, light, 0.25 + 0.75 * lit);
        // Every third diagonal is 2 darker and the rest 1 lighter, with a little noise added, for
        // a woven grain.
        double weave = ((x + y) % 3 == 0 ? -2.0 : 1.0) + (latticeNoise(x, y, 73) - 0.5) * 3;
        return Colour { c.r + weave, c.g + weave, c.b + weave };
    });
}

// Draws one link centred at `centre` and turned by `angle` degrees: face-on as a stroked rounded
// oval with a highlight shifted up and left, edge-on as a filled bar with a highlight line. save
// and restore keep the transform, pen and brush from leaking to the next link.
void drawLink(QPainter& painter, QPointF centre, double angle, bool faceOn)
{
    const QColor steel(150, 160, 176), shine(242, 245, 250);
    painter.save();
    painter.translate(centre);
    painter.rotate(angle);
    if (faceOn) {
        QRectF oval(-22, -12, 44, 24);
        painter.setPen(QPen(steel, 7));
        painter.drawRoundedRect(oval, 12, 12);
        painter.setPen(QPen(shine, 2));
        painter.drawRoundedRect(oval.adjusted(-1.5, -1.5, 1.5, 1.5).translated(-0.5, -1), 13, 13);
    } else {
        QRectF bar(-22, -4, 44, 8);
        painter.setPen(QPen(steel.darker(110), 1));
        painter.setBrush(steel);
        painter.drawRoundedRect(bar, 4, 4);
        painter.setPen(QPen(shine, 2));
        painter.drawLine(QPointF(-16, -1.5), QPointF(16, -1.5));
    }
    painter.restore();
}

// Card 4: a pale sky with chains running in from the corners to a ring in the middle.
void paintChains(QImage& image)
{
    const double w = image.width(), h = image.height();
    const Colour skyTop { 170, 204, 240 }, skyLow { 228, 238, 250 };
    shadePixels(image, [&](int x, int y) {
        Colour sky = mix(skyTop, skyLow, y / h);
        double cloud = fractalNoise(x / 140.0, y / 60.0, 81, 5);
        return mix(sky, White, (cloud - 0.45) * 2.2);
    });

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF middle(w / 2, h / 2);
    constexpr double RingRadius = 74;
    // The chains start 30 pixels outside the left and right edges, so they enter from beyond the
    // picture.
    const std::array<QPointF, 4> corners = { QPointF(-30, 40), QPointF(w + 30, 70), QPointF(w + 30, h - 40),
        QPointF(-30, h - 70) };
    for (std::size_t i = 0; i < corners.size(); ++i) {
        QPointF from = corners[i];
        QPointF towards = middle - from;
        double length = std::hypot(towards.x(), towards.y());
        QPointF direction = towards / length;
        QPointF sideways(-direction.y(), direction.x());
        // The direction angle is converted to degrees for QPainter::rotate.
        double angle = std::atan2(direction.y(), direction.x()) * 180 / Pi;
        constexpr double Pitch = 34;
        // Links fill only the stretch before the ring, in whole pitches, with the fraction left
        // over dropped.
        int links = static_cast<int>((length - RingRadius) / Pitch);
        for (int k = 0; k < links; ++k) {
            double along = k * Pitch + 10;
            // The sag peaks at 26 pixels halfway along the chain. Chains 0 and 2 bow one way and
            // chains 1 and 3 the other.
            double sag = 26 * std::sin(Pi * along / (length - RingRadius)) * (i % 2 ? 1 : -1);
            // Links alternate face-on and edge-on, starting face-on.
            drawLink(painter, from + direction * along + sideways * sag, angle, k % 2 == 0);
        }
    }

    // The conical gradient starts at 30° and alternates light and dark bands around the ring like
    // polished metal.
    QConicalGradient metal(middle, 30);
    metal.setColorAt(0.0, QColor(246, 248, 252));
    metal.setColorAt(0.25, QColor(160, 170, 186));
    metal.setColorAt(0.5, QColor(236, 240, 246));
    metal.setColorAt(0.75, QColor(150, 160, 178));
    metal.setColorAt(1.0, QColor(246, 248, 252));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(metal), 18));
    painter.drawEllipse(middle, RingRadius, RingRadius);
    painter.setPen(QPen(QColor(250, 252, 255, 180), 2));
    // drawArc takes sixteenths of a degree: this highlight starts at 40° and spans 100°, 4 pixels
    // inside the ring's stroke centre.
    painter.drawArc(QRectF(middle.x() - RingRadius + 4, middle.y() - RingRadius + 4, 2 * RingRadius - 8,
                        2 * RingRadius - 8),
        40 * 16, 100 * 16);
    // The painter must end before wash rewrites the pixels directly.
    painter.end();
    wash(image, 0.28);
}

// Card 5, in greys: cliffs either side of a river, trees on their tops, and a stone arch
// bridge from one cliff to the other.
void paintLandscape(QImage& image)
{
    const double w = image.width(), h = image.height();
    const double riverTop = 0.80 * h;
    const double deckTop = 0.54 * h;
    // Cliff edges are functions of y and cliff tops are functions of x. Going down, the left edge
    // drifts right by 0.05 per pixel from 0.3 h and the right edge drifts left by 0.04.
    auto leftCliffEdge = [&](double y) { return 0.25 * w + 26 * (fractalNoise(y / 45.0, 0.5, 91, 4) - 0.5) + (y - 0.3 * h) * 0.05; };
    auto rightCliffEdge = [&](double y) { return 0.76 * w + 26 * (fractalNoise(y / 45.0, 2.5, 93, 4) - 0.5) - (y - 0.3 * h) * 0.04; };
    auto leftCliffTop = [&](double x) { return 0.27 * h + 14 * (fractalNoise(x / 40.0, 4.5, 95, 3) - 0.5) + x * 0.05; };
    auto rightCliffTop = [&](double x) { return 0.31 * h + 14 * (fractalNoise(x / 40.0, 6.5, 97, 3) - 0.5) - (x - w) * 0.04; };

    shadePixels(image, [&](int x, int y) {
        // The sky grey rises from 198 to 240 by 0.36 h. Each later test, for hills, then woods,
        // then river, replaces g, so the lowest matching band wins.
        double g = 198 + 42 * std::min(1.0, y / (0.36 * h));
        g += 18 * std::clamp((fractalNoise(x / 120.0, y / 40.0, 99, 4) - 0.5) * 3, 0.0, 1.0);
        double hills = 0.40 * h - 30 * fractalNoise(x / 90.0, 8.5, 101, 4);
        if (y > hills)
            g = 205 + 14 * (fractalNoise(x / 12.0, y / 12.0, 103, 3) - 0.5);
        if (y > 0.50 * h) // woods on the valley floor
            g = 178 + 30 * (fractalNoise(x / 9.0, y / 7.0, 105, 4) - 0.5);
        if (y > riverTop) {
            double ripple = fractalNoise(x / 70.0, y / 3.0, 107, 4);
            g = 222 + 26 * (ripple - 0.5);
        }
        // A pixel belongs to a cliff when it lies outside the cliff's edge and below its top line.
        // The cliff test comes last, so it overrides every band.
        bool left = x < leftCliffEdge(y) && y > leftCliffTop(x);
        bool right = x > rightCliffEdge(y) && y > rightCliffTop(x);
        if (left || right) {
            double strata = fractalNoise(x / 70.0, y / 11.0, left ? 109 : 111, 5);
            double cracks = std::abs(std::sin(x / 13.0 + 5 * fractalNoise(x / 30.0, y / 30.0, 113, 3)));
            g = 150 + 60 * strata - 14 * (1 - cracks);
            double edge = left ? leftCliffEdge(y) - x : x - rightCliffEdge(y);
            // Within 14 pixels of the face, the shading deepens towards the edge: at edge = 4 the
            // right cliff loses 22 and the left loses 10.
            if (edge < 14) // the cliff faces turned to the river are in shade
                g -= (14 - edge) * (left ? 1.0 : 2.2);
        }
        return grey(g);
    });

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The bridge: a deck and spandrel wall of squared stones with one arch over the river.
    const double from = leftCliffEdge(deckTop) - 12, to = rightCliffEdge(deckTop) + 12;
    const double span = to - from;
    QPainterPath wall;
    wall.addRect(QRectF(from, deckTop, span, riverTop - deckTop + 6));
    QPainterPath arch;
    // The arch's top is 34 below the deck, and its height puts the ellipse's centre at riverTop +
    // 3. Only the upper half shows above the water, springing near the waterline, with margins of
    // 0.12 span on each side.
    QRectF archBox(from + 0.12 * span, deckTop + 34, 0.76 * span, 2 * (riverTop - deckTop - 34) + 6);
    arch.addEllipse(archBox);
    wall = wall.subtracted(arch);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(176, 176, 176));
    painter.drawPath(wall);

    painter.save();
    // Clipping to the wall keeps the courses out of the arch opening.
    painter.setClipPath(wall);
    painter.setPen(QPen(QColor(140, 140, 140), 1.2));
    constexpr double Course = 11, Stone = 24;
    // Courses are 11 pixels high. Joints are every 24 pixels and shift by half a stone on odd
    // rows, so they alternate from row to row.
    for (int row = 0; deckTop + row * Course < riverTop + 6; ++row) {
        double y = deckTop + row * Course;
        painter.drawLine(QPointF(from, y), QPointF(to, y));
        for (double x = from + (row % 2 ? Stone / 2 : 0); x < to; x += Stone)
            painter.drawLine(QPointF(x, y), QPointF(x, y + Course));
    }
    // Voussoirs around the arch.
    QPointF archCentre = archBox.center();
    painter.setPen(QPen(QColor(128, 128, 128), 1.6));
    painter.drawEllipse(archBox.adjusted(-13, -13, 13, 13));
    // 21 radial joints at kπ/22 for k = 1..21 cross the upper half of the ring; the two ends at 0
    // and π are skipped.
    for (int k = 1; k < 22; ++k) {
        double a = Pi * k / 22;
        double rx = archBox.width() / 2, ry = archBox.height() / 2;
        QPointF inner(archCentre.x() - rx * std::cos(a), archCentre.y() - ry * std::sin(a));
        QPointF outer(archCentre.x() - (rx + 13) * std::cos(a), archCentre.y() - (ry + 13) * std::sin(a));
        painter.drawLine(inner, outer);
    }
    painter.restore();

    // Parapet, and the arch's reflection in the water.
    painter.fillRect(QRectF(from, deckTop - 6, span, 6), QColor(160, 160, 160));
    painter.fillRect(QRectF(from, deckTop - 8, span, 2), QColor(196, 196, 196));
    QRectF water(from, riverTop + 6, span, h - riverTop);
    QPainterPath waterPath;
    waterPath.addRect(water);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(150, 150, 150, 60));
    QPainterPath underArch;
    // The reflection is an ellipse straddling the waterline, limited to the water beneath the
    // bridge and with the arch cut out.
    underArch.addEllipse(QRectF(archBox.left() - 13, riverTop + 6 - 20, archBox.width() + 26, 60));
    painter.drawPath(underArch.intersected(waterPath).subtracted(arch));

    // Trees along the cliff tops: round crowns of leaves in darker greys.
    auto tree = [&](double x, double ground, double size, std::uint32_t seed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(120, 120, 120));
        // Trunk first, then seven crowns of random offset, radius and grey over it, then a pale
        // highlight on the upper left.
        painter.drawRect(QRectF(x - size * 0.08, ground - size * 0.5, size * 0.16, size * 0.5));
        for (int k = 0; k < 7; ++k) {
            double dx = (latticeNoise(k, 1, seed) - 0.5) * size * 0.7;
            double dy = -size * (0.6 + latticeNoise(k, 2, seed) * 0.6);
            double r = size * (0.22 + latticeNoise(k, 3, seed) * 0.18);
            int tone = 118 + static_cast<int>(latticeNoise(k, 4, seed) * 40);
            painter.setBrush(QColor(tone, tone, tone));
            painter.drawEllipse(QPointF(x + dx, ground + dy), r, r);
        }
        painter.setBrush(QColor(182, 182, 182, 150));
        painter.drawEllipse(QPointF(x - size * 0.15, ground - size * 1.05), size * 0.12, size * 0.12);
    };
    for (int i = 0; i < 9; ++i) {
        // Nine trees step from x = 6 towards about 14 pixels short of the left cliff's edge at 0.3
        // h, plus noise. They stand 3 pixels below the top line so their bases sit in the ground.
        double x = 6 + i * (leftCliffEdge(0.3 * h) - 20) / 8 + latticeNoise(i, 7, 115) * 8;
        tree(x, leftCliffTop(x) + 3, 20 + latticeNoise(i, 8, 115) * 14, 117 + i);
    }
    for (int i = 0; i < 8; ++i) {
        // Eight trees start 12 pixels past the right cliff's edge at 0.3 h and step across the
        // remaining width.
        double x = rightCliffEdge(0.3 * h) + 12 + i * (w - rightCliffEdge(0.3 * h) - 10) / 8 + latticeNoise(i, 7, 119) * 6;
        tree(x, rightCliffTop(x) + 3, 18 + latticeNoise(i, 8, 119) * 14, 121 + i);
    }
    // The painter ends before the pixels are read back below.
    painter.end();

    // Keep it pale: squeeze the greys into the light end.
    shadePixels(image, [&](int x, int y) { return grey(110 + qGray(image.pixel(x, y)) * 0.56); });
}

} // namespace

QImage paintCardBackground(int card, QSize size)
{
    // Only cards 1 to 5 have a painter.
    assert(card >= 1 && card <= 5);
    QImage image(size, QImage::Format_RGB32);
    switch (card) {
    case 1: paintMountains(image); break;
    case 2: paintRings(image); break;
    case 3: paintCloth(image); break;
    case 4: paintChains(image); break;
    // Card 5 returns here, skipping the dither, so its squeezed greys are kept as they are.
    case 5: paintLandscape(image); return image;
    }
    ditherToLevels(image);
    return image;
}

} // namespace pictures
