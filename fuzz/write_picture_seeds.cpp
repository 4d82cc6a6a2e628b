// Writes pictures for fuzz_picture with the build's own metafile writer:
//   write_picture_seeds DIR                      small seeds: bitmaps at 24, 8 and 4 bits
//                                                and a vector box with a fill, a frame and text
//   write_picture_seeds --crafted DIR [BYTES]    the pictures built to cost as much as
//                                                possible for their size (default 1 MiB),
//                                                and an empty one of the largest frame
//   write_picture_seeds --regression DIR         the kept inputs of tests/data/fuzz_picture
// fuzz/run.sh writes the seeds and the crafted pictures before each run.

#include "base/byte_writer.h"
#include "formats/metafile.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace metafile = forms::metafile;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int16_t FrameWidth = 300;
constexpr std::int16_t FrameHeight = 200;
// Points in one POLYGON and characters in one EXTTEXTOUT: their counts are 16-bit.
constexpr std::size_t MostPerRecord = 32767;

const metafile::LogFont Tahoma { .height = -13, .weight = 400, .clipPrecision = 0x40, .pitchAndFamily = 0x22,
    .face = "Tahoma" };

// A bitmap of `bits` per pixel whose pixels and colours vary from one to the next.
Bytes patternedDib(int width, int height, int bits)
{
    if (bits == 24) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb((x * 31 + y * 17) & 0xFF, (x * 7) & 0xFF, (y * 29) & 0xFF));
        }
        return forms::encodeDib(image, 24);
    }
    const int colours = 1 << bits;
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.push_back(qRgb((i * 29) & 0xFF, (i * 13) & 0xFF, (i * 7) & 0xFF));
    image.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<uint>((x * 31 + y * 17) % colours));
    }
    return forms::encodeDib(image, bits);
}

Bytes simple(int width, int height, int bits, QRect destination)
{
    return metafile::simplePicture({ FrameWidth, FrameHeight, destination }, patternedDib(width, height, bits));
}

Bytes vectorBox()
{
    metafile::MetafileWriter w;
    w.setMapMode(metafile::MapModeAnisotropic);
    w.setWindowOrg(100, 50);
    w.setWindowExt(100, 60);
    w.saveDC();
    w.createBrushIndirect(metafile::BrushSolid, metafile::colourRef(qRgb(187, 224, 227)));
    w.selectObject(0);
    w.createPenIndirect(metafile::PenNull, 0, metafile::colourRef(qRgb(255, 255, 255)));
    w.selectObject(1);
    w.patternBlt(metafile::PatCopy, QRect(120, 70, 40, 20));
    w.createPenIndirect(metafile::PenSolid, 1, 0);
    w.selectObject(2);
    w.createBrushIndirect(metafile::BrushHollow, 0);
    w.selectObject(3);
    const QPoint frame[] = { { 120, 70 }, { 120, 90 }, { 160, 90 }, { 160, 70 } };
    w.polygon(frame);
    w.restoreDC(-1);
    w.createFontIndirect(Tahoma);
    w.selectObject(4);
    w.setTextAlign(metafile::AlignBaseline | metafile::AlignLeft);
    w.setBkMode(metafile::BackgroundTransparent);
    w.setTextColor(metafile::colourRef(qRgb(0, 0, 0), 0x02));
    const std::int16_t okAdvances[] = { 9, 7 };
    w.extTextOut(QPoint(132, 87), "OK", okAdvances);
    // Opaque and clipped, with its rectangle: a record the writer leaves to record().
    const std::uint16_t words[] = { 60, 102, 3, metafile::TextOptionOpaque | metafile::TextOptionClipped, 100, 55, 140, 65 };
    forms::ByteWriter text;
    text.text("Hi!");
    text.u8(0);
    for (int i = 0; i < 3; ++i)
        text.i16le(4);
    w.record(metafile::Function::ExtTextOut, words, text.data());
    w.deleteObject(4);
    return w.finish(FrameWidth, FrameHeight, 7);
}

