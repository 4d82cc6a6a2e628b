#pragma once

// The faces the painters draw their lettering with. Each comes from one font file of
// Debian's DejaVu packages, loaded by path, so that whatever else the machine has
// installed, the pictures are painted with the same outlines and keep the same bytes.

#include <QFont>

#include <stdexcept>

namespace pictures {

enum class Typeface {
    Sans,               // DejaVuSans.ttf
    SansBold,           // DejaVuSans-Bold.ttf
    SansBoldOblique,    // DejaVuSans-BoldOblique.ttf (fonts-dejavu-extra)
    Serif,              // DejaVuSerif.ttf
    SerifCondensedBold, // DejaVuSerifCondensed-Bold.ttf (fonts-dejavu-extra)
};

// Thrown when a face's file is missing or unreadable; the message names the file.
class MissingTypeface : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The face at `pixelSize`, its weight and slant set to those of its file.
QFont typeface(Typeface, int pixelSize);

} // namespace pictures
