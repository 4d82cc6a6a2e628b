#pragma once

// The records of a metafile after reading: checked, with every parameter in range of its
// record and every bitmap's header and extent checked; the bitmaps' pixels are converted
// on first use. Made by the reader for the player.

#include "base/error_or.h"
#include "metafile.h"

#include <QColor>
#include <QImage>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace forms::metafile {

struct PenObject {
    std::uint16_t style = 0;
    std::int16_t width = 0; // logical units; 0 is one device pixel
    QColor colour;
};

struct BrushObject {
    std::uint16_t style = 0;
    QColor colour;
};

struct FontObject {
    std::int16_t height = 0; // logical units; negative is the character height
    std::int16_t weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face;
};

// An object kind the player does not draw with (palette, region, pattern brush); it
// still takes its slot so later indices keep their meaning.
struct OtherObject { };

using GraphicsObject = std::variant<PenObject, BrushObject, FontObject, OtherObject>;

namespace op {

struct SetMapMode {
    std::uint16_t mode;
};
struct SetWindowOrg {
    std::int16_t x, y;
};
struct SetWindowExt {
    std::int16_t width, height;
};
struct SaveDC { };
struct RestoreDC {
    std::int16_t which;
};
struct CreateObject {
    GraphicsObject object;
};
struct SelectObject {
    std::uint16_t slot;
};
struct DeleteObject {
    std::uint16_t slot;
};
struct SetTextAlign {
    std::uint16_t mode;
};
struct SetBkMode {
    std::uint16_t mode;
};
struct SetTextColor {
    QColor colour;
};
struct DrawBitmap {
    QRect source;      // bitmap pixels, top-left origin
    QRect destination; // logical units; may be mirrored by negative sizes
    std::size_t image; // index into the picture's bitmaps
};
struct FillWithBrush {
    QRect destination;
};
struct Polygon {
    QPolygon points; // whole logical units: half the memory of QPolygonF
};
struct TextOut {
    QPointF reference;
    std::uint16_t options;
    std::optional<QRectF> rectangle;
    QString text;
    std::vector<std::int16_t> advances; // empty when the record has none
};

} // namespace op

using Operation = std::variant<op::SetMapMode, op::SetWindowOrg, op::SetWindowExt, op::SaveDC,
    op::RestoreDC, op::CreateObject, op::SelectObject, op::DeleteObject, op::SetTextAlign,
    op::SetBkMode, op::SetTextColor, op::DrawBitmap, op::FillWithBrush, op::Polygon, op::TextOut>;

// A metafile as read: the placeable frame, the object table's size, each distinct
// bitmap once (pixels not yet converted) and the operations in record order.
struct Records {
    QSize frameTwips;
    QRect bounds;                  // placeable header bounds: the default logical window
    std::uint16_t objectCount = 0; // size of the object table
    std::vector<CheckedDib> bitmaps;
    std::vector<Operation> operations;
    ReadWork readWork;
};

ErrorOr<Records> readMetafile(std::span<const std::uint8_t> payload);

} // namespace forms::metafile
