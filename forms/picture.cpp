#include "picture.h"

#include "fonts.h"
#include "formats/metafile_records.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <span>

namespace forms {

namespace {

using namespace metafile;

// Fonts are made at this pixel size and scaled to their height in logical units by the
// painter's transform, so a fractional or unevenly stretched height stays exact.
constexpr qreal FontReferencePixels = 100;
// The height a font gets when its record leaves it to the device (height 0), and that of
// the stock font before any is selected.
constexpr qreal DefaultFontHeight = 16;
// Every SAVEDC needs a record, so the stack is bounded by the data anyway; this keeps a
// hostile picture from building a huge one on every paint.
constexpr std::size_t MaxSavedStates = 1024;
// Our pictures stroke 16 points a paint. A wide stroke costs Qt a few microseconds and a
// few hundred bytes a point, and a picture is played on every repaint, so outlines past
// this many points in one paint are left undrawn (fills still are).
constexpr std::size_t MaxStrokedPointsPerPaint = 16384;
// Our pictures draw 8 characters a paint, each one glyph drawn on its own at tens of
// microseconds; characters past this many in one paint are left undrawn.
constexpr std::size_t MaxCharactersPerPaint = 16384;
// Device coordinates are clamped to this before they become whole pixels: far past any
// device and well inside int, so that no conversion is undefined and no size overflows.
constexpr qreal MostDeviceCoordinate = 1 << 28;
// Device pixels of bitmaps reduced by averaging in one paint: a few times a whole window
// at twice its size. Past them the painter's own filter draws the bitmaps, which needs no
// image of its own.
constexpr std::size_t MostPixelsReducedPerPaint = std::size_t(1) << 22;

qreal clampCoordinate(qreal v)
{
    return std::isnan(v) ? 0 : std::clamp(v, -MostDeviceCoordinate, MostDeviceCoordinate);
}

QRectF clamped(const QRectF& r)
{
    return QRectF(QPointF(clampCoordinate(r.left()), clampCoordinate(r.top())),
        QPointF(clampCoordinate(r.right()), clampCoordinate(r.bottom())));
}

// The device a painter's pixels are really in. While a widget is rendered into an image,
// or painted into its window's backing store, the painter's device is the widget, but
// the pixels, their ratio and the device transform are the paint engine's device's.
const QPaintDevice* paintedDevice(const QPainter& painter)
{
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice())
        return engine->paintDevice();
    return painter.device();
}

// The device pixels a painter can change: those of its device inside its clip.
QRect pixelsOnView(const QPainter& painter)
{
    const QPaintDevice* device = paintedDevice(painter);
    if (!device)
        return {};
    // An image's or pixmap's width is in device pixels, a window's in logical ones.
    QSizeF size(device->width(), device->height());
    if (!dynamic_cast<const QImage*>(device) && !dynamic_cast<const QPixmap*>(device))
        size *= device->devicePixelRatio();
    QRectF view(QPointF(0, 0), size);
    // The clip is kept in the device's pixels; the device transform takes it back there.
    if (painter.hasClipping())
        view &= clamped(painter.deviceTransform().mapRect(painter.clipBoundingRect()));
    if (view.isEmpty())
        return {};
    return view.toAlignedRect();
}

// What the painter does after its world transform: the window and viewport, where a
// widget lies in the image really painted, and that image's pixel ratio.
QTransform afterWorld(QPainter& painter)
{
    const QTransform world = painter.worldTransform();
    painter.setWorldTransform(QTransform());
    const QTransform after = painter.deviceTransform();
    painter.setWorldTransform(world);
    return after;
}

// The ratio of a transform that only moves and evenly scales, by a positive amount; none
// for any other.
std::optional<qreal> evenScale(const QTransform& t)
{
    if (t.type() > QTransform::TxScale || t.m22() != t.m11() || !(t.m11() > 0))
        return std::nullopt;
    return t.m11();
}

std::size_t area(const QRect& r) { return std::size_t(r.width()) * std::size_t(r.height()); }

struct DeviceState {
    std::uint16_t mapMode = MapModeText;
    QPointF windowOrigin;
    QSizeF windowExtent;
    PenObject pen { 0, 0, Qt::black };
    BrushObject brush { 0, Qt::white };
    std::optional<FontObject> font;
    std::uint16_t textAlign = 0;
    std::uint16_t backgroundMode = BackgroundOpaque;
    QColor textColour = Qt::black;
    QColor backgroundColour = Qt::white;
};

bool isDashed(std::uint16_t style)
{
    return style == PenDash || style == PenDot || style == PenDashDot || style == PenDashDotDot;
}

// How wide a pen of `width` logical units is on the device under `logical`.
qreal deviceWidth(std::int16_t width, const QTransform& logical)
{
    const qreal scale = std::max(std::hypot(logical.m11(), logical.m12()), std::hypot(logical.m21(), logical.m22()));
    return std::abs(static_cast<qreal>(width)) * scale;
}

// The dashed and dotted styles hold only for pens one device unit wide or less; a wider
// pen of those styles draws solid, as the published format has it. That also keeps
// every dashed outline on Qt's cosmetic stroker, whose work does not grow with the
// length of the dashes drawn off the device.
QPen makePen(const PenObject& pen, const QTransform& logical)
{
    std::uint16_t style = pen.style & PenStyleMask;
    if (style == PenNull)
        return QPen(Qt::NoPen);
    QPen result(pen.colour);
    if (pen.width == 0 || (isDashed(style) && deviceWidth(pen.width, logical) <= 1)) {
        result.setCosmetic(true);
        result.setWidthF(1);
    } else {
        result.setWidthF(std::abs(static_cast<int>(pen.width)));
        if (isDashed(style))
            style = 0;
    }
    result.setCapStyle(Qt::SquareCap);
    result.setJoinStyle(Qt::MiterJoin);
    switch (style) {
    case PenDash:
        result.setStyle(Qt::DashLine);
        break;
    case PenDot:
        result.setStyle(Qt::DotLine);
        break;
    case PenDashDot:
        result.setStyle(Qt::DashDotLine);
        break;
    case PenDashDotDot:
        result.setStyle(Qt::DashDotDotLine);
        break;
    default:
        break;
    }
    return result;
}

QBrush makeBrush(const BrushObject& brush)
{
    if (brush.style == BrushHollow)
        return QBrush(Qt::NoBrush);
    return QBrush(brush.colour);
}

// How each destination pixel along one axis takes the source pixels its span covers,
// weighted by how much of each it covers: area averaging, which skips no source pixel.
struct AreaWeights {
    std::vector<int> first;     // per destination pixel, the first source pixel it takes
    std::vector<int> count;     // and how many
    std::vector<float> weights; // all of them in a row, each span summing to 1
    std::vector<std::size_t> start;
};

// For `count` destination pixels from `first` of `destinationLength` in all.
AreaWeights areaWeights(int sourceLength, int destinationLength, int first, int count)
{
    AreaWeights w;
    const double step = double(sourceLength) / destinationLength;
    for (int i = first; i < first + count; ++i) {
        const double from = i * step;
        const double to = std::min<double>(sourceLength, (i + 1) * step);
        const int from0 = std::clamp(int(from), 0, sourceLength - 1);
        const int last = std::clamp(int(std::ceil(to)) - 1, from0, sourceLength - 1);
        w.first.push_back(from0);
        w.count.push_back(last - from0 + 1);
        w.start.push_back(w.weights.size());
        for (int j = from0; j <= last; ++j)
            w.weights.push_back(float((std::min<double>(j + 1, to) - std::max<double>(j, from)) / (to - from)));
    }
    return w;
}

// `part` of `image` scaled to `whole` by area averaging, mirrored as asked, opaque: only
// the pixels of `window` (within `whole`), each still averaging every source pixel under
// it, so what is made and read follows what is on view. Done here rather than by
// QImage::scaled, which hands large images to a pool of threads that costs more to start
// than the work.
QImage reduceByArea(const QImage& image, const QRect& part, QSize whole, const QRect& window, bool mirrorX,
    bool mirrorY)
{
    const QSize size = window.size();
    QImage result(size, QImage::Format_RGB32);
    if (result.isNull())
        return result;
    // The window's destination pixels as counted before mirroring.
    const int firstX = mirrorX ? whole.width() - 1 - window.right() : window.left();
    const int firstY = mirrorY ? whole.height() - 1 - window.bottom() : window.top();
    AreaWeights across = areaWeights(part.width(), whole.width(), firstX, size.width());
    const AreaWeights down = areaWeights(part.height(), whole.height(), firstY, size.height());
    const QList<QRgb> table = image.colorTable();

    // One source row, reduced across; the last two are kept, since neighbouring
    // destination rows share the source row between them. Only the source columns under
    // the window are read.
    const int fromColumn = across.first.front();
    const int columns = across.first.back() + across.count.back() - fromColumn;
    for (int& first : across.first)
        first -= fromColumn;
    // Its channels as floats, converted once though two destination pixels may share a
    // source pixel.
    std::vector<float> source(static_cast<std::size_t>(columns) * 3);
    std::vector<float> rows[2] = { std::vector<float>(static_cast<std::size_t>(size.width()) * 3),
        std::vector<float>(static_cast<std::size_t>(size.width()) * 3) };
    int rowOf[2] = { -1, -1 };
    auto across1 = [&](int sy) -> const std::vector<float>& {
        for (int i = 0; i < 2; ++i) {
            if (rowOf[i] == sy)
                return rows[i];
        }
        const int slot = rowOf[0] < rowOf[1] ? 0 : 1;
        rowOf[slot] = sy;
        const uchar* line = image.constScanLine(sy);
        const int left = part.left() + fromColumn;
        float* to = source.data();
        if (image.format() == QImage::Format_BGR888) {
            const uchar* p = line + left * 3;
            for (int x = 0; x < columns; ++x, p += 3, to += 3) {
                to[0] = float(p[2]);
                to[1] = float(p[1]);
                to[2] = float(p[0]);
            }
        } else {
            for (int x = 0; x < columns; ++x, to += 3) {
                QRgb c;
                if (image.format() == QImage::Format_Indexed8) {
                    const uchar i = line[left + x];
                    c = i < table.size() ? table[i] : qRgb(0, 0, 0);
                } else {
                    c = image.pixel(left + x, sy);
                }
                to[0] = float(qRed(c));
                to[1] = float(qGreen(c));
                to[2] = float(qBlue(c));
            }
        }
        std::vector<float>& row = rows[slot];
        for (std::size_t x = 0; x < static_cast<std::size_t>(size.width()); ++x) {
            float r = 0, g = 0, b = 0;
            const float* w = across.weights.data() + across.start[x];
            const float* c = source.data() + static_cast<std::size_t>(across.first[x]) * 3;
            for (int j = 0; j < across.count[x]; ++j, c += 3) {
                r += w[j] * c[0];
                g += w[j] * c[1];
                b += w[j] * c[2];
            }
            row[x * 3] = r;
            row[x * 3 + 1] = g;
            row[x * 3 + 2] = b;
        }
        return row;
    };

    std::vector<float> sum(static_cast<std::size_t>(size.width()) * 3);
    for (int y = 0; y < size.height(); ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const auto yi = static_cast<std::size_t>(y);
        for (int k = 0; k < down.count[yi]; ++k) {
            const std::vector<float>& row = across1(part.top() + down.first[yi] + k);
            const float w = down.weights[down.start[yi] + static_cast<std::size_t>(k)];
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += w * row[i];
        }
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(mirrorY ? size.height() - 1 - y : y));
        for (int x = 0; x < size.width(); ++x) {
            const auto xi = static_cast<std::size_t>(x) * 3;
            auto channel = [&](std::size_t i) { return std::clamp(int(sum[i] + 0.5f), 0, 255); };
            out[mirrorX ? size.width() - 1 - x : x] = qRgb(channel(xi), channel(xi + 1), channel(xi + 2));
        }
    }
    return result;
}

