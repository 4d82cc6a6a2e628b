/*
 * Paints every picture Form1 shows and keeps the bytes, with card and swatch k stored in slot k -
 * 1. description() lends them as spans to form1Design, so the result points into this object and
 * is valid only while it lives.
 */
#include "painted_form1.h"

namespace trick_window {

PaintedForm1 paintForm1()
{
    PaintedForm1 painted {
        .icon = pictures::windowIcon(),
        .credits = pictures::creditsPicture(),
        .instructions = pictures::instructionsPicture(),
        .face = pictures::facePicture(),
    };
    for (std::size_t k = 0; k < 5; ++k) {
        painted.cards[k] = pictures::cardPicture(static_cast<int>(k + 1));
        painted.swatches[k] = pictures::swatchPicture(static_cast<int>(k + 1));
    }
    return painted;
}

forms::WindowDescription PaintedForm1::description() const
{
    Form1Pictures stored { .icon = icon, .credits = credits, .instructions = instructions, .face = face };
    for (std::size_t k = 0; k < 5; ++k) {
        stored.cards[k] = cards[k];
        stored.swatches[k] = swatches[k];
    }
    return form1Design(stored);
}

} // namespace trick_window
