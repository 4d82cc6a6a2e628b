#pragma once

// formats/: the stored formats and nothing that runs the window: the window description
// (this header and description.h), device-independent bitmaps (dib.h), icons (icon.h),
// and placeable metafiles, written by the painters and read for the player
// (metafile.h, metafile_records.h). Every reader is bounded and has a fuzz target.
//
// The stored window description: a header, the window's record, then one record per
// control, each a list of opcode-tagged properties whose sizes follow from their class.

#include "description.h"
#include "base/error_or.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace forms {

// Control ids are one byte and 0 belongs to the window.
inline constexpr std::size_t MaxControls = 255;
// Names are short identifiers; anything longer is not a name this runtime would give.
inline constexpr std::size_t MaxNameLength = 40;

// Writes the whole block. The window's properties go in `form.writtenOrder` (any stored
// property missing from that list follows in opcode order); a control's stored properties
// go in ascending opcode order, and properties its class does not have are left out.
// Whatever the format cannot hold is cut to fit (controls past MaxControls, names past
// MaxNameLength, strings past 65535 characters, font names past 255), so the lengths
// stored in the block always agree with its contents.
std::vector<std::uint8_t> writeWindowDescription(const WindowDescription&);

// Reads a whole block. Picture payloads point into `block`, which must outlive the result.
ErrorOr<WindowDescription> readWindowDescription(std::span<const std::uint8_t> block);

} // namespace forms
