/*
 * Builds Form1's window description from the control table and a set of stored picture bytes. The
 * window's properties are set by hand, along with the order in which they are written. Each table
 * row becomes a record through recordOf, which looks up its picture through the Form1Pictures
 * indexer and treats an empty span as no picture.
 */
#include "form1_design.h"

namespace trick_window {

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

FontDescription fontOf(const Form1Font& font)
{
    return FontDescription { .name = font.name, .sizeTenThousandthsPt = font.sizeTenThousandthsPt, .weight = font.weight };
}

ControlRecord recordOf(const Form1Control& control, const Form1Pictures& pictures)
{
    ControlRecord r { .name = control.name, .id = control.id, .kind = control.kind };
    if (control.caption)
        r.caption = control.caption;
    r.box = control.box;
    r.visible = control.visible;
    r.stretch = control.stretch;
    r.tabIndex = control.tabIndex;
    if (control.font)
        r.font = fontOf(*control.font);
    // A row whose picture is None falls to the indexer's default case, gets an empty span and so
    // ends up with no picture.
    r.picture = pictureIfStored(pictures[control.picture]);
    if (control.kind == ControlKind::Timer) {
        // Timers are always recorded as disabled, whatever the row says.
        r.enabled = false;
        r.interval = control.interval;
        r.timerLeft = control.timerLeft;
        r.timerTop = control.timerTop;
    }
    return r;
}

} // namespace

std::span<const std::uint8_t> Form1Pictures::operator[](Form1Picture which) const
{
    const int index = static_cast<int>(which);
    // Card pictures take enum values 3 to 7 and swatches 8 to 12. For example, cardPicture(2) is
    // 4, which maps to cards[4 - 3], that is cards[1].
    if (which >= Form1Picture::Card1 && which < Form1Picture::Swatch1)
        return cards[index - static_cast<int>(Form1Picture::Card1)];
    if (which >= Form1Picture::Swatch1 && which < Form1Picture::Face)
        return swatches[index - static_cast<int>(Form1Picture::Swatch1)];
    switch (which) {
    case Form1Picture::Credits: return credits;
    case Form1Picture::Instructions: return instructions;
    case Form1Picture::Face: return face;
    default: return {};
    }
}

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
    f.font = fontOf(Form1WindowFont);
    f.startUpPosition = 3;
    namespace op = forms::FormOpcode;
    for (std::uint8_t opcode : { op::Caption, op::ScaleMode, op::WhatsThisButton, op::BorderStyle, op::Icon,
             op::LinkTopic, op::MaxButton, op::ClientLeft, op::Font, op::StartUpPosition }) {
        // The icon's opcode is left out when no icon is stored, so the written order lists only
        // properties that have values; the default empty Form1Pictures drops it.
        if (opcode == op::Icon && !f.icon)
            continue;
        f.writtenOrder.push_back(opcode);
    }

    for (const Form1Control& control : Form1Controls)
        d.controls.push_back(recordOf(control, pictures));
    return d;
}

} // namespace trick_window
