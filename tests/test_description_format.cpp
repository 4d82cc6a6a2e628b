/*
 * Checks that writeWindowDescription and readWindowDescription round-trip window descriptions, and
 * that the written block has the byte layout these tests spell out. Blocks are built from
 * trick_window's Form1 design with dummy picture payloads. walk finds each record from its length
 * field and the codes between records alone, without the reader, and Layout hands their offsets
 * and bytes to the byte-level, record-length and corruption tests. Form1Block writes each
 * dummy-picture variant once, into a function-local static that later tests share. CorruptBlock
 * copies that block, spoils one byte or length, and expects the reader's exact message and offset.
 */
#include "formats/description_format.h"
#include "trick_window/form1_design.h"

#include "le_bytes.h"
#include "row_name.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using le::u16At;
using le::u32At;

// Hex bytes with 'quoted' runs of ASCII text, so expected records read like the format.
Bytes parse(std::string_view text)
{
    Bytes out;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        // A quoted run is copied up to the next quote, so 'Form1' adds five bytes; the quote
        // characters themselves add nothing.
        if (c == '\'') {
            auto close = text.find('\'', i + 1);
            out.insert(out.end(), text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                text.begin() + static_cast<std::ptrdiff_t>(close));
            i = close + 1;
        } else if (std::isxdigit(static_cast<unsigned char>(c))) {
            // Two characters from here are read as one hex byte, so "6E" gives 0x6E; spaces and
            // anything else fall to the last branch and are skipped one at a time.
            out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
            i += 2;
        } else {
            ++i;
        }
    }
    return out;
}

// Where each record stands, found by stepping over record lengths and the codes between
// them alone, without the reader under test.
struct RecordAt {
    std::string name;
    std::size_t offset = 0;
    // Read from the record's first four bytes, it counts the whole record from the length field
    // through its closing 0xFF, so offset + length is the code byte after it.
    std::uint32_t length = 0;
};

struct Layout {
    std::vector<RecordAt> records; // the window's first
    // Returns the offset of the first record with that name; an unknown name records a test
    // failure and yields 0, so the caller can go on.
    std::size_t at(std::string_view name) const
    {
        for (const auto& r : records) {
            if (r.name == name)
                return r.offset;
        }
        ADD_FAILURE() << "no record " << name;
        return 0;
    }
    // Copies length bytes from the record's start, length field included, which is what each
    // RecordBytes row spells out.
    Bytes bytesOf(const Bytes& block, std::string_view name) const
    {
        for (const auto& r : records) {
            if (r.name == name)
                return Bytes(block.begin() + static_cast<std::ptrdiff_t>(r.offset),
                    block.begin() + static_cast<std::ptrdiff_t>(r.offset + r.length));
        }
        ADD_FAILURE() << "no record " << name;
        return {};
    }
};

Layout walk(const Bytes& block)
{
    Layout layout;
    // Records start at 93: the 89-byte header, then the four-byte length of the rest of the block.
    std::size_t pos = 93;
    for (;;) {
        RecordAt r;
        r.offset = pos;
        r.length = u32At(block, pos);
        // A record opens with its four-byte length and a one-byte id, so the two-byte name length
        // sits at pos + 5 and the name at pos + 7; for Timer2 that is 06 00, then 'Timer2'.
        std::size_t nameLength = u16At(block, pos + 5);
        r.name.assign(block.begin() + static_cast<std::ptrdiff_t>(pos + 7),
            block.begin() + static_cast<std::ptrdiff_t>(pos + 7 + nameLength));
        layout.records.push_back(r);
        pos += r.length;
        // 0x02 ends the list; any other code must be 0x01 after the window's record and 0x03 after
        // a control's.
        auto code = block.at(pos++);
        if (code == 0x02)
            break;
        EXPECT_EQ(code, layout.records.size() == 1 ? 0x01 : 0x03) << "after record " << r.name;
    }
    // After the 0x02 comes one 0x04, and it must be the block's last byte.
    EXPECT_EQ(block.at(pos), 0x04);
    EXPECT_EQ(pos + 1, block.size());
    return layout;
}

