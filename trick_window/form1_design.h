#pragma once

#include "forms/description.h"

#include <cstdint>
#include <span>

namespace trick_window {

// The stored pictures that Form1's design refers to; an empty span means the picture is
// not stored.
struct Form1Pictures {
    std::span<const std::uint8_t> icon;
    std::span<const std::uint8_t> credits;      // Image4
    std::span<const std::uint8_t> instructions; // Image1
    std::span<const std::uint8_t> cards[5];     // big1 to big5
    std::span<const std::uint8_t> swatches[5];  // sm1 to sm5
    std::span<const std::uint8_t> face;         // Image5
};

// Form1 as designed: the window's properties and its twenty-three controls in stored order.
forms::WindowDescription form1Design(const Form1Pictures& = {});

} // namespace trick_window
