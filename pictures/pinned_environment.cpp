#include "pinned_environment.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace pictures {

namespace {

// Names a desktop session or a user exports that change what Qt, fontconfig or a
// command-line tool does. The display goes too: nothing pinned draws on a screen, and a
// platform theme that found one would connect to it.
constexpr std::string_view clearedPrefixes[] = { "QT_", "QML_", "QML2_", "WAYLAND_", "XDG_SESSION_", "KDE_", "GNOME_",
    "GTK_", "GDK_", "LC_", "FONTCONFIG_" };
constexpr std::string_view clearedNames[] = { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "XMODIFIERS", "LANG", "LANGUAGE",
    "DISPLAY", "XAUTHORITY" };

bool cleared(std::string_view name)
{
    for (const auto prefix : clearedPrefixes) {
        if (name.starts_with(prefix))
            return true;
    }
    for (const auto whole : clearedNames) {
        if (name == whole)
            return true;
    }
    return false;
}

} // namespace

void pinEnvironment()
{
    // Collected first: unsetenv changes environ under an iteration.
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        const auto name = variable.substr(0, variable.find('='));
        if (cleared(name))
            names.emplace_back(name);
    }
    for (const auto& name : names)
        unsetenv(name.c_str());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("FONTCONFIG_FILE", VELQUORA_FONTCONFIG_FILE, 1);
    setenv("LC_ALL", "C.UTF-8", 1);
}

} // namespace pictures
