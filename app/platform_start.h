#pragma once

// Qt chooses and starts its platform while QApplication is built: from -platform, from
// QT_QPA_PLATFORM or from the session (Wayland, X11), with -display naming the X server.
// When none starts it warns once for each one it tried and aborts, advising to
// reinstall. While one of these guards lives, Qt's messages are held back: if Qt aborts,
// the program prints one line naming the cause instead and ends with status 1; if Qt
// starts, the guard's end passes the held messages on unchanged.

namespace app {

class PlatformStartGuard {
public:
    PlatformStartGuard(int argc, char** argv);
    ~PlatformStartGuard();

    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

} // namespace app
