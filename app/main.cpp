#include "velquora.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    forms::SteadyClock clock;
    auto velquora = app::openVelquora(clock);
    if (velquora.isError()) {
        QMessageBox::critical(nullptr, "Velquora",
            QString::fromStdString("The window could not be built: " + velquora.error().describe()));
        return 1;
    }
    velquora.value()->window->show();
    return application.exec();
}
