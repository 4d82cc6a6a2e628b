/*
 * Checks the five answer cards and their swatches that the pictures library paints: which colour
 * each numbered box takes, where cells, sunken edges and numbers fall on the bitmap, which channel
 * values the pixels may hold, and how each picture is stored. Painted cards are cached by card(),
 * so the pixel scans all read the same five images. Geometry helpers such as cellGeometry,
 * cellPlace and numberStrip mark out the regions those scans inspect. The storage tests build each
 * payload, find its stretch-blit record with the metafile walker, decode the bitmap and compare it
 * with a freshly painted one.
 */
#include "formats/metafile.h"
#include "pictures/cards.h"
#include "pictures/form1_pictures.h"
#include "pictures/levels.h"

#include "le_bytes.h"
#include "metafile_walker.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

using namespace pictures;
using le::i16At;
using le::u16At;
using le::u32At;

namespace {

// Painting a card takes a moment; every test looks at the same five.
const QImage& card(int number)
{
    // One slot per card, indexed by number - 1, so number must lie in 1..CardCount; a null image
    // marks a card not yet painted.
    static std::array<QImage, CardCount> cards;
    QImage& image = cards[number - 1];
    if (image.isNull())
        image = paintCard(number);
    return image;
}

// Forces alpha to opaque, so a pixel compares equal to a qRgb value whatever alpha the image
// format leaves in it.
QRgb pixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// Each channel must lie between the pair's two values in either order; a pair with reds 80 and 100
// accepts any red from 80 to 100.
bool channelsWithin(QRgb colour, const QRgb (&pair)[2])
{
    auto within = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    return within(qRed(colour), qRed(pair[0]), qRed(pair[1]))
        && within(qGreen(colour), qGreen(pair[0]), qGreen(pair[1]))
        && within(qBlue(colour), qBlue(pair[0]), qBlue(pair[1]));
}

// A two-digit number less its digits is nine times its tens digit, so these are the only results
// below the box count; 57 gives 57 - 5 - 7 = 45.
constexpr std::array<int, 5> Results = { 9, 18, 27, 36, 45 };

// Ink: pixels clearly darker than any background. Numbers are black, backgrounds pale.
constexpr int InkGrey = 100;

// Grows a rectangle pixel by pixel over every ink pixel in the area; if the area holds no ink the
// result stays a null QRect.
QRect inkBounds(const QImage& image, QRect area)
{
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < InkGrey)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The strip right of a box where only its number may be: from the box to the next
// column's box (or the bitmap's edge), over the height of the cell.
QRect numberStrip(int cardNumber, int number)
{
    // Cells run down each column first, so number + RowsPerColumn is the same row in the next
    // column. Last-column and last-row strips run to the bitmap's edge instead.
    CellGeometry cell = cellGeometry(cardNumber, number);
    int right = cellPlace(number).column < ColumnsPerCard
        ? cellGeometry(cardNumber, number + RowsPerColumn).box.left() - 2
        : cardSize(cardNumber).width() - 1;
    int top = cell.box.top() - 1;
    int bottom = cellPlace(number).row < RowsPerColumn ? cellGeometry(cardNumber, number + 1).box.top() - 2
                                                       : cardSize(cardNumber).height() - 1;
    // On cards 2 to 5, box 47 spans x 425 to 505, so its strip runs from x 507 to 552 and from y
    // 606 to 639.
    return QRect(QPoint(cell.box.right() + 2, top), QPoint(right, bottom));
}

class EveryCard : public ::testing::TestWithParam<int> { };

// Range excludes its end, so this runs cards 1 through CardCount.
INSTANTIATE_TEST_SUITE_P(Cards, EveryCard, ::testing::Range(1, CardCount + 1));

} // namespace

