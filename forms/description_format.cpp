/*
 * Turns a WindowDescription into a byte block and reads such a block back. The writer emits a
 * fixed 93-byte header, one record for the window, then one record per control with marker bytes
 * between them, and patches two lengths once their extent is known. Each record is a
 * length-prefixed head followed by opcode-tagged properties and a closing 0xFF; a per-class table
 * maps control opcodes to fields, while the window uses the FormOpcode list. The reader walks the
 * same layout, confines each record to a sub-reader of its stated length, and rejects unknown
 * opcodes, repeated properties, bad terminators and lengths that disagree, reporting the offset
 * where each fault was found.
 */
#include "description_format.h"

#include "byte_reader.h"
#include "byte_writer.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>
#include <string_view>

namespace forms {

namespace {

// Header: magic, a count of the bytes up to offset 53, the number of controls, three
// identifiers, reserved zeros, then the rest length at offset 89.
constexpr std::array<std::uint8_t, 2> Magic { 0xFF, 0xCC };
// The control-count byte plus the three 16-byte identifiers: 1 + 48 = 49. With 2 magic bytes and
// this 2-byte count, the reserved zeros start at offset 53.
constexpr std::uint16_t HeaderCount = 49;
constexpr std::size_t IdentifierBytes = 16;
constexpr std::size_t ReservedBytes = 36;
// The value stored here counts from this offset to the block's end, so it includes its own 4
// bytes; a 200-byte block stores 111.
constexpr std::size_t RestLengthOffset = 89;

constexpr std::uint8_t EndOfProperties = 0xFF;
// After the window record comes 0x01 once, then 0x03 between control records, then 0x02 and 0x04
// to close; with two controls the sequence is window, 01, control, 03, control, 02, 04.
constexpr std::uint8_t ControlsFollow = 0x01;
constexpr std::uint8_t LastControl = 0x02;
constexpr std::uint8_t AnotherControl = 0x03;
constexpr std::uint8_t EndOfWindow = 0x04;

constexpr std::array<std::uint8_t, 4> PictureTag { 0x6C, 0x74, 0x00, 0x00 };
constexpr std::uint32_t PictureHeadBytes = 8; // tag and payload length
constexpr std::uint8_t FontVersion = 1;
// The largest lengths the 16-bit string field and the 8-bit font-name field can hold; longer text
// is cut on write, not rejected.
constexpr std::size_t MaxStringLength = 0xFFFF;
constexpr std::size_t MaxFontNameLength = 0xFF;

// Written as a 32-bit group and two 16-bit groups, all little-endian, followed by eight bytes in
// stored order.
struct Guid {
    std::uint32_t group1;
    std::uint16_t group2;
    std::uint16_t group3;
    std::array<std::uint8_t, 8> rest;
};

// The reader skips these identifiers without comparing them.
constexpr Guid WindowIdentifier { 0x87A225AC, 0xFA22, 0x4C0E, { 0x94, 0x4A, 0x0B, 0x1F, 0x39, 0x01, 0xC7, 0x44 } };
constexpr Guid ProjectIdentifier { 0xA70C6F23, 0x8ED1, 0x4F3F, { 0xA5, 0x96, 0xC5, 0x23, 0x0B, 0x94, 0x7A, 0xBD } };
constexpr Guid FormClassIdentifier { 0x33AD4F3A, 0x6699, 0x11CF, { 0xB7, 0x0C, 0x00, 0xAA, 0x00, 0x60, 0xD3, 0x93 } };

// These asserts tie the header constants together, so changing one size without the others stops
// the build.
static_assert(2 + 2 + 1 + 3 * IdentifierBytes + ReservedBytes == RestLengthOffset);
static_assert(1 + 3 * IdentifierBytes == HeaderCount);

// The properties a control record can hold, whatever their opcode in a given class.
enum class Field { Caption, Box, TimerLeft, TimerTop, Visible, Enabled, Interval, Stretch, TabIndex, Font, Picture };

// Ties a class's opcode to the record field it fills and to the property name used in error
// messages.
struct PropertyEntry {
    std::uint8_t opcode;
    Field field;
    const char* name;
};

// Each class's opcodes, ascending: the order in which a control's properties are written.
constexpr PropertyEntry LabelProperties[] {
    { 0x01, Field::Caption, "Caption" },
    { 0x05, Field::Box, "Left" },
    { 0x0A, Field::Visible, "Visible" },
    { 0x12, Field::TabIndex, "TabIndex" },
    { 0x25, Field::Font, "Font" },
};
// A TextBox record can hold only its box and tab index; any other opcode in one is reported as
// unknown.
constexpr PropertyEntry TextBoxProperties[] {
    { 0x04, Field::Box, "Left" },
    { 0x12, Field::TabIndex, "TabIndex" },
};
constexpr PropertyEntry CommandButtonProperties[] {
    { 0x01, Field::Caption, "Caption" },
    { 0x04, Field::Box, "Left" },
    { 0x09, Field::Visible, "Visible" },
    { 0x11, Field::TabIndex, "TabIndex" },
};
// A timer's position is two 32-bit values under separate opcodes rather than a 16-bit Box.
constexpr PropertyEntry TimerProperties[] {
    { 0x02, Field::Enabled, "Enabled" },
    { 0x03, Field::Interval, "Interval" },
    { 0x07, Field::TimerLeft, "Left" },
    { 0x08, Field::TimerTop, "Top" },
};
constexpr PropertyEntry ImageProperties[] {
    { 0x02, Field::Picture, "Picture" },
    { 0x03, Field::Box, "Left" },
    { 0x08, Field::Visible, "Visible" },
    { 0x0A, Field::Stretch, "Stretch" },
};

// Checked at compile time, so a table edited out of order fails to build instead of silently
// changing the write order.
constexpr bool ascending(std::span<const PropertyEntry> table)
{
    return std::ranges::is_sorted(table, std::ranges::less {}, &PropertyEntry::opcode);
}
static_assert(ascending(LabelProperties) && ascending(TextBoxProperties) && ascending(CommandButtonProperties)
    && ascending(TimerProperties) && ascending(ImageProperties));

// The window's opcodes, ascending; a window that lists none of its own order is written so.
constexpr std::array<std::uint8_t, 10> FormOpcodes { FormOpcode::Caption, FormOpcode::ScaleMode,
    FormOpcode::BorderStyle, FormOpcode::Icon, FormOpcode::LinkTopic, FormOpcode::MaxButton, FormOpcode::ClientLeft,
    FormOpcode::Font, FormOpcode::WhatsThisButton, FormOpcode::StartUpPosition };

// Takes a raw byte so the reader can vet a kind before casting it; Form and any value outside the
// enumerators give false, because a window kind is not allowed in a control record.
bool isControlKind(std::uint8_t kind)
{
    switch (static_cast<ControlKind>(kind)) {
    case ControlKind::Label:
    case ControlKind::TextBox:
    case ControlKind::CommandButton:
    case ControlKind::Timer:
    case ControlKind::Image:
        return true;
    case ControlKind::Form:
        return false;
    }
    return false;
}

// Form has no table because its properties go through FormOpcode; for it the empty span means
// nothing is written and every opcode would be unknown.
std::span<const PropertyEntry> propertiesOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label: return LabelProperties;
    case ControlKind::TextBox: return TextBoxProperties;
    case ControlKind::CommandButton: return CommandButtonProperties;
    case ControlKind::Timer: return TimerProperties;
    case ControlKind::Image: return ImageProperties;
    case ControlKind::Form: return {};
    }
    return {};
}

