#pragma once

// MAP files built in code: the header with its variables, the tiles of each elevation, the five
// script sections and the objects with their nested inventories. Every field is a plain number
// that a caller may set to anything, valid or not; the defaults make a valid, empty map. Free of
// any test framework, so fuzz seeds and the demo world are written with it as well.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarin::test {

// One entry of a script section (its size follows the section's kind when written).
struct MapScript {
    std::uint32_t sid = 0;            // 0x05000000 or more is malformed
    std::int32_t program_index = -1;  // 0-based; negative: no program
    std::int32_t self_object = -1;
    std::int32_t local_offset = 0;
    std::int32_t local_count = 0;
};

struct MapScriptNode {
    std::vector<MapScript> entries;  // at most 16; the rest of the node is filled with entries without a program
    std::int32_t count = 0;          // the node's count word
};

struct MapScriptSection {
    std::int32_t count = 0;  // the section's count word; 0 or less ends the section
    std::vector<MapScriptNode> nodes;

    // The usual form: the count of the scripts, nodes of 16, each node counting its own.
    static MapScriptSection of(const std::vector<MapScript>& scripts);
};

struct MapInventoryEntry;

// One object record: the 22 common words, the kind data as raw words, then the inventory.
struct MapObject {
    std::int32_t id = 0;
    std::int32_t tile = -1;  // negative: no position
    std::int32_t shift_x = 0;
    std::int32_t shift_y = 0;
    std::int32_t screen_x = 0;
    std::int32_t screen_y = 0;
    std::int32_t frame_idx = 0;
    std::uint32_t direction = 0;
    std::uint32_t fid = 0;
    std::uint32_t flags = 0;
    std::uint32_t elevation = 0;
    std::uint32_t pid = 0;
    std::int32_t light_radius = 0;
    std::int32_t light_intensity = 0;
    std::uint32_t outline = 0;
    std::uint32_t sid = 0xFFFFFFFF;   // none
    std::int32_t program_index = -1;  // none
    std::uint32_t updated_flags = 0;
    std::vector<std::uint32_t> data{};  // the kind data (see map_data), written as given
    std::vector<MapInventoryEntry> inventory;  // no initializer: the entry type is incomplete here
    std::optional<std::uint32_t> inventory_count{};  // word 19; none: the entries' number

    // The record alone, with its inventory.
    std::vector<std::uint8_t> build() const;
};

struct MapInventoryEntry {
    std::int32_t count = 1;
    MapObject object;
};

// The kind data words of each object kind, in file order.
namespace map_data {
std::vector<std::uint32_t> weapon(std::int32_t ammo_count, std::int32_t ammo_pid);
std::vector<std::uint32_t> ammo(std::int32_t count);
std::vector<std::uint32_t> misc_item(std::int32_t charges);
std::vector<std::uint32_t> key(std::int32_t code);

struct Critter {
    std::uint32_t damage_flags = 0;
    std::int32_t ai_packet = 0;
    std::int32_t team_id = 0;
    std::int32_t who_hit_me = -1;
    std::int32_t hit_points = 10;
    std::int32_t radiation = 0;
    std::int32_t poison = 0;
};
std::vector<std::uint32_t> critter(const Critter& c);

std::vector<std::uint32_t> door(std::uint32_t flags);
std::vector<std::uint32_t> stairs(std::int32_t map_code, std::uint32_t location);
std::vector<std::uint32_t> elevator(std::uint32_t kind, std::uint32_t level);
// Version 19 maps store the location only.
std::vector<std::uint32_t> ladder(std::int32_t map_code, std::uint32_t location, bool version_19 = false);
std::vector<std::uint32_t> exit_grid(std::int32_t map_code, std::int32_t tile, std::uint32_t elevation,
                                     std::uint32_t direction);

// The packed location word of stairs and ladders.
constexpr std::uint32_t location(std::uint32_t tile, std::uint32_t direction, std::uint32_t elevation) {
    return (tile & 0x3FFFFFF) | (direction & 7) << 26 | elevation << 29;
}
}  // namespace map_data

// The tile ids of one square tile.
struct MapTile {
    std::uint16_t floor = 0;
    std::uint16_t roof = 0;
};

struct MapWriter {
    static constexpr std::uint32_t kNoElevation0 = 0x2;
    static constexpr std::uint32_t kSavegame = 0x1;

    std::uint32_t version = 20;
    std::string name = "test.map";  // up to 16 bytes, zero-filled
    std::int32_t entrance_tile = 0;
    std::uint32_t entrance_elevation = 0;
    std::uint32_t entrance_direction = 0;
    std::int32_t program_id = 0;  // the map script's ProgramId; 0 or less: none
    std::uint32_t flags = 0;      // bit 0 savegame; bits 1 to 3: elevation 0 to 2 absent
    std::int32_t map_id = 0;
    std::vector<std::int32_t> map_vars;
    std::vector<std::int32_t> local_vars;
    std::optional<std::int32_t> map_var_count;    // none: map_vars' size
    std::optional<std::int32_t> local_var_count;  // none: local_vars' size

    // Per elevation, index y * 100 + x; an empty list writes zeros. Absent elevations (flags)
    // write nothing.
    std::array<std::vector<MapTile>, 3> tiles;

    // In ScriptKind order: System, Spatial, Time, Item, Critter.
    std::array<MapScriptSection, 5> scripts;

    // The object groups of elevations 0, 1 and 2.
    std::array<std::vector<MapObject>, 3> objects;
    std::optional<std::int32_t> object_total;                 // none: the records of all groups
    std::array<std::optional<std::uint32_t>, 3> group_counts;  // none: the group's records

    // The whole file. With `marks`, the offset where every part and record starts (header
    // fields, variables, tiles, script sections and nodes, object records and inventory
    // entries) is appended, in file order.
    std::vector<std::uint8_t> build(std::vector<std::size_t>* marks = nullptr) const;
};

}  // namespace tessarin::test
