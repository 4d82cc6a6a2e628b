#include "face.h"

#include "face_icon.h"
#include "form1_pictures.h"
#include "levels.h"

#include "formats/metafile.h"

#include <QRect>

#include <array>
#include <cmath>

namespace pictures {

namespace {

// The icon's 16 pixels stretched to 108, its top left corner here.
constexpr double FaceScale = 6.75;
constexpr double FaceLeft = 9;
constexpr double FaceTop = 11;
constexpr QRect Frame(5, 7, 122, 122);

// Frame and placement of the picture in the window, in twips and metafile units.
constexpr std::int16_t FrameTwips = 1475;
constexpr QRect Destination(480, 95, 98, 99);

QRgb backgroundAt(int x, int y)
{
    if (y % 2 == 0)
        return x % 2 == 0 ? qRgb(239, 247, 255) : qRgb(247, 247, 255);
    return x % 2 == 0 ? qRgb(247, 255, 255) : qRgb(247, 247, 255);
}

// Bilinear sample of the icon at output pixel (x, y). Pixels outside the disc and
// outside the icon take the background under (x, y), so the rim fades into it.
QRgb faceAt(const QImage& icon, int x, int y, QRgb background)
{
    double u = (x - FaceLeft) / FaceScale - 0.5;
    double v = (y - FaceTop) / FaceScale - 0.5;
    int i0 = static_cast<int>(std::floor(u));
    int j0 = static_cast<int>(std::floor(v));
    double fx = u - i0;
    double fy = v - j0;

    auto sample = [&](int i, int j) {
        if (!icon.valid(i, j))
            return background;
        QRgb pixel = icon.pixel(i, j);
        return qAlpha(pixel) == 0 ? background : pixel;
    };
    std::array<QRgb, 4> corners { sample(i0, j0), sample(i0 + 1, j0), sample(i0, j0 + 1), sample(i0 + 1, j0 + 1) };
    std::array<double, 4> weights { (1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy };

    auto channel = [&](int (*get)(QRgb)) {
        double sum = 0;
        for (std::size_t k = 0; k < corners.size(); ++k)
            sum += weights[k] * get(corners[k]);
        return static_cast<int>(std::lround(sum));
    };
    return toLevels(qRgb(channel(qRed), channel(qGreen), channel(qBlue)));
}

} // namespace

QImage paintFaceBitmap()
{
    QImage image(FaceBitmapSide, FaceBitmapSide, QImage::Format_RGB32);
    QImage icon = faceIconImage();
    for (int y = 0; y < FaceBitmapSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < FaceBitmapSide; ++x)
            line[x] = faceAt(icon, x, y, backgroundAt(x, y));
    }

    const QRgb black = qRgb(0, 0, 0);
    for (int x = Frame.left(); x <= Frame.right(); ++x) {
        image.setPixel(x, Frame.top(), black);
        image.setPixel(x, Frame.bottom(), black);
    }
    for (int y = Frame.top(); y <= Frame.bottom(); ++y) {
        image.setPixel(Frame.left(), y, black);
        image.setPixel(Frame.right(), y, black);
    }
    return image;
}

Payload facePicture()
{
    auto dib = forms::encodeDib(paintFaceBitmap(), 24);
    return forms::metafile::simplePicture({ FrameTwips, FrameTwips, Destination }, dib);
}

} // namespace pictures