class Player {
public:
    // `opaque`, when given, gathers the device pixels that bitmaps were drawn over.
    // `held` is what the caller holds for this paint, in pixels.
    Player(const Records& picture, std::span<const QImage> bitmaps, QPainter& painter, const QRectF& target,
        Picture::PlayWork& work, QRegion* opaque, std::size_t held)
        : m_picture(picture)
        , m_bitmaps(bitmaps)
        , m_painter(painter)
        , m_opaque(opaque)
        , m_onView(pixelsOnView(painter))
        , m_heldByCaller(held)
        , m_target(target)
        , m_world(painter.worldTransform())
        , m_afterWorld(afterWorld(painter))
        , m_objects(picture.objectCount)
        , m_work(work)
    {
        m_state.windowOrigin = picture.bounds.topLeft();
        m_state.windowExtent = picture.bounds.size();
    }

    void play()
    {
        for (const Operation& operation : m_picture.operations) {
            std::visit(*this, operation);
            ++m_work.recordsPlayed;
        }
    }

    void operator()(const op::SetMapMode& o) { m_state.mapMode = o.mode; }
    void operator()(const op::SetWindowOrg& o) { m_state.windowOrigin = QPointF(o.x, o.y); }
    void operator()(const op::SetWindowExt& o) { m_state.windowExtent = QSizeF(o.width, o.height); }

