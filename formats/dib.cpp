/*
 * Converts between QImage and uncompressed 24-, 8- or 4-bit bitmaps. encodeDib writes the 40-byte
 * header, any colour table and bottom-up padded rows, and throws std::invalid_argument on an image
 * it cannot store. Reading has two steps. checkDib reads the header through readDibHeader, bounds
 * each field, and confirms that the table and rows are present without decoding them. convertDib
 * later turns those checked rows into a QImage. decodeDib runs both steps and reports a failed
 * allocation as an error.
 */
#include "dib.h"

#include "base/byte_reader.h"
#include "base/byte_writer.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace forms {

namespace {


// Our pictures are at most a few hundred pixels a side; this keeps a hostile header
// from asking for an enormous image while leaving room for any sane one.
constexpr std::int32_t MaxDibDimension = 16384;

// Gives the entries in a full colour table: 256 for 8 bits, 16 for 4, and none for 24, whose
// pixels hold their colours directly. Callers check the bit count before calling.
std::size_t paletteSize(int bitsPerPixel)
{
    return bitsPerPixel == 24 ? 0 : std::size_t(1) << bitsPerPixel;
}

// Writes the fields as 4+4+4+2+2+4+4+4+4+4+4 bytes, so DibHeader's field offsets hold for what is
// written. The caller supplies `imageSize` from its stride; the indexed path passes 0.
void writeInfoHeader(ByteWriter& out, const QImage& image, int bitsPerPixel, std::uint32_t imageSize)
{
    out.u32le(DibInfoHeaderSize);
    out.i32le(image.width());
    out.i32le(image.height()); // positive: rows are stored bottom-up
    out.u16le(1);              // planes
    out.u16le(static_cast<std::uint16_t>(bitsPerPixel));
    out.u32le(DibCompressionNone);
    out.u32le(imageSize);
    out.i32le(0); // horizontal resolution
    out.i32le(0); // vertical resolution
    out.u32le(0); // colours used: the full table
    out.u32le(0); // colours important
}

} // namespace

std::vector<std::uint8_t> encodeDib(const QImage& source, int bitsPerPixel)
{
    if (source.isNull())
        throw std::invalid_argument("encodeDib: empty image");
    if (bitsPerPixel != 24 && bitsPerPixel != 8 && bitsPerPixel != 4)
        throw std::invalid_argument("encodeDib: bit count must be 24, 8 or 4");

    const auto width = static_cast<std::size_t>(source.width());
    const auto height = static_cast<std::size_t>(source.height());
    // Each row is padded to whole 32-bit words: a 5-pixel 24-bit row is 15 colour bytes plus one
    // zero byte, a stride of 16.
    const std::size_t stride = dibRowStride(width, bitsPerPixel);

    ByteWriter out;
    if (bitsPerPixel == 24) {
        // Format_RGB32 gives each scanline one QRgb word per pixel, whatever the source format
        // was.
        const QImage image = source.convertToFormat(QImage::Format_RGB32);
        writeInfoHeader(out, image, 24, static_cast<std::uint32_t>(stride * height));
        for (int y = image.height() - 1; y >= 0; --y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (std::size_t x = 0; x < width; ++x) {
                out.u8(static_cast<std::uint8_t>(qBlue(line[x])));
                out.u8(static_cast<std::uint8_t>(qGreen(line[x])));
                out.u8(static_cast<std::uint8_t>(qRed(line[x])));
            }
            out.zeros(stride - width * 3);
        }
        return out.release();
    }

    // The table must be exactly full (256 or 16 entries) because the header stores 0 colours used,
    // which means all of them. A 4-bit image still arrives with one byte per pixel.
    const auto colours = static_cast<qsizetype>(paletteSize(bitsPerPixel));
    if (source.format() != QImage::Format_Indexed8 || source.colorTable().size() != colours)
        throw std::invalid_argument("encodeDib: " + std::to_string(bitsPerPixel)
            + "-bit bitmaps need an indexed image with " + std::to_string(colours) + " colours");

    writeInfoHeader(out, source, bitsPerPixel, 0);
    for (QRgb colour : source.colorTable()) {
        out.u8(static_cast<std::uint8_t>(qBlue(colour)));
        out.u8(static_cast<std::uint8_t>(qGreen(colour)));
        out.u8(static_cast<std::uint8_t>(qRed(colour)));
        out.u8(0);
    }
    for (int y = source.height() - 1; y >= 0; --y) {
        const uchar* line = source.constScanLine(y);
        // A fresh zeroed row lets the 4-bit case OR its nibbles in and leaves the padding bytes
        // zero.
        std::vector<std::uint8_t> row(stride, 0);
        for (std::size_t x = 0; x < width; ++x) {
            // Only a 4-bit image can fail this check, because a uchar never reaches 256. Throwing
            // discards everything written so far, since `out` is never returned.
            if (line[x] >= colours)
                throw std::invalid_argument("encodeDib: pixel index outside the colour table");
            if (bitsPerPixel == 8)
                row[x] = line[x];
            else
                row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? line[x] << 4 : line[x]);
        }
        out.bytes(row);
    }
    return out.release();
}

