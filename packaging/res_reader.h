#pragma once

// A reader of compiled resource files (.res, the 32-bit layout) and of the version
// block inside them, enough to check what the resource compiler made of our script.

#include "base/error_or.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace packaging {

// A resource type or name: a number, or a string when `text` is not empty.
struct ResourceId {
    std::uint16_t number = 0;
    std::u16string text;
};

struct Resource {
    ResourceId type;
    ResourceId name;
    std::uint16_t language = 0;
    std::vector<std::uint8_t> data;
};

// Every resource in file order, leaving out the empty entry that opens the file.
forms::ErrorOr<std::vector<Resource>> readResFile(std::span<const std::uint8_t> file);

// One node of a version block: its key, its type (0 binary, 1 text), its value bytes as
// stored (text values in UTF-16 with their NUL) and its children in stored order.
struct VersionNode {
    std::u16string key;
    std::uint16_t type = 0;
    std::vector<std::uint8_t> value;
    std::vector<VersionNode> children;
};

forms::ErrorOr<VersionNode> readVersionBlock(std::span<const std::uint8_t> data);

} // namespace packaging
