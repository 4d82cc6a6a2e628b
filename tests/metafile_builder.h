#pragma once

// Builds small vector metafiles for tests, record by record, on top of MetafileWriter.

#include "forms/metafile.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace test_support {

inline std::uint16_t lowWord(std::uint32_t v) { return static_cast<std::uint16_t>(v); }
inline std::uint16_t highWord(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }
inline std::uint16_t word(int v) { return static_cast<std::uint16_t>(v); }
inline std::uint32_t colourRef(QRgb rgb, std::uint8_t flags = 0)
{
    return static_cast<std::uint32_t>(qRed(rgb)) | qGreen(rgb) << 8 | qBlue(rgb) << 16
        | static_cast<std::uint32_t>(flags) << 24;
}

class VectorPicture {
public:
    // The logical window: origin and extent.
    explicit VectorPicture(QRect window)
    {
        writer.setMapMode(forms::wmf::MapModeAnisotropic);
        writer.setWindowOrg(static_cast<std::int16_t>(window.x()), static_cast<std::int16_t>(window.y()));
        writer.setWindowExt(static_cast<std::int16_t>(window.width()), static_cast<std::int16_t>(window.height()));
    }

    void raw(std::uint16_t function, std::vector<std::uint16_t> words, std::vector<std::uint8_t> trailing = {})
    {
        writer.record(function, words, trailing);
    }

    void brush(std::uint16_t style, QRgb colour)
    {
        const auto c = colourRef(colour);
        raw(forms::wmf::CreateBrushIndirect, { style, lowWord(c), highWord(c), 0 });
    }
    void pen(std::uint16_t style, std::int16_t width, QRgb colour)
    {
        const auto c = colourRef(colour);
        raw(forms::wmf::CreatePenIndirect, { style, word(width), 0, lowWord(c), highWord(c) });
    }
    void font(const char* face, std::int16_t height, std::int16_t weight)
    {
        std::vector<std::uint8_t> name(32, 0);
        for (std::size_t i = 0; face[i] != 0 && i < 31; ++i)
            name[i] = static_cast<std::uint8_t>(face[i]);
        // height, width, escapement, orientation, weight, then the eight flag bytes:
        // italic/underline, strike-out/charset, precisions, quality/pitch and family.
        raw(forms::wmf::CreateFontIndirect, { word(height), 0, 0, 0, word(weight), 0, 0, 0x4000, 0x2200 }, name);
    }
    void select(int slot) { raw(forms::wmf::SelectObject, { word(slot) }); }
    void remove(int slot) { raw(forms::wmf::DeleteObject, { word(slot) }); }
    void saveDC() { writer.saveDC(); }
    void restoreDC(std::int16_t which) { writer.restoreDC(which); }
    void windowOrg(int x, int y) { writer.setWindowOrg(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }

    // DIBBITBLT without a bitmap: fills with the selected brush.
    void fill(QRect r)
    {
        raw(forms::wmf::DibBitBlt, { lowWord(forms::wmf::PatCopy), highWord(forms::wmf::PatCopy), 0, 0, 0,
                                       word(r.height()), word(r.width()), word(r.y()), word(r.x()) });
    }
    void polygon(const std::vector<QPoint>& points)
    {
        std::vector<std::uint16_t> words { word(static_cast<int>(points.size())) };
        for (QPoint p : points) {
            words.push_back(word(p.x()));
            words.push_back(word(p.y()));
        }
        raw(forms::wmf::Polygon, words);
    }
    void textAlign(std::uint16_t mode) { raw(forms::wmf::SetTextAlign, { mode }); }
    void bkMode(std::uint16_t mode) { raw(forms::wmf::SetBkMode, { mode }); }
    void textColour(std::uint32_t ref) { raw(forms::wmf::SetTextColor, { lowWord(ref), highWord(ref) }); }
    void text(int x, int y, const char* s, std::vector<std::int16_t> advances = {})
    {
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; s[i] != 0; ++i)
            bytes.push_back(static_cast<std::uint8_t>(s[i]));
        const auto length = bytes.size();
        if (length % 2 != 0)
            bytes.push_back(0);
        for (std::int16_t a : advances) {
            bytes.push_back(static_cast<std::uint8_t>(a));
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(a) >> 8));
        }
        raw(forms::wmf::ExtTextOut, { word(y), word(x), word(static_cast<int>(length)), 0 }, bytes);
    }

    std::vector<std::uint8_t> finish(std::uint16_t objects, std::int16_t frameWidth = 1440,
        std::int16_t frameHeight = 1440)
    {
        return writer.finish(frameWidth, frameHeight, objects);
    }

    forms::wmf::MetafileWriter writer;
};

} // namespace test_support