    void operator()(const op::SaveDC&)
    {
        if (m_saved.size() < MaxSavedStates)
            m_saved.push_back(m_state);
    }

    void operator()(const op::RestoreDC& o)
    {
        // Negative counts back from the last save; positive names a save from the first.
        std::size_t keep = 0;
        if (o.which < 0) {
            const auto back = static_cast<std::size_t>(-static_cast<int>(o.which));
            if (back > m_saved.size())
                return;
            keep = m_saved.size() - back;
        } else if (o.which > 0) {
            const auto instance = static_cast<std::size_t>(o.which);
            if (instance > m_saved.size())
                return;
            keep = instance - 1;
        } else {
            return;
        }
        m_state = m_saved[keep];
        m_saved.resize(keep);
    }

    void operator()(const op::CreateObject& o)
    {
        auto free = std::find_if(m_objects.begin(), m_objects.end(), [](const auto& slot) { return !slot; });
        if (free != m_objects.end())
            *free = o.object;
    }

    void operator()(const op::SelectObject& o)
    {
        if (o.slot >= m_objects.size() || !m_objects[o.slot])
            return;
        const GraphicsObject& object = *m_objects[o.slot];
        if (auto pen = std::get_if<PenObject>(&object))
            m_state.pen = *pen;
        else if (auto brush = std::get_if<BrushObject>(&object))
            m_state.brush = *brush;
        else if (auto font = std::get_if<FontObject>(&object))
            m_state.font = *font;
    }

