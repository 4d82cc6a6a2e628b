#include "instructions.h"

#include "levels.h"
#include "noise.h"
#include "typefaces.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace pictures {

namespace {

// ---- Background: pale grey satin with soft folds -----------------------------------

void paintSatin(QImage& image)
{
    const double cx = image.width() / 2.0;
    const double cy = image.height() / 2.0;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Warping the coordinates bends the folds the way crumpled cloth lies.
            double wx = x / 190.0 + 1.1 * valueNoise(x / 140.0, y / 90.0, 11);
            double wy = y / 120.0 + 1.1 * valueNoise(x / 150.0, y / 85.0, 23);
            double fold = fractalNoise(wx, wy, 41, 3);
            double ridge = 1 - std::abs(2 * fold - 1);     // 1 along the crest of a fold
            double crease = std::abs(2 * fold - 1);         // 1 deep in a trough
            double texture = valueNoise(x / 9.0, y / 7.0, 71) - 0.5;
            double dx = (x - cx) / 330;
            double dy = (y - cy) / 190;
            double centre = std::exp(-(dx * dx + dy * dy));

            double grey = 207 + 10 * centre + 10 * (fold - 0.5) + 30 * std::pow(ridge, 5)
                - 20 * std::pow(crease, 3) + 2 * texture;
            int value = std::clamp(int(std::lround(grey)), 198, 255);
            line[x] = qRgb(value, value, value);
        }
    }
}

// ---- Lettering ----------------------------------------------------------------------

// Outlines are taken at a large size and then scaled, so a line can be fitted to a cap
// height and an x range independently (narrowing the letters as the artwork needs).
constexpr int ReferencePixelSize = 200;

struct Lettering {
    Typeface face;
    int capHeight = 0;
    QColor colour;
};

QFont referenceFont(const Lettering& lettering)
{
    QFont font = typeface(lettering.face, ReferencePixelSize);
    font.setKerning(true);
    return font;
}

QPainterPath outline(const QFont& font, const QString& text)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

double referenceCapHeight(const QFont& font)
{
    return -outline(font, QStringLiteral("H")).boundingRect().top();
}

struct Line {
    QString text;
    int baseline = 0; // last pixel row of the capitals
};

// Draws lines whose ink begins at x `left`; the widest fills left..right (inclusive).
void drawBlock(QPainter& painter, const Lettering& lettering, int left, int right, std::initializer_list<Line> lines)
{
    QFont font = referenceFont(lettering);
    double scaleY = lettering.capHeight / referenceCapHeight(font);
    double widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, outline(font, line.text).boundingRect().width());
    double scaleX = (right + 1 - left) / widest;

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(lettering.colour);
    for (const auto& line : lines) {
        QPainterPath path = outline(font, line.text);
        QTransform place;
        place.translate(left, line.baseline + 1);
        place.scale(scaleX, scaleY);
        place.translate(-path.boundingRect().left(), 0);
        painter.drawPath(place.map(path));
    }
    painter.restore();
}

void drawFitted(QPainter& painter, const Lettering& lettering, int left, int right, int baseline, const QString& text)
{
    drawBlock(painter, lettering, left, right, { Line { text, baseline } });
}

// ---- Panels, arrows and the drawn button --------------------------------------------