// Payloads of the listed sizes; the lengths in the block depend only on the sizes.
struct DummyPictures {
    Bytes icon, credits, instructions, face;
    std::array<Bytes, 5> cards, swatches;

    // Each picture block in the Form1RecordLength rows is payload + 8, so the 361234-byte payload
    // here gives the 361242 listed for Image4.
    static DummyPictures ofStoredSizes()
    {
        DummyPictures p;
        p.icon.assign(1406, 0x5A);
        p.credits.assign(361234, 0x5A);
        p.instructions.assign(1420764, 0x5A);
        p.face.assign(53354, 0x5A);
        std::array<std::size_t, 5> cardSizes { 658842, 1062554, 1062554, 1062554, 357018 };
        std::array<std::size_t, 5> swatchSizes { 2906, 4626, 1058, 578, 4162 };
        for (std::size_t k = 0; k < 5; ++k) {
            p.cards[k].assign(cardSizes[k], 0x5A);
            p.swatches[k].assign(swatchSizes[k], 0x5A);
        }
        return p;
    }

    // With four-byte payloads every picture block is 12 bytes (the icon's 0C 00 00 00), which the
    // fixed offsets 138 to 153 in the corruption rows depend on.
    static DummyPictures ofFourBytes()
    {
        DummyPictures p;
        Bytes four { 1, 2, 3, 4 };
        p.icon = p.credits = p.instructions = p.face = four;
        p.cards.fill(four);
        p.swatches.fill(four);
        return p;
    }

    trick_window::Form1Pictures spans() const
    {
        trick_window::Form1Pictures s;
        s.icon = icon;
        s.credits = credits;
        s.instructions = instructions;
        s.face = face;
        for (std::size_t k = 0; k < 5; ++k) {
            s.cards[k] = cards[k];
            s.swatches[k] = swatches[k];
        }
        return s;
    }
};

// Every property of every class set, to values unlike Form1's.
forms::WindowDescription everyProperty(std::span<const std::uint8_t> picture)
{
    namespace op = forms::FormOpcode;
    forms::WindowDescription d;
    d.formName = "Window";
    auto& f = d.form;
    f.caption = "";
    f.scaleMode = -3;
    f.borderStyle = 0xFE;
    f.icon = forms::PictureData { picture };
    // 300 characters, more than the 255 a font name is cut to, yet the round trip expects all of
    // them back.
    f.linkTopic = std::string(300, 'x');
    f.maxButton = true;
    // Both ends of the signed 32-bit range; -0x7FFFFFFF - 1 spells the minimum without an
    // out-of-range literal.
    f.clientBox = forms::ClientBox { -1, 0x7FFFFFFF, -0x7FFFFFFF - 1, 7 };
    f.font = forms::FontDescription { .name = "", .sizeTenThousandthsPt = 0xFFFFFFFF, .weight = 0xFFFF, .charset = 0x1234, .style = 0x0E };
    f.whatsThisButton = true;
    f.startUpPosition = 0;
    // Lists each of the ten properties set above once, so none is appended afterwards in opcode
    // order.
    f.writtenOrder = { op::StartUpPosition, op::WhatsThisButton, op::Font, op::ClientLeft, op::MaxButton, op::LinkTopic,
        op::Icon, op::BorderStyle, op::ScaleMode, op::Caption };

    forms::ControlRecord label;
    label.name = "L";
    // Ids run 1, 4, 2, 5, 3 across the five controls, so the equality check also needs the
    // controls back in their stored order, not sorted by id.
    label.id = 1;
    label.kind = forms::ControlKind::Label;
    // A control byte and 0xFF in the caption must come back as raw bytes.
    label.caption = "line\x01\xFF";
    // Signed 16-bit extremes, matching the two bytes each box value takes in Text1's record.
    label.box = forms::Box { -32768, 32767, -1, 0 };
    label.visible = true;
    label.tabIndex = -1;
    // 255 characters is the longest font name that survives uncut, as CutsWhatTheFormatCannotHold
    // shows.
    label.font = forms::FontDescription { .name = std::string(255, 'F'), .sizeTenThousandthsPt = 1, .weight = 0, .charset = 0, .style = 0xFF };
    d.controls.push_back(label);

    forms::ControlRecord text;
    text.name = "T";
    text.id = 4;
    text.kind = forms::ControlKind::TextBox;
    text.box = forms::Box { 1, 2, 3, 4 };
    text.tabIndex = 32767;
    d.controls.push_back(text);

    forms::ControlRecord button;
    // Exactly MaxNameLength characters, the longest name that is not cut.
    button.name = std::string(forms::MaxNameLength, 'B');
    button.id = 2;
    button.kind = forms::ControlKind::CommandButton;
    button.caption = "";
    button.box = forms::Box { 5, 6, 7, 8 };
    button.visible = true;
    button.tabIndex = 0;
    d.controls.push_back(button);

    forms::ControlRecord timer;
    timer.name = "";
    timer.id = 5;
    timer.kind = forms::ControlKind::Timer;
    timer.enabled = true;
    timer.interval = -1;
    timer.timerLeft = -0x7FFFFFFF - 1;
    timer.timerTop = 0x7FFFFFFF;
    d.controls.push_back(timer);

    forms::ControlRecord image;
    image.name = "I";
    image.id = 3;
    image.kind = forms::ControlKind::Image;
    // A picture with no payload, whose block then holds only the 8 bytes of tag and payload
    // length.
    image.picture = forms::PictureData { {} };
    image.box = forms::Box { 9, 10, 11, 12 };
    image.visible = false;
    image.stretch = false;
    d.controls.push_back(image);
    return d;
}

