#pragma once

// Little-endian fields read out of, or written into, bytes the tests make or expect.
// Every access is bounds-checked: a wrong offset throws std::out_of_range, which fails
// the test instead of reaching past the buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace le {

// Checked without forming at + count, which could wrap around.
inline void require(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count)
{
    if (at > bytes.size() || bytes.size() - at < count)
        throw std::out_of_range("reading " + std::to_string(count) + " bytes at " + std::to_string(at) + " of "
            + std::to_string(bytes.size()));
}

// An unsigned field of 1 to 4 bytes, for tables that list each field with its width.
inline std::uint32_t uintAt(std::span<const std::uint8_t> bytes, std::size_t at, int size)
{
    if (size < 1 || size > 4)
        throw std::out_of_range("field width " + std::to_string(size) + " is not 1 to 4 bytes");
    require(bytes, at, static_cast<std::size_t>(size));
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

inline std::uint16_t u16At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(uintAt(bytes, at, 2));
}

inline std::int16_t i16At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::int16_t>(u16At(bytes, at));
}

inline std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return uintAt(bytes, at, 4);
}

// Writes an unsigned field of 1 to 4 bytes into bytes a test corrupts or builds.
inline void putUint(std::span<std::uint8_t> bytes, std::size_t at, int size, std::uint32_t value)
{
    if (size < 1 || size > 4)
        throw std::out_of_range("field width " + std::to_string(size) + " is not 1 to 4 bytes");
    require(bytes, at, static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void put16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) { putUint(bytes, at, 2, value); }
inline void put32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) { putUint(bytes, at, 4, value); }

} // namespace le