// A bevel of `rings.size()` one-pixel rings inside `outer`, outermost first: the first
// colour of a ring on its top and left sides, the second on its bottom and right.
void drawBevel(QPainter& painter, QRect outer, std::initializer_list<std::pair<QColor, QColor>> rings)
{
    QRect r = outer;
    for (const auto& [topLeft, bottomRight] : rings) {
        painter.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}

const QColor EdgeGrey(0x84, 0x84, 0x84);
const QColor DarkGrey(0x63, 0x63, 0x63);
const QColor PanelLilac(0xCE, 0xCE, 0xFF);
const QColor ArrowFill(0xFF, 0xD6, 0x6B);
const QColor ArrowOutline(0x42, 0x29, 0x00);

constexpr int ArrowLeft = 447;
constexpr int ArrowRight = 536;
constexpr int ShaftEnd = 512;
constexpr int ArrowTip = 531;
constexpr int ShaftThickness = 11;

void drawArrowPanel(QPainter& painter, int top, int bottom)
{
    QRect outer(QPoint(ArrowLeft, top), QPoint(ArrowRight, bottom));
    QRect inner = outer.adjusted(2, 2, -2, -2);
    painter.fillRect(inner, PanelLilac);
    drawBevel(painter, outer, { { EdgeGrey, Qt::white }, { EdgeGrey, Qt::white } });

    // Coordinates are pixel centres, so the one-pixel outline falls on whole pixels.
    double middle = std::floor((inner.top() + inner.bottom()) / 2.0) + 0.5;
    double half = (ShaftThickness + 1) / 2.0;
    double left = inner.left() + 0.5;
    double neck = ShaftEnd + 0.5;
    double headTop = inner.top() + 1.5;
    double headBottom = inner.bottom() - 0.5;
    QPolygonF arrow {
        QPointF(left, middle - half), QPointF(neck, middle - half), QPointF(neck, headTop),
        QPointF(ArrowTip + 0.5, middle), QPointF(neck, headBottom), QPointF(neck, middle + half),
        QPointF(left, middle + half),
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(ArrowOutline, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(ArrowFill);
    painter.drawPolygon(arrow);
    painter.restore();
}

} // namespace

QImage paintInstructionsBitmap()
{
    QImage image(InstructionsBitmapWidth, InstructionsBitmapHeight, QImage::Format_RGB32);
    paintSatin(image);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);

    const Lettering title { Typeface::SansBoldOblique, 25, Qt::black };
    const Lettering steps { Typeface::Sans, 17, QColor(0xCE, 0x00, 0x00) };
    const Lettering example { Typeface::Serif, 13, Qt::black };

    drawFitted(painter, title, 90, 329, 47, QStringLiteral("INSTRUCTIONS"));

    drawBlock(painter, steps, 30, 419,
        { { QStringLiteral("1)Choose any two digit number, add"), 115 },
            { QStringLiteral("together both digits and then subtract"), 142 },
            { QStringLiteral("the total from your original number."), 170 } });
    drawBlock(painter, steps, 30, 393,
        { { QStringLiteral("2)Then find the relevant colour and"), 221 },
            { QStringLiteral("concentrate it."), 249 } });
    // The last step is set in three pieces so that the quoted word lands exactly where
    // the metafile's inline OK box covers it, leaving "the" and "button." whole.
    drawFitted(painter, steps, 30, 207, 304, QStringLiteral("3)Finally click the"));
    drawFitted(painter, steps, 211, 279, 304, QStringLiteral("\"Start\""));
    drawFitted(painter, steps, 285, 352, 304, QStringLiteral("button."));

    drawArrowPanel(painter, 118, 148);
    drawArrowPanel(painter, 201, 230);
    drawArrowPanel(painter, 277, 307);

    drawFitted(painter, example, 566, 694, 123, QStringLiteral("Eg:- 23: 2+3 = 5"));
    drawFitted(painter, example, 608, 694, 153, QStringLiteral("23 - 5 = 18"));

    QRect swatch(QPoint(620, 203), QPoint(646, 222));
    painter.fillRect(swatch, QColor(0xFF, 0xFF, 0x00));
    drawBevel(painter, swatch, { { EdgeGrey, Qt::white } });
    drawFitted(painter, example, 657, 672, 217, QStringLiteral("18"));

    QRect button(QPoint(606, 277), QPoint(678, 307));
    painter.fillRect(button, QColor(0xEF, 0xEF, 0xEF));
    drawBevel(painter, button, { { Qt::white, DarkGrey }, { Qt::white, EdgeGrey } });
    drawFitted(painter, example, 624, 659, 297, QStringLiteral("Start"));

    painter.end();
    quantizeToLevels(image);
    return image;
}

} // namespace pictures
