#pragma once

// Form1 as designed: the window's properties and one row per control, in stored order.
// Qt-free, so tools that write or seed descriptions can derive from the same table.

#include "formats/description.h"
#include "trick_window/form1_names.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace trick_window {

// Which of Form1's stored pictures a control shows.
enum class Form1Picture : std::uint8_t {
    None,
    Credits,
    Instructions,
    Card1, // Card1 + k - 1 for card k
    Swatch1 = Card1 + Form1CardCount, // Swatch1 + k - 1 for card k
    Face = Swatch1 + Form1CardCount,
};
constexpr Form1Picture cardPicture(int card) { return Form1Picture(int(Form1Picture::Card1) + card - 1); }
constexpr Form1Picture swatchPicture(int card) { return Form1Picture(int(Form1Picture::Swatch1) + card - 1); }

// The stored pictures that Form1's design refers to; an empty span means the picture is
// not stored.
struct Form1Pictures {
    std::span<const std::uint8_t> icon;
    std::span<const std::uint8_t> credits;      // Image4
    std::span<const std::uint8_t> instructions; // Image1
    std::span<const std::uint8_t> cards[5];     // big1 to big5
    std::span<const std::uint8_t> swatches[5];  // sm1 to sm5
    std::span<const std::uint8_t> face;         // Image5

    std::span<const std::uint8_t> operator[](Form1Picture) const;
};

struct Form1Font {
    const char* name;
    std::uint32_t sizeTenThousandthsPt;
    std::uint16_t weight;
};

// One control as designed. An empty value is not stored and takes its class default.
struct Form1Control {
    const char* name;
    std::uint8_t id;
    forms::ControlKind kind;
    const char* caption = nullptr;
    std::optional<forms::Box> box {};
    std::optional<bool> visible {};
    std::optional<bool> stretch {};
    std::optional<std::int16_t> tabIndex {};
    std::optional<Form1Font> font {};
    Form1Picture picture = Form1Picture::None;
    // Timers: they have no box, and are stored disabled with an interval and a place.
    std::optional<std::int32_t> interval {};
    std::int32_t timerLeft = 0;
    std::int32_t timerTop = 0;
};

namespace form1_boxes {
inline constexpr forms::Box ButtonRow1 { 120, 5520, 1935, 495 }; // Start and Next
inline constexpr forms::Box Card { 120, 120, 4560, 5280 };       // cards 2 to 5
inline constexpr forms::Box Swatch { 5040, 360, 840, 360 };
}

inline constexpr Form1Font Form1WindowFont { "Tahoma", 82500, 400 };
inline constexpr Form1Font Form1MessageFont { "Verdana", 157500, 700 };

// Card k's answer swatch, and cards 2 to 5: hidden at start, all in the same place.
constexpr Form1Control swatchControl(int card, std::uint8_t id)
{
    return { .name = SwatchNames[static_cast<std::size_t>(card - 1)], .id = id, .kind = forms::ControlKind::Image,
        .box = form1_boxes::Swatch, .visible = false, .stretch = true, .picture = swatchPicture(card) };
}
constexpr Form1Control cardControl(int card, std::uint8_t id)
{
    return { .name = CardNames[static_cast<std::size_t>(card - 1)], .id = id, .kind = forms::ControlKind::Image,
        .box = form1_boxes::Card, .visible = false, .picture = cardPicture(card) };
}

// Twenty-three controls in stored order, topmost first within each layer. The cards and
// their swatches go from card 5 down to card 1 (ids 8 to 17).
inline constexpr std::array<Form1Control, 23> Form1Controls { {
    { .name = "Timer2", .id = 22, .kind = forms::ControlKind::Timer, .interval = 5000, .timerLeft = 5760, .timerTop = 5520 },
    { .name = "Command4", .id = 20, .kind = forms::ControlKind::CommandButton, .caption = "IDEA BY",
        .box = forms::Box { 6360, 5520, 1935, 495 }, .tabIndex = 5 },
    { .name = "Timer1", .id = 18, .kind = forms::ControlKind::Timer, .interval = 500, .timerLeft = 7800, .timerTop = 2280 },
    { .name = "Text1", .id = 1, .kind = forms::ControlKind::TextBox, .box = forms::Box { 5520, 6120, 495, 375 }, .tabIndex = 3 },
    { .name = "Command3", .id = 2, .kind = forms::ControlKind::CommandButton, .caption = "OK",
        .box = forms::Box { 2160, 5520, 1935, 495 }, .visible = false, .tabIndex = 2 },
    { .name = "Command2", .id = 3, .kind = forms::ControlKind::CommandButton, .caption = "Next",
        .box = form1_boxes::ButtonRow1, .visible = false, .tabIndex = 1 },
    { .name = "Command1", .id = 4, .kind = forms::ControlKind::CommandButton, .caption = "Start",
        .box = form1_boxes::ButtonRow1, .tabIndex = 0 },
    { .name = "Image4", .id = 21, .kind = forms::ControlKind::Image, .box = forms::Box { 1680, 840, 5670, 4095 },
        .visible = false, .picture = Form1Picture::Credits },
    { .name = "Label1", .id = 19, .kind = forms::ControlKind::Label, .caption = "Can You Beleive ??",
        .box = forms::Box { 5040, 2040, 2655, 855 }, .visible = false, .tabIndex = 4, .font = Form1MessageFont },
    { .name = "Image3", .id = 5, .kind = forms::ControlKind::Image, .box = forms::Box { 6840, 360, 1455, 495 }, .stretch = true },
    { .name = "Image2", .id = 6, .kind = forms::ControlKind::Image, .box = forms::Box { 840, 7200, 4815, 5535 } },
    { .name = "Image1", .id = 7, .kind = forms::ControlKind::Image, .box = forms::Box { 120, 120, 8175, 5295 },
        .stretch = true, .picture = Form1Picture::Instructions },
    swatchControl(5, 8),
    cardControl(5, 9),
    swatchControl(4, 10),
    cardControl(4, 11),
    swatchControl(3, 12),
    cardControl(3, 13),
    swatchControl(2, 14),
    cardControl(2, 15),
    swatchControl(1, 16),
    // Card 1 stands in a smaller box, stretched, and is visible from the start beneath
    // the instructions.
    { .name = CardNames[0], .id = 17, .kind = forms::ControlKind::Image, .box = forms::Box { 120, 120, 4275, 5040 },
        .stretch = true, .picture = cardPicture(1) },
    { .name = "Image5", .id = 23, .kind = forms::ControlKind::Image, .box = forms::Box { 6120, 3240, 1470, 1470 },
        .picture = Form1Picture::Face },
} };

// Form1 as designed: the window's properties and the controls above as records.
forms::WindowDescription form1Design(const Form1Pictures& = {});

} // namespace trick_window