// What the user sees: whatever two-digit number they chose, the box beside their result
// on the card has the colour of that card's answer swatch.
TEST_P(EveryCard, EveryResultHasTheColourOfTheAnswerSwatch)
{
    const int c = GetParam();
    std::set<int> results; // a two-digit number less the sum of its digits, where it is on a card
    for (int n = 10; n <= 99; ++n) {
        // For any n from 10 to 99 this equals 9 × tens digit; 23 gives 18.
        const int result = n - n / 10 - n % 10;
        EXPECT_EQ(result % 9, 0) << n;
        // Results of 54 and above have no box on a card and are left out.
        if (result < NumbersPerCard)
            results.insert(result);
    }
    EXPECT_EQ(results, std::set<int>(Results.begin(), Results.end()));

    // Cards and swatches hold slightly different values of the six colours; a painted
    // colour is the one whose swatch value lies nearest.
    auto colourOf = [](QRgb painted) {
        auto distance = [&](CardColour colour) {
            const QRgb value = swatchColourValue(colour);
            return std::abs(qRed(painted) - qRed(value)) + std::abs(qGreen(painted) - qGreen(value))
                + std::abs(qBlue(painted) - qBlue(value));
        };
        // Distances are summed absolute channel differences. The strict comparison keeps the
        // earlier colour on a tie, starting from Red.
        CardColour nearest = CardColour::Red;
        for (int i = 0; i < CardColourCount; ++i) {
            if (distance(static_cast<CardColour>(i)) < distance(nearest))
                nearest = static_cast<CardColour>(i);
        }
        return nearest;
    };
    const QImage swatch = paintSwatch(c);
    // The swatch is one colour throughout, so its centre pixel stands for the whole swatch.
    const CardColour swatchColour = colourOf(pixelAt(swatch, swatch.width() / 2, swatch.height() / 2));
    for (int number : results) {
        // Checks the colour table first and then the painted pixel at the centre of the box's
        // fill, so a painting fault is told apart from a table fault.
        EXPECT_EQ(boxColour(c, number), answerColour(c)) << "number " << number;
        const QPoint centre = cellGeometry(c, number).fill.center();
        EXPECT_EQ(colourOf(pixelAt(card(c), centre.x(), centre.y())), swatchColour) << "number " << number;
    }
}

TEST(CardColours, AnswerColoursAndTheirOtherNumbers)
{
    struct Row {
        int card;
        CardColour answer;
        std::set<int> nonResults; // numbers other than results whose box has the answer colour
    };
    const std::vector<Row> rows = {
        { 1, CardColour::Blue, { 6, 22, 30, 32, 40, 42 } },
        { 2, CardColour::Red, { 0, 3, 21, 31, 43 } },
        { 3, CardColour::Orange, { 4, 14, 24, 31, 38 } },
        { 4, CardColour::Purple, { 5, 11, 25, 33, 40, 47 } },
        { 5, CardColour::Green, { 2, 7, 20, 31, 37, 43 } },
    };
    for (const Row& row : rows) {
        EXPECT_EQ(answerColour(row.card), row.answer) << "card " << row.card;
        // The answer colour must fall on every result box plus exactly the listed other numbers,
        // no more and no fewer.
        std::set<int> expected = row.nonResults;
        expected.insert(Results.begin(), Results.end());
        std::set<int> found;
        for (int number = 0; number < NumbersPerCard; ++number)
            if (boxColour(row.card, number) == row.answer)
                found.insert(number);
        EXPECT_EQ(found, expected) << "card " << row.card;
    }
}

TEST(CardColours, BoxesOfEachColourPerCard)
{
    // red, orange, yellow, green, blue, purple
    const std::array<std::array<int, CardColourCount>, CardCount> counts = { {
        { 9, 10, 7, 4, 11, 7 },
        { 10, 9, 7, 6, 7, 9 },
        { 8, 10, 8, 6, 8, 8 },
        { 9, 4, 9, 7, 8, 11 },
        { 8, 6, 9, 11, 8, 6 },
    } };
    for (int c = 1; c <= CardCount; ++c) {
        std::array<int, CardColourCount> found {};
        for (int number = 0; number < NumbersPerCard; ++number)
            ++found[static_cast<int>(boxColour(c, number))];
        EXPECT_EQ(found, counts[c - 1]) << "card " << c;
    }
}

