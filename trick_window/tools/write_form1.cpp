// Build-time tool: paints Form1's pictures, writes its window description as one block
// and checks that the block reads back to the same description.
// Usage: velquora_write_form1 OUTPUT [SEED-DIR]
//   SEED-DIR, when given, receives each picture and the icon as fuzzing seeds (the
//   window's own seeds come from fuzz_description, from the same design table).

#include "formats/description_format.h"
#include "painted_form1.h"
#include "pictures/typefaces.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    auto temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT [SEED-DIR]\n", argv[0]);
        return 2;
    }
    // Painting text needs a GUI application, never a screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);

    trick_window::PaintedForm1 painted;
    try {
        painted = trick_window::paintForm1();
    } catch (const pictures::MissingTypeface& missing) {
        std::fprintf(stderr, "cannot paint Form1's pictures: %s\n", missing.what());
        return 1;
    }
    const auto description = painted.description();
    const auto block = forms::writeWindowDescription(description);

    auto readBack = forms::readWindowDescription(block);
    if (readBack.isError()) {
        std::fprintf(stderr, "the written description does not read back: %s\n", readBack.error().describe().c_str());
        return 1;
    }
    if (!(readBack.value() == description)) {
        std::fprintf(stderr, "the written description reads back differently\n");
        return 1;
    }
    if (!writeFile(argv[1], block)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }

    if (argc == 3) {
        namespace fs = std::filesystem;
        fs::path seeds = argv[2];
        for (const char* kind : { "fuzz_picture", "fuzz_icon" })
            fs::create_directories(seeds / kind);
        bool ok = writeFile(seeds / "fuzz_icon" / "icon", painted.icon);
        for (const auto& control : description.controls) {
            if (control.picture)
                ok = ok && writeFile(seeds / "fuzz_picture" / control.name, control.picture->bytes);
        }
        if (!ok) {
            std::fprintf(stderr, "cannot write the seeds\n");
            return 1;
        }
    }
    return 0;
}
