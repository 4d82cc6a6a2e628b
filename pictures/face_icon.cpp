#include "face_icon.h"

#include "colours.h"
#include "form1_pictures.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace pictures {

namespace {

struct Ink {
    char key;
    QRgb colour;
};

// The design's colours in palette order. Index 0 is also what the transparent
// corners carry, so it is the darkest colour, as a viewer that ignores the mask
// would show them.
constexpr std::array<Ink, 26> Inks { {
    { 'm', qRgb(0, 1, 1) },        // mouth rim
    { 'R', qRgb(139, 99, 50) },    // rim of the face
    { 'Y', qRgb(248, 248, 114) },  // face
    { 'a', qRgb(248, 241, 106) },
    { 'b', qRgb(247, 234, 101) },
    { 'c', qRgb(248, 232, 126) },
    { 'd', qRgb(246, 226, 87) },
    { 'h', qRgb(253, 249, 231) },  // highlight
    { 'i', qRgb(254, 249, 241) },
    { 'j', qRgb(254, 249, 202) },
    { 'k', qRgb(247, 230, 154) },
    { 'W', qRgb(255, 255, 255) },  // highlight and eyes
    { '1', qRgb(244, 203, 64) },   // shading
    { '2', qRgb(243, 188, 50) },   // shading and the line above the mouth
    { '3', qRgb(240, 182, 46) },
    { '4', qRgb(234, 182, 52) },
    { '5', qRgb(234, 178, 47) },
    { '6', qRgb(236, 196, 78) },
    { '7', qRgb(244, 214, 110) },
    { 'g', qRgb(228, 175, 59) },   // brows and around the eyes
    { 'n', qRgb(204, 133, 61) },
    { 'o', qRgb(206, 102, 13) },
    { 'G', qRgb(206, 156, 51) },
    { 'p', qRgb(62, 103, 142) },   // pupils
    { 'q', qRgb(102, 51, 51) },    // inside of the mouth
    { 't', qRgb(217, 179, 88) },   // mouth's top left corner
} };

constexpr char Transparent = '.';

// Lit from the upper left: creams and white inside the rim there, golds along the
// right and the bottom. Both pupils sit at the eyes' upper inner corners.
constexpr std::array<std::string_view, forms::IconSide> Design { {
    ".....RRRRRR.....",
    "...RRhYYYYaRR...",
    "..RignoYYong7R..",
    ".RjcYYYnnYYYa7R.",
    ".RhYYWpggpWYb1R.",
    "RjYYGWWonWWGYb1R",
    "RWYYYonYYonYYb2R",
    "RWYYYYYYYYYYab3R",
    "RWcYYYYYYYYYYb3R",
    "RkcYYYY222YYab4R",
    "RdYYYYtmmmGYab4R",
    ".RdYYYmqqqmYb5R.",
    ".RdcYYmqqqmbd5R.",
    "..R76dGqqqG65R..",
    "...RR634435RR...",
    ".....RRRRRR.....",
} };

constexpr int inkIndex(char key)
{
    for (std::size_t i = 0; i < Inks.size(); ++i) {
        if (Inks[i].key == key)
            return static_cast<int>(i);
    }
    return 0;
}

constexpr bool designUsesKnownInks()
{
    for (auto row : Design) {
        if (row.size() != forms::IconSide)
            return false;
        for (char key : row) {
            bool known = key == Transparent;
            for (const Ink& ink : Inks)
                known = known || ink.key == key;
            if (!known)
                return false;
        }
    }
    return true;
}
static_assert(designUsesKnownInks(), "every design key must name one of the inks");

} // namespace

QImage faceIconIndices()
{
    std::array<QRgb, Inks.size()> inkColours {};
    std::ranges::transform(Inks, inkColours.begin(), &Ink::colour);
    QList<QRgb> table = colourTable(256, inkColours);
    table[255] = qRgb(255, 255, 255);
    QImage image = indexedImage(QSize(forms::IconSide, forms::IconSide), table);
    for (int y = 0; y < forms::IconSide; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < forms::IconSide; ++x) {
            char key = Design[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            line[x] = static_cast<uchar>(key == Transparent ? 0 : inkIndex(key));
        }
    }
    return image;
}

forms::IconMask faceIconMask()
{
    forms::IconMask mask {};
    for (int y = 0; y < forms::IconSide; ++y) {
        for (int x = 0; x < forms::IconSide; ++x) {
            if (Design[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == Transparent)
                mask[static_cast<std::size_t>(y)] |= static_cast<std::uint16_t>(0x8000 >> x);
        }
    }
    return mask;
}

QImage faceIconImage()
{
    QImage image = faceIconIndices().convertToFormat(QImage::Format_ARGB32);
    forms::IconMask mask = faceIconMask();
    for (int y = 0; y < forms::IconSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < forms::IconSide; ++x) {
            if (mask[static_cast<std::size_t>(y)] & (0x8000 >> x))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

Payload windowIcon()
{
    // The design is fixed and of the writer's one shape, so this cannot fail.
    return forms::writeIcon(faceIconIndices(), faceIconMask()).releaseValue();
}

} // namespace pictures
