#include "credits.h"

#include "credits_landscape.h"
#include "form1_pictures.h"
#include "typefaces.h"

#include "formats/metafile.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

namespace pictures {

namespace {

// Where the title sits; its faint shadow reaches the bottom of this box.
const QRectF TitleBox(50, 4, 312, 30);
constexpr double TitleShadowDrop = 3;

constexpr double CreditsLeft = 7;
constexpr int CreditsPixelSize = 16; // capitals 12 pixels tall
const QColor CreditsBlue(49, 49, 148);
constexpr char EmailLabel[] = "E-mail :- ";

struct CreditLine {
    int baseline;
    const char* text;
    bool underAddress; // a second address, starting where the one above it starts
};

// Invented people and addresses; the entries are kept apart by blank lines at 153 and 239.
constexpr CreditLine CreditLines[] = {
    { 88, "Marisol Vantreek(MV)", false },
    { 110, "E-mail :- marisol.v@example.org", false },
    { 131, "mv.tricks@example.com", true },
    { 174, "Idris Halloway-Penn(iph)", false },
    { 196, "E-mail :- idris.hp@example.org", false },
    { 217, "halloway@example.com", true },
    { 261, "Kestrel Amundsen", false },
    { 282, "E-mail :- kestrel.a@example.org", false },
};

QPainterPath titleOutline()
{
    QFont font = typeface(Typeface::SansBold, 40);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 10);
    QPainterPath glyphs;
    glyphs.addText(0, 0, font, QStringLiteral("Velquora"));

    // Fattening the glyphs with a round pen gives the heavy, rounded display look.
    QPainterPathStroker stroker;
    stroker.setWidth(3);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath heavy = glyphs.united(stroker.createStroke(glyphs)).simplified();

    // Fit the letters into the box, leaving room for the outline and the shadow below.
    const QRectF from = heavy.boundingRect();
    const QRectF to = TitleBox.adjusted(0.75, 0.75, -0.75, -0.75 - TitleShadowDrop);
    QTransform fit;
    fit.translate(to.left(), to.top());
    fit.scale(to.width() / from.width(), to.height() / from.height());
    fit.translate(-from.left(), -from.top());
    return fit.map(heavy);
}

void paintTitle(QPainter& painter)
{
    const QPainterPath letters = titleOutline();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(96, 96, 96, 70));
    painter.drawPath(letters.translated(0, TitleShadowDrop));

    // Glossy copper, placed for the lower-case bodies (the upper fifth of the box is
    // ascender): a tan highlight, a sharp step down to dark copper, a reflection below.
    QLinearGradient copper(0, TitleBox.top(), 0, TitleBox.bottom() - TitleShadowDrop);
    copper.setColorAt(0.0, QColor(160, 84, 40));
    copper.setColorAt(0.27, QColor(192, 144, 112));
    copper.setColorAt(0.47, QColor(182, 120, 84));
    copper.setColorAt(0.51, QColor(156, 78, 32));
    copper.setColorAt(0.74, QColor(144, 64, 16));
    copper.setColorAt(0.9, QColor(170, 100, 58));
    copper.setColorAt(1.0, QColor(156, 80, 36));
    painter.setBrush(copper);
    painter.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(letters);
    painter.restore();
}

void paintCreditLines(QPainter& painter)
{
    // The condensed face keeps "E-mail :- " short enough for the addresses to start
    // near x 84 and the longest line well inside the card.
    QFont font = typeface(Typeface::SerifCondensedBold, CreditsPixelSize);
    const QFontMetricsF metrics(font);
    // Every line's ink starts at the margin, whatever the side bearing of its first letter
    // (taken from the outline: the hinted metrics round it away).
    auto marginPen = [&](const QString& text) {
        QPainterPath letter;
        letter.addText(0, 0, font, text.left(1));
        return CreditsLeft - letter.boundingRect().left();
    };
    const double addressLeft = marginPen(QStringLiteral("E")) + metrics.horizontalAdvance(QLatin1String(EmailLabel));
    painter.save();
    painter.setFont(font);
    painter.setPen(CreditsBlue);
    for (const CreditLine& line : CreditLines) {
        const QString text = QString::fromLatin1(line.text);
        painter.drawText(QPointF(line.underAddress ? addressLeft : marginPen(text), line.baseline), text);
    }
    painter.restore();
}

} // namespace

QImage paintCreditsBitmap()
{
    QImage image = paintCreditsLandscape(CreditsBitmapWidth, CreditsBitmapHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintTitle(painter);
    paintCreditLines(painter);
    painter.end();
    return image;
}

Payload creditsPicture()
{
    // The frame is Image4's own size in twips; the bitmap is stretched into the
    // destination, which the window extent makes one unit short of the frame.
    const forms::metafile::SimpleLayout layout { 5670, 4095, QRect(64, 35, 378, 273) };
    return forms::metafile::simplePicture(layout, forms::encodeDib(paintCreditsBitmap(), 24));
}

} // namespace pictures
