#pragma once

#include <QImage>

namespace pictures {

// The washed-out garden behind the credits: sky, foliage, house, spreading tree, lawn,
// path and wall, already faded so that text painted over it reads clearly.
QImage paintCreditsLandscape(int width, int height);

} // namespace pictures
