// The program's own start-up with Form1's label under another name, so that the blink
// tick finds no Label1, fails on every tick and reports a run-time error: lets a test
// close the window while a report is open.

#include "app/velquora.h"
#include "formats/description_format.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    auto description = forms::readWindowDescription(app::form1Block()).releaseValue();
    for (auto& control : description.controls) {
        if (control.name == "Label1")
            control.name = "Label9";
    }
    const auto block = forms::writeWindowDescription(description);
    return app::runVelquora(application, block);
}
