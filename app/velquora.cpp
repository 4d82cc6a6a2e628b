#include "velquora.h"

#include "trick_window/form1_design.h"

namespace app {

forms::ErrorOr<std::unique_ptr<Velquora>> openVelquora(forms::Clock& clock)
{
    auto velquora = std::make_unique<Velquora>();
    velquora->form = TRY(forms::Form::build(trick_window::form1Design(), clock));
    velquora->procedures = std::make_unique<trick_window::Form1>(*velquora->form);
    trick_window::bindForm1(*velquora->form, *velquora->procedures);
    velquora->window = std::make_unique<forms::FormWindow>(*velquora->form);
    return velquora;
}

} // namespace app