TEST(CardColours, SpotChecksAcrossTheTable)
{
    struct Row {
        int number;
        std::array<CardColour, CardCount> colours;
    };
    using enum CardColour;
    // Each row gives one number's box colour on cards 1 to 5 in turn.
    const std::vector<Row> rows = {
        { 0, { Orange, Red, Purple, Orange, Red } },
        { 1, { Red, Purple, Red, Red, Yellow } },
        { 15, { Red, Green, Red, Red, Red } },
        { 17, { Orange, Orange, Blue, Yellow, Yellow } },
        { 31, { Red, Red, Orange, Green, Green } },
        { 41, { Purple, Purple, Purple, Green, Blue } },
        { 44, { Orange, Orange, Green, Blue, Orange } },
        { 47, { Red, Purple, Red, Purple, Orange } },
    };
    for (const Row& row : rows)
        for (int c = 1; c <= CardCount; ++c)
            EXPECT_EQ(boxColour(c, row.number), row.colours[c - 1]) << "card " << c << " number " << row.number;
}

TEST(CardColours, ValuesOnCardsAndSwatches)
{
    struct Row {
        CardColour colour;
        QRgb onCards1To4;
        QRgb onCard5AndSwatches;
    };
    const std::vector<Row> rows = {
        { CardColour::Red, qRgb(255, 0, 0), qRgb(254, 0, 0) },
        { CardColour::Orange, qRgb(255, 132, 0), qRgb(254, 128, 0) },
        { CardColour::Yellow, qRgb(255, 255, 0), qRgb(254, 254, 0) },
        { CardColour::Green, qRgb(0, 198, 0), qRgb(0, 192, 0) },
        { CardColour::Blue, qRgb(0, 0, 198), qRgb(0, 0, 192) },
        { CardColour::Purple, qRgb(198, 0, 198), qRgb(192, 0, 192) },
    };
    for (const Row& row : rows) {
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(cardColourValue(c, row.colour), row.onCards1To4);
        // Card 1–4 values already sit on the channel levels, so toLevels must return them
        // unchanged.
        EXPECT_EQ(toLevels(row.onCards1To4), row.onCards1To4);
        EXPECT_EQ(cardColourValue(5, row.colour), row.onCard5AndSwatches);
        EXPECT_EQ(swatchColourValue(row.colour), row.onCard5AndSwatches);
    }
}

TEST(CardGeometry, CellsFollowColumnsFromTheTop)
{
    struct Row {
        int number, column, row;
    };
    // cellPlace is 1-based with sixteen rows per column; 45 lies past two full columns of 16,
    // giving column 3, row 45 - 32 + 1 = 14.
    for (Row r : { Row { 0, 1, 1 }, Row { 15, 1, 16 }, Row { 16, 2, 1 }, Row { 27, 2, 12 }, Row { 45, 3, 14 },
             Row { 47, 3, 16 } }) {
        EXPECT_EQ(cellPlace(r.number).column, r.column) << r.number;
        EXPECT_EQ(cellPlace(r.number).row, r.row) << r.number;
    }
}

TEST(CardGeometry, LargeCardsEndOnTheirLastPixelRow)
{
    for (int c = 2; c <= CardCount; ++c) {
        EXPECT_EQ(cardSize(c), QSize(553, 640));
        CellGeometry last = cellGeometry(c, 47);
        EXPECT_EQ(last.box.bottom(), 639);
        // The fill sits two pixels inside the box on every side: an 81 × 33 box at 425, 607 leaves
        // a 77 × 29 fill at 427, 609.
        EXPECT_EQ(last.box, QRect(425, 607, 81, 33));
        EXPECT_EQ(last.fill, QRect(427, 609, 77, 29));
        EXPECT_EQ(cellGeometry(c, 0).fill, QRect(11, 9, 77, 29));
    }
}

TEST(CardGeometry, CardOneHasItsOwnRowsAndColumns)
{
    EXPECT_EQ(cardSize(1), QSize(442, 496));
    const std::array<int, 16> tops = { 8, 39, 70, 100, 131, 162, 193, 223, 254, 285, 315, 346, 377, 407, 438, 469 };
    const std::set<int> tallRows = { 1, 4, 8, 11, 14 };
    const std::array<int, 3> lefts = { 14, 174, 333 };
    for (int number = 0; number < NumbersPerCard; ++number) {
        CellPlace place = cellPlace(number);
        QRect fill = cellGeometry(1, number).fill;
        EXPECT_EQ(fill.left(), lefts[place.column - 1]) << number;
        // Card 1's fills are 58 pixels wide, so the right edge is left + 57.
        EXPECT_EQ(fill.right(), lefts[place.column - 1] + 57) << number;
        EXPECT_EQ(fill.top(), tops[place.row - 1]) << number;
        // Card 1's rows are not evenly spaced: the rows listed in tallRows are 22 pixels high and
        // the rest are 21.
        EXPECT_EQ(fill.height(), tallRows.contains(place.row) ? 22 : 21) << number;
    }
}

