#pragma once

#include <QColor>
#include <QImage>

namespace pictures {

// Several pictures keep every channel on 32 levels: a 5-bit value v stored as
// 8v + v / 4 (0, 8, 16, 24, 33, ... 247, 255).
int channelLevel(int fiveBit);
int nearestLevel(int channel);
QRgb toLevels(QRgb);
void quantizeToLevels(QImage&);

} // namespace pictures
