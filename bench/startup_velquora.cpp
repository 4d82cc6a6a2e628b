// The program's own start-up (read the embedded description, build Form1, decode its
// pictures, show) up to the first painted frame, then exit.
#include "app/velquora.h"
#include "first_paint.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    forms::SteadyClock clock;
    auto velquora = app::openVelquora(clock);
    if (velquora.isError())
        return 1;
    QuitAfterFirstPaint quitter;
    velquora.value()->window->installEventFilter(&quitter);
    velquora.value()->window->show();
    return application.exec();
}