TEST_P(EveryCard, HasItsSizeAndFormat)
{
    const QImage& image = card(GetParam());
    EXPECT_EQ(image.size(), cardSize(GetParam()));
    if (GetParam() == 5) {
        // Card 5 alone is stored with a 256-entry palette; the others are 32-bit RGB.
        EXPECT_EQ(image.format(), QImage::Format_Indexed8);
        EXPECT_EQ(image.colorCount(), 256);
    } else {
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
    }
}

TEST_P(EveryCard, EveryFillHasItsColour)
{
    const int c = GetParam();
    const QImage& image = card(c);
    for (int number = 0; number < NumbersPerCard; ++number) {
        QRect fill = cellGeometry(c, number).fill;
        QRgb expected = cardColourValue(c, boxColour(c, number));
        int wrong = 0;
        for (int y = fill.top(); y <= fill.bottom(); ++y)
            for (int x = fill.left(); x <= fill.right(); ++x)
                wrong += pixelAt(image, x, y) != expected;
        EXPECT_EQ(wrong, 0) << "card " << c << " number " << number;
    }
}

TEST_P(EveryCard, SunkenEdgeAroundEveryBox)
{
    const int c = GetParam();
    const QImage& image = card(c);
    const EdgeGreys greys = edgeGreys(c);
    for (int number = 0; number < NumbersPerCard; ++number) {
        QRect box = cellGeometry(c, number).box;
        auto checkLine = [&](const QRgb (&pair)[2], QPoint from, QPoint step, int count, const char* which) {
            for (int i = 0; i < count; ++i) {
                QPoint p = from + step * i;
                QRgb colour = pixelAt(image, p.x(), p.y());
                // An ASSERT inside the lambda ends only that lambda call, so the first bad pixel
                // stops its own line while the box's other lines are still checked.
                ASSERT_TRUE(channelsWithin(colour, pair))
                    << "card " << c << " number " << number << " " << which << " at " << p.x() << "," << p.y()
                    << " is " << qRed(colour) << "," << qGreen(colour) << "," << qBlue(colour);
            }
        };
        // Sides without their corners, where the lines meet.
        int across = box.width() - 4, down = box.height() - 4;
        // The edge is two pixels deep: outer lines on the box's border, inner lines one pixel in,
        // each side checked against its own pair of greys.
        checkLine(greys.outerTopLeft, box.topLeft() + QPoint(2, 0), { 1, 0 }, across, "outer top");
        checkLine(greys.outerTopLeft, box.topLeft() + QPoint(0, 2), { 0, 1 }, down, "outer left");
        checkLine(greys.innerTopLeft, box.topLeft() + QPoint(2, 1), { 1, 0 }, across, "inner top");
        checkLine(greys.innerTopLeft, box.topLeft() + QPoint(1, 2), { 0, 1 }, down, "inner left");
        checkLine(greys.innerBottomRight, box.bottomLeft() + QPoint(2, -1), { 1, 0 }, across, "inner bottom");
        checkLine(greys.innerBottomRight, box.topRight() + QPoint(-1, 2), { 0, 1 }, down, "inner right");
        checkLine(greys.outerBottomRight, box.bottomLeft() + QPoint(2, 0), { 1, 0 }, across, "outer bottom");
        checkLine(greys.outerBottomRight, box.topRight() + QPoint(0, 2), { 0, 1 }, down, "outer right");
    }
}