std::span<const std::uint8_t> everyPropertyPicture()
{
    // Static, so the returned span stays valid after the call while everyProperty's icon refers to
    // it.
    static const Bytes picture { 0xD7, 0xCD, 0xC6, 0x9A, 0xFF, 0x00 };
    return picture;
}

bool pointsInto(const forms::PictureData& picture, const Bytes& block)
{
    // True when the picture's bytes lie wholly inside the block's buffer, which tells a view of
    // the block from a copy.
    return picture.bytes.data() >= block.data() && picture.bytes.data() + picture.bytes.size() <= block.data() + block.size();
}

TEST(DescriptionFormat, RoundTripsForm1WithItsPictureSizes)
{
    auto pictures = DummyPictures::ofStoredSizes();
    auto design = trick_window::form1Design(pictures.spans());
    auto block = forms::writeWindowDescription(design);

    auto read = forms::readWindowDescription(block);
    ASSERT_FALSE(read.isError()) << read.error().describe();
    EXPECT_EQ(read.value(), design);
    EXPECT_EQ(read.value().form.writtenOrder, design.form.writtenOrder);

    // Payloads are views of the block, not copies.
    ASSERT_TRUE(read.value().form.icon);
    EXPECT_TRUE(pointsInto(*read.value().form.icon, block));
    for (const auto& control : read.value().controls) {
        if (control.picture) {
            EXPECT_TRUE(pointsInto(*control.picture, block)) << control.name;
        }
    }
}

struct RoundTripRow {
    const char* name;
    std::function<forms::WindowDescription()> description;
};

class DescriptionRoundTrip : public ::testing::TestWithParam<RoundTripRow> { };

TEST_P(DescriptionRoundTrip, ReadsBackAsWritten)
{
    // Built fresh for each run from the row's function.
    const auto description = GetParam().description();
    auto block = forms::writeWindowDescription(description);
    auto read = forms::readWindowDescription(block);
    ASSERT_FALSE(read.isError()) << read.error().describe();
    EXPECT_EQ(read.value(), description);
}

INSTANTIATE_TEST_SUITE_P(DescriptionFormat, DescriptionRoundTrip,
    ::testing::Values(
        RoundTripRow { "noPropertiesAndNoControls", [] { return forms::WindowDescription {}; } },
        RoundTripRow { "form1WithoutPictures", [] { return trick_window::form1Design(); } },
        // The window's properties in reverse opcode order.
        RoundTripRow { "everyProperty", [] { return everyProperty(everyPropertyPicture()); } }),
    test_support::RowName {});