    void operator()(const op::DeleteObject& o)
    {
        // The state holds copies of what it selected, so deleting never leaves it dangling.
        if (o.slot < m_objects.size())
            m_objects[o.slot].reset();
    }

    void operator()(const op::SetTextAlign& o) { m_state.textAlign = o.mode; }
    void operator()(const op::SetBkMode& o) { m_state.backgroundMode = o.mode; }
    void operator()(const op::SetTextColor& o) { m_state.textColour = o.colour; }

    void operator()(const op::DrawBitmap& o)
    {
        auto logical = logicalTransform();
        if (!logical)
            return;
        const QImage& image = m_bitmaps[o.image];
        if (image.isNull())
            return; // its pixels could not be allocated
        const QRect source = o.source.normalized().intersected(image.rect());
        if (source.isEmpty() || o.destination.width() == 0 || o.destination.height() == 0)
            return;

        // Negative destination sizes mirror the bitmap.
        const QRectF destination(o.destination);
        const QTransform mirror(destination.width() < 0 ? -1 : 1, 0, 0, destination.height() < 0 ? -1 : 1,
            0, 0);
        const QRectF drawn = destination.normalized();
        const QPointF centre = drawn.center();
        QTransform placement = QTransform::fromTranslate(-centre.x(), -centre.y()) * mirror
            * QTransform::fromTranslate(centre.x(), centre.y());
        const QTransform world = placement * *logical;
        if (drawUpright(image, source, drawn, world))
            return;
        m_painter.setWorldTransform(world);
        m_painter.drawImage(drawn, image, source);
    }
    void operator()(const op::FillWithBrush& o)
    {
        auto logical = logicalTransform();
        if (!logical || m_state.brush.style == BrushHollow)
            return;
        m_painter.setWorldTransform(*logical);
        m_painter.fillRect(QRectF(o.destination).normalized(), makeBrush(m_state.brush));
    }

