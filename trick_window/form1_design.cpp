#include "form1_design.h"

#include <array>

namespace trick_window {

using forms::Box;
using forms::ControlKind;
using forms::ControlRecord;
using forms::FontDescription;
using forms::PictureData;

namespace {

std::optional<PictureData> pictureIfStored(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return std::nullopt;
    return PictureData { bytes };
}

ControlRecord timer(const char* name, std::uint8_t id, std::int32_t interval, std::int32_t left, std::int32_t top)
{
    ControlRecord r { .name = name, .id = id, .kind = ControlKind::Timer };
    r.enabled = false;
    r.interval = interval;
    r.timerLeft = left;
    r.timerTop = top;
    return r;
}

ControlRecord button(const char* name, std::uint8_t id, const char* caption, Box box, std::optional<bool> visible, std::int16_t tabIndex)
{
    ControlRecord r { .name = name, .id = id, .kind = ControlKind::CommandButton };
    r.caption = caption;
    r.box = box;
    r.visible = visible;
    r.tabIndex = tabIndex;
    return r;
}

ControlRecord image(const char* name, std::uint8_t id, Box box, std::span<const std::uint8_t> picture,
    std::optional<bool> visible, std::optional<bool> stretch)
{
    ControlRecord r { .name = name, .id = id, .kind = ControlKind::Image };
    r.picture = pictureIfStored(picture);
    r.box = box;
    r.visible = visible;
    r.stretch = stretch;
    return r;
}

} // namespace

forms::WindowDescription form1Design(const Form1Pictures& pictures)
{
    forms::WindowDescription d;
    d.formName = "Form1";

    auto& f = d.form;
    f.caption = "Velquora - Orbenski";
    f.scaleMode = 1;
    f.whatsThisButton = false;
    f.borderStyle = 1;
    f.icon = pictureIfStored(pictures.icon);
    f.linkTopic = "Form1";
    f.maxButton = false;
    f.clientBox = forms::ClientBox { 45, 435, 8370, 6120 };
    f.font = FontDescription { .name = "Tahoma", .sizeTenThousandthsPt = 82500, .weight = 400 };
    f.startUpPosition = 3;
    namespace op = forms::FormOpcode;
    for (std::uint8_t opcode : { op::Caption, op::ScaleMode, op::WhatsThisButton, op::BorderStyle, op::Icon,
             op::LinkTopic, op::MaxButton, op::ClientLeft, op::Font, op::StartUpPosition }) {
        if (opcode == op::Icon && !f.icon)
            continue;
        f.writtenOrder.push_back(opcode);
    }

    constexpr Box buttonRow1 { 120, 5520, 1935, 495 };
    constexpr Box card { 120, 120, 4560, 5280 };
    constexpr Box swatch { 5040, 360, 840, 360 };

    auto& c = d.controls;
    c.push_back(timer("Timer2", 22, 5000, 5760, 5520));
    c.push_back(button("Command4", 20, "IDEA BY", { 6360, 5520, 1935, 495 }, std::nullopt, 5));
    c.push_back(timer("Timer1", 18, 500, 7800, 2280));

    ControlRecord text1 { .name = "Text1", .id = 1, .kind = ControlKind::TextBox };
    text1.box = Box { 5520, 6120, 495, 375 };
    text1.tabIndex = 3;
    c.push_back(text1);

    c.push_back(button("Command3", 2, "OK", { 2160, 5520, 1935, 495 }, false, 2));
    c.push_back(button("Command2", 3, "Next", buttonRow1, false, 1));
    c.push_back(button("Command1", 4, "Start", buttonRow1, std::nullopt, 0));
    c.push_back(image("Image4", 21, { 1680, 840, 5670, 4095 }, pictures.credits, false, std::nullopt));

    ControlRecord label1 { .name = "Label1", .id = 19, .kind = ControlKind::Label };
    label1.caption = "Can You Beleive ??";
    label1.box = Box { 5040, 2040, 2655, 855 };
    label1.visible = false;
    label1.tabIndex = 4;
    label1.font = FontDescription { .name = "Verdana", .sizeTenThousandthsPt = 157500, .weight = 700 };
    c.push_back(label1);

    c.push_back(image("Image3", 5, { 6840, 360, 1455, 495 }, {}, std::nullopt, true));
    c.push_back(image("Image2", 6, { 840, 7200, 4815, 5535 }, {}, std::nullopt, std::nullopt));
    c.push_back(image("Image1", 7, { 120, 120, 8175, 5295 }, pictures.instructions, std::nullopt, true));

    // Cards and their answer swatches, from card 5 down to card 1 (ids 8 to 17).
    static constexpr std::array<const char*, 5> swatchNames { "sm1", "sm2", "sm3", "sm4", "sm5" };
    static constexpr std::array<const char*, 5> cardNames { "big1", "big2", "big3", "big4", "big5" };
    std::uint8_t id = 8;
    for (int k = 5; k >= 2; --k) {
        c.push_back(image(swatchNames[k - 1], id++, swatch, pictures.swatches[k - 1], false, true));
        c.push_back(image(cardNames[k - 1], id++, card, pictures.cards[k - 1], false, std::nullopt));
    }
    c.push_back(image("sm1", id++, swatch, pictures.swatches[0], false, true));
    c.push_back(image("big1", id++, { 120, 120, 4275, 5040 }, pictures.cards[0], std::nullopt, true));

    c.push_back(image("Image5", 23, { 6120, 3240, 1470, 1470 }, pictures.face, std::nullopt, std::nullopt));
    return d;
}

} // namespace trick_window
