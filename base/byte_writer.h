/*
 * Appends values to a growing byte vector in little-endian order, matching ByteReader's reads so
 * that what one writes the other reads back. Wider values are built from narrower ones: u32le
 * writes two u16le, low half first. A length that is not yet known is written as a placeholder at
 * the position given by size(), then filled in by patchU32le.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace forms {

class ByteWriter {
public:
    void u8(std::uint8_t value) { m_bytes.push_back(value); }
    void u16le(std::uint16_t value)
    {
        u8(static_cast<std::uint8_t>(value));
        u8(static_cast<std::uint8_t>(value >> 8));
    }
    void i16le(std::int16_t value) { u16le(static_cast<std::uint16_t>(value)); }
    void u32le(std::uint32_t value)
    {
        u16le(static_cast<std::uint16_t>(value));
        u16le(static_cast<std::uint16_t>(value >> 16));
    }
    void i32le(std::int32_t value) { u32le(static_cast<std::uint32_t>(value)); }
    void bytes(std::span<const std::uint8_t> data) { m_bytes.insert(m_bytes.end(), data.begin(), data.end()); }
    void text(std::string_view s) { m_bytes.insert(m_bytes.end(), s.begin(), s.end()); }
    void zeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }

    // Overwrites a 32-bit field written earlier, once the length it holds is known.
    void patchU32le(std::size_t at, std::uint32_t value)
    {
        // at() throws std::out_of_range when the field lies past what has been written.
        for (int i = 0; i < 4; ++i)
            m_bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
    }

    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& data() const { return m_bytes; }
    std::vector<std::uint8_t> release() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace forms
