#pragma once

// A window description as the runtime builds a window from it: the window's own
// properties, then one record per control in stored (stacking) order. A property
// that was not stored is empty here and takes its class default in the runtime.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace forms {

enum class ControlKind : std::uint8_t {
    Label = 0x01,
    TextBox = 0x02,
    CommandButton = 0x04,
    Timer = 0x0B,
    Form = 0x0D,
    Image = 0x18,
};

const char* kindName(ControlKind);

struct FontDescription {
    std::string name;
    std::uint32_t sizeTenThousandthsPt = 0; // points × 10000: 82500 is 8.25 pt
    std::uint16_t weight = 400;
    std::uint16_t charset = 0;
    std::uint8_t style = 0; // 0x02 italic, 0x04 underline, 0x08 strikethrough
    bool operator==(const FontDescription&) const = default;
};

// Left, top, width, height in twips.
struct Box {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    bool operator==(const Box&) const = default;
};

struct ClientBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const ClientBox&) const = default;
};

// Picture bytes (a placeable metafile, or an icon file for the window's icon). They are
// not copied: they point into the block the description was read from, or into storage
// the writer of a description keeps alive.
struct PictureData {
    std::span<const std::uint8_t> bytes;
    bool operator==(const PictureData& other) const { return std::ranges::equal(bytes, other.bytes); }
};

// Opcodes of the window's properties, as stored.
namespace FormOpcode {
inline constexpr std::uint8_t Caption = 0x01;
inline constexpr std::uint8_t ScaleMode = 0x19;
inline constexpr std::uint8_t BorderStyle = 0x22;
inline constexpr std::uint8_t Icon = 0x23;
inline constexpr std::uint8_t LinkTopic = 0x24;
inline constexpr std::uint8_t MaxButton = 0x26;
inline constexpr std::uint8_t ClientLeft = 0x35;
inline constexpr std::uint8_t Font = 0x40;
inline constexpr std::uint8_t WhatsThisButton = 0x42;
inline constexpr std::uint8_t StartUpPosition = 0x46;
}

struct FormProperties {
    std::optional<std::string> caption;
    std::optional<std::int16_t> scaleMode;
    std::optional<std::uint8_t> borderStyle;
    std::optional<PictureData> icon;
    std::optional<std::string> linkTopic;
    std::optional<bool> maxButton;
    std::optional<ClientBox> clientBox;
    std::optional<FontDescription> font;
    std::optional<bool> whatsThisButton;
    std::optional<std::uint8_t> startUpPosition;
    // The window's properties are stored in the order they were written, which is not
    // opcode order; a writer follows this list and a reader records what it met.
    std::vector<std::uint8_t> writtenOrder;
    bool operator==(const FormProperties&) const = default;
};

struct ControlRecord {
    std::string name;
    std::uint8_t id = 0;
    ControlKind kind = ControlKind::Image;

    std::optional<std::string> caption;     // CommandButton, Label
    std::optional<Box> box;                 // CommandButton, TextBox, Image, Label
    std::optional<std::int32_t> timerLeft;  // Timer
    std::optional<std::int32_t> timerTop;   // Timer
    std::optional<bool> visible;            // CommandButton, Image, Label
    std::optional<bool> enabled;            // Timer
    std::optional<std::int32_t> interval;   // Timer, milliseconds
    std::optional<bool> stretch;            // Image
    std::optional<std::int16_t> tabIndex;   // CommandButton, TextBox, Label
    std::optional<FontDescription> font;    // Label
    std::optional<PictureData> picture;     // Image
    bool operator==(const ControlRecord&) const = default;
};

struct WindowDescription {
    std::string formName;
    FormProperties form;
    std::vector<ControlRecord> controls; // stored order: topmost first within each layer
    bool operator==(const WindowDescription&) const = default;
};

} // namespace forms
