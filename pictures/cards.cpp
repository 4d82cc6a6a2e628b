#include "cards.h"

#include "card_backgrounds.h"
#include "colours.h"
#include "levels.h"
#include "noise.h"
#include "typefaces.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

namespace pictures {

namespace {

// The numbers' type: a bold sans-serif, drawn as outlines so that its size can be fitted
// to the digit heights exactly, and narrowed so that two digits fit beside each box
// (the widest number is 30 pixels wide on the large cards).
struct NumberStyle {
    double digitHeight; // pixels from the top of the digits to their baseline
    double narrowing;   // horizontal scale after fitting the height
};

constexpr NumberStyle LargeNumbers { 19.0, 0.92 };
constexpr NumberStyle SmallNumbers { 14.5, 0.92 };

QFont numberFont()
{
    QFont font = typeface(Typeface::SansBold, 200);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

struct Outline {
    QPainterPath path;
    QRectF bounds;
};

Outline outlineOf(const QString& text)
{
    Outline outline;
    outline.path.addText(0, 0, numberFont(), text);
    outline.bounds = outline.path.boundingRect();
    return outline;
}

// The number's outline scaled to the style, its ink starting at `inkLeft` and its digits'
// common top at `inkTop`. The first digit's own left bearing moves the start by up to
// `bearingRoom` pixels, as it would in running text.
QPainterPath placeNumber(int number, const NumberStyle& style, double inkLeft, double inkTop, double bearingRoom)
{
    static const Outline allDigits = outlineOf(QStringLiteral("0123456789"));
    static const double smallestBearing = [] {
        double smallest = 1e9;
        for (char digit = '0'; digit <= '9'; ++digit)
            smallest = std::min(smallest, outlineOf(QString(QChar(digit))).bounds.left());
        return smallest;
    }();

    Outline outline = outlineOf(QString::number(number));
    double scaleY = style.digitHeight / allDigits.bounds.height();
    double scaleX = scaleY * style.narrowing;
    double bearing = std::min(bearingRoom, (outline.bounds.left() - smallestBearing) * scaleX);

    QTransform transform;
    transform.translate(inkLeft + bearing, inkTop);
    transform.scale(scaleX, scaleY);
    transform.translate(-outline.bounds.left(), -allDigits.bounds.top());
    return transform.map(outline.path);
}

// A fixed pseudo-random choice per pixel, so that mixed edge greys stay the same on
// every run.
bool pick(int x, int y)
{
    return (hashBits(x, y, 0) & 1) != 0;
}

QRgb edgeGrey(const QRgb (&pair)[2], int x, int y)
{
    return pair[pick(x, y) ? 1 : 0];
}

// The sunken edge: outer and inner lines, top-left dark, bottom-right light, drawn the
// way the platform draws a sunken border (the light lines take the corners).
void drawSunkenEdge(QImage& image, const QRect& box, const EdgeGreys& greys)
{
    auto set = [&](int x, int y, const QRgb (&pair)[2]) {
        image.setPixel(x, y, edgeGrey(pair, x, y));
    };
    int l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
    for (int x = l; x < r; ++x)
        set(x, t, greys.outerTopLeft);
    for (int y = t; y < b; ++y)
        set(l, y, greys.outerTopLeft);
    for (int x = l + 1; x < r - 1; ++x)
        set(x, t + 1, greys.innerTopLeft);
    for (int y = t + 1; y < b - 1; ++y)
        set(l + 1, y, greys.innerTopLeft);
    for (int x = l + 1; x < r; ++x)
        set(x, b - 1, greys.innerBottomRight);
    for (int y = t + 1; y < b; ++y)
        set(r - 1, y, greys.innerBottomRight);
    for (int x = l; x <= r; ++x)
        set(x, b, greys.outerBottomRight);
    for (int y = t; y <= b; ++y)
        set(r, y, greys.outerBottomRight);
}

QRgb blend(QRgb under, QRgb over, double amount)
{
    auto mix = [&](int a, int b) { return static_cast<int>(std::lround(mixChannel(a, b, amount))); };
    return qRgb(mix(qRed(under), qRed(over)), mix(qGreen(under), qGreen(over)), mix(qBlue(under), qBlue(over)));
}

// Card 1's soft edges: the edge lines bleed a little into the pixels around the box.
void softenAround(QImage& image, const QRect& box)
{
    constexpr double Bleed = 0.4;
    QRect halo = box.adjusted(-1, -1, 1, 1);
    for (int x = halo.left(); x <= halo.right(); ++x) {
        for (int y : { halo.top(), halo.bottom() }) {
            int inside = std::clamp(x, box.left(), box.right());
            int edgeY = y < box.top() ? box.top() : box.bottom();
            image.setPixel(x, y, blend(image.pixel(x, y), image.pixel(inside, edgeY), Bleed));
        }
    }
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x : { halo.left(), halo.right() }) {
            int edgeX = x < box.left() ? box.left() : box.right();
            image.setPixel(x, y, blend(image.pixel(x, y), image.pixel(edgeX, y), Bleed));
        }
    }
}

// Card 5 keeps 246 greys, then the four edge greys, then the six colours.
constexpr int CardFiveGreys = 246;

QList<QRgb> cardFivePalette()
{
    QList<QRgb> palette;
    for (int i = 0; i < CardFiveGreys; ++i) {
        int v = (i * 255 + (CardFiveGreys - 1) / 2) / (CardFiveGreys - 1);
        palette.append(qRgb(v, v, v));
    }
    EdgeGreys greys = edgeGreys(5);
    palette.append({ greys.outerTopLeft[0], greys.innerTopLeft[0], greys.innerBottomRight[0], greys.outerBottomRight[0] });
    for (int c = 0; c < CardColourCount; ++c)
        palette.append(swatchColourValue(static_cast<CardColour>(c)));
    return palette;
}

QImage toCardFivePalette(const QImage& rgb)
{
    QList<QRgb> palette = cardFivePalette();
    QImage indexed = indexedImage(rgb.size(), palette);
    for (int y = 0; y < rgb.height(); ++y) {
        auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            QRgb colour = in[x] | 0xFF000000u;
            auto exact = std::find(palette.begin() + CardFiveGreys, palette.end(), colour);
            if (exact != palette.end()) {
                out[x] = static_cast<uchar>(exact - palette.begin());
                continue;
            }
            int grey = qGray(colour);
            out[x] = static_cast<uchar>((grey * (CardFiveGreys - 1) + 127) / 255);
        }
    }
    return indexed;
}

} // namespace

QImage paintCard(int card)
{
    assert(card >= 1 && card <= CardCount);
    QImage image = paintCardBackground(card, cardSize(card));
    EdgeGreys greys = edgeGreys(card);
    const NumberStyle& style = card == 1 ? SmallNumbers : LargeNumbers;

    QPainterPath numbers;
    numbers.setFillRule(Qt::WindingFill);
    for (int number = 0; number < NumbersPerCard; ++number) {
        CellGeometry cell = cellGeometry(card, number);
        drawSunkenEdge(image, cell.box, greys);
        if (card == 1)
            softenAround(image, cell.box);
        numbers.addPath(placeNumber(number, style, cell.ink.left(), cell.ink.top(),
            cell.inkStartMax - cell.ink.left()));
    }
    {
        QPainter painter(&image);
        for (int number = 0; number < NumbersPerCard; ++number) {
            CellGeometry cell = cellGeometry(card, number);
            painter.fillRect(cell.fill, QColor::fromRgb(cardColourValue(card, boxColour(card, number))));
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPath(numbers);
    }
    if (card == 5)
        return toCardFivePalette(image);
    quantizeToLevels(image);
    return image;
}

} // namespace pictures
