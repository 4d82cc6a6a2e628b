#include "form1_pictures.h"
#include "instructions.h"

#include "forms/byte_writer.h"
#include "forms/metafile.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <string_view>

namespace pictures {

namespace {

using forms::wmf::Function;
using forms::wmf::MetafileWriter;

// The frame in twips and the window it shows, in the metafile's own units.
constexpr std::int16_t FrameWidth = 6145;
constexpr std::int16_t FrameHeight = 3195;
constexpr QPoint WindowOrigin(110, 80);
constexpr QSize WindowExtent(410, 214);
constexpr QRect BitmapDestination(109, 80, 409, 212);
constexpr std::uint16_t ObjectCount = 7;

// Object slots: each created object takes the lowest free one.
enum Slot : std::uint16_t {
    FaceBrush = 0,
    NullPen = 1,
    BlackPen = 2,
    WhiteBrush = 3,
    Scratch = 4, // the frame pen, then the "OK" font; deleted after each use
    HollowBrush = 5,
    SystemFont = 6,
};

enum PenStyle : std::uint16_t { PenSolid = 0, PenNull = 5 };
enum BrushStyle : std::uint16_t { BrushSolid = 0, BrushHollow = 1 };

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t FaceColour = 0xE3E0BB; // RGB 187, 224, 227 as a COLORREF
constexpr std::uint32_t PaletteBlack = 0x02000000;

constexpr std::uint16_t AlignBaselineLeft = 0x0018; // TA_BASELINE | TA_LEFT | TA_NOUPDATECP
constexpr std::uint16_t AlignTopLeft = 0;
constexpr std::uint16_t Transparent = 1;

constexpr std::uint16_t low(std::uint32_t value) { return static_cast<std::uint16_t>(value); }
constexpr std::uint16_t high(std::uint32_t value) { return static_cast<std::uint16_t>(value >> 16); }
constexpr std::uint16_t word(int value) { return static_cast<std::uint16_t>(value); }
constexpr std::uint16_t bytePair(std::uint8_t first, std::uint8_t second) { return static_cast<std::uint16_t>(first | second << 8); }

struct LogFont {
    std::int16_t height = 0;
    std::int16_t width = 0;
    std::int16_t weight = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string_view face;
};

// A character height of 13 units, variable pitch, Swiss family.
constexpr LogFont OkFont { -13, 0, 400, 0, 0x40, 0, 0x22, "Tahoma" };
constexpr LogFont SystemFontValues { 16, 7, 700, 1, 2, 2, 0x22, "System" };
constexpr std::size_t FaceNameBytes = 32;

// The "OK" advances in units: O then K.
constexpr std::array<std::int16_t, 2> OkAdvances { 9, 7 };

struct OkBox {
    QRect face;      // x, y, w, h in units; the frame runs to x + w and y + h
    QPoint textAt;   // baseline reference point of the O
};

constexpr OkBox RightOkBox { QRect(459, 257, 43, 17), QPoint(473, 271) };
constexpr OkBox InlineOkBox { QRect(231, 259, 40, 15), QPoint(243, 272) };

class InstructionsWriter {
public:
    void selectObject(std::uint16_t slot) { one(Function::SelectObject, slot); }
    void deleteObject(std::uint16_t slot) { one(Function::DeleteObject, slot); }
    void setTextAlign(std::uint16_t mode) { one(Function::SetTextAlign, mode); }
    void setBkMode(std::uint16_t mode) { one(Function::SetBkMode, mode); }

    void setTextColor(std::uint32_t colour)
    {
        const std::array<std::uint16_t, 2> words { low(colour), high(colour) };
        m_writer.record(Function::SetTextColor, words);
    }

    void createBrush(std::uint16_t style, std::uint32_t colour)
    {
        const std::array<std::uint16_t, 4> words { style, low(colour), high(colour), 0 };
        m_writer.record(Function::CreateBrushIndirect, words);
    }

    void createPen(std::uint16_t style, std::int16_t width, std::uint32_t colour)
    {
        const std::array<std::uint16_t, 5> words { style, word(width), 0, low(colour), high(colour) };
        m_writer.record(Function::CreatePenIndirect, words);
    }

    void createFont(const LogFont& font)
    {
        const std::array<std::uint16_t, 9> words {
            word(font.height), word(font.width), 0, 0, word(font.weight),
            bytePair(0, 0), // italic, underline
            bytePair(0, 0), // strike out, character set ANSI
            bytePair(font.outPrecision, font.clipPrecision),
            bytePair(font.quality, font.pitchAndFamily),
        };
        std::array<std::uint8_t, FaceNameBytes> face {};
        for (std::size_t i = 0; i < font.face.size() && i + 1 < face.size(); ++i)
            face[i] = static_cast<std::uint8_t>(font.face[i]);
        m_writer.record(Function::CreateFontIndirect, words, face);
    }

