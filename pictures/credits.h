#pragma once

#include <QImage>

namespace pictures {

inline constexpr int CreditsBitmapWidth = 408;
inline constexpr int CreditsBitmapHeight = 295;

// The credits card: a pale garden with the product's name on top and the three
// credit entries, 408 × 295 pixels in Format_RGB32. Painted the same on every run.
QImage paintCreditsBitmap();

} // namespace pictures
