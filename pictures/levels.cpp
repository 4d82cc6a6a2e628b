/*
 * Snaps each colour channel to the nearest of the 32 levels that a 5-bit value takes when widened
 * to 8 bits, one pixel at a time through nearestLevel, so a painted image keeps only those values.
 */
#include "levels.h"

#include <algorithm>
#include <cmath>

namespace pictures {

int channelLevel(int fiveBit)
{
    return fiveBit * 8 + fiveBit / 4;
}

int nearestLevel(int channel)
{
    channel = std::clamp(channel, 0, 255);
    int best = 0;
    for (int v = 0; v < 32; ++v) {
        // Strict less-than keeps the lower level on a tie: channel 4 is 4 away from both 0 and 8
        // and becomes 0.
        if (std::abs(channelLevel(v) - channel) < std::abs(channelLevel(best) - channel))
            best = v;
    }
    return channelLevel(best);
}

QRgb toLevels(QRgb colour)
{
    return qRgb(nearestLevel(qRed(colour)), nearestLevel(qGreen(colour)), nearestLevel(qBlue(colour)));
}

void quantizeToLevels(QImage& image)
{
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = toLevels(line[x]);
    }
}

} // namespace pictures