TEST(DescriptionFormat, WindowPropertiesMissingFromTheWrittenOrderFollowInOpcodeOrder)
{
    namespace op = forms::FormOpcode;
    auto design = trick_window::form1Design();
    // Caption is listed twice and most properties not at all.
    design.form.writtenOrder = { op::StartUpPosition, op::Caption, op::Caption };
    auto read = forms::readWindowDescription(forms::writeWindowDescription(design));
    ASSERT_FALSE(read.isError()) << read.error().describe();
    // Caption is written once, the picture-less design has no Icon to list, and the remaining
    // properties follow in ascending opcode order.
    std::vector<std::uint8_t> expected { op::StartUpPosition, op::Caption, op::ScaleMode, op::BorderStyle, op::LinkTopic,
        op::MaxButton, op::ClientLeft, op::Font, op::WhatsThisButton };
    EXPECT_EQ(read.value().form.writtenOrder, expected);
}

TEST(DescriptionFormat, CutsWhatTheFormatCannotHold)
{
    forms::WindowDescription d;
    // Ten characters over the limit of 40 given in the reader's messages.
    d.formName = std::string(forms::MaxNameLength + 10, 'N');
    d.form.caption = std::string(0x10005, 'c');
    d.form.font = forms::FontDescription { .name = std::string(300, 'f') };
    d.form.writtenOrder = { forms::FormOpcode::Caption, forms::FormOpcode::Font };

    auto read = forms::readWindowDescription(forms::writeWindowDescription(d));
    ASSERT_FALSE(read.isError()) << read.error().describe();
    // Each value is cut to what its length field holds: the caption to 0xFFFF because its length
    // takes two bytes (13 00 in Form1's record), the font name to 255 because its length takes one
    // (06 before 'Tahoma').
    EXPECT_EQ(read.value().formName, std::string(forms::MaxNameLength, 'N'));
    EXPECT_EQ(read.value().form.caption, std::string(0xFFFF, 'c'));
    EXPECT_EQ(read.value().form.font->name, std::string(255, 'f'));
}

TEST(DescriptionFormat, HeaderBytes)
{
    auto block = forms::writeWindowDescription(trick_window::form1Design(DummyPictures::ofFourBytes().spans()));
    // Byte 2 holds the header count 49 (0x31) and byte 4 the control count 23 (0x17), which the
    // headerCount and fewerControlsThanTheCount rows alter; 48 fixed bytes follow.
    Bytes expected = parse("FF CC 31 00 17"
                           " AC 25 A2 87 22 FA 0E 4C 94 4A 0B 1F 39 01 C7 44"
                           " 23 6F 0C A7 D1 8E 3F 4F A5 96 C5 23 0B 94 7A BD"
                           " 3A 4F AD 33 99 66 CF 11 B7 0C 00 AA 00 60 D3 93");
    // Zero-padded to 89 bytes, where the header ends.
    expected.resize(89, 0);
    ASSERT_GE(block.size(), 93u);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 89), expected);
    // The four bytes at 89 count everything after the header, themselves included, so the block
    // size is 89 + that value.
    EXPECT_EQ(89 + u32At(block, 89), block.size());
    EXPECT_EQ(block[block.size() - 2], 0x02);
    EXPECT_EQ(block[block.size() - 1], 0x04);
}

// A description block of Form1 with dummy pictures, and where its records stand. Each is
// written once for all the tests that read it.
struct Form1Block {
    Bytes block;
    Layout layout;

    // Members are initialised in declaration order, so block is written before walk reads it; the
    // pictures need only live until the constructor returns, since block holds its own bytes.
    explicit Form1Block(const DummyPictures& pictures)
        : block(forms::writeWindowDescription(trick_window::form1Design(pictures.spans())))
        , layout(walk(block))
    {
    }

    static const Form1Block& withFourBytePictures()
    {
        // Built on first use and then shared; tests that change it work on a copy.
        static const Form1Block written(DummyPictures::ofFourBytes());
        return written;
    }

