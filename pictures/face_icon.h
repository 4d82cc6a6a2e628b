#pragma once

// The surprised face at 16 × 16: the window's icon and the source of the face picture.

#include "formats/icon.h"

#include <QImage>

namespace pictures {

// Palette indices into a 256-entry table: the design's 26 colours at 0 to 25, black
// at 26 to 254, white at 255. Transparent pixels carry index 0.
QImage faceIconIndices();

// The round face's transparent corners.
forms::IconMask faceIconMask();

// The design with its mask applied: ARGB32, alpha 0 outside the disc.
QImage faceIconImage();

} // namespace pictures
