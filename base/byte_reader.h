/*
 * Reads little-endian integers and byte slices from a span, checking each read against what is
 * left, so that short input becomes an Error instead of a read past the end. The position moves
 * only when a read succeeds. A failed read leaves it where it was, and the error carries the
 * absolute offset, base plus position. sub() hands out a child reader over the next bytes whose
 * base is the parent's absolute offset, so errors from nested records still point into the whole
 * block. Slices from bytes() and sub() view the caller's memory, which must outlive them.
 */
#pragma once

#include "error_or.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace forms {

// Every read of outside bytes goes through here; nothing can run past the end.
// Offsets in errors are absolute: the reader may start at `base` inside a larger block.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data, std::size_t base = 0)
        : m_data(data), m_base(base) { }

    std::size_t offset() const { return m_base + m_position; }
    std::size_t position() const { return m_position; }
    std::size_t remaining() const { return m_data.size() - m_position; }
    // Compared against remaining() rather than computing position plus count, so a huge count
    // cannot overflow into a false yes.
    bool has(std::size_t count) const { return count <= remaining(); }
    bool atEnd() const { return m_position == m_data.size(); }

    ErrorOr<std::uint8_t> u8(const char* what = "byte")
    {
        if (!has(1))
            return truncated(what);
        return m_data[m_position++];
    }

    ErrorOr<std::uint16_t> u16le(const char* what = "16-bit value")
    {
        if (!has(2))
            return truncated(what);
        // Low byte first: the bytes 0x34, 0x12 give 0x1234.
        auto value = static_cast<std::uint16_t>(m_data[m_position] | (m_data[m_position + 1] << 8));
        m_position += 2;
        return value;
    }

    ErrorOr<std::int16_t> i16le(const char* what = "16-bit value")
    {
        auto value = TRY(u16le(what));
        // The same bits read as signed: 0xFFFF becomes -1.
        return static_cast<std::int16_t>(value);
    }

    ErrorOr<std::uint32_t> u32le(const char* what = "32-bit value")
    {
        if (!has(4))
            return truncated(what);
        std::uint32_t value = 0;
        // Built from the highest byte down, so the bytes 01 02 03 04 give 0x04030201.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | m_data[m_position + static_cast<std::size_t>(i)];
        m_position += 4;
        return value;
    }

    ErrorOr<std::int32_t> i32le(const char* what = "32-bit value")
    {
        auto value = TRY(u32le(what));
        return static_cast<std::int32_t>(value);
    }

    ErrorOr<std::span<const std::uint8_t>> bytes(std::size_t count, const char* what = "bytes")
    {
        if (!has(count))
            return truncated(what);
        auto slice = m_data.subspan(m_position, count);
        m_position += count;
        return slice;
    }

    ErrorOr<void> skip(std::size_t count, const char* what = "bytes")
    {
        if (!has(count))
            return truncated(what);
        m_position += count;
        return {};
    }

    // A reader over the next `count` bytes, with offsets that stay absolute.
    ErrorOr<ByteReader> sub(std::size_t count, const char* what = "bytes")
    {
        // Taken before bytes() advances: with base 100 and position 4, the child's offsets start
        // at 104.
        std::size_t start = offset();
        auto slice = TRY(bytes(count, what));
        return ByteReader(slice, start);
    }

    // For content that was read but is wrong; it points at the current offset.
    Error error(std::string message) const { return Error { std::move(message), offset() }; }

private:
    Error truncated(const char* what) const
    {
        return Error { std::string("data ends before ") + what, offset() };
    }

    std::span<const std::uint8_t> m_data;
    std::size_t m_base = 0;
    std::size_t m_position = 0;
};

} // namespace forms
