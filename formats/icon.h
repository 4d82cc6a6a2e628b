#pragma once

// The icon file format: a directory of images, each a bitmap information header, a
// colour table, the colour rows and a one-bit transparency mask, all bottom-up.
// The writer makes the one kind the window uses (16 × 16, 8 bits); the reader takes
// any uncompressed 1, 4, 8, 24 or 32 bit image and decodes the first one.

#include "base/error_or.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace forms {

inline constexpr int IconSide = 16;
inline constexpr std::size_t IconDirectorySize = 6;
inline constexpr std::size_t IconEntrySize = 16;
inline constexpr std::size_t GroupIconSize = 20;

// One word per row, top row first; bit 15 is the leftmost pixel and a set bit makes
// the pixel transparent, as in the file's mask.
using IconMask = std::array<std::uint16_t, IconSide>;

// `indices` is a 16 × 16 QImage::Format_Indexed8 image with a 256-entry colour table.
// The result is 1,406 bytes: directory, one entry, then the image at offset 22.
ErrorOr<std::vector<std::uint8_t>> writeIcon(const QImage& indices, const IconMask& transparent);

// The first image of an icon file as ARGB32, transparent where the mask is set.
ErrorOr<QImage> readIcon(std::span<const std::uint8_t> file);

// The image bytes of an icon file's first entry (what an icon resource holds), and a
// group icon resource naming that image by resource number: 6-byte directory and one
// 14-byte entry.
ErrorOr<std::span<const std::uint8_t>> iconImageBytes(std::span<const std::uint8_t> file);
ErrorOr<std::vector<std::uint8_t>> groupIconResource(std::span<const std::uint8_t> file,
    std::uint16_t iconResourceNumber);

} // namespace forms