    void operator()(const op::Polygon& o)
    {
        auto logical = logicalTransform();
        if (!logical || o.points.size() < 2)
            return;
        m_painter.setWorldTransform(*logical);
        QPen pen = makePen(m_state.pen, *logical * m_afterWorld);
        if (pen.style() != Qt::NoPen) {
            const auto points = static_cast<std::size_t>(o.points.size());
            if (m_work.pointsStroked + points > MaxStrokedPointsPerPaint) {
                pen = QPen(Qt::NoPen);
            } else {
                m_work.pointsStroked += points;
                if (pen.style() != Qt::SolidLine)
                    m_work.dashedPointsStroked += points;
            }
        }
        m_painter.setPen(pen);
        m_painter.setBrush(makeBrush(m_state.brush));
        m_painter.drawPolygon(o.points, Qt::OddEvenFill);
    }

    void operator()(const op::TextOut& o)
    {
        auto logical = logicalTransform();
        if (!logical || o.text.isEmpty() || m_work.charactersDrawn >= MaxCharactersPerPaint)
            return;
        const qsizetype count = std::min<qsizetype>(o.text.size(),
            static_cast<qsizetype>(MaxCharactersPerPaint - m_work.charactersDrawn));
        m_work.charactersDrawn += static_cast<std::size_t>(count);
        const FontObject font = m_state.font.value_or(FontObject {});

        installFontSubstitutes();
        QFont qfont;
        if (!font.face.isEmpty())
            qfont.setFamily(font.face);
        qfont.setPixelSize(static_cast<int>(FontReferencePixels));
        qfont.setWeight(static_cast<QFont::Weight>(font.weight <= 0 ? 400 : std::min<int>(font.weight, 1000)));
        qfont.setItalic(font.italic);
        qfont.setUnderline(font.underline);
        qfont.setStrikeOut(font.strikeOut);
        const QFontMetricsF metrics(qfont);

        // A negative height is the character height (the em); a positive one is the cell.
        qreal em = DefaultFontHeight;
        if (font.height < 0)
            em = -static_cast<qreal>(font.height);
        else if (font.height > 0)
            em = font.height * FontReferencePixels / std::max<qreal>(1, metrics.ascent() + metrics.descent());
        const qreal scale = em / FontReferencePixels;
        const qreal ascent = metrics.ascent() * scale;
        const qreal descent = metrics.descent() * scale;

        std::vector<qreal> offsets;
        offsets.reserve(static_cast<std::size_t>(count));
        qreal width = 0;
        for (qsizetype i = 0; i < count; ++i) {
            offsets.push_back(width);
            width += o.advances.empty() ? metrics.horizontalAdvance(o.text[i]) * scale
                                        : o.advances[static_cast<std::size_t>(i)];
        }

        qreal left = o.reference.x();
        switch (m_state.textAlign & AlignHorizontalMask) {
        case AlignCenter:
            left -= width / 2;
            break;
        case AlignRight:
            left -= width;
            break;
        default:
            break;
        }
        qreal baseline = o.reference.y();
        switch (m_state.textAlign & AlignVerticalMask) {
        case AlignBaseline:
            break;
        case AlignBottom:
            baseline -= descent;
            break;
        default:
            baseline += ascent;
            break;
        }

        m_painter.save();
        m_painter.setWorldTransform(*logical);
        if (o.rectangle && (o.options & TextOptionOpaque))
            m_painter.fillRect(*o.rectangle, m_state.backgroundColour);
        if (o.rectangle && (o.options & TextOptionClipped))
            m_painter.setClipRect(*o.rectangle, Qt::IntersectClip);
        if (m_state.backgroundMode == BackgroundOpaque)
            m_painter.fillRect(QRectF(left, baseline - ascent, width, ascent + descent), m_state.backgroundColour);

        m_painter.setFont(qfont);
        m_painter.setPen(m_state.textColour);
        for (qsizetype i = 0; i < count; ++i) {
            const QTransform glyph(scale, 0, 0, scale, left + offsets[static_cast<std::size_t>(i)], baseline);
            m_painter.setWorldTransform(glyph * *logical);
            m_painter.drawText(QPointF(0, 0), QString(o.text[i]));
        }
        m_painter.restore();
    }

private:
    // A bitmap that lands upright (or mirrored) on the device's pixel grid fills the
    // device pixels whose centres its destination covers, as an unsmoothed rectangle
    // does. Reduced there, it is averaged over its source pixels: the painter's bilinear
    // filter would skip some. Only the pixels on view are made. False when the painter
    // is to draw it.
    bool drawUpright(const QImage& image, const QRect& source, const QRectF& drawn, const QTransform& world)
    {
        // The reduced image is placed by a translation in the world, at the ratio of an
        // even scale that follows it.
        const auto even = evenScale(m_afterWorld);
        if (!even)
            return false;
        const qreal ratio = *even;
        const QTransform toDevice = world * m_afterWorld;
        if (toDevice.type() > QTransform::TxScale)
            return false;
        const QRectF device = toDevice.mapRect(drawn);
        const auto edge = [](qreal v) { return std::floor(clampCoordinate(v) + 0.5); };
        const qreal left = edge(device.left());
        const qreal top = edge(device.top());
        const qreal width = edge(device.right()) - left;
        const qreal height = edge(device.bottom()) - top;
        if (width <= 0 || height <= 0)
            return true;
        const QRect covered { int(left), int(top), int(width), int(height) };
        const QRect shown = covered.intersected(m_onView);
        if (shown.isEmpty())
            return true;
        // Enlarged, the bilinear filter misses nothing.
        if ((covered.width() >= source.width() && covered.height() >= source.height())
            || m_pixelsReduced + area(shown) > MostPixelsReducedPerPaint) {
            claim(shown);
            return false;
        }
        // A picture drawn in two passes reduces the same bitmap the same way twice.
        const Reduction key { &image, source, covered, shown, toDevice.m11() < 0, toDevice.m22() < 0 };
        if (!(key == m_lastReduction)) {
            m_lastReduction = key;
            m_reduced = QImage(); // let go of the last before the next is made
            m_reduced = reduceByArea(image, source, covered.size(), shown.translated(-covered.topLeft()),
                key.mirrorX, key.mirrorY);
            if (!m_reduced.isNull()) {
                m_reduced.setDevicePixelRatio(ratio);
                m_pixelsReduced += area(shown);
                m_work.pixelsAllocated += area(shown);
                m_work.mostPixelsHeld = std::max(m_work.mostPixelsHeld, m_heldByCaller + area(shown));
            }
        }
        if (m_reduced.isNull())
            return true; // its pixels could not be had: nothing drawn, nothing claimed
        claim(shown);
        m_painter.setWorldTransform(QTransform::fromTranslate((shown.x() - m_afterWorld.dx()) / ratio,
            (shown.y() - m_afterWorld.dy()) / ratio));
        m_painter.drawImage(QPointF(0, 0), m_reduced);
        return true;
    }

