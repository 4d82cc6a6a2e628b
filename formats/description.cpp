/*
 * Gives each control kind its class name as text.
 */
#include "description.h"

namespace forms {

const char* kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label: return "Label";
    case ControlKind::TextBox: return "TextBox";
    case ControlKind::CommandButton: return "CommandButton";
    case ControlKind::Timer: return "Timer";
    case ControlKind::Form: return "Form";
    case ControlKind::Image: return "Image";
    }
    // A ControlKind cast from a byte outside the six cases gets this.
    return "unknown";
}

} // namespace forms