TEST(CardEdges, GreysOfEachFamily)
{
    EdgeGreys five = edgeGreys(5);
    // Only the first value of each card-5 pair is fixed here. For cards 1 to 4, every grey of
    // every pair must already sit on the channel levels.
    EXPECT_EQ(five.outerTopLeft[0], qRgb(157, 157, 161));
    EXPECT_EQ(five.innerTopLeft[0], qRgb(113, 111, 100));
    EXPECT_EQ(five.innerBottomRight[0], qRgb(241, 239, 226));
    EXPECT_EQ(five.outerBottomRight[0], qRgb(254, 254, 254));
    for (int c = 1; c <= 4; ++c) {
        EdgeGreys greys = edgeGreys(c);
        for (const auto* pair : { &greys.outerTopLeft, &greys.innerTopLeft, &greys.innerBottomRight, &greys.outerBottomRight })
            for (QRgb colour : *pair)
                EXPECT_EQ(toLevels(colour), colour) << "card " << c;
    }
}

TEST_P(EveryCard, NumbersInBlackBesideTheirBoxes)
{
    const int c = GetParam();
    const QImage& image = card(c);
    for (int number = 0; number < NumbersPerCard; ++number) {
        CellGeometry cell = cellGeometry(c, number);
        QRect ink = inkBounds(image, numberStrip(c, number));
        ASSERT_FALSE(ink.isNull()) << "card " << c << " number " << number << " has no ink";
        SCOPED_TRACE(testing::Message() << "card " << c << " number " << number << " ink " << ink.x() << ","
                                        << ink.y() << " " << ink.width() << "x" << ink.height());
        EXPECT_GE(ink.left(), cell.ink.left());
        // The ink may start anywhere from the cell's ink left edge up to inkStartMax, so numbers
        // of differing width still pass.
        EXPECT_LE(ink.left(), cell.inkStartMax);
        EXPECT_LE(ink.right(), cell.ink.right());
        EXPECT_EQ(ink.top(), cell.ink.top());
        // Card 1's number heights vary by a pixel, so only its top is pinned. Larger cards also
        // fix the bottom and bound the width by digit count.
        if (c == 1) {
            EXPECT_GE(ink.height(), 14);
            EXPECT_LE(ink.height(), 15);
        } else {
            EXPECT_EQ(ink.bottom(), cell.ink.bottom());
            bool twoDigits = number >= 10;
            EXPECT_GE(ink.width(), twoDigits ? 23 : 7);
            EXPECT_LE(ink.width(), twoDigits ? 30 : 14);
        }
        // Solid black strokes with grey-smoothed edges, not a grey smudge.
        int black = 0, smoothed = 0;
        for (int y = ink.top(); y <= ink.bottom(); ++y) {
            for (int x = ink.left(); x <= ink.right(); ++x) {
                int grey = qGray(image.pixel(x, y));
                // Below grey 20 counts as solid stroke and grey 20 to 149 as smoothed edge.
                // Requiring both rejects a uniformly grey blot as well as hard unsmoothed glyphs.
                black += grey < 20;
                smoothed += grey >= 20 && grey < 150;
            }
        }
        EXPECT_GT(black, ink.width() * 2);
        EXPECT_GT(smoothed, 4);
    }
}

TEST_P(EveryCard, ColumnThreeInkEndsInsideTheCard)
{
    const int c = GetParam();
    int right = 0;
    // Numbers 32 to 47 make up column three, so this is the rightmost ink on the card.
    for (int number = 32; number < NumbersPerCard; ++number)
        right = std::max(right, inkBounds(card(c), numberStrip(c, number)).right());
    if (c == 1)
        EXPECT_LT(right, cardSize(1).width() - 8);
    else
        EXPECT_EQ(right, 543);
}

TEST_P(EveryCard, BackgroundIsPaleAndPainted)
{
    const int c = GetParam();
    const QImage& image = card(c);
    // The gaps between the columns of cells show only the background.
    for (int column = 1; column < ColumnsPerCard; ++column) {
        int from = 0;
        for (int row = 0; row < RowsPerColumn; ++row)
            from = std::max(from, inkBounds(image, numberStrip(c, 16 * (column - 1) + row)).right() + 8);
        int to = cellGeometry(c, 16 * column).box.left() - 4;
        ASSERT_GT(to - from, 20);
        double sum = 0, squares = 0;
        int count = 0, darkest = 255;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = from; x < to; ++x) {
                int grey = qGray(image.pixel(x, y));
                sum += grey;
                squares += double(grey) * grey;
                darkest = std::min(darkest, grey);
                ++count;
            }
        }
        double mean = sum / count;
        // Standard deviation taken as the square root of the mean square less the squared mean.
        // Above 4 means the background varies rather than being a flat fill.
        double spread = std::sqrt(squares / count - mean * mean);
        EXPECT_GT(mean, 185) << "card " << c << " column gap " << column;
        EXPECT_GT(darkest, InkGrey) << "card " << c << " column gap " << column;
        EXPECT_GT(spread, 4) << "card " << c << " column gap " << column << " is a flat colour";
    }
}

