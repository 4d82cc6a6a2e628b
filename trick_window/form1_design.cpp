#include "form1_design.h"

namespace trick_window {

forms::WindowDescription form1Design(const Form1Pictures&)
{
    return {};
}

} // namespace trick_window
