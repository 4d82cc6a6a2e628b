#pragma once

// The program's start-up: build Form1 from its description, bind its procedures and
// make its window. Shared by the program and the start-up benchmark.

#include "forms/clock.h"
#include "forms/error_or.h"
#include "forms/form.h"
#include "forms/form_window.h"
#include "trick_window/form1.h"

#include <memory>

namespace app {

struct Velquora {
    std::unique_ptr<forms::Form> form;
    std::unique_ptr<trick_window::Form1> procedures;
    std::unique_ptr<forms::FormWindow> window;
};

forms::ErrorOr<std::unique_ptr<Velquora>> openVelquora(forms::Clock&);

} // namespace app
