#include "form1_pictures.h"
#include "instructions.h"

#include "formats/metafile.h"

#include <QRect>

#include <array>
#include <cstdint>

namespace pictures {

namespace {

using forms::metafile::MetafileWriter;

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

using forms::metafile::BrushHollow;
using forms::metafile::BrushSolid;
using forms::metafile::PenNull;
using forms::metafile::PenSolid;

using forms::metafile::colourRef;
constexpr std::uint32_t Black = colourRef(qRgb(0, 0, 0));
constexpr std::uint32_t White = colourRef(qRgb(255, 255, 255));
constexpr std::uint32_t FaceColour = colourRef(qRgb(187, 224, 227));
constexpr std::uint32_t PaletteBlack = colourRef(qRgb(0, 0, 0), 0x02);

constexpr std::uint16_t AlignBaselineLeft = forms::metafile::AlignBaseline | forms::metafile::AlignLeft;
constexpr std::uint16_t AlignTopLeft = forms::metafile::AlignTop | forms::metafile::AlignLeft;

// A character height of 13 units, variable pitch, Swiss family.
constexpr forms::metafile::LogFont OkFont { .height = -13, .weight = 400, .clipPrecision = 0x40, .pitchAndFamily = 0x22,
    .face = "Tahoma" };
constexpr forms::metafile::LogFont SystemFontValues { .height = 16, .width = 7, .weight = 700, .outPrecision = 1,
    .clipPrecision = 2, .quality = 2, .pitchAndFamily = 0x22, .face = "System" };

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
    void selectObject(std::uint16_t slot) { m_writer.selectObject(slot); }
    void deleteObject(std::uint16_t slot) { m_writer.deleteObject(slot); }

    void frame(QRect face)
    {
        const int right = face.x() + face.width();
        const int bottom = face.y() + face.height();
        const std::array<QPoint, 4> corners { face.topLeft(), QPoint(face.x(), bottom), QPoint(right, bottom),
            QPoint(right, face.y()) };
        m_writer.polygon(corners);
    }

    // Face and frame of one OK box. The first instance also creates the objects that
    // stay for the rest of playback; later ones select them.
    void faceAndFrame(QRect face, bool firstTime)
    {
        m_writer.saveDC();
        if (firstTime)
            m_writer.createBrushIndirect(BrushSolid, FaceColour);
        selectObject(FaceBrush);
        if (firstTime)
            m_writer.createPenIndirect(PenNull, 0, White);
        selectObject(NullPen);
        m_writer.patternBlt(forms::metafile::PatCopy, face);
        if (firstTime)
            m_writer.createPenIndirect(PenSolid, 0, Black);
        selectObject(BlackPen);
        if (firstTime)
            m_writer.createBrushIndirect(BrushSolid, White);
        selectObject(WhiteBrush);
        m_writer.createPenIndirect(PenSolid, 1, Black);
        selectObject(Scratch);
        if (firstTime)
            m_writer.createBrushIndirect(BrushHollow, 0);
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
        m_writer.createFontIndirect(OkFont);
        selectObject(Scratch);
        m_writer.setTextAlign(AlignBaselineLeft);
        m_writer.setBkMode(forms::metafile::BackgroundTransparent);
        m_writer.setTextColor(PaletteBlack);
        m_writer.extTextOut(at, "OK", OkAdvances);
        m_writer.setTextAlign(AlignTopLeft);
        if (firstTime)
            m_writer.createFontIndirect(SystemFontValues);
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
        m_writer.dibStretchBlt(forms::metafile::SrcCopy,
            QRect(0, 0, InstructionsBitmapWidth, InstructionsBitmapHeight), BitmapDestination, dib);
        m_writer.restoreDC(-1);
    }

    MetafileWriter& writer() { return m_writer; }

private:
    MetafileWriter m_writer;
};

} // namespace

Payload instructionsPicture()
{
    const auto dib = forms::encodeDib(paintInstructionsBitmap(), 24);

    InstructionsWriter out;
    out.writer().setMapMode(forms::metafile::MapModeAnisotropic);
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
