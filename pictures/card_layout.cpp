/*
 * Fixed layout and colour tables for five cards of 48 numbered cells: each number's box colour,
 * each card's answer colour, the RGB values of the colours, and every cell's pixel geometry.
 * cellPlace numbers cells down columns of RowsPerColumn rows. cellGeometry turns a place into box,
 * fill and ink rectangles, from the pitches on cards 2 to 5 or from card 1's own tables. Card 5
 * draws its colour values and edge greys from separate sets.
 */
#include "cards.h"

#include <array>
#include <cassert>
#include <string_view>

namespace pictures {

namespace {

// One letter per number, 0 to 47: Red, Orange, Yellow, Green, Blue, Purple.
constexpr std::array<std::string_view, CardCount> BoxColours = {
    "ORGROPBGOBYPRYOR" "POBYGRBYOPOBPYBR" "BPGOBYORBPBROBYR",
    "RPGROPBGORYPBYOG" "PORYGRBYOPORPYBR" "BPGORYOBGPBRORYP",
    "PRGROPBGBOYPRYOR" "PBOYGRBYOPGOPYBO" "BPGYOYORBPBRGOYR",
    "ORGROPBGBPYPRYBR" "BYPYGRBYOPGPRYBG" "RPBYPGORPGYRBPYP",
    "RYGRBPOGBGYPROBR" "BYGPGRBYOPYGRYBG" "RPBYGGORPBYGOGYO",
};

// The answer colour of each card, indexed by card - 1.
constexpr std::array<CardColour, CardCount> AnswerColours = {
    CardColour::Blue, CardColour::Red, CardColour::Orange, CardColour::Purple, CardColour::Green,
};

// Any letter other than R, O, Y, G or B, including 'P', maps to Purple.
CardColour fromLetter(char letter)
{
    switch (letter) {
    case 'R': return CardColour::Red;
    case 'O': return CardColour::Orange;
    case 'Y': return CardColour::Yellow;
    case 'G': return CardColour::Green;
    case 'B': return CardColour::Blue;
    default: return CardColour::Purple;
    }
}

// Cards 2 to 5: cells 208 pixels apart across and 40 down.
constexpr int ColumnPitch = 208;
constexpr int RowPitch = 40;

// Card 1 is the same layout at about 0.77 of the size, with its own rounding.
constexpr std::array<int, ColumnsPerCard> SmallFillLeft = { 14, 174, 333 };
constexpr int SmallFillWidth = 58;
constexpr std::array<int, RowsPerColumn> SmallFillTop = {
    8, 39, 70, 100, 131, 162, 193, 223, 254, 285, 315, 346, 377, 407, 438, 469,
};
constexpr std::array<int, RowsPerColumn> SmallFillHeight = {
    22, 21, 21, 22, 21, 21, 21, 22, 21, 21, 22, 21, 21, 22, 21, 21,
};

} // namespace

CardColour answerColour(int card)
{
    assert(card >= 1 && card <= CardCount);
    return AnswerColours[card - 1];
}

// Each card's string is three 16-letter pieces, one per column, so character `number` belongs to
// that number's cell.
CardColour boxColour(int card, int number)
{
    assert(card >= 1 && card <= CardCount);
    assert(number >= 0 && number < NumbersPerCard);
    return fromLetter(BoxColours[card - 1][number]);
}

// Card 5 takes the swatch values (192 and 254 where these use 198 and 255).
QRgb cardColourValue(int card, CardColour colour)
{
    if (card == 5)
        return swatchColourValue(colour);
    switch (colour) {
    case CardColour::Red: return qRgb(255, 0, 0);
    case CardColour::Orange: return qRgb(255, 132, 0);
    case CardColour::Yellow: return qRgb(255, 255, 0);
    case CardColour::Green: return qRgb(0, 198, 0);
    case CardColour::Blue: return qRgb(0, 0, 198);
    case CardColour::Purple: return qRgb(198, 0, 198);
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

QRgb swatchColourValue(CardColour colour)
{
    switch (colour) {
    case CardColour::Red: return qRgb(254, 0, 0);
    case CardColour::Orange: return qRgb(254, 128, 0);
    case CardColour::Yellow: return qRgb(254, 254, 0);
    case CardColour::Green: return qRgb(0, 192, 0);
    case CardColour::Blue: return qRgb(0, 0, 192);
    case CardColour::Purple: return qRgb(192, 0, 192);
    }
    return 0;
}

CellPlace cellPlace(int number)
{
    // The result is 1-based: number 17 gives column 2, row 2.
    return { number / RowsPerColumn + 1, number % RowsPerColumn + 1 };
}

CellGeometry cellGeometry(int card, int number)
{
    auto place = cellPlace(number);
    CellGeometry cell;
    if (card == 1) {
        int left = SmallFillLeft[place.column - 1];
        int top = SmallFillTop[place.row - 1];
        cell.fill = QRect(left, top, SmallFillWidth, SmallFillHeight[place.row - 1]);
        // On card 1 the box is the fill grown by 2 pixels on every side.
        cell.box = cell.fill.adjusted(-2, -2, 2, 2);
        // Digits 14 or 15 rows high, five rows below the fill's top; a number's ink
        // starts 67 to 69 columns right of its fill.
        cell.ink = QRect(left + 67, top + 5, 24, 15);
        cell.inkStartMax = left + 69;
        return cell;
    }
    int x = ColumnPitch * (place.column - 1);
    int y = RowPitch * (place.row - 1);
    // Number 17 gives x = 208 and y = 40, so the box is (217, 47, 81 × 33), the fill is inset 2
    // pixels, and the ink starts at (306, 56).
    cell.box = QRect(x + 9, y + 7, 81, 33);
    cell.fill = QRect(x + 11, y + 9, 77, 29);
    cell.ink = QRect(x + 98, y + 16, 30, 19);
    cell.inkStartMax = x + 101;
    return cell;
}

QSize cardSize(int card)
{
    return card == 1 ? QSize(442, 496) : QSize(553, 640);
}

QSize swatchSize(int card)
{
    // Swatch size per card, indexed by card - 1.
    static constexpr std::array<QSize, CardCount> Sizes = {
        QSize(112, 48), QSize(145, 58), QSize(73, 21), QSize(42, 15), QSize(131, 58),
    };
    assert(card >= 1 && card <= CardCount);
    return Sizes[card - 1];
}

EdgeGreys edgeGreys(int card)
{
    // Card 5 repeats each grey in both slots, so the per-pixel choice makes no difference. On
    // cards 1 to 4 the two slots differ and are mixed pixel by pixel.
    if (card == 5) {
        return {
            { qRgb(157, 157, 161), qRgb(157, 157, 161) },
            { qRgb(113, 111, 100), qRgb(113, 111, 100) },
            { qRgb(241, 239, 226), qRgb(241, 239, 226) },
            { qRgb(254, 254, 254), qRgb(254, 254, 254) },
        };
    }
    return {
        { qRgb(165, 165, 165), qRgb(156, 156, 165) },
        { qRgb(115, 115, 99), qRgb(123, 115, 107) },
        { qRgb(247, 247, 231), qRgb(255, 247, 239) },
        { qRgb(255, 255, 255), qRgb(255, 255, 255) },
    };
}

} // namespace pictures
