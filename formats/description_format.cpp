/*
 * Turns a WindowDescription into a byte block and back. The block is a fixed 93-byte header
 * (magic, header count, number of controls, three identifiers, reserved zeros, rest length), then
 * the window's record, then 0x01, the control records separated by 0x03, and finally 0x02 0x04.
 * Each record is a length-prefixed head (id, name, kind) followed by opcode-tagged properties up
 * to a closing 0xFF. Per-class tables built by `property` from an encoding and a member pointer
 * drive both reading and writing. Reading stops at the first mismatch with an Error carrying its
 * byte offset; writing cuts over-long names, strings and control lists to fit their length fields.
 */
#include "description_format.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace forms {

namespace {

// Header: magic, a count of the bytes up to offset 53, the number of controls, three
// identifiers, reserved zeros, then the rest length at offset 89.
constexpr std::array<std::uint8_t, 2> Magic { 0xFF, 0xCC };
// Counted from offset 4, just after itself: the control-count byte plus three 16-byte identifiers,
// 1 + 48 = 49, so 4 + 49 = 53, where the reserved zeros start.
constexpr std::uint16_t HeaderCount = 49;
constexpr std::size_t IdentifierBytes = 16;
constexpr std::size_t ReservedBytes = 36;
// The rest length counts from this offset and includes its own 4 bytes: a 500-byte block stores
// 411 here.
constexpr std::size_t RestLengthOffset = 89;

// Tested before any table lookup, so no property can use opcode 0xFF.
constexpr std::uint8_t EndOfProperties = 0xFF;
// Two controls give 01, record, 03, record, 02, 04; a window with none gives 01, 02, 04.
constexpr std::uint8_t ControlsFollow = 0x01;
constexpr std::uint8_t LastControl = 0x02;
constexpr std::uint8_t AnotherControl = 0x03;
constexpr std::uint8_t EndOfWindow = 0x04;

constexpr std::array<std::uint8_t, 4> PictureTag { 0x6C, 0x74, 0x00, 0x00 };
// A picture's stored block length is its payload length plus these 8 bytes.
constexpr std::uint32_t PictureHeadBytes = 8; // tag and payload length
constexpr std::uint8_t FontVersion = 1;
// Each limit is the largest value of the length field in front of the text: 16 bits for strings
// and names, 8 bits for font names.
constexpr std::size_t MaxStringLength = 0xFFFF;
constexpr std::size_t MaxFontNameLength = 0xFF;

// Written as a little-endian 32-bit group, two little-endian 16-bit groups, then the last 8 bytes
// as they stand: 16 bytes, matching IdentifierBytes.
struct Guid {
    std::uint32_t group1;
    std::uint16_t group2;
    std::uint16_t group3;
    std::array<std::uint8_t, 8> rest;
};

// Written into every header; the reader skips all three without comparing them.
constexpr Guid WindowIdentifier { 0x87A225AC, 0xFA22, 0x4C0E, { 0x94, 0x4A, 0x0B, 0x1F, 0x39, 0x01, 0xC7, 0x44 } };
constexpr Guid ProjectIdentifier { 0xA70C6F23, 0x8ED1, 0x4F3F, { 0xA5, 0x96, 0xC5, 0x23, 0x0B, 0x94, 0x7A, 0xBD } };
constexpr Guid FormClassIdentifier { 0x33AD4F3A, 0x6699, 0x11CF, { 0xB7, 0x0C, 0x00, 0xAA, 0x00, 0x60, 0xD3, 0x93 } };

// Keep the header constants consistent: 2 + 2 + 1 + 48 + 36 = 89.
static_assert(2 + 2 + 1 + 3 * IdentifierBytes + ReservedBytes == RestLengthOffset);
static_assert(1 + 3 * IdentifierBytes == HeaderCount);

// Emits only the lowest `digits` hex digits, so hex(0x1F) is "0x1F" while hex(0x123) is "0x23";
// callers pass byte values.
std::string hex(std::uint32_t value, int digits = 2)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int i = digits - 1; i >= 0; --i)
        text += Digits[(value >> (4 * i)) & 0xF];
    return text;
}

