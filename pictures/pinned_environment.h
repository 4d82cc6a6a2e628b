#pragma once

// The environment the build's painters, the tests and the fuzz runs work in: the same on
// every machine, whatever the builder's session exports. What a desktop sets to steer Qt
// (platform, platform theme, style, scaling, plug-ins, input methods), the fonts and the
// locale is cleared, and the project's own values are set: Qt's offscreen platform, the
// project's font configuration and the C.UTF-8 locale. The program itself never calls
// this: it follows the user's settings.

namespace pictures {

void pinEnvironment();

} // namespace pictures
