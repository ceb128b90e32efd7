#pragma once

// The objects section of a MAP file: every record becomes an `Object` of the object table, with
// its prototype and art loaded, its inventory inserted before it, and its script instance bound
// to it.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "asset/map/reader.hpp"
#include "game/object/object.hpp"
#include "io/byte_reader.hpp"
#include "io/error.hpp"

namespace tessarin::asset::map {

// Inventories nest at most this deep: the file would otherwise set the depth of the recursion.
inline constexpr std::size_t kMaxInventoryDepth = 16;

// Reads the three elevation groups and inserts every object; each top-level object that names a
// script is bound to the instance the script sections made (a script id without one is invalid
// data). The first error ends the read; what was inserted before it stays.
io::Result<void> read_map_objects(MapReader& reader, std::uint32_t version);

// One record with its inventory, whose objects are inserted here (never bound to scripts) and
// listed with their counts in file order. Version 19 maps store no map code for ladders.
io::Result<game::object::Object> read_map_object(MapReader& reader, bool ladder_has_map_code);

// The outline word of a record: none without a style bit; the lowest style bit otherwise, or
// Purple (with a warning) when more than one is set or 0x80 comes with one. Only the style bits,
// 0x80 and translucency 0x40000000 may be set.
io::Result<std::optional<game::object::Outline>> read_outline(std::uint32_t word);

// The script id and 0-based program index words of a record; a pair with only one of them is
// none (with a warning).
io::Result<std::optional<game::object::ObjectScript>> read_script_ref(std::uint32_t sid_word,
                                                                      std::int32_t program_index);

}  // namespace tessarin::asset::map
