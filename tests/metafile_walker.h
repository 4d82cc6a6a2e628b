#pragma once

// Walks the records of a stored picture (placeable header, metafile header, records up
// to EOF) on its own, independent of the runtime's reader, so tests can look at what a
// painter or the writer stored.

#include "le_bytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace test_support {

inline constexpr std::size_t PlaceableHeaderBytes = 22;
inline constexpr std::size_t MetafileHeaderBytes = 18;
inline constexpr std::size_t FirstRecordAt = PlaceableHeaderBytes + MetafileHeaderBytes;

struct MetafileRecord {
    std::size_t offset = 0; // of the record's size field in the payload
    std::uint16_t function = 0;
    std::vector<std::uint8_t> bytes;  // the whole record, head included
    std::vector<std::uint8_t> params; // what follows the six-byte head

    std::uint16_t word(std::size_t index) const { return le::u16At(params, 2 * index); }
    std::int16_t signedWord(std::size_t index) const { return le::i16At(params, 2 * index); }
    std::uint32_t dword(std::size_t index) const { return le::u32At(params, 2 * index); }
};

// The records up to and including EOF. A record that does not fit, or bytes after EOF,
// fail the calling test.
inline std::vector<MetafileRecord> walkMetafile(std::span<const std::uint8_t> payload)
{
    std::vector<MetafileRecord> records;
    std::size_t at = FirstRecordAt;
    while (at < payload.size()) {
        if (payload.size() - at < 6) {
            ADD_FAILURE() << "record head cut short at " << at;
            break;
        }
        const std::size_t size = std::size_t { le::u32At(payload, at) } * 2;
        if (size < 6 || size > payload.size() - at) {
            ADD_FAILURE() << "record at " << at << " of " << size << " bytes does not fit";
            break;
        }
        MetafileRecord record;
        record.offset = at;
        record.function = le::u16At(payload, at + 4);
        record.bytes.assign(payload.begin() + static_cast<std::ptrdiff_t>(at),
            payload.begin() + static_cast<std::ptrdiff_t>(at + size));
        record.params.assign(record.bytes.begin() + 6, record.bytes.end());
        records.push_back(std::move(record));
        at += size;
        if (records.back().function == 0x0000) {
            EXPECT_EQ(at, payload.size()) << "bytes after EOF";
            break;
        }
    }
    return records;
}

// The first record of `function`, or null.
inline const MetafileRecord* findRecord(const std::vector<MetafileRecord>& records, std::uint16_t function)
{
    for (const auto& record : records) {
        if (record.function == function)
            return &record;
    }
    return nullptr;
}

} // namespace test_support
