/*
 * Serializes metafile records into a byte buffer that grows with each call. Each drawing method
 * packs its arguments into 16-bit words in the format's stored order, which is often y before x
 * and height before width, and passes them to record(). record() writes the size, the function
 * number, the words and the padded trailing bytes, and remembers the largest record. finish() puts
 * the placeable header with its XOR checksum and the nine-word metafile header in front of the
 * buffered records, then adds EOF. simplePicture runs one writer through the fixed seven-record
 * sequence.
 */
#include "metafile.h"

#include "base/byte_writer.h"

#include <algorithm>
#include <array>

namespace forms::metafile {

namespace {

// word keeps the two's-complement bits of a signed value, and w16 keeps only the low 16 bits of an
// int. bytePair puts `first` in the low byte.
std::uint16_t word(std::int16_t value) { return static_cast<std::uint16_t>(value); }
std::uint16_t w16(int value) { return static_cast<std::uint16_t>(value); }
std::uint16_t low(std::uint32_t value) { return static_cast<std::uint16_t>(value); }
std::uint16_t high(std::uint32_t value) { return static_cast<std::uint16_t>(value >> 16); }
std::uint16_t bytePair(std::uint8_t first, std::uint8_t second) { return static_cast<std::uint16_t>(first | second << 8); }

} // namespace

void MetafileWriter::record(std::uint16_t function, std::span<const std::uint16_t> words,
    std::span<const std::uint8_t> trailing)
{
    // Trailing bytes round up to whole words, so 5 bytes take 3 words.
    const std::size_t trailingWords = (trailing.size() + 1) / 2;
    // The size counts the three head words, so a one-word record such as SETMAPMODE is 4 words, or
    // 8 bytes.
    const auto sizeWords = static_cast<std::uint32_t>(RecordHeadWords + words.size() + trailingWords);

    ByteWriter out;
    out.u32le(sizeWords);
    out.u16le(function);
    for (std::uint16_t w : words)
        out.u16le(w);
    out.bytes(trailing);
    // An odd trailing length gets one zero byte. This matches the rounded-up size and keeps the
    // next record on a word boundary.
    if (trailing.size() % 2 != 0)
        out.u8(0);

    m_records.insert(m_records.end(), out.data().begin(), out.data().end());
    // finish() puts this maximum into the metafile header; it starts at 3 for the EOF record.
    m_largestRecordWords = std::max(m_largestRecordWords, sizeWords);
}

void MetafileWriter::setMapMode(std::uint16_t mode)
{
    const std::array<std::uint16_t, 1> words { mode };
    record(Function::SetMapMode, words);
}

void MetafileWriter::setWindowOrg(std::int16_t x, std::int16_t y)
{
    // The stored order is y then x, which is the order the reader takes them in.
    const std::array<std::uint16_t, 2> words { word(y), word(x) };
    record(Function::SetWindowOrg, words);
}

void MetafileWriter::setWindowExt(std::int16_t width, std::int16_t height)
{
    const std::array<std::uint16_t, 2> words { word(height), word(width) };
    record(Function::SetWindowExt, words);
}

void MetafileWriter::saveDC() { record(Function::SaveDC, {}); }

void MetafileWriter::restoreDC(std::int16_t which)
{
    const std::array<std::uint16_t, 1> words { word(which) };
    record(Function::RestoreDC, words);
}

void MetafileWriter::dibStretchBlt(std::uint32_t rasterOperation, QRect source, QRect destination,
    std::span<const std::uint8_t> dib)
{
    // Raster operation low word first, then source height, width, y, x, then destination height,
    // width, y, x: the same order the reader's blit() uses for the stretch form.
    const std::array<std::uint16_t, 10> words {
        low(rasterOperation),
        high(rasterOperation),
        w16(source.height()),
        w16(source.width()),
        w16(source.y()),
        w16(source.x()),
        w16(destination.height()),
        w16(destination.width()),
        w16(destination.y()),
        w16(destination.x()),
    };
    record(Function::DibStretchBlt, words, dib);
}

void MetafileWriter::createBrushIndirect(std::uint16_t style, std::uint32_t colour, std::uint16_t hatch)
{
    const std::array<std::uint16_t, 4> words { style, low(colour), high(colour), hatch };
    record(Function::CreateBrushIndirect, words);
}

void MetafileWriter::createPenIndirect(std::uint16_t style, std::int16_t width, std::uint32_t colour)
{
    // The width is a point whose y is unused.
    const std::array<std::uint16_t, 5> words { style, word(width), 0, low(colour), high(colour) };
    record(Function::CreatePenIndirect, words);
}

void MetafileWriter::createFontIndirect(const LogFont& font)
{
    // Each byte pair stores its first field in the low byte, so italic and underline share one
    // word, and so do strikeOut and charSet.
    const std::array<std::uint16_t, 9> words {
        word(font.height), word(font.width), word(font.escapement), word(font.orientation), word(font.weight),
        bytePair(font.italic, font.underline),
        bytePair(font.strikeOut, font.charSet),
        bytePair(font.outPrecision, font.clipPrecision),
        bytePair(font.quality, font.pitchAndFamily),
    };
    std::array<std::uint8_t, FaceNameBytes> face {};
    // At most 31 bytes are copied, so face[31] is always 0 and the name is always terminated. Each
    // character is cut to one byte.
    for (std::size_t i = 0; i < font.face.size() && i + 1 < face.size(); ++i)
        face[i] = static_cast<std::uint8_t>(font.face[i]);
    record(Function::CreateFontIndirect, words, face);
}

void MetafileWriter::selectObject(std::uint16_t slot) { one(Function::SelectObject, slot); }
void MetafileWriter::deleteObject(std::uint16_t slot) { one(Function::DeleteObject, slot); }
void MetafileWriter::setTextAlign(std::uint16_t mode) { one(Function::SetTextAlign, mode); }
void MetafileWriter::setBkMode(std::uint16_t mode) { one(Function::SetBkMode, mode); }

void MetafileWriter::setTextColor(std::uint32_t colour)
{
    const std::array<std::uint16_t, 2> words { low(colour), high(colour) };
    record(Function::SetTextColor, words);
}

void MetafileWriter::patternBlt(std::uint32_t rasterOperation, QRect destination)
{
    // The 12-word form: raster operation, source y and x, a reserved word, destination.
    const std::array<std::uint16_t, 9> words {
        low(rasterOperation), high(rasterOperation),
        0, 0, 0,
        w16(destination.height()), w16(destination.width()), w16(destination.y()), w16(destination.x()),
    };
    record(Function::DibBitBlt, words);
}

void MetafileWriter::polygon(std::span<const QPoint> points)
{
    // The point count comes first and is the low 16 bits of the span's size; the points follow as
    // x, y pairs.
    std::vector<std::uint16_t> words { w16(static_cast<int>(points.size())) };
    for (QPoint p : points) {
        words.push_back(w16(p.x()));
        words.push_back(w16(p.y()));
    }
    record(Function::Polygon, words);
}

void MetafileWriter::extTextOut(QPoint reference, std::string_view text, std::span<const std::int16_t> advances,
    std::uint16_t options)
{
    // This writes no rectangle. If `options` held TextOptionOpaque or TextOptionClipped, the
    // reader would take the next four words of text as one.
    const std::array<std::uint16_t, 4> words { w16(reference.y()), w16(reference.x()),
        w16(static_cast<int>(text.size())), options };
    ByteWriter trailing;
    trailing.text(text);
    // The padding puts the advances on a word boundary. For "abc" with three advances, the
    // trailing part is 3+1+6 = 10 bytes.
    if (text.size() % 2 != 0)
        trailing.u8(0);
    // The reader keeps advances only when all of them fit. Passing fewer than one per character
    // makes it drop every one.
    for (std::int16_t advance : advances)
        trailing.i16le(advance);
    record(Function::ExtTextOut, words, trailing.data());
}

// Shared by the records whose only parameter is one word.
void MetafileWriter::one(std::uint16_t function, std::uint16_t value)
{
    const std::array<std::uint16_t, 1> words { value };
    record(function, words);
}

std::vector<std::uint8_t> MetafileWriter::finish(std::int16_t frameWidth, std::int16_t frameHeight,
    std::uint16_t objectCount, std::uint16_t unitsPerInch)
{
    // The EOF record goes into the output only, so finish() can be called again.
    const std::uint32_t recordWords = static_cast<std::uint32_t>(m_records.size() / 2) + RecordHeadWords;

    ByteWriter out;
    // The frame always starts at 0, 0. The reader rejects a frame whose width or height is not
    // positive.
    const std::array<std::uint16_t, 10> placeable {
        static_cast<std::uint16_t>(PlaceableKey),
        static_cast<std::uint16_t>(PlaceableKey >> 16),
        0, // handle
        0, // left
        0, // top
        word(frameWidth),
        word(frameHeight),
        unitsPerInch,
        0, // reserved, low and high words
        0,
    };
    // The checksum is the XOR of the ten words before it, which is what the reader recomputes.
    std::uint16_t checksum = 0;
    for (std::uint16_t w : placeable) {
        out.u16le(w);
        checksum ^= w;
    }
    out.u16le(checksum);

    out.u16le(MemoryMetafile);
    out.u16le(MetafileHeaderWords);
    out.u16le(MetafileVersion);
    // The total is in words and counts this header too. A simplePicture with a 100-byte bitmap
    // gives 4+5+5+3+63+4+3 = 87 record words, plus 9 = 96.
    out.u32le(MetafileHeaderWords + recordWords);
    out.u16le(objectCount);
    out.u32le(m_largestRecordWords);
    out.u16le(0); // parameters: unused

    out.bytes(m_records);
    out.u32le(RecordHeadWords);
    out.u16le(Function::Eof);
    return out.release();
}

std::vector<std::uint8_t> simplePicture(const SimpleLayout& layout, std::span<const std::uint8_t> dib)
{
    const QRect& destination = layout.destination;

    // The bitmap's own size, read back from its information header.
    auto i32At = [&](std::size_t at) -> int {
        if (dib.size() < at + 4)
            return 0;
        return static_cast<std::int32_t>(dib[at] | dib[at + 1] << 8 | dib[at + 2] << 16
            | static_cast<std::uint32_t>(dib[at + 3]) << 24);
    };
    const QRect source(0, 0, i32At(4), i32At(8));

    MetafileWriter writer;
    writer.setMapMode(MapModeAnisotropic);
    writer.setWindowOrg(static_cast<std::int16_t>(destination.x()), static_cast<std::int16_t>(destination.y()));
    writer.setWindowExt(static_cast<std::int16_t>(destination.width() + 1),
        static_cast<std::int16_t>(destination.height() + 1));
    writer.saveDC();
    // The source is always the whole bitmap.
    writer.dibStretchBlt(SrcCopy, source, destination, dib);
    writer.restoreDC(-1);
    // No objects are created, so the object count stays 0 and the frame is in twips.
    return writer.finish(layout.frameWidth, layout.frameHeight);
}

} // namespace forms::metafile