// Always records the offset and size. When the size is out of range it returns at once, leaving
// the other fields zero. For a 124-byte header the last skip steps over 84 bytes, so the reader
// ends at the colour table.
ErrorOr<DibHeader> readDibHeader(ByteReader& in, std::uint32_t largestSize)
{
    DibHeader header;
    header.offset = in.offset();
    header.size = TRY(in.u32le("bitmap header"));
    if (header.size < DibInfoHeaderSize || header.size > largestSize)
        return header;
    header.width = TRY(in.i32le("bitmap width"));
    header.height = TRY(in.i32le("bitmap height"));
    header.planes = TRY(in.u16le("bitmap planes"));
    header.bitCount = TRY(in.u16le("bitmap bit count"));
    header.compression = TRY(in.u32le("bitmap compression"));
    TRY(in.skip(12, "bitmap header")); // image size and resolutions: not needed to decode
    header.coloursUsed = TRY(in.u32le("bitmap colours used"));
    TRY(in.skip(4, "bitmap header")); // colours important
    TRY(in.skip(header.size - DibInfoHeaderSize, "bitmap header"));
    return header;
}

ErrorOr<CheckedDib> checkDib(std::span<const std::uint8_t> dib, std::size_t baseOffset)
{
    ByteReader in(dib, baseOffset);
    // The default largest size accepts any size of 40 or more here; a size beyond the data fails
    // in readDibHeader's final skip.
    const DibHeader header = TRY(readDibHeader(in));
    if (header.size < DibInfoHeaderSize)
        return Error { "bitmap header is shorter than 40 bytes", header.offset };
    const std::int32_t width = header.width;
    const std::int32_t height = header.height;
    const std::uint16_t bitCount = header.bitCount;

    // Capping both sides at 16384 keeps stride × height under 1 GiB (49152 × 16384 at 24 bits)
    // before any size is computed from them.
    if (width <= 0 || width > MaxDibDimension)
        return Error { "bitmap width is outside 1 to " + std::to_string(MaxDibDimension),
            header.offset + DibHeader::WidthAt };
    if (height <= 0 || height > MaxDibDimension)
        return Error { "bitmap height is outside 1 to " + std::to_string(MaxDibDimension),
            header.offset + DibHeader::HeightAt };
    if (header.planes != 1)
        return Error { "bitmap plane count is not 1", header.offset + DibHeader::PlanesAt };
    if (bitCount != 24 && bitCount != 8 && bitCount != 4)
        return Error { "bitmap bit count is not 24, 8 or 4", header.offset + DibHeader::BitCountAt };
    if (header.compression != DibCompressionNone)
        return Error { "bitmap is compressed", header.offset + DibHeader::CompressionAt };

    CheckedDib checked;
    checked.width = width;
    checked.height = height;
    checked.bitCount = bitCount;
    // A short table leaves the remaining entries black. A 24-bit bitmap may still carry
    // a table (a hint for palette devices); it is stepped over.
    const std::size_t fullTable = paletteSize(bitCount);
    // For 24 bits the full table is 0, so any count passes; those entries are read and dropped
    // below.
    if (bitCount != 24 && header.coloursUsed > fullTable)
        return Error { "bitmap colour table is larger than its bit count allows",
            header.offset + DibHeader::ColoursUsedAt };
    // Colours used of 0 means the full table. A 4-bit header naming 3 colours reads 12 bytes here,
    // and entries 3 to 15 keep the black set below.
    const std::size_t tableEntries = header.coloursUsed != 0 ? header.coloursUsed : fullTable;
    if (!in.has(static_cast<std::size_t>(tableEntries) * 4))
        return in.error("bitmap colour table runs past the end of the data");
    // The list is sized to the full table, so every index a 4- or 8-bit row can hold has an entry.
    // A 24-bit bitmap gets an empty list.
    checked.colourTable = QList<QRgb>(static_cast<qsizetype>(fullTable), qRgb(0, 0, 0));
    for (std::size_t i = 0; i < tableEntries; ++i) {
        auto entry = TRY(in.bytes(4, "bitmap colour table"));
        if (i < fullTable)
            checked.colourTable[static_cast<qsizetype>(i)] = qRgb(entry[2], entry[1], entry[0]);
    }

    const std::size_t stride = dibRowStride(static_cast<std::size_t>(width), bitCount);
    checked.rowsOffset = in.offset();
    if (!in.has(stride * static_cast<std::size_t>(height)))
        return in.error("bitmap pixels run past the end of the data");
    // Only the place of the rows is kept: their bytes are not touched until they are
    // converted.
    checked.rows = TRY(in.bytes(stride * static_cast<std::size_t>(height), "bitmap rows"));
    return checked;
}

