#include "res_reader.h"

#include "base/byte_reader.h"

#include <algorithm>

namespace packaging {

namespace {

using forms::ByteReader;
using forms::Error;
using forms::ErrorOr;

// A resource file holds a few dozen entries; thousands mean a damaged file.
constexpr std::size_t MaxResources = 4096;
// Version blocks nest four deep (root, StringFileInfo, table, string); more is damage.
constexpr int MaxVersionDepth = 8;
// Sizes of the fields around the type and name of a resource entry header.
constexpr std::uint32_t EntrySizesBytes = 8;
constexpr std::uint32_t EntryTrailerBytes = 16;

// Headers and values start on 32-bit boundaries counted from the enclosing block;
// the last padding of a block may be left out.
void alignTo4(ByteReader& reader)
{
    std::size_t padding = (4 - reader.position() % 4) % 4;
    (void)reader.skip(std::min(padding, reader.remaining()));
}

ErrorOr<std::u16string> readUtf16z(ByteReader& reader, const char* what)
{
    std::u16string text;
    for (;;) {
        std::uint16_t unit = TRY(reader.u16le(what));
        if (unit == 0)
            return text;
        text.push_back(static_cast<char16_t>(unit));
    }
}

ErrorOr<ResourceId> readId(ByteReader& reader, const char* what)
{
    ByteReader peek = reader;
    if (TRY(peek.u16le(what)) == 0xFFFF) {
        TRY(reader.skip(2, what));
        return ResourceId { TRY(reader.u16le(what)), {} };
    }
    std::size_t at = reader.offset();
    auto text = TRY(readUtf16z(reader, what));
    if (text.empty())
        return Error { std::string(what) + " is an empty string", at };
    return ResourceId { 0, std::move(text) };
}

ErrorOr<Resource> readEntry(ByteReader& file)
{
    std::size_t at = file.offset();
    std::uint32_t dataSize = TRY(file.u32le("resource entry"));
    std::uint32_t headerSize = TRY(file.u32le("resource entry"));
    if (headerSize < EntrySizesBytes + EntryTrailerBytes + 8)
        return Error { "resource entry: header size " + std::to_string(headerSize) + " too small", at + 4 };
    ByteReader header = TRY(file.sub(headerSize - EntrySizesBytes, "resource entry header"));
    Resource resource;
    resource.type = TRY(readId(header, "resource type"));
    resource.name = TRY(readId(header, "resource name"));
    // Alignment counts from the entry's start, which is itself 32-bit aligned.
    alignTo4(header);
    TRY(header.skip(6, "resource entry header")); // data version, memory flags
    resource.language = TRY(header.u16le("resource language"));
    TRY(header.skip(8, "resource entry header")); // version, characteristics

    auto data = TRY(file.bytes(dataSize, "resource data"));
    resource.data.assign(data.begin(), data.end());
    std::size_t padding = (4 - dataSize % 4) % 4;
    TRY(file.skip(std::min(padding, file.remaining())));
    return resource;
}

ErrorOr<VersionNode> readNode(ByteReader& parent, int depth)
{
    std::size_t at = parent.offset();
    if (depth > MaxVersionDepth)
        return Error { "version block nests deeper than " + std::to_string(MaxVersionDepth), at };
    ByteReader peek = parent;
    std::uint16_t length = TRY(peek.u16le("version node length"));
    if (length < 6)
        return Error { "version node shorter than its own head", at };
    ByteReader node = TRY(parent.sub(length, "version node"));
    TRY(node.skip(2));
    std::uint16_t valueLength = TRY(node.u16le("version node"));
    VersionNode result;
    result.type = TRY(node.u16le("version node"));
    if (result.type > 1)
        return Error { "version node type " + std::to_string(result.type) + " is neither binary nor text", at + 4 };
    result.key = TRY(readUtf16z(node, "version node key"));
    alignTo4(node);
    // A text value's length counts UTF-16 units, a binary one's bytes.
    std::size_t valueBytes = result.type == 1 ? std::size_t { valueLength } * 2 : valueLength;
    auto value = TRY(node.bytes(valueBytes, "version node value"));
    result.value.assign(value.begin(), value.end());
    alignTo4(node);
    while (!node.atEnd()) {
        result.children.push_back(TRY(readNode(node, depth + 1)));
        alignTo4(node);
    }
    return result;
}

} // namespace

ErrorOr<std::vector<Resource>> readResFile(std::span<const std::uint8_t> file)
{
    ByteReader reader(file);
    std::vector<Resource> resources;
    bool first = true;
    while (!reader.atEnd()) {
        std::size_t at = reader.offset();
        Resource resource = TRY(readEntry(reader));
        bool empty = resource.data.empty() && resource.type.text.empty() && resource.type.number == 0;
        if (first && empty) {
            first = false;
            continue;
        }
        first = false;
        if (resources.size() == MaxResources)
            return Error { "resource file: more than " + std::to_string(MaxResources) + " resources", at };
        resources.push_back(std::move(resource));
    }
    return resources;
}

ErrorOr<VersionNode> readVersionBlock(std::span<const std::uint8_t> data)
{
    ByteReader reader(data);
    auto root = TRY(readNode(reader, 0));
    if (!reader.atEnd() && reader.remaining() >= 4)
        return reader.error("version block: bytes after the root node");
    return root;
}

} // namespace packaging