// Returns the first `limit` characters; shorter text comes back whole.
std::string_view cut(std::string_view text, std::size_t limit) { return text.substr(0, std::min(text.size(), limit)); }

// Writing.

void writeGuid(ByteWriter& w, const Guid& guid)
{
    w.u32le(guid.group1);
    w.u16le(guid.group2);
    w.u16le(guid.group3);
    w.bytes(guid.rest);
}

// Stores a 16-bit length that excludes the trailing 0 byte: "OK" becomes 02 00 4F 4B 00.
void writeString(ByteWriter& w, std::string_view text)
{
    // Cutting first keeps the length from wrapping in the 16-bit cast below.
    text = cut(text, MaxStringLength);
    w.u16le(static_cast<std::uint16_t>(text.size()));
    w.text(text);
    w.u8(0);
}

// Any true value is stored as 0xFF, the only true byte readBoolean accepts.
void writeBoolean(ByteWriter& w, bool value) { w.u8(value ? 0xFF : 0x00); }

// Field order must match readFont; unlike writeString, the name has no 0 terminator.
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

void writePicture(ByteWriter& w, const PictureData& picture)
{
    // A 100-byte metafile is stored as 108, the tag, 100, then the 100 bytes.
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
    // The record length starts as 0 and is patched once the record's size is known; it includes
    // its own 4 bytes, which openRecord subtracts again.
    std::size_t start = w.size();
    w.u32le(0);
    w.u8(id);
    // Cut to MaxNameLength here so the reader's name-length check always passes on written output.
    name = cut(name, MaxNameLength);
    w.u16le(static_cast<std::uint16_t>(name.size()));
    w.text(name);
    w.u8(0);
    // The kind byte follows the name's terminator, where readRecordHead reads it and records its
    // offset.
    w.u8(static_cast<std::uint8_t>(kind));
    writeProperties();
    w.u8(EndOfProperties);
    w.patchU32le(start, static_cast<std::uint32_t>(w.size() - start));
}

// Reading. Every value read inside a record goes through the record's own reader, so a
// value that runs past the record length fails there rather than reading the next record.

ErrorOr<std::string> readString(ByteReader& r, const char* property)
{
    // The length is widened to size_t before adding 1, so a length of 65535 needs 65536 bytes
    // instead of wrapping to 0; the check reports the overrun at the length's own offset.
    std::size_t at = r.offset();
    auto length = TRY(r.u16le("string length"));
    if (!r.has(std::size_t { length } + 1))
        return Error { std::string("string of ") + property + " runs past its record", at };
    auto characters = TRY(r.bytes(length));
    std::size_t terminatorAt = r.offset();
    // Only the final byte must be 0; zero bytes inside the characters are copied into the string
    // unchanged.
    if (TRY(r.u8()) != 0)
        return Error { std::string("string of ") + property + " does not end in a 0 byte", terminatorAt };
    return std::string(characters.begin(), characters.end());
}

// Strictly 0xFF or 0x00; a byte such as 0x01 is an error, not true.
ErrorOr<bool> readBoolean(ByteReader& r, const char* property)
{
    std::size_t at = r.offset();
    auto value = TRY(r.u8("Boolean"));
    if (value != 0xFF && value != 0x00)
        return Error { std::string("Boolean ") + property + " is " + hex(value) + ", expected 0xFF or 0x00", at };
    return value == 0xFF;
}

