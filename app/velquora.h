#pragma once

// app/: the program's entry point and start-up.
//
// The program's start-up: read Form1's stored description, build the window from it,
// bind the procedures and show it. Shared by the program, its tests and the start-up
// benchmark.

#include "forms/clock.h"
#include "formats/description.h"
#include "base/error_or.h"
#include "forms/form.h"
#include "forms/form_window.h"
#include "trick_window/form1.h"

#include <memory>
#include <span>

class QApplication;

namespace app {

struct Velquora {
    std::unique_ptr<forms::Form> form;
    std::unique_ptr<trick_window::Form1> procedures;
    std::unique_ptr<forms::FormWindow> window;
};

// Form1's description block, kept in the program's read-only data.
std::span<const std::uint8_t> form1Block();

// Builds Form1 from `block` and its window, not yet shown. The pictures keep reading the
// block after this returns: the program's own block is read in place, any other copied.
forms::ErrorOr<std::unique_ptr<Velquora>> openVelquora(forms::Clock&, std::span<const std::uint8_t> block = form1Block());

// Opens the window and runs the event loop. A block that cannot be read or built is
// reported in a message box and ends the program with status 1.
int runVelquora(QApplication&, std::span<const std::uint8_t> block = form1Block());

} // namespace app
