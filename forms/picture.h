#pragma once

// A decoded Embedded picture, ready to play onto a painter. Decoding validates every
// record and turns each bitmap into a QImage once; painting plays the records.

#include "error_or.h"

#include <QImage>
#include <QRectF>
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
    struct ReadWork {
        std::size_t decodedBytes = 0;        // operations, points, characters and pixels held
        std::size_t bitmapBytesCompared = 0; // while looking for bitmaps drawn twice
    };
    struct PlayWork {
        std::size_t recordsPlayed = 0;
        std::size_t pointsStroked = 0;       // outline points handed to the stroker
        std::size_t dashedPointsStroked = 0; // of those, stroked with a dashed pen
        std::size_t charactersDrawn = 0;
    };

    static ErrorOr<std::shared_ptr<const Picture>> read(std::span<const std::uint8_t> payload);

    // The frame of the placeable header, in twips (1440 to the inch).
    QSize frameTwips() const { return m_frameTwips; }

    // Plays the records with the picture's frame mapped onto `target` (logical pixels).
    void paint(QPainter&, const QRectF& target, PlayWork* work = nullptr) const;
    const ReadWork& readWork() const;

    struct Impl;
    explicit Picture(std::unique_ptr<Impl>);
    ~Picture();

private:
    QSize m_frameTwips;
    std::unique_ptr<Impl> m_impl;
};

} // namespace forms
