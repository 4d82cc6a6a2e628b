// Reads an Embedded picture and, when it reads, plays it onto a small image. Whatever the
// input, reading and playing must stay within the bound the picture counts for itself.

#include "forms/picture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Text needs fonts, and fonts need a GUI application; one for the whole run.
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    auto picture = forms::Picture::read(std::span<const std::uint8_t>(data, size));
    if (picture.isError())
        return 0;
    const auto& read = picture.value()->readWork();
    if (read.decodedBytes > 4 * size + (std::size_t(64) << 20) || read.bitmapBytesCompared > size)
        __builtin_trap();

    QImage canvas(64, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    forms::Picture::PlayWork played;
    picture.value()->paint(painter, QRectF(2, 3, 57, 41), &played);
    // Every record takes at least 6 bytes, every point 4 and every character 1.
    if (played.recordsPlayed > size / 6 || played.pointsStroked > size / 4 || played.charactersDrawn > size)
        __builtin_trap();
    return 0;
}
