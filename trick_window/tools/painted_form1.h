#pragma once

// Form1's pictures painted and stored, with the design that refers to them. Build time
// and tests only: the program itself reads the written block.

#include "pictures/form1_pictures.h"
#include "trick_window/form1_design.h"

#include <array>

namespace trick_window {

struct PaintedForm1 {
    pictures::Payload icon;
    pictures::Payload credits;
    pictures::Payload instructions;
    std::array<pictures::Payload, 5> cards;
    std::array<pictures::Payload, 5> swatches;
    pictures::Payload face;

    // The design with these pictures; it points into this object, which must outlive it.
    forms::WindowDescription description() const;
};

PaintedForm1 paintForm1();

} // namespace trick_window
