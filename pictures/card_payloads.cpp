/*
 * Turns painted cards and swatches into stored pictures. Each card has a bit depth and a metafile
 * layout for its card and for its swatch. store encodes the image as a DIB at that depth and wraps
 * it in a simple metafile picture with that layout.
 */
#include "cards.h"
#include "form1_pictures.h"

#include "formats/metafile.h"

#include <array>
#include <cassert>

namespace pictures {

namespace {

struct StoredForm {
    int bitsPerPixel;
    forms::metafile::SimpleLayout layout;
};

// Frames in twips and destinations in the metafiles' own units, as the window shows them.
constexpr std::array<StoredForm, CardCount> CardForms = { {
    { 24, { 3315, 3720, QRect(376, 184, 221, 248) } },
    { 24, { 4560, 5280, QRect(352, 192, 304, 352) } },
    { 24, { 4560, 5280, QRect(352, 192, 304, 352) } },
    { 24, { 4560, 5280, QRect(352, 192, 304, 352) } },
    { 8, { 4560, 5280, QRect(352, 192, 304, 352) } },
} };

// Every swatch is stored at 4 bits per pixel.
constexpr std::array<StoredForm, CardCount> SwatchForms = { {
    { 4, { 840, 360, QRect(288, 296, 56, 24) } },
    { 4, { 1200, 480, QRect(224, 352, 80, 32) } },
    { 4, { 2760, 815, QRect(360, 440, 184, 54) } },
    { 4, { 2040, 720, QRect(392, 480, 136, 48) } },
    { 4, { 1080, 480, QRect(224, 352, 72, 32) } },
} };

Payload store(const StoredForm& form, const QImage& image)
{
    // The DIB is encoded at the form's depth: 24 bits for cards 1 to 4, 8 for card 5 and 4 for
    // every swatch.
    auto dib = forms::encodeDib(image, form.bitsPerPixel);
    return forms::metafile::simplePicture(form.layout, dib);
}

} // namespace

Payload cardPicture(int card)
{
    assert(card >= 1 && card <= CardCount);
    return store(CardForms[card - 1], paintCard(card));
}

Payload swatchPicture(int card)
{
    assert(card >= 1 && card <= CardCount);
    return store(SwatchForms[card - 1], paintSwatch(card));
}

} // namespace pictures