QImage convertDib(const CheckedDib& dib)
{
    // Kept in the stored layout, byte for byte where it can be: 24-bit rows are already
    // blue, green, red, and 8-bit rows are palette indices. Only the row order turns
    // around, and 4-bit indices are widened to a byte.
    const bool indexed = dib.bitCount != 24;
    QImage image(dib.width, dib.height, indexed ? QImage::Format_Indexed8 : QImage::Format_BGR888);
    if (image.isNull())
        return image;
    if (indexed)
        image.setColorTable(dib.colourTable);
    const auto w = static_cast<std::size_t>(dib.width);
    const auto h = static_cast<std::size_t>(dib.height);
    const std::size_t stride = dibRowStride(w, dib.bitCount);
    // Counts the pixel bytes in a row, excluding padding: 3 per pixel at 24 bits and 1 at 8 bits.
    // The 4-bit path does not use it.
    const std::size_t rowBytes = dib.bitCount == 24 ? w * 3 : w;
    for (std::size_t row = 0; row < h; ++row) {
        const std::uint8_t* bytes = dib.rows.data() + row * stride;
        // Stored row 0 is the bottom row, so it lands on scanline h - 1.
        auto* line = image.scanLine(static_cast<int>(h - 1 - row));
        if (dib.bitCount != 4) {
            std::memcpy(line, bytes, rowBytes);
            continue;
        }
        for (std::size_t x = 0; x < w; ++x)
            line[x] = x % 2 == 0 ? bytes[x / 2] >> 4 : bytes[x / 2] & 0x0F;
    }
    return image;
}

ErrorOr<QImage> decodeDib(std::span<const std::uint8_t> dib, std::size_t baseOffset)
{
    const CheckedDib checked = TRY(checkDib(dib, baseOffset));
    QImage image = convertDib(checked);
    if (image.isNull())
        return Error { "bitmap is too large to allocate", checked.rowsOffset };
    return image;
}

} // namespace forms