// Builds an upper-case literal with a fixed number of digits, most significant first: hex(0x0D)
// gives "0x0D" and hex(0xABC, 4) gives "0x0ABC". Digits above `digits` are dropped.
std::string hex(std::uint32_t value, int digits = 2)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int i = digits - 1; i >= 0; --i)
        text += Digits[(value >> (4 * i)) & 0xF];
    return text;
}

// Counts bytes, not characters, so a multi-byte character can be split at the limit.
std::string_view cut(std::string_view text, std::size_t limit) { return text.substr(0, std::min(text.size(), limit)); }

// Writing.

void writeGuid(ByteWriter& w, const Guid& guid)
{
    w.u32le(guid.group1);
    w.u16le(guid.group2);
    w.u16le(guid.group3);
    w.bytes(guid.rest);
}

// A 16-bit length, the bytes, then a 0 byte that the length does not count; a 2-character caption
// takes 5 bytes.
void writeString(ByteWriter& w, std::string_view text)
{
    text = cut(text, MaxStringLength);
    w.u16le(static_cast<std::uint16_t>(text.size()));
    w.text(text);
    w.u8(0);
}

// Only 0xFF and 0x00 are written, the two values readBoolean accepts.
void writeBoolean(ByteWriter& w, bool value) { w.u8(value ? 0xFF : 0x00); }

