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
    static ErrorOr<std::shared_ptr<const Picture>> read(std::span<const std::uint8_t> payload);

    // The frame of the placeable header, in twips (1440 to the inch).
    QSize frameTwips() const { return m_frameTwips; }

    // Plays the records with the picture's frame mapped onto `target` (logical pixels).
    void paint(QPainter&, const QRectF& target) const;

    struct Impl;
    explicit Picture(std::unique_ptr<Impl>);
    ~Picture();

private:
    QSize m_frameTwips;
    std::unique_ptr<Impl> m_impl;
};

} // namespace forms
