#include "formats/icon.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto image = forms::readIcon(std::span(data, size));
    if (!image.isError())
        (void)image.value().pixel(0, 0);
    return 0;
}
