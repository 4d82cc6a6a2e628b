#include "metafile_records.h"

#include "base/byte_reader.h"
#include "metafile.h"

#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace forms::metafile {

namespace {

constexpr std::size_t PlaceableHeaderBytes = 22;

// Our pictures use at most seven objects; the table is built on every paint, so a
// hostile header must not make it huge.
constexpr std::uint16_t MaxObjectTable = 1024;

// Our largest picture has 108 records. A decoded record costs a fixed amount whatever its
// size in the data (about 128 bytes, and a bitmap's image header a few hundred more), so
// a run of tiny records such as SAVEDC, 6 bytes each, would cost twenty times its size;
// this limit keeps that fixed part within 16 MiB for any picture. What a record carries
// beyond it (points, characters, pixels) takes at most twice its bytes.
constexpr std::size_t MaxRecords = 32768;

// How much of a bitmap tells it from others without reading all of its pixels: the
// header, colour table and first rows, which lie beside the record read anyway.
constexpr std::size_t BitmapHashedBytes = 4096;

struct Reader {
    Records& picture;
    std::span<const std::uint8_t> payload;
    // The source bytes of each bitmap by a hash of their start, so a bitmap drawn twice
    // is converted once and a new one is compared only with one of the same hash.
    std::vector<std::span<const std::uint8_t>> bitmapSources {};
    std::unordered_map<std::size_t, std::size_t> bitmapsByHash {};

    ErrorOr<QColor> colour(ByteReader& in)
    {
        auto bytes = TRY(in.bytes(4, "colour"));
        // The fourth byte says how the colour is meant (plain, palette-relative or a
        // palette index); we take the red, green and blue it carries as they stand.
        return QColor(bytes[0], bytes[1], bytes[2]);
    }

    ErrorOr<std::size_t> bitmap(ByteReader& in)
    {
        const std::size_t start = in.offset();
        auto bytes = TRY(in.bytes(in.remaining(), "bitmap"));
        // Only the header and the first rows are hashed: the pixels are not to be touched
        // before the picture is painted. Bitmaps that agree there are compared in full,
        // each with the first of its hash only, so comparing costs at most its own size.
        const std::size_t hash = qHashBits(bytes.data(), std::min(bytes.size(), BitmapHashedBytes),
            QHashSeed::globalSeed() ^ bytes.size());
        if (auto candidate = bitmapsByHash.find(hash); candidate != bitmapsByHash.end()) {
            const auto source = bitmapSources[candidate->second];
            picture.readWork.bitmapBytesCompared += std::min(source.size(), bytes.size());
            if (std::ranges::equal(source, bytes))
                return candidate->second;
        }
        picture.bitmaps.push_back(TRY(checkDib(bytes, start)));
        bitmapSources.push_back(bytes);
        bitmapsByHash.try_emplace(hash, picture.bitmaps.size() - 1);
        return picture.bitmaps.size() - 1;
    }

    // DIBBITBLT and DIBSTRETCHBLT come with or without a bitmap; the size that marks the
    // form without one is the function's high byte plus the three words of the head.
    static bool carriesBitmap(std::uint16_t function, std::uint32_t sizeWords)
    {
        return sizeWords != static_cast<std::uint32_t>(function >> 8) + RecordHeadWords;
    }

    ErrorOr<void> blit(std::uint16_t function, std::uint32_t sizeWords, ByteReader& in)
    {
        const bool stretch = function == Function::DibStretchBlt;
        const bool withBitmap = carriesBitmap(function, sizeWords);
        const std::uint32_t rasterOperation = TRY(in.u32le("raster operation"));

        QSize sourceSize;
        if (stretch) {
            const std::int16_t height = TRY(in.i16le("source height"));
            const std::int16_t width = TRY(in.i16le("source width"));
            sourceSize = QSize(width, height);
        }
        const std::int16_t ySource = TRY(in.i16le("source y"));
        const std::int16_t xSource = TRY(in.i16le("source x"));
        if (!withBitmap)
            TRY(in.skip(2, "reserved word"));
        const std::int16_t height = TRY(in.i16le("destination height"));
        const std::int16_t width = TRY(in.i16le("destination width"));
        const std::int16_t yDestination = TRY(in.i16le("destination y"));
        const std::int16_t xDestination = TRY(in.i16le("destination x"));
        const QRect destination(xDestination, yDestination, width, height);
        if (!stretch)
            sourceSize = QSize(width, height);

        if (!withBitmap) {
            if (rasterOperation == PatCopy)
                picture.operations.push_back(op::FillWithBrush { destination });
            return {};
        }
        if (rasterOperation != SrcCopy)
            return {};
        const std::size_t image = TRY(bitmap(in));
        picture.operations.push_back(op::DrawBitmap { QRect(QPoint(xSource, ySource), sourceSize), destination, image });
        return {};
    }