void writeBox(ByteWriter& w, const Box& box)
{
    w.i16le(box.left);
    w.i16le(box.top);
    w.i16le(box.width);
    w.i16le(box.height);
}

void writeClientBox(ByteWriter& w, const ClientBox& box)
{
    w.i32le(box.left);
    w.i32le(box.top);
    w.i32le(box.width);
    w.i32le(box.height);
}

// Ten fixed bytes and a one-byte name length precede the name, which, unlike writeString, has no
// trailing 0 byte.
void writeFont(ByteWriter& w, const FontDescription& font)
{
    auto name = cut(font.name, MaxFontNameLength);
    w.u8(FontVersion);
    w.u16le(font.charset);
    w.u8(font.style);
    w.u16le(font.weight);
    w.u32le(font.sizeTenThousandthsPt);
    w.u8(static_cast<std::uint8_t>(name.size()));
    w.text(name);
}

// The outer length also counts the 4-byte tag and the 4-byte inner length: a 100-byte payload is
// stored as 108, the tag, 100, then the bytes.
void writePicture(ByteWriter& w, const PictureData& picture)
{
    auto payloadLength = static_cast<std::uint32_t>(picture.bytes.size());
    w.u32le(payloadLength + PictureHeadBytes);
    w.bytes(PictureTag);
    w.u32le(payloadLength);
    w.bytes(picture.bytes);
}

// Writes the record's head, lets `writeProperties` add the properties, and fills in the
// record length once the closing 0xFF is down.
template<typename WriteProperties>
void writeRecord(ByteWriter& w, std::uint8_t id, std::string_view name, ControlKind kind, WriteProperties writeProperties)
{
    // start is the offset of the length field itself, so the patched length includes those 4
    // bytes; openRecord subtracts them again.
    std::size_t start = w.size();
    // Placeholder until the record's full size is known.
    w.u32le(0);
    w.u8(id);
    // readRecordHead rejects names longer than MaxNameLength, so cutting here keeps written
    // records readable.
    name = cut(name, MaxNameLength);
    w.u16le(static_cast<std::uint16_t>(name.size()));
    w.text(name);
    w.u8(0);
    w.u8(static_cast<std::uint8_t>(kind));
    writeProperties();
    w.u8(EndOfProperties);
    w.patchU32le(start, static_cast<std::uint32_t>(w.size() - start));
}

// An opcode whose optional is empty is skipped, so a window with nothing set gets a record holding
// only its head and the 0xFF.
bool isStored(const FormProperties& f, std::uint8_t opcode)
{
    switch (opcode) {
    case FormOpcode::Caption: return f.caption.has_value();
    case FormOpcode::ScaleMode: return f.scaleMode.has_value();
    case FormOpcode::BorderStyle: return f.borderStyle.has_value();
    case FormOpcode::Icon: return f.icon.has_value();
    case FormOpcode::LinkTopic: return f.linkTopic.has_value();
    case FormOpcode::MaxButton: return f.maxButton.has_value();
    case FormOpcode::ClientLeft: return f.clientBox.has_value();
    case FormOpcode::Font: return f.font.has_value();
    case FormOpcode::WhatsThisButton: return f.whatsThisButton.has_value();
    case FormOpcode::StartUpPosition: return f.startUpPosition.has_value();
    }
    return false;
}

