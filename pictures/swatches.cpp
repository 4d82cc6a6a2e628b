#include "cards.h"
#include "colours.h"

#include <cassert>

namespace pictures {

QImage paintSwatch(int card)
{
    assert(card >= 1 && card <= CardCount);
    // A 4-bit picture: black, white, the answer colour, and black for the unused rest.
    constexpr int Entries = 16;
    constexpr int SwatchEntry = 2;
    const QRgb used[] { qRgb(0, 0, 0), qRgb(255, 255, 255), swatchColourValue(answerColour(card)) };
    static_assert(std::size(used) == SwatchEntry + 1);

    QImage image = indexedImage(swatchSize(card), colourTable(Entries, used));
    image.fill(SwatchEntry);
    return image;
}

} // namespace pictures