    ErrorOr<void> font(ByteReader& in)
    {
        FontObject font;
        font.height = TRY(in.i16le("font height"));
        TRY(in.skip(6, "font width, escapement and orientation"));
        font.weight = TRY(in.i16le("font weight"));
        font.italic = TRY(in.u8("font italic")) != 0;
        font.underline = TRY(in.u8("font underline")) != 0;
        font.strikeOut = TRY(in.u8("font strike-out")) != 0;
        TRY(in.skip(5, "font character set, precision, quality and pitch"));
        // Writers may shorten the face field to the name; it ends at its NUL either way.
        auto face = TRY(in.bytes(std::min(in.remaining(), FaceNameBytes), "font face"));
        for (std::uint8_t c : face) {
            if (c == 0)
                break;
            font.face.append(QChar(c));
        }
        picture.operations.push_back(op::CreateObject { font });
        return {};
    }

    ErrorOr<void> polygon(ByteReader& in)
    {
        const std::size_t countOffset = in.offset();
        const std::int16_t count = TRY(in.i16le("polygon point count"));
        if (count < 0)
            return Error { "polygon point count is negative", countOffset };
        if (!in.has(static_cast<std::size_t>(count) * 4))
            return Error { "polygon points run past the end of the record", countOffset };
        QPolygon points;
        points.reserve(count);
        for (int i = 0; i < count; ++i) {
            const std::int16_t x = TRY(in.i16le("polygon point"));
            const std::int16_t y = TRY(in.i16le("polygon point"));
            points.append(QPoint(x, y));
        }
        picture.operations.push_back(op::Polygon { std::move(points) });
        return {};
    }

    ErrorOr<void> text(ByteReader& in)
    {
        op::TextOut out;
        const std::int16_t y = TRY(in.i16le("text y"));
        const std::int16_t x = TRY(in.i16le("text x"));
        out.reference = QPointF(x, y);
        const std::size_t countOffset = in.offset();
        const std::int16_t count = TRY(in.i16le("text length"));
        if (count < 0)
            return Error { "text length is negative", countOffset };
        out.options = TRY(in.u16le("text options"));
        if (out.options & (TextOptionOpaque | TextOptionClipped)) {
            const std::int16_t left = TRY(in.i16le("text rectangle"));
            const std::int16_t top = TRY(in.i16le("text rectangle"));
            const std::int16_t right = TRY(in.i16le("text rectangle"));
            const std::int16_t bottom = TRY(in.i16le("text rectangle"));
            out.rectangle = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        }
        const auto length = static_cast<std::size_t>(count);
        if (!in.has(length))
            return Error { "text runs past the end of its record", countOffset };
        auto characters = TRY(in.bytes(length, "text"));
        out.text.reserve(count);
        for (std::uint8_t c : characters)
            out.text.append(QChar(c));
        if (length % 2 != 0 && in.has(1))
            TRY(in.skip(1, "text padding"));
        // The advances are optional; a record too short for all of them has none.
        if (in.has(length * 2)) {
            out.advances.reserve(length);
            for (std::size_t i = 0; i < length; ++i)
                out.advances.push_back(TRY(in.i16le("character advance")));
        }
        picture.operations.push_back(std::move(out));
        return {};
    }

