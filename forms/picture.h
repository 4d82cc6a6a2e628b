#pragma once

// An Embedded picture, ready to play onto a painter. Reading checks every record and
// every bitmap's header and extent, but converts no pixels: they are converted the first
// time the picture is painted, and what that paint needs again is kept (the rendering,
// or the converted bitmaps for playing the records afresh).

#include "base/error_or.h"
#include "formats/metafile.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QPainter;

namespace forms {

class Picture {
public:
    // What reading and playing a picture cost, counted so that tests can hold both to the
    // size of its data: reading and playing any payload once takes at most 4 times its
    // size plus 64 MiB of memory, and work in proportion to its size.
    //
    // Painting costs what is on view. The pixels on view are the device pixels inside the
    // target, the painter's clip and the device the painter really paints. A paint holds
    // at most twice that many pixels at once in images of its own (a rendering and one
    // reduced bitmap), besides the bitmaps' converted pixels, which the read bound covers;
    // and its work grows with the records times the pixels on view. No coordinate,
    // however far off the device, costs more.
    using ReadWork = metafile::ReadWork;
    struct PlayWork {
        std::size_t recordsPlayed = 0;
        std::size_t pointsStroked = 0;       // outline points handed to the stroker
        std::size_t dashedPointsStroked = 0; // of those, stroked with a dashed pen
        std::size_t charactersDrawn = 0;
        std::size_t pixelsAllocated = 0;     // in renderings and reduced bitmaps, all told
        std::size_t mostPixelsHeld = 0;      // of those, the most held at once
    };

    // Reads and checks the whole picture, keeping a copy of the payload to take the
    // pixels from later.
    static ErrorOr<std::shared_ptr<const Picture>> read(std::span<const std::uint8_t> payload);
    // The same without the copy: the picture reads the payload in place, on its first
    // paint as well, and holds `storage`, which keeps the payload's bytes alive.
    static ErrorOr<std::shared_ptr<const Picture>> read(std::span<const std::uint8_t> payload,
        std::shared_ptr<const void> storage);

    // The frame of the placeable header, in twips (1440 to the inch).
    QSize frameTwips() const { return m_frameTwips; }

    // Plays the records with the picture's frame mapped onto `target` (logical pixels).
    void paint(QPainter&, const QRectF& target, PlayWork* work = nullptr) const;
    const ReadWork& readWork() const;

    // The picture played once into an image for the part of `target` on view, in the
    // pixels of the device the painter really paints (the image a widget is rendered
    // into, say), at the painter's scale to them; kept, and played again only when the
    // place, the size or the scale changes or more of it comes into view. Painting it is
    // a copy.
    struct Rendering {
        QImage image;      // device pixels, with the ratio set; transparent where nothing is drawn
        QPointF position;  // where its top-left corner goes, in the painter's coordinates
        QRegion opaque;    // whole logical pixels its bitmaps were drawn over, in the painter's coordinates
    };
    // Null image when the painter turns, shears or unevenly scales, when none of the
    // target is on view, or when the image cannot be had. `work` counts what making it
    // cost, nothing when it was kept from before.
    Rendering rendered(const QPainter&, const QRectF& target, PlayWork* work = nullptr) const;
    // Paints the rendering, or plays the records when there can be none.
    void paintRendered(QPainter&, const QRectF& target, PlayWork* work = nullptr) const;

    // Whether the bitmaps' pixels have been converted, that is, whether the picture has
    // been painted or rendered at least once.
    bool pixelsReady() const;

    struct Impl;
    explicit Picture(std::unique_ptr<Impl>);
    ~Picture();

private:
    QSize m_frameTwips;
    std::unique_ptr<Impl> m_impl;
};

} // namespace forms