    void claim(const QRect& pixels)
    {
        if (m_opaque)
            *m_opaque += pixels;
    }

    // Logical units to the painter's device: the logical window fills the target. None
    // when the window has no area.
    std::optional<QTransform> logicalTransform() const
    {
        const QSizeF extent = m_state.windowExtent;
        if (extent.width() == 0 || extent.height() == 0)
            return std::nullopt;
        qreal sx = m_target.width() / extent.width();
        qreal sy = m_target.height() / extent.height();
        if (m_state.mapMode == MapModeIsotropic) {
            const qreal uniform = std::min(std::abs(sx), std::abs(sy));
            sx = sx < 0 ? -uniform : uniform;
            sy = sy < 0 ? -uniform : uniform;
        }
        QTransform logical;
        logical.translate(m_target.x(), m_target.y());
        logical.scale(sx, sy);
        logical.translate(-m_state.windowOrigin.x(), -m_state.windowOrigin.y());
        return logical * m_world;
    }

    struct Reduction {
        const QImage* image = nullptr;
        QRect source;
        QRect covered;
        QRect shown;
        bool mirrorX = false;
        bool mirrorY = false;
        bool operator==(const Reduction&) const = default;
    };

    const Records& m_picture;
    std::span<const QImage> m_bitmaps;
    Reduction m_lastReduction;
    QImage m_reduced;
    std::size_t m_pixelsReduced = 0;
    QPainter& m_painter;
    QRegion* m_opaque;
    QRect m_onView; // device pixels
    std::size_t m_heldByCaller;
    QRectF m_target;
    QTransform m_world;      // the painter's when the paint began
    QTransform m_afterWorld; // from the painter's world to the device's pixels
    DeviceState m_state;
    std::vector<DeviceState> m_saved;
    std::vector<std::optional<GraphicsObject>> m_objects;
    Picture::PlayWork& m_work;
};