    ErrorOr<void> record(std::uint16_t function, std::uint32_t sizeWords, ByteReader& in)
    {
        auto& ops = picture.operations;
        switch (function) {
        case Function::SetMapMode:
            ops.push_back(op::SetMapMode { TRY(in.u16le("map mode")) });
            return {};
        case Function::SetWindowOrg: {
            const std::int16_t y = TRY(in.i16le("window origin"));
            const std::int16_t x = TRY(in.i16le("window origin"));
            ops.push_back(op::SetWindowOrg { x, y });
            return {};
        }
        case Function::SetWindowExt: {
            const std::int16_t height = TRY(in.i16le("window extent"));
            const std::int16_t width = TRY(in.i16le("window extent"));
            ops.push_back(op::SetWindowExt { width, height });
            return {};
        }
        case Function::SaveDC:
            ops.push_back(op::SaveDC {});
            return {};
        case Function::RestoreDC:
            ops.push_back(op::RestoreDC { TRY(in.i16le("saved state")) });
            return {};
        case Function::CreatePenIndirect: {
            PenObject pen;
            pen.style = TRY(in.u16le("pen style"));
            pen.width = TRY(in.i16le("pen width"));
            TRY(in.skip(2, "pen width"));
            pen.colour = TRY(colour(in));
            ops.push_back(op::CreateObject { pen });
            return {};
        }
        case Function::CreateBrushIndirect: {
            BrushObject brush;
            brush.style = TRY(in.u16le("brush style"));
            brush.colour = TRY(colour(in));
            TRY(in.skip(2, "brush hatch"));
            ops.push_back(op::CreateObject { brush });
            return {};
        }
        case Function::CreateFontIndirect:
            return font(in);
        case Function::CreatePalette:
        case Function::DibCreatePatternBrush:
        case Function::CreatePatternBrush:
        case Function::CreateRegion:
            ops.push_back(op::CreateObject { OtherObject {} });
            return {};
        case Function::SelectObject:
            ops.push_back(op::SelectObject { TRY(in.u16le("object index")) });
            return {};
        case Function::DeleteObject:
            ops.push_back(op::DeleteObject { TRY(in.u16le("object index")) });
            return {};
        case Function::SetTextAlign:
            ops.push_back(op::SetTextAlign { TRY(in.u16le("text alignment")) });
            return {};
        case Function::SetBkMode:
            ops.push_back(op::SetBkMode { TRY(in.u16le("background mode")) });
            return {};
        case Function::SetTextColor:
            ops.push_back(op::SetTextColor { TRY(colour(in)) });
            return {};
        case Function::DibBitBlt:
        case Function::DibStretchBlt:
            return blit(function, sizeWords, in);
        case Function::Polygon:
            return polygon(in);
        case Function::ExtTextOut:
            return text(in);
        default:
            return {}; // stepped over by its size
        }
    }

    ErrorOr<void> placeableHeader(ByteReader& in)
    {
        auto header = TRY(in.sub(PlaceableHeaderBytes, "placeable header"));
        std::array<std::uint16_t, 10> words {};
        for (auto& word : words)
            word = TRY(header.u16le("placeable header"));
        const std::uint16_t checksum = TRY(header.u16le("placeable header checksum"));

        if ((words[0] | static_cast<std::uint32_t>(words[1]) << 16) != PlaceableKey)
            return Error { "not a placeable metafile: wrong key", 0 };
        std::uint16_t computed = 0;
        for (std::uint16_t word : words)
            computed ^= word;
        if (computed != checksum)
            return Error { "placeable header checksum does not match", 20 };

        const auto left = static_cast<std::int16_t>(words[3]);
        const auto top = static_cast<std::int16_t>(words[4]);
        const auto right = static_cast<std::int16_t>(words[5]);
        const auto bottom = static_cast<std::int16_t>(words[6]);
        const std::uint16_t unitsPerInch = words[7];
        if (right <= left || bottom <= top)
            return Error { "placeable header frame is empty", 6 };
        if (unitsPerInch == 0)
            return Error { "placeable header has 0 units per inch", 14 };

        picture.bounds = QRect(QPoint(left, top), QSize(right - left, bottom - top));
        auto twips = [&](int units) {
            return static_cast<int>((static_cast<std::int64_t>(units) * TwipsPerInch + unitsPerInch / 2) / unitsPerInch);
        };
        picture.frameTwips = QSize(twips(right - left), twips(bottom - top));
        return {};
    }

