#pragma once

// Builds small vector metafiles for tests, record by record, through MetafileWriter:
// a logical window set up front, short names for the records, and raw() for records the
// writer would never make.

#include "formats/metafile.h"

#include <QColor>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <string_view>
#include <vector>

namespace test_support {

using forms::metafile::colourRef;

class VectorPicture {
public:
    // The logical window: origin and extent.
    explicit VectorPicture(QRect window)
    {
        writer.setMapMode(forms::metafile::MapModeAnisotropic);
        writer.setWindowOrg(static_cast<std::int16_t>(window.x()), static_cast<std::int16_t>(window.y()));
        writer.setWindowExt(static_cast<std::int16_t>(window.width()), static_cast<std::int16_t>(window.height()));
    }

    void raw(std::uint16_t function, std::vector<std::uint16_t> words, std::vector<std::uint8_t> trailing = {})
    {
        writer.record(function, words, trailing);
    }

    void brush(std::uint16_t style, QRgb colour) { writer.createBrushIndirect(style, colourRef(colour)); }
    void pen(std::uint16_t style, std::int16_t width, QRgb colour) { writer.createPenIndirect(style, width, colourRef(colour)); }
    // Variable pitch, Swiss family, like the instructions' own font.
    void font(std::string_view face, std::int16_t height, std::int16_t weight)
    {
        writer.createFontIndirect({ .height = height, .weight = weight, .clipPrecision = 0x40,
            .pitchAndFamily = 0x22, .face = face });
    }
    void select(int slot) { writer.selectObject(static_cast<std::uint16_t>(slot)); }
    void remove(int slot) { writer.deleteObject(static_cast<std::uint16_t>(slot)); }
    void saveDC() { writer.saveDC(); }
    void restoreDC(std::int16_t which) { writer.restoreDC(which); }
    void windowOrg(int x, int y) { writer.setWindowOrg(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)); }

    // DIBBITBLT without a bitmap: fills with the selected brush.
    void fill(QRect r) { writer.patternBlt(forms::metafile::PatCopy, r); }
    void polygon(const std::vector<QPoint>& points) { writer.polygon(points); }
    void textAlign(std::uint16_t mode) { writer.setTextAlign(mode); }
    void bkMode(std::uint16_t mode) { writer.setBkMode(mode); }
    void textColour(std::uint32_t ref) { writer.setTextColor(ref); }
    void text(int x, int y, std::string_view s, std::vector<std::int16_t> advances = {})
    {
        writer.extTextOut(QPoint(x, y), s, advances);
    }

    std::vector<std::uint8_t> finish(std::uint16_t objects, std::int16_t frameWidth = 1440,
        std::int16_t frameHeight = 1440)
    {
        return writer.finish(frameWidth, frameHeight, objects);
    }

    forms::metafile::MetafileWriter writer;
};

} // namespace test_support
