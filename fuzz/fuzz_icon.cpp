// Fuzzes the icon reader.
//
// Seeds come from the icon writer: the window's own icon and a few variants of it.
//   ./fuzz_icon --write-seeds corpus   (writes the seeds and exits)
//   ./fuzz_icon corpus -max_total_time=60
// At exit it says how many inputs read as a valid icon, so a run shows whether it got
// past the directory and headers at all.

#include "reader_target.h"
#include "formats/icon.h"
#include "pictures/face_icon.h"
#include "pictures/form1_pictures.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string_view>
#include <vector>

namespace {

bool save(const std::filesystem::path& directory, const char* name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::fprintf(stderr, "cannot write %s\n", (directory / name).c_str());
    return static_cast<bool>(out);
}

bool saveIcon(const std::filesystem::path& directory, const char* name, const QImage& indices, const forms::IconMask& mask)
{
    auto icon = forms::writeIcon(indices, mask);
    if (icon.isError()) {
        std::fprintf(stderr, "%s: %s\n", name, icon.error().describe().c_str());
        return false;
    }
    return save(directory, name, icon.value());
}

bool writeSeeds(const std::filesystem::path& directory)
{
    std::filesystem::create_directories(directory);
    const QImage face = pictures::faceIconIndices();
    forms::IconMask opaque {};
    forms::IconMask transparent;
    transparent.fill(0xFFFF);
    // Every palette entry in use, and every other pixel transparent.
    QImage ramp = face.copy();
    forms::IconMask checkered;
    for (int y = 0; y < forms::IconSide; ++y) {
        for (int x = 0; x < forms::IconSide; ++x)
            ramp.setPixel(x, y, static_cast<uint>(y * forms::IconSide + x));
        checkered[static_cast<std::size_t>(y)] = y % 2 ? 0xAAAA : 0x5555;
    }
    return save(directory, "window", pictures::windowIcon())
        && saveIcon(directory, "face-opaque", face, opaque)
        && saveIcon(directory, "face-transparent", face, transparent)
        && saveIcon(directory, "palette-ramp-checkered", ramp, checkered);
}

fuzz_support::ReadCounts counts { "fuzz_icon", "a valid icon" };

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return fuzz_support::initialize(argc, argv, writeSeeds, counts);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ++counts.inputs;
    auto image = forms::readIcon(std::span(data, size));
    if (image.isError())
        return 0;
    ++counts.read;
    (void)image.value().pixel(0, 0);
    return 0;
}