    // Payloads of the stored sizes.
    static const Form1Block& withStoredSizes()
    {
        static const Form1Block written(DummyPictures::ofStoredSizes());
        return written;
    }
};

struct RecordBytesRow {
    const char* name;
    const char* bytes;
};

class RecordBytes : public ::testing::TestWithParam<RecordBytesRow> { };

TEST_P(RecordBytes, AreStoredAsDesigned)
{
    const auto& form1 = Form1Block::withFourBytePictures();
    // bytesOf includes the length field and the closing 0xFF, so each row gives the whole record.
    EXPECT_EQ(form1.layout.bytesOf(form1.block, GetParam().name), parse(GetParam().bytes));
}

// The window's properties stand in the order they were written, not in opcode order.
INSTANTIATE_TEST_SUITE_P(DescriptionFormat, RecordBytes,
    ::testing::Values(
        RecordBytesRow { "Form1", "6E 00 00 00 00 05 00 'Form1' 00 0D"
                   " 01 13 00 'Velquora - Orbenski' 00"
                   " 19 01 00"
                   " 42 00"
                   " 22 01"
                   " 23 0C 00 00 00 6C 74 00 00 04 00 00 00 01 02 03 04"
                   " 24 05 00 'Form1' 00"
                   " 26 00"
                   " 35 2D 00 00 00 B3 01 00 00 B2 20 00 00 E8 17 00 00"
                   " 40 01 00 00 00 90 01 44 42 01 00 06 'Tahoma'"
                   " 46 03"
                   " FF" },
        RecordBytesRow { "Timer2", "21 00 00 00 16 06 00 'Timer2' 00 0B 02 00 03 88 13 00 00 07 80 16 00 00 08 90 15 00 00 FF" },
        RecordBytesRow { "Text1", "1B 00 00 00 01 05 00 'Text1' 00 02 04 90 15 E8 17 EF 01 77 01 12 03 00 FF" },
        RecordBytesRow { "Command3", "26 00 00 00 02 08 00 'Command3' 00 04 01 02 00 'OK' 00 04 70 08 90 15 8F 07 EF 01 09 00 11 02 00 FF" },
        RecordBytesRow { "Label1", "47 00 00 00 13 06 00 'Label1' 00 01"
                    " 01 12 00 'Can You Beleive ?\?' 00"
                    " 05 B0 13 F8 07 5F 0A 57 03"
                    " 0A 00"
                    " 12 04 00"
                    " 25 01 00 00 00 BC 02 3C 67 02 00 07 'Verdana'"
                    " FF" },
        RecordBytesRow { "Image3", "1B 00 00 00 05 06 00 'Image3' 00 18 03 B8 1A 68 01 AF 05 EF 01 0A FF FF" },
        RecordBytesRow { "sm1", "2B 00 00 00 10 03 00 'sm1' 00 18"
                 " 02 0C 00 00 00 6C 74 00 00 04 00 00 00 01 02 03 04"
                 " 03 B0 13 68 01 48 03 68 01"
                 " 08 00"
                 " 0A FF"
                 " FF" }),
    test_support::RowName {});

struct RecordLengthRow {
    const char* name;
    std::size_t order; // 1 for the first control record
    std::uint32_t recordLength;
    std::uint32_t pictureBlock; // 0: no picture
};

class Form1RecordLength : public ::testing::TestWithParam<RecordLengthRow> { };

TEST_P(Form1RecordLength, TakesInItsPicture)
{
    const auto& row = GetParam();
    const auto& [block, layout] = Form1Block::withStoredSizes();
    ASSERT_LT(row.order, layout.records.size());
    const auto& record = layout.records[row.order];
    EXPECT_EQ(record.name, row.name);
    EXPECT_EQ(record.length, row.recordLength);
    if (row.pictureBlock == 0)
        return;
    // The picture is an image's first property: opcode, block length, tag, payload length.
    std::size_t picture = record.offset + 4 + 1 + 2 + record.name.size() + 1 + 1;
    EXPECT_EQ(block.at(picture), 0x02);
    // The block length counts tag, payload length and payload, so Image1's 1420772 is its
    // 1420764-byte payload plus 8.
    EXPECT_EQ(u32At(block, picture + 1), row.pictureBlock);
    EXPECT_EQ(u32At(block, picture + 5), 0x746Cu);
    EXPECT_EQ(u32At(block, picture + 9), row.pictureBlock - 8);
}

