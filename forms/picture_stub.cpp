/*
 * Reading always fails with an error, so no Picture comes of it, and painting draws nothing.
 */
#include "picture.h"

namespace forms {

struct Picture::Impl { };
Picture::Picture(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) { }
Picture::~Picture() = default;
ErrorOr<std::shared_ptr<const Picture>> Picture::read(std::span<const std::uint8_t>)
{
    return Error { "pictures are not supported yet", 0 };
}
void Picture::paint(QPainter&, const QRectF&) const { }

} // namespace forms
