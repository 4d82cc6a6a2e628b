#pragma once

// Qt chooses and starts its platform while QApplication is built: from -platform, from
// QT_QPA_PLATFORM or from the session (Wayland, X11), with -display naming the X server.
// When none starts it warns once for each one it tried and aborts, advising to
// reinstall. While one of these guards lives, Qt's messages are held back.
//
// If Qt gives up on the platform, the held messages are passed on, then one line of ours
// naming the cause, and the program ends with status 1. Our line stands for Qt's
// messages that say the same: the warnings about the platforms it names and Qt's verdict.
// Everything else is passed on as Qt would print it, the plug-in loader's reasons under
// QT_DEBUG_PLUGINS too, and so is a platform warning that QT_FATAL_WARNINGS made fatal.
//
// Any other fatal message is Qt's own: the held messages and it are passed on, and Qt ends
// the program as it would have. If Qt starts, the guard's end passes the held messages on
// unchanged.

namespace app {

class PlatformStartGuard {
public:
    PlatformStartGuard(int argc, char** argv);
    ~PlatformStartGuard();

    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

} // namespace app