INSTANTIATE_TEST_SUITE_P(DescriptionFormat, Form1RecordLength,
    ::testing::Values(
        RecordLengthRow { "Timer2", 1, 33, 0 },
        RecordLengthRow { "Command4", 2, 41, 0 },
        RecordLengthRow { "Timer1", 3, 33, 0 },
        RecordLengthRow { "Text1", 4, 27, 0 },
        RecordLengthRow { "Command3", 5, 38, 0 },
        RecordLengthRow { "Command2", 6, 40, 0 },
        RecordLengthRow { "Command1", 7, 39, 0 },
        RecordLengthRow { "Image4", 8, 361274, 361242 },
        RecordLengthRow { "Label1", 9, 71, 0 },
        RecordLengthRow { "Image3", 10, 27, 0 },
        RecordLengthRow { "Image2", 11, 25, 0 },
        RecordLengthRow { "Image1", 12, 1420804, 1420772 },
        RecordLengthRow { "sm5", 13, 4201, 4170 },
        RecordLengthRow { "big5", 14, 357056, 357026 },
        RecordLengthRow { "sm4", 15, 617, 586 },
        RecordLengthRow { "big4", 16, 1062592, 1062562 },
        RecordLengthRow { "sm3", 17, 1097, 1066 },
        RecordLengthRow { "big3", 18, 1062592, 1062562 },
        RecordLengthRow { "sm2", 19, 4665, 4634 },
        RecordLengthRow { "big2", 20, 1062592, 1062562 },
        RecordLengthRow { "sm1", 21, 2945, 2914 },
        RecordLengthRow { "big1", 22, 658880, 658850 },
        RecordLengthRow { "Image5", 23, 53392, 53362 }),
    test_support::RowName {});

TEST(DescriptionFormat, Form1WindowRecordAndIcon)
{
    const auto& [block, layout] = Form1Block::withStoredSizes();
    // The window's record plus 23 controls, the count in header byte 4.
    EXPECT_EQ(layout.records.size(), 1u + 23u);
    // The window's icon follows Caption, ScaleMode, WhatsThisButton and BorderStyle.
    constexpr std::size_t icon = 137;
    // 137 holds with the stored-size pictures too, because nothing before the icon depends on
    // picture size; its block length 1414 is the 1406-byte payload plus 8, and the payload length
    // sits 9 bytes on.
    EXPECT_EQ(block.at(icon), 0x23);
    EXPECT_EQ(u32At(block, icon + 1), 1414u);
    EXPECT_EQ(u32At(block, icon + 9), 1406u);
    // The window's record reaches exactly the 0x01 that opens the control records.
    EXPECT_EQ(block.at(layout.records[0].offset + layout.records[0].length), 0x01);
}

struct CorruptBlockRow {
    std::string name;
    std::function<void(Bytes&)> mutate;
    std::string message;
    // Offset the error must name, which need not be the byte changed: iconPayloadLength changes
    // 146 but expects 138.
    std::size_t offset;
};