// Only version 1 is read; the name length is one byte, so a name is at most 255 characters and has
// no terminator.
ErrorOr<FontDescription> readFont(ByteReader& r)
{
    std::size_t at = r.offset();
    auto version = TRY(r.u8("font version"));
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

// The block must fit in what remains of the record before the tag is read, and its length must
// equal the payload length plus 8.
ErrorOr<PictureData> readPicture(ByteReader& r, const char* property)
{
    std::size_t at = r.offset();
    auto blockLength = TRY(r.u32le("picture block length"));
    if (!r.has(blockLength))
        return Error { std::string("picture of ") + property + " runs past its record", at };
    std::size_t tagAt = r.offset();
    auto tag = TRY(r.bytes(PictureTag.size(), "picture tag"));
    if (!std::ranges::equal(tag, PictureTag))
        return Error { std::string("picture tag of ") + property + " is not 6C 74 00 00", tagAt };
    auto payloadLength = TRY(r.u32le("picture payload length"));
    // Summed in 64 bits, so a payload length of 0xFFFFFFF8 cannot wrap to 0 and match a block
    // length of 0.
    if (std::uint64_t { payloadLength } + PictureHeadBytes != blockLength)
        return Error { "picture block length " + std::to_string(blockLength) + " is not payload length "
                + std::to_string(payloadLength) + " + 8",
            at };
    auto payload = TRY(r.bytes(payloadLength, "picture payload"));
    // The span refers into the block given to readWindowDescription, which must stay alive while
    // the description is used.
    return PictureData { payload };
}

// Encodings: how one kind of value is read and written. A property carries no length, so
// its encoding is all a reader has to find where the next property starts.
struct StringEncoding {
    static void write(ByteWriter& w, const std::string& value) { writeString(w, value); }
    static ErrorOr<std::string> read(ByteReader& r, const char* property) { return readString(r, property); }
};
struct BooleanEncoding {
    static void write(ByteWriter& w, bool value) { writeBoolean(w, value); }
    static ErrorOr<bool> read(ByteReader& r, const char* property) { return readBoolean(r, property); }
};
// A single byte taken as it stands, with no check of its range.
struct EnumerationEncoding {
    static void write(ByteWriter& w, std::uint8_t value) { w.u8(value); }
    static ErrorOr<std::uint8_t> read(ByteReader& r, const char* property) { return r.u8(property); }
};
// Signed, little-endian; the 32-bit encoding below is the same at twice the width.
struct Integer16Encoding {
    static void write(ByteWriter& w, std::int16_t value) { w.i16le(value); }
    static ErrorOr<std::int16_t> read(ByteReader& r, const char* property) { return r.i16le(property); }
};
struct Integer32Encoding {
    static void write(ByteWriter& w, std::int32_t value) { w.i32le(value); }
    static ErrorOr<std::int32_t> read(ByteReader& r, const char* property) { return r.i32le(property); }
};
// Left, top, width and height, each a field of the box's own size.
template<typename BoxType, typename FieldEncoding, const char* What>
struct FourFieldEncoding {
    // Fields are written in the order left, top, width, height, so a Box takes 8 bytes and a
    // ClientBox 16.
    static void write(ByteWriter& w, const BoxType& box)
    {
        for (auto value : { box.left, box.top, box.width, box.height })
            FieldEncoding::write(w, value);
    }
    // The caller's property name is ignored; errors name the field by `What`, "box" or "client
    // box".
    static ErrorOr<BoxType> read(ByteReader& r, const char*)
    {
        BoxType box;
        for (auto* field : { &box.left, &box.top, &box.width, &box.height })
            *field = TRY(FieldEncoding::read(r, What));
        return box;
    }
};
// Named arrays with static storage, because a string literal cannot be a template argument.
constexpr char BoxName[] = "box";
constexpr char ClientBoxName[] = "client box";
using BoxEncoding = FourFieldEncoding<Box, Integer16Encoding, BoxName>;
using ClientBoxEncoding = FourFieldEncoding<ClientBox, Integer32Encoding, ClientBoxName>;
// The property name goes unused since readFont names each font field in its own errors.
struct FontEncoding {
    static void write(ByteWriter& w, const FontDescription& value) { writeFont(w, value); }
    static ErrorOr<FontDescription> read(ByteReader& r, const char*) { return readFont(r); }
};
struct PictureEncoding {
    static void write(ByteWriter& w, const PictureData& value) { writePicture(w, value); }
    static ErrorOr<PictureData> read(ByteReader& r, const char* property) { return readPicture(r, property); }
};

// One stored property of a record type: its opcode, its name in errors, and how to test,
// write and read the member that holds it. The reader and the writer both go through
// these tables, so a new property is one row.
template<typename Record>
struct Property {
    // A Form property and a control property can share an opcode, since each is looked up only in
    // its own table.
    std::uint8_t opcode;
    const char* name;
    bool (*isStored)(const Record&);
    void (*write)(ByteWriter&, const Record&);
    ErrorOr<void> (*read)(ByteReader&, Record&, const char* name);
};

// Only a pointer to an std::optional member has a specialization, so naming any other member in
// `property` fails to compile.
template<typename>
struct MemberOf;
template<typename R, typename T>
struct MemberOf<std::optional<T> R::*> {
    using Record = R;
    using Value = T;
};

// The three functions are captureless lambdas converted to plain function pointers, which lets the
// tables below be constexpr.
template<typename Encoding, auto Member>
constexpr auto property(std::uint8_t opcode, const char* name)
{
    using Record = typename MemberOf<decltype(Member)>::Record;
    using Value = typename MemberOf<decltype(Member)>::Value;
    // For example, pairing BooleanEncoding with the 16-bit scaleMode member stops compilation
    // here.
    static_assert(std::is_same_v<decltype(Encoding::read(std::declval<ByteReader&>(), "")), ErrorOr<Value>>,
        "a property's member must hold what its encoding reads");
    return Property<Record> {
        opcode,
        name,
        [](const Record& record) { return (record.*Member).has_value(); },
        [](ByteWriter& w, const Record& record) { Encoding::write(w, *(record.*Member)); },
        [](ByteReader& r, Record& record, const char* property) -> ErrorOr<void> {
            // Assigning replaces any earlier value; callers reject a property stored twice before
            // this runs.
            record.*Member = TRY(Encoding::read(r, property));
            return {};
        },
    };
}

using FormProperty = Property<FormProperties>;
using ControlProperty = Property<ControlRecord>;

// The window's properties, ascending; a window that lists none of its own order is
// written in this order.
constexpr FormProperty FormPropertyTable[] {
    // The ClientLeft opcode carries all four fields of clientBox as one property.
    property<StringEncoding, &FormProperties::caption>(FormOpcode::Caption, "Caption"),
    property<Integer16Encoding, &FormProperties::scaleMode>(FormOpcode::ScaleMode, "ScaleMode"),
    property<EnumerationEncoding, &FormProperties::borderStyle>(FormOpcode::BorderStyle, "BorderStyle"),
    property<PictureEncoding, &FormProperties::icon>(FormOpcode::Icon, "Icon"),
    property<StringEncoding, &FormProperties::linkTopic>(FormOpcode::LinkTopic, "LinkTopic"),
    property<BooleanEncoding, &FormProperties::maxButton>(FormOpcode::MaxButton, "MaxButton"),
    property<ClientBoxEncoding, &FormProperties::clientBox>(FormOpcode::ClientLeft, "ClientLeft"),
    property<FontEncoding, &FormProperties::font>(FormOpcode::Font, "Font"),
    property<BooleanEncoding, &FormProperties::whatsThisButton>(FormOpcode::WhatsThisButton, "WhatsThisButton"),
    property<EnumerationEncoding, &FormProperties::startUpPosition>(FormOpcode::StartUpPosition, "StartUpPosition"),
};

// Each class's properties, ascending: the order in which a control's properties are
// written. One member can stand under different opcodes in different classes.
constexpr auto Caption = property<StringEncoding, &ControlRecord::caption>;
// Each is a pointer to one `property` specialization, so a class row gives only opcode and name:
// Left is 0x05 for Label, 0x04 for TextBox and CommandButton, 0x03 for Image.
constexpr auto Left = property<BoxEncoding, &ControlRecord::box>;
constexpr auto Visible = property<BooleanEncoding, &ControlRecord::visible>;
constexpr auto TabIndex = property<Integer16Encoding, &ControlRecord::tabIndex>;

// Label is the only control class whose records may carry a Font.
constexpr ControlProperty LabelProperties[] {
    Caption(0x01, "Caption"),
    Left(0x05, "Left"),
    Visible(0x0A, "Visible"),
    TabIndex(0x12, "TabIndex"),
    property<FontEncoding, &ControlRecord::font>(0x25, "Font"),
};
constexpr ControlProperty TextBoxProperties[] {
    Left(0x04, "Left"),
    TabIndex(0x12, "TabIndex"),
};
constexpr ControlProperty CommandButtonProperties[] {
    Caption(0x01, "Caption"),
    Left(0x04, "Left"),
    Visible(0x09, "Visible"),
    TabIndex(0x11, "TabIndex"),
};
// A Timer's position is two separate 32-bit properties, not a box.
constexpr ControlProperty TimerProperties[] {
    property<BooleanEncoding, &ControlRecord::enabled>(0x02, "Enabled"),
    property<Integer32Encoding, &ControlRecord::interval>(0x03, "Interval"),
    property<Integer32Encoding, &ControlRecord::timerLeft>(0x07, "Left"),
    property<Integer32Encoding, &ControlRecord::timerTop>(0x08, "Top"),
};
constexpr ControlProperty ImageProperties[] {
    property<PictureEncoding, &ControlRecord::picture>(0x02, "Picture"),
    Left(0x03, "Left"),
    Visible(0x08, "Visible"),
    property<BooleanEncoding, &ControlRecord::stretch>(0x0A, "Stretch"),
};

// Checked at compile time; because the writer walks each table in row order, a table out of order
// would make it write a class's properties out of ascending order.
template<typename Record>
constexpr bool ascending(std::span<const Property<Record>> table)
{
    return std::ranges::is_sorted(table, std::ranges::less {}, &Property<Record>::opcode);
}
static_assert(ascending<FormProperties>(FormPropertyTable));
static_assert(ascending<ControlRecord>(LabelProperties) && ascending<ControlRecord>(TextBoxProperties)
    && ascending<ControlRecord>(CommandButtonProperties) && ascending<ControlRecord>(TimerProperties)
    && ascending<ControlRecord>(ImageProperties));

// The control classes a record may name, each with its properties.
struct ControlClass {
    ControlKind kind;
    std::span<const ControlProperty> properties;
};
// Form has no row, so the reader rejects a control record of kind 0x0D and the writer gives one no
// properties.
constexpr ControlClass ControlClasses[] {
    { ControlKind::Label, LabelProperties },
    { ControlKind::TextBox, TextBoxProperties },
    { ControlKind::CommandButton, CommandButtonProperties },
    { ControlKind::Timer, TimerProperties },
    { ControlKind::Image, ImageProperties },
};

// The raw byte is cast and searched for; a kind without a row yields null.
const ControlClass* controlClass(std::uint8_t kind)
{
    auto found = std::ranges::find(ControlClasses, static_cast<ControlKind>(kind), &ControlClass::kind);
    return found == std::end(ControlClasses) ? nullptr : found;
}

template<typename Record>
const Property<Record>* findProperty(std::span<const Property<Record>> table, std::uint8_t opcode)
{
    // A linear search over at most ten rows, returning the first row whose opcode matches.
    auto found = std::ranges::find(table, opcode, &Property<Record>::opcode);
    return found == table.end() ? nullptr : &*found;
}

struct RecordHead {
    std::uint8_t id = 0;
    std::string name;
    // Kept so an error about the kind can point at its byte.
    std::size_t kindAt = 0;
    std::uint8_t kind = 0;
};

// A reader over one record, from its id to its closing 0xFF, and the record's length.
struct OpenRecord {
    ByteReader reader;
    std::uint32_t length;
};

// Everything inside the record is then read through a sub-reader limited to length - 4 bytes: a
// stored length of 30 gives a 26-byte reader from the id to the closing 0xFF.
ErrorOr<OpenRecord> openRecord(ByteReader& r)
{
    std::size_t at = r.offset();
    auto length = TRY(r.u32le("record length"));
    // Under 4 the subtraction below would wrap.
    if (length < 4)
        return Error { "record length " + std::to_string(length) + " is shorter than its own 4 bytes", at };
    if (!r.has(length - 4))
        return Error { "record length " + std::to_string(length) + " runs past the end of the block", at };
    return OpenRecord { TRY(r.sub(length - 4)), length };
}

// Reads id, 16-bit name length, name, 0 terminator and kind; the name length is checked against
// MaxNameLength before any name byte is read.
ErrorOr<RecordHead> readRecordHead(ByteReader& r)
{
    RecordHead head;
    head.id = TRY(r.u8("record id"));
    std::size_t nameAt = r.offset();
    auto nameLength = TRY(r.u16le("name length"));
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
    // Reaching the end before 0xFF is an error, and so is any byte left after it.
    auto& r = record.reader;
    for (;;) {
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
    if (!r.atEnd())
        return Error { "record length " + std::to_string(record.length) + " of " + name + " goes past its 0xFF",
            r.offset() };
    return {};
}

// The window record must have id 0 and kind Form; its name becomes the description's formName.
ErrorOr<void> readWindowRecord(ByteReader& r, WindowDescription& d)
{
    auto record = TRY(openRecord(r));
    std::size_t idAt = record.reader.offset();
    auto head = TRY(readRecordHead(record.reader));
    if (head.id != 0)
        return Error { "window record id " + std::to_string(head.id) + ", expected 0", idAt };
    if (head.kind != static_cast<std::uint8_t>(ControlKind::Form))
        return Error { "window record kind " + hex(head.kind) + ", expected 0x0D (Form)", head.kindAt };
    d.formName = head.name;

    auto& f = d.form;
    return readProperties(record, head.name, [&](std::uint8_t opcode, std::size_t opcodeAt) -> ErrorOr<void> {
        auto* entry = findProperty<FormProperties>(FormPropertyTable, opcode);
        if (!entry)
            return Error { "unknown Form opcode " + hex(opcode), opcodeAt };
        // Duplicates are found through writtenOrder, which also keeps the order met so the writer
        // can reproduce it.
        if (std::ranges::find(f.writtenOrder, opcode) != f.writtenOrder.end())
            return Error { "Form property " + hex(opcode) + " stored twice", opcodeAt };
        f.writtenOrder.push_back(opcode);
        return entry->read(record.reader, f, entry->name);
    });
}

// The id must lie in 1 to the header's control count, and the kind must have a ControlClass row.
ErrorOr<ControlRecord> readControlRecord(ByteReader& r, std::size_t controlCount)
{
    auto record = TRY(openRecord(r));
    std::size_t idAt = record.reader.offset();
    auto head = TRY(readRecordHead(record.reader));
    if (head.id < 1 || head.id > controlCount)
        return Error { "control id " + std::to_string(head.id) + " of " + head.name + " is out of range 1 to "
                + std::to_string(controlCount),
            idAt };
    const ControlClass* class_ = controlClass(head.kind);
    if (!class_)
        return Error { "unknown kind " + hex(head.kind) + " of control " + head.name, head.kindAt };

    ControlRecord c;
    c.name = head.name;
    c.id = head.id;
    c.kind = static_cast<ControlKind>(head.kind);
    TRY(readProperties(record, head.name, [&](std::uint8_t opcode, std::size_t opcodeAt) -> ErrorOr<void> {
        auto* entry = findProperty(class_->properties, opcode);
        if (!entry)
            return Error { std::string("unknown ") + kindName(c.kind) + " opcode " + hex(opcode), opcodeAt };
        // Controls keep no order list, so a repeat is found by the member already holding a value;
        // the writer always puts a control's properties in table order.
        if (entry->isStored(c))
            return Error { std::string(kindName(c.kind)) + " property " + hex(opcode) + " stored twice", opcodeAt };
        return entry->read(record.reader, c, entry->name);
    }));
    return c;
}

} // namespace

// Controls beyond MaxControls are dropped, and the count byte is taken from the shortened span so
// the header matches the records written.
std::vector<std::uint8_t> writeWindowDescription(const WindowDescription& d)
{
    auto controls = std::span(d.controls).first(std::min(d.controls.size(), MaxControls));

    ByteWriter w;
    w.bytes(Magic);
    w.u16le(HeaderCount);
    w.u8(static_cast<std::uint8_t>(controls.size()));
    writeGuid(w, WindowIdentifier);
    writeGuid(w, ProjectIdentifier);
    writeGuid(w, FormClassIdentifier);
    w.zeros(ReservedBytes);
    // Patched at the end, once the block's size is known.
    w.u32le(0); // rest length, known at the end

    writeRecord(w, 0, d.formName, ControlKind::Form, [&] {
        // The window's own order first, then whatever it left out, each property once.
        std::bitset<256> written;
        auto writeOnce = [&](std::uint8_t opcode) {
            auto* entry = findProperty<FormProperties>(FormPropertyTable, opcode);
            // Opcodes in writtenOrder that have no table row or no stored value are skipped.
            if (!entry || written[opcode] || !entry->isStored(d.form))
                return;
            written[opcode] = true;
            w.u8(opcode);
            entry->write(w, d.form);
        };
        for (auto opcode : d.form.writtenOrder)
            writeOnce(opcode);
        for (const auto& entry : FormPropertyTable)
            writeOnce(entry.opcode);
    });
    w.u8(ControlsFollow);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const auto& c = controls[i];
        if (i > 0)
            w.u8(AnotherControl);
        writeRecord(w, c.id, c.name, c.kind, [&] {
            // A kind with no class, such as Form, gets a record holding no properties, only its
            // closing 0xFF.
            const ControlClass* class_ = controlClass(static_cast<std::uint8_t>(c.kind));
            if (!class_)
                return;
            for (const auto& entry : class_->properties) {
                if (entry.isStored(c)) {
                    w.u8(entry.opcode);
                    entry.write(w, c);
                }
            }
        });
    }
    w.u8(LastControl);
    w.u8(EndOfWindow);
    // Everything from offset 89 on, including these 4 bytes.
    w.patchU32le(RestLengthOffset, static_cast<std::uint32_t>(w.size() - RestLengthOffset));
    return w.release();
}