std::vector<QImage> convertAll(const Records& picture)
{
    std::vector<QImage> images;
    images.reserve(picture.bitmaps.size());
    for (const auto& bitmap : picture.bitmaps)
        images.push_back(convertDib(bitmap));
    return images;
}

void play(const Records& picture, std::span<const QImage> bitmaps, QPainter& painter, const QRectF& target,
    Picture::PlayWork& work, QRegion* opaque = nullptr, std::size_t held = 0)
{
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Player(picture, bitmaps, painter, target, work, opaque, held).play();
    painter.restore();
}

// The device pixels a rendering of a target needs: those it covers on view, its edges
// rounded in the device's own pixels. Empty when none is on view.
QRect renderingPixels(const QPainter& painter, const QRectF& deviceTarget)
{
    return deviceTarget.toAlignedRect().intersected(pixelsOnView(painter));
}

// The whole pixels of the painter's coordinates that lie inside `devicePixels`, under a
// device transform that moves and evenly scales by `ratio`. Coordinates are clamped
// towards the inside, so far off the device less is claimed, never more.
QRegion logicalPixelsInside(const QRegion& devicePixels, const QTransform& toDevice, qreal ratio)
{
    const auto logicalX = [&](qreal x) { return clampCoordinate((x - toDevice.dx()) / ratio); };
    const auto logicalY = [&](qreal y) { return clampCoordinate((y - toDevice.dy()) / ratio); };
    QRegion logical;
    for (const QRect& r : devicePixels) {
        const QPoint from(qCeil(logicalX(r.left())), qCeil(logicalY(r.top())));
        const QPoint to(qFloor(logicalX(r.right() + 1)), qFloor(logicalY(r.bottom() + 1)));
        if (to.x() > from.x() && to.y() > from.y())
            logical += QRect(from, QSize(to.x() - from.x(), to.y() - from.y()));
    }
    return logical;
}

} // namespace

struct Picture::Impl {
    metafile::Records records;
    std::shared_ptr<const void> storage; // keeps the bytes the bitmaps' rows lie in

    // What painting makes and keeps: the rendering, or the converted bitmaps for plain
    // playing.
    mutable std::mutex lazy;
    bool pixelsReady = false;
    std::vector<QImage> converted; // as convertDib gives them; empty until played
    QRectF renderedTarget; // in device pixels
    qreal renderedRatio = 0;
    QRect renderedPixels; // what the rendering's image covers, in device pixels
    QImage rendering;
    QRegion renderedOpaque; // device pixels inside the target that its bitmaps were drawn over
};

Picture::Picture(std::unique_ptr<Impl> impl)
    : m_frameTwips(impl->records.frameTwips)
    , m_impl(std::move(impl))
{
}

Picture::~Picture() = default;

ErrorOr<std::shared_ptr<const Picture>> Picture::read(std::span<const std::uint8_t> payload)
{
    auto copy = std::make_shared<const std::vector<std::uint8_t>>(payload.begin(), payload.end());
    return read(*copy, copy);
}

ErrorOr<std::shared_ptr<const Picture>> Picture::read(std::span<const std::uint8_t> payload,
    std::shared_ptr<const void> storage)
{
    auto impl = std::make_unique<Impl>();
    impl->records = TRY(metafile::readMetafile(payload));
    impl->storage = std::move(storage);
    return std::shared_ptr<const Picture>(std::make_shared<Picture>(std::move(impl)));
}