// Each row spoils Form1's block (four-byte pictures) in one place.
std::vector<CorruptBlockRow> corruptBlockRows()
{
    const auto& good = Form1Block::withFourBytePictures().block;
    const auto& layout = Form1Block::withFourBytePictures().layout;
    const std::size_t size = good.size();
    // The header's count of the bytes after offset 89, used to build the expected length messages.
    const std::uint32_t rest = u32At(good, 89);
    const std::size_t form = 93; // the window's record; see RecordBytes for its layout
    // Timer2's id is at +4 and its kind at +14 (4 length, 1 id, 2 name length, 6 name, 1 zero),
    // its first opcode at +15 and the code after it at +33, its length; with a header count of 0
    // the reader still takes the 0x01 after the window and then finds Timer2's length byte 0x21
    // where it wants 0x02.
    const std::size_t timer2 = layout.at("Timer2");
    // +17 is Command4's first opcode, two bytes past where Timer2's name would end, as its name is
    // two characters longer.
    const std::size_t command4 = layout.at("Command4");
    // +23 is Text1's second opcode, after opcode 04 at +14 and its eight bytes.
    const std::size_t text1 = layout.at("Text1");
    // +14 is big1's picture block length, after the picture opcode at +13.
    const std::size_t big1 = layout.at("big1");
    // image5 - 1 is the 0x03 before the 23rd control, where a count of 22 is exceeded; a count of
    // 24 falls short at the 0x02 at size - 2.
    const std::size_t image5 = layout.at("Image5");
    auto setByte = [](std::size_t at, std::uint8_t value) { return [=](Bytes& b) { b.at(at) = value; }; };
    auto setU32 = [](std::size_t at, std::uint32_t value) { return [=](Bytes& b) { le::put32(b, at, value); }; };

    // Offsets in Form1's window record: 97 id, 98 name length, 105 the name's 0 byte, 106 kind,
    // 108 caption length, 129 its 0 byte, 130 and 133 the ScaleMode and WhatsThisButton opcodes,
    // 134 that Boolean, 137 the icon with block length at 138, tag at 142 and payload length at
    // 146, 183 the font's first byte, 193 its name length, 202 the 0xFF and 203 the 0x01.
    return {
        { "emptyBlock", [](Bytes& b) { b.clear(); }, "data ends before magic", 0 },
        { "anotherMagic", setByte(1, 0xCD), "magic is not FF CC", 0 },
        { "headerCount", setByte(2, 48), "header count 48, expected 49", 2 },
        { "headerCutShort", [](Bytes& b) { b.resize(50); }, "data ends before end of header", 5 },
        { "restLengthTooLarge", setU32(89, rest + 1),
            "rest length " + std::to_string(rest + 1) + ", expected " + std::to_string(rest) + " (block length - 89)", 89 },
        { "lastByteMissing", [](Bytes& b) { b.pop_back(); },
            "rest length " + std::to_string(rest) + ", expected " + std::to_string(rest - 1) + " (block length - 89)", 89 },
        { "byteAfter0x04",
            [=](Bytes& b) {
                // Raising the rest length to match keeps the length check satisfied, so the reader
                // gets as far as the extra byte at the old size.
                b.push_back(0x04);
                le::put32(b, 89, rest + 1);
            },
            "data after the closing 0x04", size },
        { "recordLengthShortOfThe0xFF", setU32(form, 109), "record length 109 of Form1 ends before its 0xFF", 202 },
        { "recordLengthPastThe0xFF", setU32(form, 111), "record length 111 of Form1 goes past its 0xFF", 203 },
        { "recordLengthPastTheBlock", setU32(form, 0x7FFFFFFF),
            "record length 2147483647 runs past the end of the block", form },
        { "recordLengthBelowItsOwnSize", setU32(form, 3), "record length 3 is shorter than its own 4 bytes", form },
        { "windowId", setByte(97, 1), "window record id 1, expected 0", 97 },
        { "windowNameTooLong", setByte(98, 41), "name length 41 is over the limit of 40", 98 },
        { "windowNameTerminator", setByte(105, 'x'), "name Form1 does not end in a 0 byte", 105 },
        { "windowKind", setByte(106, 0x18), "window record kind 0x18, expected 0x0D (Form)", 106 },
        { "unknownWindowOpcode", setByte(130, 0x18), "unknown Form opcode 0x18", 130 },
        { "windowPropertyTwice", setByte(133, 0x19), "Form property 0x19 stored twice", 133 },
        { "captionPastItsRecord", setByte(109, 1), "string of Caption runs past its record", 108 },
        { "captionTerminator", setByte(129, '!'), "string of Caption does not end in a 0 byte", 129 },
        { "booleanNeitherTrueNorFalse", setByte(134, 0x01),
            "Boolean WhatsThisButton is 0x01, expected 0xFF or 0x00", 134 },
        { "iconPastItsRecord", setU32(138, 1000), "picture of Icon runs past its record", 138 },
        { "iconTag", setByte(142, 0x6D), "picture tag of Icon is not 6C 74 00 00", 142 },
        { "iconPayloadLength", setU32(146, 3), "picture block length 12 is not payload length 3 + 8", 138 },
        { "iconPayloadLengthHuge", setU32(146, 0xFFFFFFFC),
            "picture block length 12 is not payload length 4294967292 + 8", 138 },
        { "fontVersion", setByte(183, 2), "font version 2, expected 1", 183 },
        { "fontNamePastItsRecord", setByte(193, 200), "data ends before font name", 194 },
        { "no0x01AfterTheWindow", setByte(203, 0x03), "expected 0x01 after the window's record, found 0x03", 203 },
        { "controlId0", setByte(timer2 + 4, 0), "control id 0 of Timer2 is out of range 1 to 23", timer2 + 4 },
        { "controlIdPastTheCount", setByte(timer2 + 4, 24), "control id 24 of Timer2 is out of range 1 to 23",
            timer2 + 4 },
        { "unknownKind", setByte(timer2 + 14, 0x03), "unknown kind 0x03 of control Timer2", timer2 + 14 },
        { "windowKindOnAControl", setByte(timer2 + 14, 0x0D), "unknown kind 0x0D of control Timer2", timer2 + 14 },
        { "unknownTimerOpcode", setByte(timer2 + 15, 0x04), "unknown Timer opcode 0x04", timer2 + 15 },
        { "unknownCommandButtonOpcode", setByte(command4 + 17, 0x05), "unknown CommandButton opcode 0x05",
            command4 + 17 },
        { "controlPropertyTwice", setByte(text1 + 23, 0x04), "TextBox property 0x04 stored twice", text1 + 23 },
        { "cardPicturePastItsRecord", setU32(big1 + 14, 0x10000), "picture of Picture runs past its record",
            big1 + 14 },
        { "no0x03AfterAControl", setByte(timer2 + 33, 0x05),
            "expected 0x03 or 0x02 after the record of Timer2, found 0x05", timer2 + 33 },
        { "fewerControlsThanTheCount", setByte(4, 24), "23 control records, header says 24", size - 2 },
        { "moreControlsThanTheCount", setByte(4, 22), "more control records than the header's 22", image5 - 1 },
        { "noControlsAlthoughCounted", setByte(4, 0), "expected 0x02 with no controls, found 0x21", timer2 },
        { "no0x02AtTheEnd", setByte(size - 2, 0x04),
            "expected 0x03 or 0x02 after the record of Image5, found 0x04", size - 2 },
        { "no0x04AtTheEnd", setByte(size - 1, 0x05), "expected 0x04 after 0x02, found 0x05", size - 1 },
        { "blockEndsInsideARecord",
            [=](Bytes& b) {
                // Cut 20 bytes into Image5 and fix the rest length, so the failure comes from
                // Image5's own length, reported at its start.
                b.resize(image5 + 20);
                le::put32(b, 89, static_cast<std::uint32_t>(b.size() - 89));
            },
            "record length " + std::to_string(u32At(good, image5)) + " runs past the end of the block", image5 },
    };
}

class CorruptBlock : public ::testing::TestWithParam<CorruptBlockRow> { };

TEST_P(CorruptBlock, IsRejectedWithWhatAndWhere)
{
    const auto& row = GetParam();
    // A copy, so the shared block stays intact for the other rows.
    Bytes block = Form1Block::withFourBytePictures().block;
    row.mutate(block);
    auto read = forms::readWindowDescription(block);
    ASSERT_TRUE(read.isError());
    // Both the message and the offset it names must match exactly.
    EXPECT_EQ(read.error().message, row.message);
    EXPECT_EQ(read.error().offset, row.offset);
}

// The rows are built when the suite is instantiated, which writes the four-byte-picture block
// before any test runs.
INSTANTIATE_TEST_SUITE_P(DescriptionFormat, CorruptBlock, ::testing::ValuesIn(corruptBlockRows()), test_support::RowName {});

} // namespace
