#pragma once

// The five number cards and their five answer swatches: which colour every number's box
// has, where every box and number lies in each card's bitmap, and the painters.

#include <QImage>
#include <QRect>
#include <QSize>

namespace pictures {

inline constexpr int CardCount = 5;
inline constexpr int NumbersPerCard = 48;
inline constexpr int ColumnsPerCard = 3;
inline constexpr int RowsPerColumn = 16;

enum class CardColour { Red, Orange, Yellow, Green, Blue, Purple };
inline constexpr int CardColourCount = 6;

// Card 1 blue, 2 red, 3 orange, 4 purple, 5 green: the colour of the card's swatch and of
// the boxes of 9, 18, 27, 36 and 45 on it.
CardColour answerColour(int card);

// The colour of `number`'s box on `card` (1 to 5, 0 to 47).
CardColour boxColour(int card, int number);

// Cards 1 to 4 keep their colours on the 32 channel levels; card 5 and the swatches hold
// slightly different values of the same six colours.
QRgb cardColourValue(int card, CardColour);
QRgb swatchColourValue(CardColour);

// Column 1 to 3 and row 1 to 16; columns are filled from the top, 0 to 15 first.
struct CellPlace {
    int column = 0;
    int row = 0;
};
CellPlace cellPlace(int number);

struct CellGeometry {
    QRect box;  // the sunken edge, two pixels wide, and the fill inside it
    QRect fill; // the box's colour
    // Where the number's ink lies: its top and bottom rows exactly; from the leftmost
    // column any first digit may start at to the end of the widest number.
    QRect ink;
    int inkStartMax = 0; // the last column at which a number's ink may begin
};
CellGeometry cellGeometry(int card, int number);

QSize cardSize(int card);   // 442 × 496 for card 1, 553 × 640 for the others
QSize swatchSize(int card); // 112 × 48, 145 × 58, 73 × 21, 42 × 15, 131 × 58

// The greys of the sunken edge. Cards 1 to 4 mix two level values in the outer top-left
// line, and draw the inner lines anywhere between two values; card 5 uses one value each.
struct EdgeGreys {
    QRgb outerTopLeft[2];
    QRgb innerTopLeft[2];
    QRgb innerBottomRight[2];
    QRgb outerBottomRight[2];
};
EdgeGreys edgeGreys(int card);

// Cards 1 to 4 as QImage::Format_RGB32 with every channel on the 32 levels; card 5 as
// QImage::Format_Indexed8 with 256 entries (greys, the edge greys, the six colours).
QImage paintCard(int card);

// Format_Indexed8 holding a 4-bit picture: 16 entries (0 black, 1 white, 2 the swatch's
// colour, the rest black), every pixel entry 2.
QImage paintSwatch(int card);

} // namespace pictures