// A dash-dot-dot pen 90 units wide over zig-zags that span the whole coordinate range,
// in a window of 1 x 1 units: one polygon of up to 32767 points, then more.
Bytes wideDashedZigzag(std::size_t points)
{
    metafile::MetafileWriter w;
    w.setMapMode(metafile::MapModeAnisotropic);
    w.setWindowExt(1, 1);
    w.createPenIndirect(metafile::PenDashDotDot, 90, 0);
    w.selectObject(0);
    while (points > 0) {
        const std::size_t count = std::min(points, MostPerRecord);
        std::vector<QPoint> zigzag;
        zigzag.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const auto x = -32768 + static_cast<long long>(i) * 65535 / static_cast<long long>(std::max<std::size_t>(1, count - 1));
            zigzag.emplace_back(static_cast<int>(x), i % 2 ? 32767 : -32768);
        }
        w.polygon(zigzag);
        points -= count;
    }
    return w.finish(FrameWidth, FrameHeight, 1);
}

// Text records of up to 32767 characters each, with advances, in a large font.
Bytes longTexts(std::size_t characters)
{
    metafile::MetafileWriter w;
    w.setMapMode(metafile::MapModeAnisotropic);
    w.setWindowExt(100, 100);
    metafile::LogFont large = Tahoma;
    large.height = -40;
    large.weight = 700;
    w.createFontIndirect(large);
    w.selectObject(0);
    while (characters > 0) {
        const std::size_t count = std::min(characters, MostPerRecord);
        const std::vector<std::int16_t> advances(count, 3);
        w.extTextOut(QPoint(0, 10), std::string(count, 'W'), advances);
        characters -= count;
    }
    return w.finish(FrameWidth, FrameHeight, 1);
}

// One stretch record per 1 x 1 24-bit bitmap, each of another colour.
Bytes distinctBitmaps(std::size_t count)
{
    metafile::MetafileWriter w;
    QImage pixel(1, 1, QImage::Format_RGB32);
    for (std::size_t i = 0; i < count; ++i) {
        pixel.setPixel(0, 0, static_cast<QRgb>(i & 0xFFFFFF));
        w.dibStretchBlt(metafile::SrcCopy, QRect(0, 0, 1, 1), QRect(0, 0, 1, 1), forms::encodeDib(pixel, 24));
    }
    return w.finish(FrameWidth, FrameHeight);
}

Bytes saveDCs(std::size_t count)
{
    metafile::MetafileWriter w;
    for (std::size_t i = 0; i < count; ++i)
        w.saveDC();
    return w.finish(FrameWidth, FrameHeight);
}

// Distinct bitmaps of 64 x 1 pixels drawn 1 unit wide and 32767 tall in a window of
// 1 x 1 units: narrower on the device than in the bitmap, so reduced by averaging, and
// stretched over millions of device pixels of which a box shows a few.
Bytes stretchedThinBitmaps(std::size_t count)
{
    metafile::MetafileWriter w;
    w.setMapMode(metafile::MapModeAnisotropic);
    w.setWindowExt(1, 1);
    QImage row(64, 1, QImage::Format_RGB32);
    for (std::size_t i = 0; i < count; ++i) {
        for (int x = 0; x < 64; ++x)
            row.setPixel(x, 0, qRgb((x * 31) & 0xFF, int(i * 7) & 0xFF, int(i >> 8) & 0xFF));
        w.dibStretchBlt(metafile::SrcCopy, QRect(0, 0, 64, 1), QRect(0, 0, 1, 32767), forms::encodeDib(row, 24));
    }
    return w.finish(FrameWidth, FrameHeight);
}

// Nothing drawn in the largest frame the header holds at 96 units to the inch: 32767
// pixels square where an Image shows a picture at its own size.
Bytes emptyHugeFrame()
{
    metafile::MetafileWriter w;
    w.setMapMode(metafile::MapModeAnisotropic);
    w.setWindowExt(32767, 32767);
    return w.finish(32767, 32767, 0, 96);
}

bool save(const std::filesystem::path& directory, const char* name, const Bytes& bytes)
{
    std::filesystem::create_directories(directory);
    std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        std::fprintf(stderr, "cannot write %s\n", (directory / name).c_str());
    return static_cast<bool>(out);
}