    void fillFace(QRect face)
    {
        // The 12-word form without a bitmap: the face takes the selected brush.
        const std::array<std::uint16_t, 9> words {
            low(forms::wmf::PatCopy), high(forms::wmf::PatCopy),
            0, 0, 0, // source y and x, reserved
            word(face.height()), word(face.width()), word(face.y()), word(face.x()),
        };
        m_writer.record(Function::DibBitBlt, words);
    }

    void frame(QRect face)
    {
        const int right = face.x() + face.width();
        const int bottom = face.y() + face.height();
        const std::array<std::uint16_t, 9> words {
            4,
            word(face.x()), word(face.y()),
            word(face.x()), word(bottom),
            word(right), word(bottom),
            word(right), word(face.y()),
        };
        m_writer.record(Function::Polygon, words);
    }

    void textOk(QPoint at)
    {
        const std::array<std::uint16_t, 4> words { word(at.y()), word(at.x()), 2, 0 };
        forms::ByteWriter trailing;
        trailing.text("OK");
        for (std::int16_t advance : OkAdvances)
            trailing.i16le(advance);
        m_writer.record(Function::ExtTextOut, words, trailing.data());
    }

    // Face and frame of one OK box. The first instance also creates the objects that
    // stay for the rest of playback; later ones select them.
    void faceAndFrame(QRect face, bool firstTime)
    {
        m_writer.saveDC();
        if (firstTime)
            createBrush(BrushSolid, FaceColour);
        selectObject(FaceBrush);
        if (firstTime)
            createPen(PenNull, 0, White);
        selectObject(NullPen);
        fillFace(face);
        if (firstTime)
            createPen(PenSolid, 0, Black);
        selectObject(BlackPen);
        if (firstTime)
            createBrush(BrushSolid, White);
        selectObject(WhiteBrush);
        createPen(PenSolid, 1, Black);
        selectObject(Scratch);
        if (firstTime)
            createBrush(BrushHollow, 0);
        selectObject(HollowBrush);
        frame(face);
        selectObject(BlackPen);
        selectObject(WhiteBrush);
        deleteObject(Scratch);
        m_writer.restoreDC(-1);
    }

    // The "OK" lettering; it lies outside any saved state on purpose, as stored.
    void lettering(QPoint at, bool firstTime)
    {
        createFont(OkFont);
        selectObject(Scratch);
        setTextAlign(AlignBaselineLeft);
        setBkMode(Transparent);
        setTextColor(PaletteBlack);
        textOk(at);
        setTextAlign(AlignTopLeft);
        if (firstTime)
            createFont(SystemFontValues);
        selectObject(SystemFont);
        deleteObject(Scratch);
    }

    void box(const OkBox& box, bool firstTime)
    {
        faceAndFrame(box.face, firstTime);
        lettering(box.textAt, firstTime);
    }

    void bitmap(std::span<const std::uint8_t> dib)
    {
        m_writer.saveDC();
        m_writer.dibStretchBlt(forms::wmf::SrcCopy,
            QRect(0, 0, InstructionsBitmapWidth, InstructionsBitmapHeight), BitmapDestination, dib);
        m_writer.restoreDC(-1);
    }

    MetafileWriter& writer() { return m_writer; }

private:
    void one(std::uint16_t function, std::uint16_t value)
    {
        const std::array<std::uint16_t, 1> words { value };
        m_writer.record(function, words);
    }

    MetafileWriter m_writer;
};

} // namespace

Payload instructionsPicture()
{
    const auto dib = forms::wmf::encodeDib(paintInstructionsBitmap(), 24);

    InstructionsWriter out;
    out.writer().setMapMode(forms::wmf::MapModeAnisotropic);
    out.writer().setWindowOrg(WindowOrigin.x(), WindowOrigin.y());
    out.writer().setWindowExt(WindowExtent.width(), WindowExtent.height());

    // The composition is stored twice; the second pass selects what the first created
    // and paints the same pixels again.
    out.bitmap(dib);
    out.box(RightOkBox, true);
    out.box(InlineOkBox, false);
    out.bitmap(dib);
    out.box(RightOkBox, false);
    out.box(InlineOkBox, false);

    return out.writer().finish(FrameWidth, FrameHeight, ObjectCount);
}

} // namespace pictures
