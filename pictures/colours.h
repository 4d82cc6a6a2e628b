#pragma once

// Colour helpers shared by the painters: one way to mix two colours and one way to make
// an indexed picture with its colour table.

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

#include <algorithm>
#include <span>

namespace pictures {

// One channel of a mix: `from` at amount 0, `to` at 1, the amount held to that range.
// The difference is taken in the channels' own type, so whole-number channels mix
// exactly and float channels round as QColor's do.
template<typename Channel>
constexpr double mixChannel(Channel from, Channel to, double amount)
{
    amount = std::clamp(amount, 0.0, 1.0);
    return from + (to - from) * amount;
}

// A colour table of `entries` entries: `colours` from index 0, black for the rest (unused
// entries are stored as black).
QList<QRgb> colourTable(int entries, std::span<const QRgb> colours);

// A QImage::Format_Indexed8 picture with that colour table; pixels are left to the caller.
QImage indexedImage(QSize size, const QList<QRgb>& table);

} // namespace pictures
