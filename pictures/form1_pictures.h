#pragma once

// pictures/: the painters of Form1's pictures, run at build time only.
//
// The window's pictures in their stored form, painted by code. Each function returns a
// whole payload: a placeable metafile, or an icon file for the window's icon.

#include <cstdint>
#include <vector>

namespace pictures {

using Payload = std::vector<std::uint8_t>;

Payload windowIcon();          // Form1's Icon: icon file, 16 × 16 at 8 bits
Payload creditsPicture();      // Image4
Payload instructionsPicture(); // Image1
Payload cardPicture(int card); // big1 to big5, card 1 to 5
Payload swatchPicture(int card); // sm1 to sm5
Payload facePicture();         // Image5

} // namespace pictures