// Only called after isStored returned true, since each case dereferences its optional.
void writeFormProperty(ByteWriter& w, const FormProperties& f, std::uint8_t opcode)
{
    w.u8(opcode);
    switch (opcode) {
    case FormOpcode::Caption: writeString(w, *f.caption); break;
    case FormOpcode::ScaleMode: w.i16le(*f.scaleMode); break;
    case FormOpcode::BorderStyle: w.u8(*f.borderStyle); break;
    case FormOpcode::Icon: writePicture(w, *f.icon); break;
    case FormOpcode::LinkTopic: writeString(w, *f.linkTopic); break;
    case FormOpcode::MaxButton: writeBoolean(w, *f.maxButton); break;
    case FormOpcode::ClientLeft: writeClientBox(w, *f.clientBox); break;
    case FormOpcode::Font: writeFont(w, *f.font); break;
    case FormOpcode::WhatsThisButton: writeBoolean(w, *f.whatsThisButton); break;
    case FormOpcode::StartUpPosition: w.u8(*f.startUpPosition); break;
    }
}

// writtenOrder comes first, so a window read from a block is written back in its stored order; the
// FormOpcodes pass then adds anything set but not listed. The bitset keeps an opcode listed twice,
// or met in both passes, from being written twice. Example: writtenOrder {Font, Caption} with
// Caption, Font and ScaleMode set writes Font, Caption, then ScaleMode.
void writeFormProperties(ByteWriter& w, const FormProperties& f)
{
    std::bitset<256> written;
    auto writeOnce = [&](std::uint8_t opcode) {
        if (written[opcode] || !isStored(f, opcode))
            return;
        written[opcode] = true;
        writeFormProperty(w, f, opcode);
    };
    for (auto opcode : f.writtenOrder)
        writeOnce(opcode);
    for (auto opcode : FormOpcodes)
        writeOnce(opcode);
}

// The reader uses this as its duplicate test too: a field already filled means its opcode came
// twice.
bool isStored(const ControlRecord& r, Field field)
{
    switch (field) {
    case Field::Caption: return r.caption.has_value();
    case Field::Box: return r.box.has_value();
    case Field::TimerLeft: return r.timerLeft.has_value();
    case Field::TimerTop: return r.timerTop.has_value();
    case Field::Visible: return r.visible.has_value();
    case Field::Enabled: return r.enabled.has_value();
    case Field::Interval: return r.interval.has_value();
    case Field::Stretch: return r.stretch.has_value();
    case Field::TabIndex: return r.tabIndex.has_value();
    case Field::Font: return r.font.has_value();
    case Field::Picture: return r.picture.has_value();
    }
    return false;
}

void writeControlProperty(ByteWriter& w, const ControlRecord& r, const PropertyEntry& entry)
{
    w.u8(entry.opcode);
    switch (entry.field) {
    case Field::Caption: writeString(w, *r.caption); break;
    case Field::Box: writeBox(w, *r.box); break;
    case Field::TimerLeft: w.i32le(*r.timerLeft); break;
    case Field::TimerTop: w.i32le(*r.timerTop); break;
    case Field::Visible: writeBoolean(w, *r.visible); break;
    case Field::Enabled: writeBoolean(w, *r.enabled); break;
    case Field::Interval: w.i32le(*r.interval); break;
    case Field::Stretch: writeBoolean(w, *r.stretch); break;
    case Field::TabIndex: w.i16le(*r.tabIndex); break;
    case Field::Font: writeFont(w, *r.font); break;
    case Field::Picture: writePicture(w, *r.picture); break;
    }
}

// Reading. Every value read inside a record goes through the record's own reader, so a
// value that runs past the record length fails there rather than reading the next record.

ErrorOr<std::string> readString(ByteReader& r, const char* property)
{
    std::size_t at = r.offset();
    auto length = TRY(r.u16le("string length"));
    // Length plus terminator must fit in what remains of the record; checking before any bytes are
    // taken lets the error name the property and point at the length field.
    if (!r.has(std::size_t { length } + 1))
        return Error { std::string("string of ") + property + " runs past its record", at };
    auto characters = TRY(r.bytes(length));
    std::size_t terminatorAt = r.offset();
    if (TRY(r.u8()) != 0)
        return Error { std::string("string of ") + property + " does not end in a 0 byte", terminatorAt };
    return std::string(characters.begin(), characters.end());
}