// Checks each part of the block in stored order and fails at the first byte that breaks the
// layout.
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
    // The three identifiers and the reserved bytes are skipped without being checked.
    TRY(r.skip(3 * IdentifierBytes + ReservedBytes, "end of header"));
    auto restLength = TRY(r.u32le("rest length"));
    // Reading this far already needed 93 bytes, so the subtraction cannot wrap; a 500-byte block
    // must store 411.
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

    // With no controls, 0x02 must follow 0x01 at once.
    if (controlCount == 0) {
        codeAt = r.offset();
        code = TRY(r.u8("0x02 after the window's 0x01"));
        if (code != LastControl)
            return Error { "expected 0x02 with no controls, found " + hex(code), codeAt };
    }
    // After each record, 0x02 ends the list and 0x03 announces another; a 0x03 after the header's
    // count of records is an error.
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
    // Catches a 0x02 that arrived before the header's number of records had been read.
    if (d.controls.size() != controlCount)
        return Error { std::to_string(d.controls.size()) + " control records, header says "
                + std::to_string(controlCount),
            codeAt };

    // The block must end with this 0x04 and hold nothing after it.
    std::size_t endAt = r.offset();
    auto end = TRY(r.u8("0x04 after 0x02"));
    if (end != EndOfWindow)
        return Error { "expected 0x04 after 0x02, found " + hex(end), endAt };
    if (!r.atEnd())
        return Error { "data after the closing 0x04", r.offset() };
    return d;
}

} // namespace forms