bool writeSeeds(const std::filesystem::path& directory)
{
    return save(directory, "simple24", simple(5, 3, 24, QRect(10, 20, 5, 3)))
        && save(directory, "simple8", simple(4, 4, 8, QRect(0, 0, 8, 8)))
        && save(directory, "simple4", simple(7, 2, 4, QRect(3, 4, 14, 4)))
        && save(directory, "vector", vectorBox());
}

// Each crafted picture at the largest count that keeps it within `maxBytes`.
bool writeCrafted(const std::filesystem::path& directory, std::size_t maxBytes)
{
    struct Crafted {
        const char* name;
        std::function<Bytes(std::size_t)> make;
        std::size_t bytesPerUnit; // what one more point, character, bitmap or record adds
        std::size_t most;         // a cap on the count, or 0
        std::size_t setUp;        // the records around them, and their headers
    };
    const Crafted cases[] = {
        { "wide-dashed-zigzag", wideDashedZigzag, 4, MostPerRecord, 30 + 8 },
        { "wide-dashed-zigzags", wideDashedZigzag, 4, 0, 30 + 8 * 40 },
        { "long-texts", longTexts, 3, 0, 100 + 14 * 40 },
        { "distinct-bitmaps", distinctBitmaps, 70, 0, 0 },
        { "savedc-run", saveDCs, 6, 0, 0 },
        { "stretched-thin-bitmaps", stretchedThinBitmaps, 6 + 22 + 40 + 64 * 3, 0, 20 },
    };
    const std::size_t headers = metafile::MetafileWriter {}.finish(FrameWidth, FrameHeight).size();
    for (const Crafted& c : cases) {
        std::size_t count = (maxBytes - headers - c.setUp) / c.bytesPerUnit;
        if (c.most != 0)
            count = std::min(count, c.most);
        const Bytes picture = c.make(count);
        if (picture.size() > maxBytes) {
            std::fprintf(stderr, "%s is %zu bytes, over %zu\n", c.name, picture.size(), maxBytes);
            return false;
        }
        if (!save(directory, c.name, picture))
            return false;
    }
    return save(directory, "empty-huge-frame", emptyHugeFrame());
}

// Small enough to keep, large enough that the faults they were made for showed: 8192
// points of wide dashes took 660 MB, and 1024 distinct bitmaps were compared with each
// other half a million times. The SAVEDC run is one record past the limit, and the text
// past the characters a paint may draw (a megabyte of text took 5 s to draw). Ten thin
// stretched bitmaps took 30 s and 648 MiB to paint in a 57 x 41 box, and the empty huge
// frame 4.1 GB to paint at its own size.
bool writeRegression(const std::filesystem::path& directory)
{
    return save(directory, "wide-dashed-zigzag", wideDashedZigzag(8192))
        && save(directory, "distinct-bitmaps", distinctBitmaps(1024))
        && save(directory, "savedc-over-limit", saveDCs(32769))
        && save(directory, "long-texts", longTexts(20000))
        && save(directory, "stretched-thin-bitmaps", stretchedThinBitmaps(10))
        && save(directory, "empty-huge-frame", emptyHugeFrame());
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    bool ok = false;
    if (args.size() == 1 && !args[0].starts_with('-')) {
        ok = writeSeeds(args[0]);
    } else if ((args.size() == 2 || args.size() == 3) && args[0] == "--crafted") {
        const std::size_t maxBytes = args.size() == 3 ? std::strtoull(argv[3], nullptr, 10) : std::size_t(1) << 20;
        if (maxBytes < 4096) {
            std::fprintf(stderr, "BYTES must be at least 4096\n");
            return 2;
        }
        ok = writeCrafted(args[1], maxBytes);
    } else if (args.size() == 2 && args[0] == "--regression") {
        ok = writeRegression(args[1]);
    } else {
        std::fprintf(stderr, "usage: %s DIR | --crafted DIR [BYTES] | --regression DIR\n", argv[0]);
        return 2;
    }
    return ok ? 0 : 1;
}
