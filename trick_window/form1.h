#pragma once

// trick_window/: the program's one window, Form1: its design as data (form1_design.h),
// the names of its cards and swatches (form1_names.h) and its six event procedures
// (this header), which build against the Qt-free properties alone.
//
// Form1's six event procedures. They keep nothing between calls: the whole state of the
// trick is which controls are visible and which timers are enabled, and every statement
// is one property operation whose failing status goes to the runtime's error routine.

#include "forms/properties.h"

namespace forms {
class Form;
}

namespace trick_window {

class Form1 {
public:
    explicit Form1(forms::PropertyAccess& runtime) : m_runtime(runtime) { }

    void Command1_Click(); // Start
    void Command2_Click(); // Next
    void Command3_Click(); // OK
    void Command4_Click(); // IDEA BY
    void Timer1_Timer();   // blink
    void Timer2_Timer();   // credits

private:
    forms::Boolean visible(const char* control);
    void setVisible(const char* control, forms::Boolean);
    void setEnabled(const char* control, forms::Boolean);

    forms::PropertyAccess& m_runtime;
};

// Binds the procedures to the window's events by name.
void bindForm1(forms::Form&, Form1&);

} // namespace trick_window
