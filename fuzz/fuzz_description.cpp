// Fuzzes the window description reader. A block that reads must also write and read back
// to the same description.
//
// Seeds come from the writer and Form1's design table, not from committed files:
//   ./fuzz_description --write-seeds corpus   (writes the seeds and exits)
//   ./fuzz_description corpus -max_total_time=60
// At exit it says how many inputs read as a valid description, so a run shows whether
// it reached the write and read-back check at all.

#include "reader_target.h"
#include "formats/description_format.h"
#include "formats/metafile.h"
#include "trick_window/form1_design.h"

#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Form1 as designed, every picture and the icon a 2 x 2 bitmap with the same frame: small
// enough for the fuzzer to keep whole.
forms::WindowDescription smallForm1()
{
    static const std::vector<std::uint8_t> picture = [] {
        QImage pixels(2, 2, QImage::Format_RGB32);
        pixels.fill(Qt::gray);
        return forms::metafile::simplePicture({ 300, 300, QRect(0, 0, 2, 2) }, forms::encodeDib(pixels, 24));
    }();
    trick_window::Form1Pictures pictures { .icon = picture, .credits = picture, .instructions = picture, .face = picture };
    for (auto& card : pictures.cards)
        card = picture;
    for (auto& swatch : pictures.swatches)
        swatch = picture;
    return trick_window::form1Design(pictures);
}

bool writeSeeds(const std::filesystem::path& directory)
{
    std::filesystem::create_directories(directory);
    bool ok = true;
    auto save = [&](const char* name, const forms::WindowDescription& d) {
        auto block = forms::writeWindowDescription(d);
        std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (directory / name).c_str());
            ok = false;
        }
    };
    save("empty", forms::WindowDescription {});
    auto full = smallForm1();
    save("form1-small-pictures", full);
    // Control ids run from 1 to the number of controls.
    full.controls.resize(1);
    full.controls[0].id = 1;
    save("one-control", full);
    full.form = {};
    save("bare-window", full);
    return ok;
}

fuzz_support::ReadCounts counts { "fuzz_description", "a valid description" };

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return fuzz_support::initialize(argc, argv, writeSeeds, counts);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ++counts.inputs;
    auto read = forms::readWindowDescription(std::span(data, size));
    if (read.isError())
        return 0;
    ++counts.read;
    auto rewritten = forms::writeWindowDescription(read.value());
    auto reread = forms::readWindowDescription(rewritten);
    if (reread.isError() || !(reread.value() == read.value()))
        __builtin_trap();
    return 0;
}
