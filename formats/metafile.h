#pragma once

// Embedded pictures: an Aldus placeable metafile (22-byte header) around a Windows
// metafile whose records draw device-independent bitmaps and a few vector shapes.
// Writing is used at build time by the painters; reading and playing by the runtime.

#include "base/error_or.h"
#include "dib.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace forms::metafile {

inline constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
inline constexpr std::uint16_t TwipsPerInch = 1440;
inline constexpr std::uint16_t MemoryMetafile = 1;
inline constexpr std::uint16_t MetafileHeaderWords = 9;
inline constexpr std::uint16_t MetafileVersion = 0x0300;
// Every record starts with its size in words (two) and its function number (one).
inline constexpr std::uint32_t RecordHeadWords = 3;

// Record function numbers, as the published metafile format names them.
enum Function : std::uint16_t {
    Eof = 0x0000,
    SaveDC = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    RestoreDC = 0x0127,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    CreateRegion = 0x06FF,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
};

inline constexpr std::uint32_t SrcCopy = 0x00CC0020;
inline constexpr std::uint32_t PatCopy = 0x00F00021;

// SETMAPMODE: how logical units map to the frame.
inline constexpr std::uint16_t MapModeText = 1;
inline constexpr std::uint16_t MapModeIsotropic = 7;
inline constexpr std::uint16_t MapModeAnisotropic = 8;

// CREATEPENINDIRECT styles; the low four bits of the style word.
inline constexpr std::uint16_t PenStyleMask = 0x000F;
inline constexpr std::uint16_t PenSolid = 0;
inline constexpr std::uint16_t PenDash = 1;
inline constexpr std::uint16_t PenDot = 2;
inline constexpr std::uint16_t PenDashDot = 3;
inline constexpr std::uint16_t PenDashDotDot = 4;
inline constexpr std::uint16_t PenNull = 5;

// CREATEBRUSHINDIRECT styles.
inline constexpr std::uint16_t BrushSolid = 0;
inline constexpr std::uint16_t BrushHollow = 1;

// SETBKMODE.
inline constexpr std::uint16_t BackgroundTransparent = 1;
inline constexpr std::uint16_t BackgroundOpaque = 2;

// SETTEXTALIGN: a horizontal and a vertical choice; left and top are 0.
inline constexpr std::uint16_t AlignLeft = 0x0000;
inline constexpr std::uint16_t AlignRight = 0x0002;
inline constexpr std::uint16_t AlignCenter = 0x0006;
inline constexpr std::uint16_t AlignHorizontalMask = 0x0006;
inline constexpr std::uint16_t AlignTop = 0x0000;
inline constexpr std::uint16_t AlignBottom = 0x0008;
inline constexpr std::uint16_t AlignBaseline = 0x0018;
inline constexpr std::uint16_t AlignVerticalMask = 0x0018;

// EXTTEXTOUT options that make its rectangle count.
inline constexpr std::uint16_t TextOptionOpaque = 0x0002;
inline constexpr std::uint16_t TextOptionClipped = 0x0004;

// What reading a picture cost, counted so that tests can hold it to the size of its data.
struct ReadWork {
    std::size_t decodedBytes = 0;        // operations, points, characters and colour tables held
    std::size_t bitmapBytesCompared = 0; // while looking for bitmaps drawn twice
};

// A colour as records store it: red, green and blue in the low three bytes, flags in the
// top one (0x02 picks the nearest palette colour).
constexpr std::uint32_t colourRef(QRgb rgb, std::uint8_t flags = 0)
{
    return static_cast<std::uint32_t>(qRed(rgb)) | static_cast<std::uint32_t>(qGreen(rgb)) << 8
        | static_cast<std::uint32_t>(qBlue(rgb)) << 16 | static_cast<std::uint32_t>(flags) << 24;
}

// A font record's face name: a fixed field, the name cut to leave a terminating 0.
inline constexpr std::size_t FaceNameBytes = 32;

// The logical font that CREATEFONTINDIRECT stores.
struct LogFont {
    std::int16_t height = 0; // logical units; negative is the character height
    std::int16_t width = 0;
    std::int16_t escapement = 0;
    std::int16_t orientation = 0;
    std::int16_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string_view face;
};

// Appends records one by one; finish() adds EOF and the two headers. Parameters go in as
// the records' own fields; the writer stores them in the format's order.
class MetafileWriter {
public:
    // A record with its parameter words as they are stored, then raw bytes (a bitmap, a
    // string) padded to a whole word.
    void record(std::uint16_t function, std::span<const std::uint16_t> words,
        std::span<const std::uint8_t> trailing = {});

    void setMapMode(std::uint16_t mode);
    void setWindowOrg(std::int16_t x, std::int16_t y);
    void setWindowExt(std::int16_t width, std::int16_t height);
    void saveDC();
    void restoreDC(std::int16_t which = -1);
    void dibStretchBlt(std::uint32_t rasterOperation, QRect source, QRect destination,
        std::span<const std::uint8_t> dib);

    // Objects take the lowest free slot of the object table when created.
    void createBrushIndirect(std::uint16_t style, std::uint32_t colour, std::uint16_t hatch = 0);
    void createPenIndirect(std::uint16_t style, std::int16_t width, std::uint32_t colour);
    void createFontIndirect(const LogFont&);
    void selectObject(std::uint16_t slot);
    void deleteObject(std::uint16_t slot);

    void setTextAlign(std::uint16_t mode);
    void setBkMode(std::uint16_t mode);
    void setTextColor(std::uint32_t colour);

    // DIBBITBLT without a bitmap: the destination takes the selected brush.
    void patternBlt(std::uint32_t rasterOperation, QRect destination);
    void polygon(std::span<const QPoint> points);
    // EXTTEXTOUT without a rectangle; `advances`, when given, one per character.
    void extTextOut(QPoint reference, std::string_view text, std::span<const std::int16_t> advances = {},
        std::uint16_t options = 0);

    // The whole picture: placeable header (frame 0, 0 to width, height at `unitsPerInch`,
    // checksum), metafile header, the records and EOF.
    std::vector<std::uint8_t> finish(std::int16_t frameWidth, std::int16_t frameHeight,
        std::uint16_t objectCount = 0, std::uint16_t unitsPerInch = TwipsPerInch);

private:
    void one(std::uint16_t function, std::uint16_t value);

    std::vector<std::uint8_t> m_records;
    std::uint32_t m_largestRecordWords = 3; // EOF
};

// The seven-record form that twelve of the thirteen pictures use: map mode, window
// origin at the destination, window extent one unit larger than it, SAVEDC, one
// SRCCOPY stretch of the whole bitmap, RESTOREDC, EOF.
struct SimpleLayout {
    std::int16_t frameWidth = 0;  // twips
    std::int16_t frameHeight = 0; // twips
    QRect destination;            // logical units
};
std::vector<std::uint8_t> simplePicture(const SimpleLayout&, std::span<const std::uint8_t> dib);

} // namespace forms::metafile
