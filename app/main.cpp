#include "velquora.h"

#include <QApplication>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Qt aborts when its X11 platform finds no display, with advice to reinstall. Checking
// first lets the program say what is really wrong. A platform chosen by the user's
// environment other than X11 is Qt's to start.
bool x11DisplayOpens()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && !std::string_view(platform).starts_with("xcb"))
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!x11DisplayOpens()) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "Velquora: no display could be opened (%s%s).\n", name ? "DISPLAY is " : "DISPLAY is not set",
            name ? name : "");
        return 1;
    }
    QApplication application(argc, argv);
    return app::runVelquora(application);
}
