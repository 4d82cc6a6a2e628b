/*
 * Builds colour tables padded with black to a fixed entry count, and Indexed8 images carrying such
 * a table, whose pixels callers fill themselves.
 */
#include "colours.h"

#include <cassert>

namespace pictures {

QList<QRgb> colourTable(int entries, std::span<const QRgb> colours)
{
    assert(entries >= 0 && colours.size() <= static_cast<std::size_t>(entries));
    QList<QRgb> table(colours.begin(), colours.end());
    table.resize(entries, qRgb(0, 0, 0));
    return table;
}

QImage indexedImage(QSize size, const QList<QRgb>& table)
{
    assert(table.size() <= 256);
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable(table);
    return image;
}

} // namespace pictures