TEST(CardPixels, CardsOneToFourStayOnTheLevels)
{
    std::set<int> levels;
    // The allowed channel values are whatever channelLevel yields for inputs 0 to 31; every
    // channel of every pixel on cards 1 to 4 must be one of them.
    for (int v = 0; v < 32; ++v)
        levels.insert(channelLevel(v));
    for (int c = 1; c <= 4; ++c) {
        const QImage& image = card(c);
        int off = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                QRgb p = image.pixel(x, y);
                off += !levels.contains(qRed(p)) + !levels.contains(qGreen(p)) + !levels.contains(qBlue(p));
            }
        EXPECT_EQ(off, 0) << "card " << c;
    }
}

TEST(CardPixels, CardFivePaletteHoldsGreysEdgesAndColours)
{
    QList<QRgb> table = card(5).colorTable();
    ASSERT_EQ(table.size(), 256);
    std::set<QRgb> special;
    for (int c = 0; c < CardColourCount; ++c)
        special.insert(swatchColourValue(static_cast<CardColour>(c)));
    EdgeGreys greys = edgeGreys(5);
    special.insert({ greys.outerTopLeft[0], greys.innerTopLeft[0], greys.innerBottomRight[0], greys.outerBottomRight[0] });

    std::set<QRgb> found;
    int greyEntries = 0;
    // Each entry must be one of the ten special values or a neutral grey with equal channels;
    // anything else fails. Every special value must also turn up at least once.
    for (QRgb entry : table) {
        if (special.contains(entry))
            found.insert(entry);
        else if (qRed(entry) == qGreen(entry) && qGreen(entry) == qBlue(entry))
            ++greyEntries;
        else
            ADD_FAILURE() << "unexpected palette entry " << std::hex << entry;
    }
    EXPECT_EQ(found, special);
    EXPECT_GT(greyEntries, 200);
    EXPECT_TRUE(table.contains(qRgb(0, 0, 0)));
}

TEST(CardPixels, PaintingIsRepeatable)
{
    // A fresh painting must match the cached one exactly, so painting depends on nothing that
    // changes from call to call.
    EXPECT_EQ(paintCard(3), card(3));
    EXPECT_EQ(paintCard(5), card(5));
}

struct SwatchRow {
    const char* name;
    int card;
    QSize size;
    QRgb colour;
};

class Swatches : public ::testing::TestWithParam<SwatchRow> { };

TEST_P(Swatches, OneColourThroughout)
{
    const SwatchRow& row = GetParam();
    QImage swatch = paintSwatch(row.card);
    EXPECT_EQ(swatch.size(), row.size);
    ASSERT_EQ(swatch.format(), QImage::Format_Indexed8);
    // The swatch palette has 16 entries: index 1 white, index 2 the swatch colour, the rest black.
    // Every pixel must use index 2.
    QList<QRgb> expected(16, qRgb(0, 0, 0));
    expected[1] = qRgb(255, 255, 255);
    expected[2] = row.colour;
    EXPECT_EQ(swatch.colorTable(), expected);
    int other = 0;
    for (int y = 0; y < swatch.height(); ++y)
        for (int x = 0; x < swatch.width(); ++x)
            other += swatch.pixelIndex(x, y) != 2;
    EXPECT_EQ(other, 0);
    // The swatch and its card's results show the same colour, a few levels apart.
    QRgb box = cardColourValue(row.card, answerColour(row.card));
    // The limit of 12 covers gaps like card 1's blue: 198 on the card against 192 on the swatch
    // gives 6.
    EXPECT_LE(std::abs(qRed(box) - qRed(row.colour)) + std::abs(qGreen(box) - qGreen(row.colour))
            + std::abs(qBlue(box) - qBlue(row.colour)),
        12);
}

