#pragma once

#include <QImage>
#include <QSize>

namespace pictures {

// The pale picture behind a card's cells, as QImage::Format_RGB32: on the 32 channel
// levels for cards 1 to 4 and in greys for card 5.
QImage paintCardBackground(int card, QSize size);

} // namespace pictures