ErrorOr<bool> readBoolean(ByteReader& r, const char* property)
{
    std::size_t at = r.offset();
    auto value = TRY(r.u8("Boolean"));
    if (value != 0xFF && value != 0x00)
        return Error { std::string("Boolean ") + property + " is " + hex(value) + ", expected 0xFF or 0x00", at };
    return value == 0xFF;
}

// Four signed 16-bit values in left, top, width, height order, matching writeBox; readClientBox
// uses the same order at 32 bits.
ErrorOr<Box> readBox(ByteReader& r)
{
    Box box;
    box.left = TRY(r.i16le("box"));
    box.top = TRY(r.i16le("box"));
    box.width = TRY(r.i16le("box"));
    box.height = TRY(r.i16le("box"));
    return box;
}

ErrorOr<ClientBox> readClientBox(ByteReader& r)
{
    ClientBox box;
    box.left = TRY(r.i32le("client box"));
    box.top = TRY(r.i32le("client box"));
    box.width = TRY(r.i32le("client box"));
    box.height = TRY(r.i32le("client box"));
    return box;
}

ErrorOr<FontDescription> readFont(ByteReader& r)
{
    std::size_t at = r.offset();
    auto version = TRY(r.u8("font version"));
    // Only version 1 is understood; anything else stops the read at the version byte.
    if (version != FontVersion)
        return Error { "font version " + std::to_string(version) + ", expected 1", at };
    FontDescription font;
    font.charset = TRY(r.u16le("font character set"));
    font.style = TRY(r.u8("font style"));
    font.weight = TRY(r.u16le("font weight"));
    font.sizeTenThousandthsPt = TRY(r.u32le("font size"));
    auto nameLength = TRY(r.u8("font name length"));
    auto name = TRY(r.bytes(nameLength, "font name"));
    font.name.assign(name.begin(), name.end());
    return font;
}

ErrorOr<PictureData> readPicture(ByteReader& r, const char* property)
{
    std::size_t at = r.offset();
    auto blockLength = TRY(r.u32le("picture block length"));
    // The whole block must fit in the record before its tag is read.
    if (!r.has(blockLength))
        return Error { std::string("picture of ") + property + " runs past its record", at };
    std::size_t tagAt = r.offset();
    auto tag = TRY(r.bytes(PictureTag.size(), "picture tag"));
    if (!std::ranges::equal(tag, PictureTag))
        return Error { std::string("picture tag of ") + property + " is not 6C 74 00 00", tagAt };
    auto payloadLength = TRY(r.u32le("picture payload length"));
    // The sum is taken in 64 bits so a payload length near the 32-bit limit cannot wrap around to
    // equal the block length; a block length of 108 needs a payload length of 100.
    if (std::uint64_t { payloadLength } + PictureHeadBytes != blockLength)
        return Error { "picture block length " + std::to_string(blockLength) + " is not payload length "
                + std::to_string(payloadLength) + " + 8",
            at };
    auto payload = TRY(r.bytes(payloadLength, "picture payload"));
    return PictureData { payload };
}

// The caller has already checked that the opcode is one of FormOpcodes.
ErrorOr<void> readFormProperty(ByteReader& r, FormProperties& f, std::uint8_t opcode)
{
    switch (opcode) {
    case FormOpcode::Caption: f.caption = TRY(readString(r, "Caption")); break;
    case FormOpcode::ScaleMode: f.scaleMode = TRY(r.i16le("ScaleMode")); break;
    case FormOpcode::BorderStyle: f.borderStyle = TRY(r.u8("BorderStyle")); break;
    case FormOpcode::Icon: f.icon = TRY(readPicture(r, "Icon")); break;
    case FormOpcode::LinkTopic: f.linkTopic = TRY(readString(r, "LinkTopic")); break;
    case FormOpcode::MaxButton: f.maxButton = TRY(readBoolean(r, "MaxButton")); break;
    case FormOpcode::ClientLeft: f.clientBox = TRY(readClientBox(r)); break;
    case FormOpcode::Font: f.font = TRY(readFont(r)); break;
    case FormOpcode::WhatsThisButton: f.whatsThisButton = TRY(readBoolean(r, "WhatsThisButton")); break;
    case FormOpcode::StartUpPosition: f.startUpPosition = TRY(r.u8("StartUpPosition")); break;
    }
    return {};
}

