#pragma once

// The artwork of the instructions picture: one 704 × 336 bitmap holding the lettering,
// the three arrows, the worked example and a drawn Start button. The metafile that
// wraps it (with its two vector OK boxes) is pictures::instructionsPicture().

#include <QImage>

namespace pictures {

inline constexpr int InstructionsBitmapWidth = 704;
inline constexpr int InstructionsBitmapHeight = 336;

// Format_RGB32, every channel on the 32 levels of levels.h.
QImage paintInstructionsBitmap();

} // namespace pictures
