#include "cards.h"

#include <cassert>

namespace pictures {

QImage paintSwatch(int card)
{
    assert(card >= 1 && card <= CardCount);
    // A 4-bit picture: black, white, the answer colour, and black for the unused rest.
    constexpr int Entries = 16;
    constexpr int SwatchEntry = 2;
    QList<QRgb> table(Entries, qRgb(0, 0, 0));
    table[1] = qRgb(255, 255, 255);
    table[SwatchEntry] = swatchColourValue(answerColour(card));

    QImage image(swatchSize(card), QImage::Format_Indexed8);
    image.setColorTable(table);
    image.fill(SwatchEntry);
    return image;
}

} // namespace pictures