ErrorOr<void> readControlProperty(ByteReader& r, ControlRecord& c, const PropertyEntry& entry)
{
    switch (entry.field) {
    case Field::Caption: c.caption = TRY(readString(r, entry.name)); break;
    case Field::Box: c.box = TRY(readBox(r)); break;
    case Field::TimerLeft: c.timerLeft = TRY(r.i32le(entry.name)); break;
    case Field::TimerTop: c.timerTop = TRY(r.i32le(entry.name)); break;
    case Field::Visible: c.visible = TRY(readBoolean(r, entry.name)); break;
    case Field::Enabled: c.enabled = TRY(readBoolean(r, entry.name)); break;
    case Field::Interval: c.interval = TRY(r.i32le(entry.name)); break;
    case Field::Stretch: c.stretch = TRY(readBoolean(r, entry.name)); break;
    case Field::TabIndex: c.tabIndex = TRY(r.i16le(entry.name)); break;
    case Field::Font: c.font = TRY(readFont(r)); break;
    case Field::Picture: c.picture = TRY(readPicture(r, entry.name)); break;
    }
    return {};
}

struct RecordHead {
    std::uint8_t id = 0;
    std::string name;
    // Kept so a bad kind can be reported at its own byte after the whole head is read.
    std::size_t kindAt = 0;
    std::uint8_t kind = 0;
};

// A reader over one record, from its id to its closing 0xFF, and the record's length.
struct OpenRecord {
    ByteReader reader;
    // The stated length, including its own 4 bytes, kept for error messages.
    std::uint32_t length;
};

ErrorOr<OpenRecord> openRecord(ByteReader& r)
{
    std::size_t at = r.offset();
    auto length = TRY(r.u32le("record length"));
    // A length under 4 cannot cover its own field, and this check also keeps length - 4 from
    // wrapping below zero.
    if (length < 4)
        return Error { "record length " + std::to_string(length) + " is shorter than its own 4 bytes", at };
    if (!r.has(length - 4))
        return Error { "record length " + std::to_string(length) + " runs past the end of the block", at };
    // Everything in the record is then read from this sub-reader, which ends at the record's last
    // byte.
    return OpenRecord { TRY(r.sub(length - 4)), length };
}

ErrorOr<RecordHead> readRecordHead(ByteReader& r)
{
    RecordHead head;
    head.id = TRY(r.u8("record id"));
    std::size_t nameAt = r.offset();
    auto nameLength = TRY(r.u16le("name length"));
    // The same limit the writer cuts names to.
    if (nameLength > MaxNameLength)
        return Error { "name length " + std::to_string(nameLength) + " is over the limit of "
                + std::to_string(MaxNameLength),
            nameAt };
    auto name = TRY(r.bytes(nameLength, "name"));
    head.name.assign(name.begin(), name.end());
    std::size_t terminatorAt = r.offset();
    if (TRY(r.u8("name terminator")) != 0)
        return Error { "name " + head.name + " does not end in a 0 byte", terminatorAt };
    head.kindAt = r.offset();
    head.kind = TRY(r.u8("kind"));
    return head;
}

// Runs `readProperty(opcode, opcodeAt)` for each property up to the 0xFF, which must be the
// record's last byte.
template<typename ReadProperty>
ErrorOr<void> readProperties(OpenRecord& record, const std::string& name, ReadProperty readProperty)
{
    auto& r = record.reader;
    for (;;) {
        // Running out before the 0xFF means the stated record length is too short.
        if (r.atEnd())
            return Error { "record length " + std::to_string(record.length) + " of " + name
                    + " ends before its 0xFF",
                r.offset() };
        std::size_t opcodeAt = r.offset();
        auto opcode = TRY(r.u8("opcode"));
        if (opcode == EndOfProperties)
            break;
        TRY(readProperty(opcode, opcodeAt));
    }
    // Bytes left after the 0xFF mean the stated record length is too long.
    if (!r.atEnd())
        return Error { "record length " + std::to_string(record.length) + " of " + name + " goes past its 0xFF",
            r.offset() };
    return {};
}

