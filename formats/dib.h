#pragma once

// Device-independent bitmaps as pictures and icons store them: a 40-byte information
// header, a colour table, and rows bottom-up, each padded to four bytes.

#include "base/byte_reader.h"
#include "base/error_or.h"

#include <QImage>
#include <QList>

#include <cstdint>
#include <span>
#include <vector>

namespace forms {

// 24-bit images are written from any QImage; 8- and 4-bit ones
// from a QImage::Format_Indexed8 image whose colour table has 256 or 16 entries.
inline constexpr std::uint32_t DibInfoHeaderSize = 40;
inline constexpr std::uint32_t DibCompressionNone = 0;
// Bitmap rows, colours and masks alike, are padded to whole 32-bit words. Callers bound
// the dimensions first, so this cannot overflow.
constexpr std::size_t dibRowStride(std::size_t width, int bitsPerPixel)
{
    return (width * static_cast<std::size_t>(bitsPerPixel) + 31) / 32 * 4;
}
std::vector<std::uint8_t> encodeDib(const QImage& image, int bitsPerPixel);

// A bitmap information header's fields as stored: the 40-byte header, or the start of a
// later, longer version. Icons use it too, for the colour half of their bitmap.
struct DibHeader {
    std::size_t offset = 0; // where the header starts, for errors
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;

    // Where each field lies, from `offset`.
    static constexpr std::size_t WidthAt = 4;
    static constexpr std::size_t HeightAt = 8;
    static constexpr std::size_t PlanesAt = 12;
    static constexpr std::size_t BitCountAt = 14;
    static constexpr std::size_t CompressionAt = 16;
    static constexpr std::size_t ColoursUsedAt = 32;
};
// Reads the header and steps over the rest of a longer version. A size under 40 or over
// `largestSize` is no information header: then only the size is read, and the caller
// says what is wrong in its own terms. Nothing else is checked.
ErrorOr<DibHeader> readDibHeader(ByteReader&, std::uint32_t largestSize = 0xFFFFFFFF);

// A bitmap whose header and colour table are read and whose rows are known to be all
// there; the rows are still the bytes it was read from.
struct CheckedDib {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    QList<QRgb> colourTable;               // the full table of an indexed bitmap
    std::span<const std::uint8_t> rows;    // bottom-up, each padded to dibRowStride
    std::size_t rowsOffset = 0;            // where the rows start, for errors
};
// Reads and checks everything but the pixels; errors name what is wrong and where,
// counting offsets from `baseOffset`.
ErrorOr<CheckedDib> checkDib(std::span<const std::uint8_t> dib, std::size_t baseOffset = 0);
// The pixels as an image: Format_BGR888 for 24 bits, Format_Indexed8 otherwise. Null
// when the image cannot be allocated. Touches the rows for the first time.
QImage convertDib(const CheckedDib&);
// Both in one.
ErrorOr<QImage> decodeDib(std::span<const std::uint8_t> dib, std::size_t baseOffset = 0);

} // namespace forms
