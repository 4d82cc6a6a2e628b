/*
 * Reads and writes icon files. readDirectory serves every reader: it checks the directory and
 * every entry against the file's size and returns the first entry. readIcon decodes that entry
 * through readBitmap, iconImageBytes returns it as a span, and groupIconResource re-encodes it as
 * a resource entry. readBitmap reads the header through readDibHeader, then the colour table, the
 * colour rows and the mask, in that order, from one reader bounded to the image's bytes. writeIcon
 * builds a one-image file for the fixed 16 × 16, 8-bit case.
 */
#include "icon.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"
#include "dib.h"

#include <string>

namespace forms {

namespace {

constexpr std::uint16_t IconType = 1;
// The count field allows 65535 images; icon files hold a handful of sizes, and a larger
// count is far more likely damage than a real file.
constexpr std::uint16_t MaxIconImages = 64;
// A directory entry's width and height byte cannot name more than 256 (stored as 0).
constexpr std::int32_t MaxIconDimension = 256;
// The largest bitmap header version (BITMAPV5HEADER); larger sizes are not bitmaps.
constexpr std::uint32_t LargestInfoHeaderSize = 124;
constexpr std::uint8_t PngSignature[] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };

// Holds one 16-byte directory entry as read. Width and height are int so that a stored 0 can be
// held as 256.
struct DirectoryEntry {
    int width = 0;
    int height = 0;
    std::uint8_t colourCount = 0;
    std::uint8_t reserved = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

Error errorAt(std::size_t offset, std::string message)
{
    return Error { std::move(message), offset };
}

// Reads and checks the directory; the first entry's image is the one to decode.
ErrorOr<DirectoryEntry> readDirectory(std::span<const std::uint8_t> file)
{
    ByteReader reader(file);
    if (TRY(reader.u16le("icon directory")) != 0)
        return errorAt(0, "icon directory: reserved field is not 0");
    if (TRY(reader.u16le("icon directory")) != IconType)
        return errorAt(2, "icon directory: type is not 1 (icon)");
    std::uint16_t count = TRY(reader.u16le("icon directory"));
    if (count == 0)
        return errorAt(4, "icon directory: holds no image");
    if (count > MaxIconImages)
        return errorAt(4, "icon directory: more than " + std::to_string(MaxIconImages) + " images");
    // Images must start after the directory; with 3 entries it ends at 6 + 3 × 16 = 54.
    std::size_t directoryEnd = IconDirectorySize + std::size_t { count } * IconEntrySize;

    DirectoryEntry first;
    // Every entry is checked even though only the first is returned, so one damaged later entry
    // rejects the whole file.
    for (std::uint16_t i = 0; i < count; ++i) {
        std::size_t at = reader.offset();
        DirectoryEntry entry;
        entry.width = TRY(reader.u8("icon directory entry"));
        entry.height = TRY(reader.u8("icon directory entry"));
        entry.colourCount = TRY(reader.u8("icon directory entry"));
        entry.reserved = TRY(reader.u8("icon directory entry"));
        entry.planes = TRY(reader.u16le("icon directory entry"));
        entry.bitsPerPixel = TRY(reader.u16le("icon directory entry"));
        entry.size = TRY(reader.u32le("icon directory entry"));
        entry.offset = TRY(reader.u32le("icon directory entry"));
        if (entry.width == 0)
            entry.width = MaxIconDimension;
        if (entry.height == 0)
            entry.height = MaxIconDimension;
        if (entry.size == 0)
            return errorAt(at + 8, "icon directory entry: image size is 0");
        if (entry.offset < directoryEnd)
            return errorAt(at + 12, "icon directory entry: image overlaps the directory");
        // Both fields are 32-bit, so their sum cannot overflow a 64-bit size_t; still
        // compare without adding in case size_t is narrower.
        if (entry.offset > file.size() || entry.size > file.size() - entry.offset)
            return errorAt(at + 8, "icon directory entry: image runs past the end of the file");
        if (i == 0)
            first = entry;
    }
    return first;
}

bool isPng(std::span<const std::uint8_t> image)
{
    if (image.size() < sizeof(PngSignature))
        return false;
    for (std::size_t i = 0; i < sizeof(PngSignature); ++i) {
        if (image[i] != PngSignature[i])
            return false;
    }
    return true;
}

// Returns pixel `x` of a stored row. At 8 bits or fewer the result is a palette index. At 24 bits
// it is an opaque colour, and at 32 bits the fourth byte becomes its alpha. At 1 bit, x = 10 reads
// byte 1 shifted right by 5, because the leftmost pixel is the top bit. The default branch assumes
// 32 bits, which readBitmap guarantees by rejecting other depths.
std::uint32_t pixelValue(std::span<const std::uint8_t> row, int x, std::uint16_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1:
        return (row[static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
    case 4:
        return (row[static_cast<std::size_t>(x) / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
    case 8:
        return row[static_cast<std::size_t>(x)];
    case 24: {
        auto p = static_cast<std::size_t>(x) * 3;
        return qRgb(row[p + 2], row[p + 1], row[p]);
    }
    default: {
        auto p = static_cast<std::size_t>(x) * 4;
        return qRgba(row[p + 2], row[p + 1], row[p], row[p + 3]);
    }
    }
}

// `reader` is taken by value and already limited to the entry's bytes, so a table or row that runs
// past the image fails in its TRY.
ErrorOr<QImage> readBitmap(ByteReader reader, const DirectoryEntry& entry)
{
    // The bitmap's header is a bitmap information header; its height counts the colour
    // rows and the mask rows together.
    const DibHeader header = TRY(forms::readDibHeader(reader, LargestInfoHeaderSize));
    const std::size_t start = header.offset;
    if (header.size < forms::DibInfoHeaderSize || header.size > LargestInfoHeaderSize)
        return errorAt(start,
            "bitmap header: size " + std::to_string(header.size) + " is not a bitmap information header");
    const std::int32_t width = header.width;
    const std::uint16_t bitsPerPixel = header.bitCount;
    const std::uint32_t coloursUsed = header.coloursUsed;

    if (width < 1 || width > MaxIconDimension)
        return errorAt(start + DibHeader::WidthAt,
            "bitmap header: width " + std::to_string(width) + " is not between 1 and 256");
    if (width != entry.width)
        return errorAt(start + DibHeader::WidthAt, "bitmap header: width differs from the directory entry");
    // The height counts colour and mask rows together, so a 32 × 32 entry needs 64. A negative
    // (top-down) height can never match.
    if (header.height != 2 * entry.height)
        return errorAt(start + DibHeader::HeightAt, "bitmap header: height is not twice the directory entry's");
    if (header.planes != 1)
        return errorAt(start + DibHeader::PlanesAt, "bitmap header: planes is not 1");
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return errorAt(start + DibHeader::BitCountAt,
            "bitmap header: unsupported " + std::to_string(bitsPerPixel) + " bits per pixel");
    if (header.compression != forms::DibCompressionNone)
        return errorAt(start + DibHeader::CompressionAt,
            "bitmap header: unsupported compression " + std::to_string(header.compression));

    // An 8-bit index cannot leave a 256-entry table, and smaller depths use smaller
    // tables; images of more bits per pixel may carry an unused table, which we skip.
    std::vector<QRgb> palette;
    if (bitsPerPixel <= 8) {
        std::uint32_t fullTable = 1u << bitsPerPixel;
        // A short table is allowed; a pixel that indexes past it is caught in the row loop below.
        if (coloursUsed > fullTable)
            return errorAt(start + DibHeader::ColoursUsedAt, "bitmap header: more colours than the bit depth can index");
        std::uint32_t entries = coloursUsed == 0 ? fullTable : coloursUsed;
        palette.reserve(entries);
        for (std::uint32_t i = 0; i < entries; ++i) {
            auto bgr = TRY(reader.bytes(4, "colour table"));
            palette.push_back(qRgb(bgr[2], bgr[1], bgr[0]));
        }
    } else {
        if (coloursUsed > MaxIconDimension)
            return errorAt(start + DibHeader::ColoursUsedAt, "bitmap header: colour table too large");
        TRY(reader.skip(std::size_t { coloursUsed } * 4, "colour table"));
    }

    // The image has the entry's height; the mask rows counted in the header's height are read
    // afterwards.
    int side = entry.height;
    QImage image(width, side, QImage::Format_ARGB32);
    std::size_t colourStride = forms::dibRowStride(width, bitsPerPixel);
    for (int row = 0; row < side; ++row) {
        std::size_t rowStart = reader.offset();
        auto bytes = TRY(reader.bytes(colourStride, "colour rows"));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(side - 1 - row));
        for (int x = 0; x < width; ++x) {
            std::uint32_t value = pixelValue(bytes, x, bitsPerPixel);
            if (bitsPerPixel > 8) {
                line[x] = value;
                continue;
            }
            if (value >= palette.size())
                return errorAt(rowStart + static_cast<std::size_t>(x) * bitsPerPixel / 8,
                    "colour rows: palette index " + std::to_string(value) + " beyond the colour table");
            line[x] = palette[value];
        }
    }

    // Mask rows use one bit per pixel and the same padding, so a 16-pixel row takes 4 bytes. They
    // follow all the colour rows and also run bottom-up.
    std::size_t maskStride = forms::dibRowStride(width, 1);
    for (int row = 0; row < side; ++row) {
        auto bytes = TRY(reader.bytes(maskStride, "mask rows"));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(side - 1 - row));
        for (int x = 0; x < width; ++x) {
            // A set bit makes the pixel fully transparent black, overriding even a 32-bit pixel's
            // own alpha.
            if (pixelValue(bytes, x, 1))
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

} // namespace

ErrorOr<std::vector<std::uint8_t>> writeIcon(const QImage& indices, const IconMask& transparent)
{
    constexpr int PaletteEntries = 256;
    if (indices.format() != QImage::Format_Indexed8 || indices.width() != IconSide
        || indices.height() != IconSide || indices.colorCount() != PaletteEntries)
        return Error { "icon image is not 16 × 16 with 8-bit indices into 256 colours", 0 };

    // 40 header bytes + 256 × 4 table bytes + 16 rows of 16 index bytes + 16 mask rows of 4 bytes
    // = 1,384. With the 22 bytes before the image, that makes 1,406.
    constexpr std::size_t ImageSize = forms::DibInfoHeaderSize + PaletteEntries * 4
        + IconSide * forms::dibRowStride(IconSide, 8) + IconSide * forms::dibRowStride(IconSide, 1);
    ByteWriter out;
    out.u16le(0);
    out.u16le(IconType);
    out.u16le(1);

    out.u8(IconSide);
    out.u8(IconSide);
    out.u8(0); // 256 colours
    out.u8(0);
    out.u16le(1);
    out.u16le(8);
    out.u32le(ImageSize);
    // The image starts right after the 6-byte directory and the 16-byte entry.
    out.u32le(IconDirectorySize + IconEntrySize);

    out.u32le(forms::DibInfoHeaderSize);
    out.i32le(IconSide);
    out.i32le(2 * IconSide);
    out.u16le(1);
    out.u16le(8);
    // The remaining 24 bytes are all zero: compression, image size, both resolutions, colours used
    // (0 means the full table) and colours important.
    out.zeros(forms::DibInfoHeaderSize - 16);

    for (QRgb colour : indices.colorTable()) {
        out.u8(static_cast<std::uint8_t>(qBlue(colour)));
        out.u8(static_cast<std::uint8_t>(qGreen(colour)));
        out.u8(static_cast<std::uint8_t>(qRed(colour)));
        out.u8(0);
    }
    // A 16-pixel 8-bit row is exactly 16 bytes, a whole number of words, so it needs no padding.
    for (int y = IconSide - 1; y >= 0; --y)
        out.bytes(std::span(indices.constScanLine(y), IconSide));
    for (int y = IconSide - 1; y >= 0; --y) {
        // Writing the high byte first puts bit 15, the leftmost pixel, at the top of the first
        // byte, which is where the reader's 1-bit pixelValue looks for it. Two zero bytes then pad
        // the row to 4.
        out.u8(static_cast<std::uint8_t>(transparent[static_cast<std::size_t>(y)] >> 8));
        out.u8(static_cast<std::uint8_t>(transparent[static_cast<std::size_t>(y)]));
        out.zeros(2);
    }
    return out.release();
}

ErrorOr<QImage> readIcon(std::span<const std::uint8_t> file)
{
    DirectoryEntry entry = TRY(readDirectory(file));
    // readDirectory has already kept the offset and size inside the file, so these subspans are in
    // range. The base offset makes errors count from the start of the file.
    ByteReader reader(file.subspan(entry.offset, entry.size), entry.offset);
    if (isPng(file.subspan(entry.offset, entry.size)))
        return errorAt(entry.offset, "icon image: PNG-compressed images are unsupported");
    return readBitmap(reader, entry);
}

ErrorOr<std::span<const std::uint8_t>> iconImageBytes(std::span<const std::uint8_t> file)
{
    DirectoryEntry entry = TRY(readDirectory(file));
    return file.subspan(entry.offset, entry.size);
}

ErrorOr<std::vector<std::uint8_t>> groupIconResource(std::span<const std::uint8_t> file,
    std::uint16_t iconResourceNumber)
{
    DirectoryEntry entry = TRY(readDirectory(file));
    ByteWriter out;
    out.u16le(0);
    out.u16le(IconType);
    out.u16le(1);
    // Taking the remainder by 256 turns a width or height of 256 back into its stored 0; values
    // from 1 to 255 pass through unchanged.
    out.u8(static_cast<std::uint8_t>(entry.width % MaxIconDimension));
    out.u8(static_cast<std::uint8_t>(entry.height % MaxIconDimension));
    out.u8(entry.colourCount);
    out.u8(entry.reserved);
    out.u16le(entry.planes);
    out.u16le(entry.bitsPerPixel);
    out.u32le(entry.size);
    // A 16-bit resource number takes the place of the file's 32-bit offset, so the entry is 14
    // bytes and the whole result is 20.
    out.u16le(iconResourceNumber);
    return out.release();
}

} // namespace forms
