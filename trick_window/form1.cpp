/*
 * Runs Form1's event procedures as property reads and writes through the runtime. Three helpers
 * each send a negative status to the runtime's error routine, naming the control, property and
 * access. Start swaps the instructions for the first card. Next moves on from the one visible
 * card. OK reveals the matching swatches and starts the blink timer. The credits button shows the
 * credits until Timer2 hides them.
 */
#include "form1.h"

#include "form1_names.h"

namespace trick_window {

using forms::Access;
using forms::Boolean;
using forms::False;
using forms::Property;
using forms::True;

namespace {
constexpr const auto& cards = CardNames;
constexpr const auto& swatches = SwatchNames;
}

Boolean Form1::visible(const char* control)
{
    // Starts as False, which is the value returned if readVisible leaves it unset.
    Boolean value = False;
    if (auto status = m_runtime.readVisible(control, value); status < 0)
        m_runtime.raiseError(status, control, Property::Visible, Access::Read);
    return value;
}

void Form1::setVisible(const char* control, Boolean value)
{
    if (auto status = m_runtime.writeVisible(control, value); status < 0)
        m_runtime.raiseError(status, control, Property::Visible, Access::Write);
}

void Form1::setEnabled(const char* control, Boolean value)
{
    if (auto status = m_runtime.writeEnabled(control, value); status < 0)
        m_runtime.raiseError(status, control, Property::Enabled, Access::Write);
}

void Form1::Command1_Click()
{
    setVisible("Image1", False);
    setVisible("Command1", False);
    setVisible("Command2", True);
    setVisible("Command3", True);
    setVisible("big1", True);
}

void Form1::Command2_Click()
{
    setEnabled("Timer1", False);
    setVisible("Label1", False);
    for (const char* swatch : swatches)
        setVisible(swatch, False);

    // One chain that stops at the first card on view: show its successor, then hide it.
    for (std::size_t k = 0; k < cards.size(); ++k) {
        if (visible(cards[k]) == True) {
            setVisible(cards[(k + 1) % cards.size()], True);
            setVisible(cards[k], False);
            return;
        }
    }
}

void Form1::Command3_Click()
{
    // Five separate tests: each runs whatever the earlier ones found.
    for (std::size_t k = 0; k < cards.size(); ++k) {
        // Card k and its swatch share index k, so big3 visible reveals sm3.
        if (visible(cards[k]) == True)
            setVisible(swatches[k], True);
    }
    setEnabled("Timer1", True);
}

void Form1::Command4_Click()
{
    setVisible("Image4", True);
    setEnabled("Timer2", True);
}

void Form1::Timer1_Timer()
{
    // Inverts Label1's visibility on each Timer1 tick.
    if (visible("Label1") == True)
        setVisible("Label1", False);
    else
        setVisible("Label1", True);
}

void Form1::Timer2_Timer()
{
    setVisible("Image4", False);
}

} // namespace trick_window