ErrorOr<void> readWindowRecord(ByteReader& r, WindowDescription& d)
{
    auto record = TRY(openRecord(r));
    std::size_t idAt = record.reader.offset();
    auto head = TRY(readRecordHead(record.reader));
    // Id 0 and the Form kind mark the window record; its name becomes formName.
    if (head.id != 0)
        return Error { "window record id " + std::to_string(head.id) + ", expected 0", idAt };
    if (head.kind != static_cast<std::uint8_t>(ControlKind::Form))
        return Error { "window record kind " + hex(head.kind) + ", expected 0x0D (Form)", head.kindAt };
    d.formName = head.name;

    auto& f = d.form;
    return readProperties(record, head.name, [&](std::uint8_t opcode, std::size_t opcodeAt) -> ErrorOr<void> {
        if (std::ranges::find(FormOpcodes, opcode) == FormOpcodes.end())
            return Error { "unknown Form opcode " + hex(opcode), opcodeAt };
        // writtenOrder serves as the duplicate check and also records the stored order for
        // writeFormProperties to reproduce.
        if (std::ranges::find(f.writtenOrder, opcode) != f.writtenOrder.end())
            return Error { "Form property " + hex(opcode) + " stored twice", opcodeAt };
        f.writtenOrder.push_back(opcode);
        return readFormProperty(record.reader, f, opcode);
    });
}

ErrorOr<ControlRecord> readControlRecord(ByteReader& r, std::size_t controlCount)
{
    auto record = TRY(openRecord(r));
    std::size_t idAt = record.reader.offset();
    auto head = TRY(readRecordHead(record.reader));
    // Id 0 belongs to the window, so control ids run from 1; with 3 controls, ids 1 to 3 are
    // accepted.
    if (head.id < 1 || head.id > controlCount)
        return Error { "control id " + std::to_string(head.id) + " of " + head.name + " is out of range 1 to "
                + std::to_string(controlCount),
            idAt };
    if (!isControlKind(head.kind))
        return Error { "unknown kind " + hex(head.kind) + " of control " + head.name, head.kindAt };

    ControlRecord c;
    c.name = head.name;
    c.id = head.id;
    c.kind = static_cast<ControlKind>(head.kind);
    // The table is chosen by kind, so one opcode can mean different fields in different classes:
    // 0x04 is Left in a TextBox but unknown in a Label.
    auto table = propertiesOf(c.kind);
    TRY(readProperties(record, head.name, [&](std::uint8_t opcode, std::size_t opcodeAt) -> ErrorOr<void> {
        auto entry = std::ranges::find(table, opcode, &PropertyEntry::opcode);
        if (entry == table.end())
            return Error { std::string("unknown ") + kindName(c.kind) + " opcode " + hex(opcode), opcodeAt };
        // The field being filled already means this opcode appeared earlier in the same record.
        if (isStored(c, entry->field))
            return Error { std::string(kindName(c.kind)) + " property " + hex(opcode) + " stored twice", opcodeAt };
        return readControlProperty(record.reader, c, *entry);
    }));
    return c;
}

} // namespace