const Picture::ReadWork& Picture::readWork() const { return m_impl->records.readWork; }

void Picture::paint(QPainter& painter, const QRectF& target, PlayWork* work) const
{
    PlayWork uncounted;
    if (target.isEmpty())
        return;
    // Played again on every paint, so the converted bitmaps are kept.
    std::lock_guard lock(m_impl->lazy);
    if (m_impl->converted.empty())
        m_impl->converted = convertAll(m_impl->records);
    m_impl->pixelsReady = true;
    play(m_impl->records, m_impl->converted, painter, target, work ? *work : uncounted);
}

Picture::Rendering Picture::rendered(const QPainter& painter, const QRectF& target, PlayWork* work) const
{
    // The rendering is worked out in the pixels of the device really painted, and
    // painting it is a copy of them: the painter may only move and evenly scale it.
    const QTransform toDevice = painter.deviceTransform();
    const auto even = evenScale(toDevice);
    if (!even || !std::isfinite(*even) || !std::isfinite(toDevice.dx()) || !std::isfinite(toDevice.dy())
        || target.isEmpty())
        return {};
    const qreal ratio = *even;
    const QRectF deviceTarget = clamped(toDevice.mapRect(target));
    const QRect pixels = renderingPixels(painter, deviceTarget);
    if (pixels.isEmpty())
        return {};

    std::lock_guard lock(m_impl->lazy);
    Impl& impl = *m_impl;
    if (impl.rendering.isNull() || impl.renderedTarget != deviceTarget || impl.renderedRatio != ratio
        || !impl.renderedPixels.contains(pixels)) {
        impl.rendering = QImage(); // let go of the last before the next is made
        impl.renderedOpaque = QRegion();
        QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        PlayWork uncounted;
        PlayWork& counted = work ? *work : uncounted;
        counted.pixelsAllocated += area(pixels);
        counted.mostPixelsHeld = std::max(counted.mostPixelsHeld, area(pixels));
        image.fill(Qt::transparent);
        QRegion opaque;
        {
            // The rendering is what repaints use, so bitmaps converted for it alone are
            // let go once it is made; another ratio converts them again.
            const std::vector<QImage> bitmaps = impl.converted.empty() ? convertAll(impl.records) : impl.converted;
            QPainter onImage(&image);
            // The image's pixels are the device's, from the rendering's corner on.
            onImage.setWorldTransform(toDevice * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
            play(impl.records, bitmaps, onImage, target, counted, &opaque, area(pixels));
        }
        impl.pixelsReady = true;
        image.setDevicePixelRatio(ratio);
        const QRect insideTarget(QPoint(qCeil(deviceTarget.left()), qCeil(deviceTarget.top())),
            QPoint(qFloor(deviceTarget.right()) - 1, qFloor(deviceTarget.bottom()) - 1));
        impl.rendering = image;
        impl.renderedOpaque = opaque.translated(pixels.topLeft()).intersected(insideTarget);
        impl.renderedTarget = deviceTarget;
        impl.renderedRatio = ratio;
        impl.renderedPixels = pixels;
    }
    // Where it lies and what it covers, in this painter's coordinates.
    const QPointF corner = impl.renderedPixels.topLeft();
    return Rendering { impl.rendering,
        QPointF((corner.x() - toDevice.dx()) / ratio, (corner.y() - toDevice.dy()) / ratio),
        logicalPixelsInside(impl.renderedOpaque, toDevice, ratio) };
}

void Picture::paintRendered(QPainter& painter, const QRectF& target, PlayWork* work) const
{
    const Rendering rendering = rendered(painter, target, work);
    if (!rendering.image.isNull()) {
        painter.drawImage(rendering.position, rendering.image);
        return;
    }
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() < QTransform::TxProject && !target.isEmpty()
        && renderingPixels(painter, clamped(toDevice.mapRect(target))).isEmpty())
        return; // nothing of it on view
    paint(painter, target, work);
}

bool Picture::pixelsReady() const
{
    std::lock_guard lock(m_impl->lazy);
    return m_impl->pixelsReady;
}

} // namespace forms