    ErrorOr<void> metafileHeader(ByteReader& in)
    {
        const std::size_t typeOffset = in.offset();
        const std::uint16_t type = TRY(in.u16le("metafile type"));
        if (type != 1 && type != 2)
            return Error { "metafile type is not 1 or 2", typeOffset };
        const std::size_t headerSizeOffset = in.offset();
        if (TRY(in.u16le("metafile header size")) != MetafileHeaderWords)
            return Error { "metafile header size is not 9 words", headerSizeOffset };
        TRY(in.skip(2, "metafile version"));
        const std::size_t sizeOffset = in.offset();
        const std::uint32_t sizeWords = TRY(in.u32le("metafile size"));
        const std::size_t metafileBytes = payload.size() - PlaceableHeaderBytes;
        if (metafileBytes % 2 != 0 || sizeWords != metafileBytes / 2)
            return Error { "metafile size in its header disagrees with the data ("
                    + std::to_string(sizeWords) + " words for " + std::to_string(metafileBytes) + " bytes)",
                sizeOffset };
        const std::size_t objectsOffset = in.offset();
        picture.objectCount = TRY(in.u16le("metafile object count"));
        if (picture.objectCount > MaxObjectTable)
            return Error { "metafile object count is over the limit of " + std::to_string(MaxObjectTable),
                objectsOffset };
        TRY(in.skip(6, "metafile header")); // largest record and parameter count
        return {};
    }

    ErrorOr<void> records(ByteReader& in)
    {
        for (std::size_t count = 0;; ++count) {
            const std::size_t start = in.offset();
            if (!in.has(RecordHeadWords * 2))
                return Error { "metafile ends without an EOF record", start };
            if (count == MaxRecords)
                return Error { "metafile has more records than the limit of " + std::to_string(MaxRecords), start };
            const std::uint32_t sizeWords = TRY(in.u32le("record size"));
            const std::uint16_t function = TRY(in.u16le("record function"));
            if (sizeWords < RecordHeadWords)
                return Error { "record is shorter than 3 words", start };
            const std::size_t parameterBytes = (static_cast<std::size_t>(sizeWords) - RecordHeadWords) * 2;
            if (!in.has(parameterBytes))
                return Error { "record runs past the end of the metafile", start };
            auto parameters = TRY(in.sub(parameterBytes, "record"));
            if (function == Function::Eof)
                return {};
            TRY(record(function, sizeWords, parameters));
        }
    }
};

// What the read picture holds beyond its fixed part: operations, points, characters and
// colour tables (pixels wait for the first paint).
std::size_t decodedBytes(const Records& picture)
{
    std::size_t bytes = picture.operations.capacity() * sizeof(Operation)
        + picture.bitmaps.capacity() * sizeof(CheckedDib);
    for (const CheckedDib& bitmap : picture.bitmaps)
        bytes += static_cast<std::size_t>(bitmap.colourTable.capacity()) * sizeof(QRgb);
    for (const Operation& operation : picture.operations) {
        if (auto polygon = std::get_if<op::Polygon>(&operation))
            bytes += static_cast<std::size_t>(polygon->points.capacity()) * sizeof(QPoint);
        else if (auto text = std::get_if<op::TextOut>(&operation))
            bytes += static_cast<std::size_t>(text->text.capacity()) * sizeof(QChar) + text->advances.capacity() * sizeof(std::int16_t);
    }
    return bytes;
}

} // namespace

ErrorOr<Records> readMetafile(std::span<const std::uint8_t> payload)
{
    Records picture;
    Reader reader { picture, payload };
    ByteReader in(payload);
    TRY(reader.placeableHeader(in));
    TRY(reader.metafileHeader(in));
    TRY(reader.records(in));
    picture.readWork.decodedBytes = decodedBytes(picture);
    return picture;
}

} // namespace forms::metafile