std::vector<std::uint8_t> writeWindowDescription(const WindowDescription& d)
{
    // Controls past MaxControls are dropped, which keeps the one-byte count in step with the
    // records written.
    auto controls = std::span(d.controls).first(std::min(d.controls.size(), MaxControls));

    ByteWriter w;
    w.bytes(Magic);
    w.u16le(HeaderCount);
    w.u8(static_cast<std::uint8_t>(controls.size()));
    writeGuid(w, WindowIdentifier);
    writeGuid(w, ProjectIdentifier);
    writeGuid(w, FormClassIdentifier);
    w.zeros(ReservedBytes);
    w.u32le(0); // rest length, known at the end

    writeRecord(w, 0, d.formName, ControlKind::Form, [&] { writeFormProperties(w, d.form); });
    w.u8(ControlsFollow);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& c = controls[i];
        // 0x03 goes only between records; the last one is followed by 0x02.
        if (i > 0)
            w.u8(AnotherControl);
        // Each control keeps its stored id rather than being renumbered, and its properties go out
        // in table order, skipping empty fields.
        writeRecord(w, c.id, c.name, c.kind, [&] {
            for (const auto& entry : propertiesOf(c.kind)) {
                if (isStored(c, entry.field))
                    writeControlProperty(w, c, entry);
            }
        });
    }
    w.u8(LastControl);
    w.u8(EndOfWindow);
    // Patched last, since it covers everything from offset 89 on, this field included.
    w.patchU32le(RestLengthOffset, static_cast<std::uint32_t>(w.size() - RestLengthOffset));
    return w.release();
}

ErrorOr<WindowDescription> readWindowDescription(std::span<const std::uint8_t> block)
{
    ByteReader r(block);
    auto magic = TRY(r.bytes(Magic.size(), "magic"));
    if (!std::ranges::equal(magic, Magic))
        return Error { "magic is not FF CC", 0 };
    std::size_t countAt = r.offset();
    auto count = TRY(r.u16le("header count"));
    if (count != HeaderCount)
        return Error { "header count " + std::to_string(count) + ", expected 49", countAt };
    std::size_t controlCount = TRY(r.u8("number of controls"));
    // The identifiers and reserved bytes are skipped without checking their contents.
    TRY(r.skip(3 * IdentifierBytes + ReservedBytes, "end of header"));
    auto restLength = TRY(r.u32le("rest length"));
    // Compared with the block actually given, so a truncated or padded block fails here before any
    // record is read.
    if (restLength != block.size() - RestLengthOffset)
        return Error { "rest length " + std::to_string(restLength) + ", expected "
                + std::to_string(block.size() - RestLengthOffset) + " (block length - 89)",
            RestLengthOffset };

    WindowDescription d;
    TRY(readWindowRecord(r, d));
    std::size_t codeAt = r.offset();
    auto code = TRY(r.u8("0x01 after the window's record"));
    if (code != ControlsFollow)
        return Error { "expected 0x01 after the window's record, found " + hex(code), codeAt };

    // With no controls, the 0x01 must be followed straight by 0x02, and the loop below does not
    // run.
    if (controlCount == 0) {
        codeAt = r.offset();
        code = TRY(r.u8("0x02 after the window's 0x01"));
        if (code != LastControl)
            return Error { "expected 0x02 with no controls, found " + hex(code), codeAt };
    }
    // Each record must be followed by 0x03 or 0x02. An early 0x02 leaves the list short and fails
    // the size check below, and a 0x03 once the count is reached fails at once; with a count of 2,
    // record, 03, record, 02 passes.
    while (d.controls.size() < controlCount) {
        d.controls.push_back(TRY(readControlRecord(r, controlCount)));
        codeAt = r.offset();
        code = TRY(r.u8("0x03 or 0x02 after a control record"));
        if (code == LastControl)
            break;
        if (code != AnotherControl)
            return Error { "expected 0x03 or 0x02 after the record of " + d.controls.back().name + ", found "
                    + hex(code),
                codeAt };
        if (d.controls.size() == controlCount)
            return Error { "more control records than the header's " + std::to_string(controlCount), codeAt };
    }
    if (d.controls.size() != controlCount)
        return Error { std::to_string(d.controls.size()) + " control records, header says "
                + std::to_string(controlCount),
            codeAt };

    std::size_t endAt = r.offset();
    auto end = TRY(r.u8("0x04 after 0x02"));
    if (end != EndOfWindow)
        return Error { "expected 0x04 after 0x02, found " + hex(end), endAt };
    // The 0x04 must be the block's last byte.
    if (!r.atEnd())
        return Error { "data after the closing 0x04", r.offset() };
    return d;
}

} // namespace forms