INSTANTIATE_TEST_SUITE_P(Cards, Swatches,
    ::testing::Values(SwatchRow { "sm1", 1, QSize(112, 48), qRgb(0, 0, 192) },
        SwatchRow { "sm2", 2, QSize(145, 58), qRgb(254, 0, 0) },
        SwatchRow { "sm3", 3, QSize(73, 21), qRgb(254, 128, 0) },
        SwatchRow { "sm4", 4, QSize(42, 15), qRgb(192, 0, 192) },
        SwatchRow { "sm5", 5, QSize(131, 58), qRgb(0, 192, 0) }),
    test_support::RowName {});

namespace {

struct StretchRecord {
    QRect destination;
    std::vector<std::uint8_t> dib;
};

// The stretch-blit's destination and bitmap.
StretchRecord findStretch(const std::vector<std::uint8_t>& payload)
{
    const auto records = test_support::walkMetafile(payload);
    const auto* stretch = test_support::findRecord(records, forms::metafile::DibStretchBlt);
    // With no stretch record, both fields come back empty and the caller's comparisons fail.
    if (!stretch)
        return {};
    // Raster operation, then stored in reverse: source height, width, y, x, then
    // destination height, width, y, x; then the bitmap.
    auto param = [&](std::size_t i) { return stretch->signedWord(2 + i); };
    return { QRect(param(7), param(6), param(5), param(4)),
        std::vector<std::uint8_t>(stretch->params.begin() + 20, stretch->params.end()) };
}

struct PayloadRow {
    const char* name;
    bool isCard;
    int card;
    std::size_t size;
    QSize frame;
    QRect destination;
};

// Each row gives the payload's byte size, the frame stored at bytes 10 and 12 of the placeable
// header, and the stretch destination. In big2, a frame of 4560 × 5280 is 15 times its 304 × 352
// destination.
const std::vector<PayloadRow> PayloadRows = {
    { "big1", true, 1, 658842, QSize(3315, 3720), QRect(376, 184, 221, 248) },
    { "big2", true, 2, 1062554, QSize(4560, 5280), QRect(352, 192, 304, 352) },
    { "big3", true, 3, 1062554, QSize(4560, 5280), QRect(352, 192, 304, 352) },
    { "big4", true, 4, 1062554, QSize(4560, 5280), QRect(352, 192, 304, 352) },
    { "big5", true, 5, 357018, QSize(4560, 5280), QRect(352, 192, 304, 352) },
    { "sm1", false, 1, 2906, QSize(840, 360), QRect(288, 296, 56, 24) },
    { "sm2", false, 2, 4626, QSize(1200, 480), QRect(224, 352, 80, 32) },
    { "sm3", false, 3, 1058, QSize(2760, 815), QRect(360, 440, 184, 54) },
    { "sm4", false, 4, 578, QSize(2040, 720), QRect(392, 480, 136, 48) },
    { "sm5", false, 5, 4162, QSize(1080, 480), QRect(224, 352, 72, 32) },
};

} // namespace

class CardPayloads : public ::testing::TestWithParam<PayloadRow> { };

TEST_P(CardPayloads, StoredFormRoundTrips)
{
    const PayloadRow& row = GetParam();
    Payload payload = row.isCard ? cardPicture(row.card) : swatchPicture(row.card);
    // The exact byte size is checked first; a payload of the wrong size stops the test before any
    // offset is read.
    ASSERT_EQ(payload.size(), row.size);
    EXPECT_EQ(u32At(payload, 0), forms::metafile::PlaceableKey);
    EXPECT_EQ(u16At(payload, 10), row.frame.width());
    EXPECT_EQ(u16At(payload, 12), row.frame.height());

    StretchRecord stretch = findStretch(payload);
    EXPECT_EQ(stretch.destination, row.destination);
    // The decoded bitmap is compared with the painted one only after both are converted to 32-bit
    // RGB, so card 5's palette and the swatches' palettes do not matter.
    auto decoded = forms::decodeDib(stretch.dib);
    ASSERT_FALSE(decoded.isError()) << decoded.error().describe();

    QImage painted = row.isCard ? card(row.card) : paintSwatch(row.card);
    QImage back = decoded.value().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(back, painted.convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(Stored, CardPayloads, ::testing::ValuesIn(PayloadRows), test_support::RowName {});
