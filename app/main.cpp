#include "platform_start.h"
#include "velquora.h"

#include <QApplication>

#include <optional>

int main(int argc, char** argv)
{
    // Qt decides which platform to start, and where; the guard only adds one line of ours
    // to its failure.
    std::optional<app::PlatformStartGuard> guard(std::in_place, argc, argv);
    QApplication application(argc, argv);
    guard.reset();
    return app::runVelquora(application);
}
