// Reads an Embedded picture and, when it reads, plays it onto a small image.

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
    QImage canvas(64, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    picture.value()->paint(painter, QRectF(2, 3, 57, 41));
    return 0;
}
