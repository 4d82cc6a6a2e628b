/*
 * Connects each of Form1's six event procedures to the form under the event name it handles. The
 * lambdas capture the procedures object by reference, so that object must outlive the bindings.
 */
#include "form1.h"

#include "forms/form.h"

namespace trick_window {

void bindForm1(forms::Form& form, Form1& procedures)
{
    form.bind("Command1_Click", [&procedures] { procedures.Command1_Click(); });
    form.bind("Command2_Click", [&procedures] { procedures.Command2_Click(); });
    form.bind("Command3_Click", [&procedures] { procedures.Command3_Click(); });
    form.bind("Command4_Click", [&procedures] { procedures.Command4_Click(); });
    form.bind("Timer1_Timer", [&procedures] { procedures.Timer1_Timer(); });
    form.bind("Timer2_Timer", [&procedures] { procedures.Timer2_Timer(); });
}

} // namespace trick_window
