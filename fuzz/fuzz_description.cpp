// Fuzzes the window description reader. A block that reads must also write and read back
// to the same description.
//
// Seeds come from the writer, not from committed files:
//   VELQUORA_WRITE_SEEDS=corpus ./fuzz_description   (writes the seeds and exits)
//   ./fuzz_description corpus -max_total_time=60
// At exit it says how many inputs read as a valid description, so a run shows whether
// it reached the write and read-back check at all.

#include "formats/description_format.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using forms::ControlKind;
using forms::ControlRecord;

ControlRecord control(const char* name, std::uint8_t id, ControlKind kind)
{
    ControlRecord c;
    c.name = name;
    c.id = id;
    c.kind = kind;
    return c;
}

// A window with every class of control and every property, pictures a few bytes long.
forms::WindowDescription seedWindow(std::span<const std::uint8_t> picture)
{
    namespace op = forms::FormOpcode;
    forms::WindowDescription d;
    d.formName = "Form1";
    auto& f = d.form;
    f.caption = "Velquora - Orbenski";
    f.scaleMode = 1;
    f.whatsThisButton = false;
    f.borderStyle = 1;
    f.icon = forms::PictureData { picture };
    f.linkTopic = "Form1";
    f.maxButton = false;
    f.clientBox = forms::ClientBox { 45, 435, 8370, 6120 };
    f.font = forms::FontDescription { .name = "Tahoma", .sizeTenThousandthsPt = 82500, .weight = 400, .charset = 0, .style = 0 };
    f.startUpPosition = 3;
    f.writtenOrder = { op::Caption, op::ScaleMode, op::WhatsThisButton, op::BorderStyle, op::Icon, op::LinkTopic,
        op::MaxButton, op::ClientLeft, op::Font, op::StartUpPosition };

    auto timer = control("Timer1", 5, ControlKind::Timer);
    timer.enabled = false;
    timer.interval = 500;
    timer.timerLeft = 7800;
    timer.timerTop = 2280;
    d.controls.push_back(timer);

    auto button = control("Command1", 1, ControlKind::CommandButton);
    button.caption = "Start";
    button.box = forms::Box { 120, 5520, 1935, 495 };
    button.visible = false;
    button.tabIndex = 0;
    d.controls.push_back(button);

    auto text = control("Text1", 2, ControlKind::TextBox);
    text.box = forms::Box { 5520, 6120, 495, 375 };
    text.tabIndex = 1;
    d.controls.push_back(text);

    auto label = control("Label1", 3, ControlKind::Label);
    label.caption = "Can You Beleive ?\?";
    label.box = forms::Box { 5040, 2040, 2655, 855 };
    label.visible = false;
    label.tabIndex = 2;
    label.font = forms::FontDescription { .name = "Verdana", .sizeTenThousandthsPt = 157500, .weight = 700, .charset = 0, .style = 0 };
    d.controls.push_back(label);

    auto image = control("Image1", 4, ControlKind::Image);
    image.picture = forms::PictureData { picture };
    image.box = forms::Box { 120, 120, 8175, 5295 };
    image.visible = true;
    image.stretch = true;
    d.controls.push_back(image);
    return d;
}

void writeSeeds(const std::filesystem::path& directory)
{
    static const std::vector<std::uint8_t> picture { 0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x01, 0x00 };
    std::filesystem::create_directories(directory);
    auto save = [&](const char* name, const forms::WindowDescription& d) {
        auto block = forms::writeWindowDescription(d);
        std::ofstream(directory / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    };
    save("empty", forms::WindowDescription {});
    auto full = seedWindow(picture);
    save("every-class", full);
    // Control ids run from 1 to the number of controls.
    full.controls.resize(1);
    full.controls[0].id = 1;
    save("one-control", full);
    full.form = {};
    save("bare-window", full);
}

std::size_t inputs = 0;
std::size_t validInputs = 0;

void reportValidInputs()
{
    std::fprintf(stderr, "fuzz_description: %zu of %zu inputs read as a valid description\n", validInputs, inputs);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* directory = std::getenv("VELQUORA_WRITE_SEEDS")) {
        writeSeeds(directory);
        std::exit(0);
    }
    std::atexit(reportValidInputs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ++inputs;
    auto read = forms::readWindowDescription(std::span(data, size));
    if (read.isError())
        return 0;
    ++validInputs;
    auto rewritten = forms::writeWindowDescription(read.value());
    auto reread = forms::readWindowDescription(rewritten);
    if (reread.isError() || !(reread.value() == read.value()))
        __builtin_trap();
    return 0;
}
