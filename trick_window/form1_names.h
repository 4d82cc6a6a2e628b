#pragma once

// Names of Form1's controls that come in fives, shared by the design, the event
// procedures and the tests. Card k is shown by CardNames[k - 1] and its answer swatch by
// SwatchNames[k - 1].

#include <array>

namespace trick_window {

inline constexpr int Form1CardCount = 5;
inline constexpr std::array<const char*, Form1CardCount> CardNames { "big1", "big2", "big3", "big4", "big5" };
inline constexpr std::array<const char*, Form1CardCount> SwatchNames { "sm1", "sm2", "sm3", "sm4", "sm5" };

} // namespace trick_window
