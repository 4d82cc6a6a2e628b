#pragma once

// The surprised face of Image5: the window icon enlarged onto a pale pattern, framed.

#include <QImage>

namespace pictures {

inline constexpr int FaceBitmapSide = 133;

// 133 × 133, RGB32, every channel on the 32 levels.
QImage paintFaceBitmap();

} // namespace pictures
