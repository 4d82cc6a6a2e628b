// Reads an Embedded picture and, when it reads, plays it onto a small image, and paints
// it again from a rendering as the window does, in a box and at its own frame size.
// Whatever the input, reading and painting must stay within the bounds the picture
// counts for itself.

#include "forms/form.h"
#include "forms/picture.h"
#include "reader_target.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

fuzz_support::ReadCounts counts { "fuzz_picture", "a valid picture" };

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::reportAtExit(counts);
    return 0;
}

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

    ++counts.inputs;
    auto picture = forms::Picture::read(std::span<const std::uint8_t>(data, size));
    if (picture.isError())
        return 0;
    ++counts.read;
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
    // Painting holds at most twice the pixels on view at once.
    if (played.mostPixelsHeld > 2 * std::size_t(57 * 41))
        __builtin_trap();
    // As the window paints it: rendered once (bitmaps reduced by averaging), then copied.
    picture.value()->paintRendered(painter, QRectF(2, 3, 57, 41));

    // As an Image that does not stretch shows it: at its own frame size, from the corner
    // of the window's client area, however large the frame.
    QImage client(558, 408, QImage::Format_ARGB32_Premultiplied);
    client.fill(Qt::white);
    QPainter onClient(&client);
    const QSizeF frame = QSizeF(picture.value()->frameTwips()) / double(forms::TwipsPerPixel);
    forms::Picture::PlayWork shown;
    picture.value()->paintRendered(onClient, QRectF(QPointF(0, 0), frame), &shown);
    if (shown.mostPixelsHeld > 2 * std::size_t(558 * 408))
        __builtin_trap();
    return 0;
}
