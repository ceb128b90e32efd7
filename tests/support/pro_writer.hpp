#pragma once

// Writes PRO prototype files, and the prototype lists and message files around them. Every field
// is a plain number that a test can set to any value, valid or not; the defaults are valid.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asset/entity_kind.hpp"
#include "asset/enums.hpp"

namespace tessarin::test {

class DataSink;

struct ProWriter {
    // The common header.
    std::uint32_t id = 0x05000001;
    std::uint32_t text_id = 100;
    std::uint32_t fid = 0x05000001;
    std::int32_t light_radius = 0;
    std::int32_t light_intensity = 0;
    std::uint32_t flags = 0;
    std::uint32_t flags_ext = 0;  // the material of a square tile
    std::int32_t script = -1;     // written for item, critter, scenery and wall ids only

    struct CritterPart {
        std::int32_t head_fid = -1;
        std::int32_t ai_packet = 0;
        std::int32_t team_id = 0;
        std::uint32_t flags = 0;
        std::array<std::int32_t, 35> base_stats{};
        std::array<std::int32_t, 35> bonus_stats{};
        std::array<std::int32_t, 18> skills{};
        std::uint32_t body_kind = 0;
        std::int32_t experience = 0;
        std::uint32_t kill_kind = 0;
        // None writes the older, 412-byte record, which ends after kill_kind.
        std::optional<std::uint32_t> damage_kind = 0;
    } critter;

    struct SceneryPart {
        std::uint32_t kind = 5;  // SceneryKind
        std::uint32_t material = 0;
        std::uint8_t sound_id = 0;
        std::uint32_t door_flags = 0;
        std::int32_t key_id = 0;
        std::uint32_t location = 0xFFFFFFFF;  // stairs and ladders
        std::int32_t map_code = 0;            // stairs
        std::uint32_t elevator_kind = 0;
        std::uint32_t elevator_level = 0;
        std::uint32_t misc_word = 0;
    } scenery;

    std::uint32_t wall_material = 0;

    struct ItemPart {
        std::uint32_t kind = 6;  // ItemKind; a kind without a record writes the common fields only
        std::uint32_t material = 0;
        std::int32_t size = 1;
        std::int32_t weight = 1;
        std::int32_t price = 1;
        std::int32_t inventory_fid = -1;
        std::uint8_t sound_id = 0;
        // Armor
        std::int32_t armor_class = 0;
        std::array<std::int32_t, 7> resistance{};
        std::array<std::int32_t, 7> threshold{};
        std::int32_t armor_perk = -1;
        std::uint32_t male_fid = 0x01000001;
        std::uint32_t female_fid = 0x01000002;
        // Container
        std::int32_t capacity = 0;
        std::uint32_t container_flags = 0;
        // Drug: stats, amounts[group][stat], delays of groups 1 and 2, addiction
        std::array<std::int32_t, 3> drug_stats{-1, -1, -1};
        std::array<std::array<std::int32_t, 3>, 3> drug_amounts{};
        std::array<std::uint32_t, 2> drug_delays{};
        std::uint32_t addiction_chance = 0;
        std::int32_t addiction_perk = -1;
        std::uint32_t addiction_delay = 0;
        // Weapon (its attack kinds are the low byte of the header's flags_ext)
        std::uint32_t anim = 0;
        std::int32_t min_damage = 1;
        std::int32_t max_damage = 2;
        std::uint32_t damage_kind = 0;
        std::array<std::int32_t, 2> max_ranges{1, 1};
        std::int32_t projectile_pid = -1;
        std::int32_t min_strength = 0;
        std::array<std::int32_t, 2> ap_costs{};
        std::int32_t crit_failure_table = 0;
        std::int32_t weapon_perk = -1;
        std::int32_t burst_bullet_count = 0;
        std::uint32_t caliber = 0;
        std::int32_t ammo_pid = -1;
        std::int32_t max_ammo = 0;
        std::uint8_t weapon_sound_id = 0;
        // Ammo
        std::uint32_t ammo_caliber = 0;
        std::int32_t ammo_max = 0;
        std::array<std::int32_t, 4> ammo_modifiers{0, 0, 1, 1};  // AC, DR, multiplier, divisor
        // Misc
        std::int32_t misc_ammo_pid = -1;
        std::uint32_t misc_ammo_kind = 0;
        std::int32_t misc_max_ammo = 0;
        // Key
        std::int32_t key_id = 0;
    } item;

    // A valid prototype of each kind with list index `index`.
    static ProWriter of_item(asset::ItemKind kind, std::uint32_t index = 1);
    static ProWriter of_critter(std::uint32_t index = 1);
    static ProWriter of_scenery(asset::SceneryKind kind, std::uint32_t index = 1);
    static ProWriter of_wall(std::uint32_t index = 1);
    static ProWriter of_tile(std::uint32_t index = 1);
    static ProWriter of_misc(std::uint32_t index = 1);

    // Exactly the bytes the reader takes for the kind of `id` (and item or scenery kind).
    std::vector<std::uint8_t> build() const;
};

// The prototype tree of a resource directory: the six kinds' lists under "proto/", their message
// files and "game/proto.msg" (all written, empty when nothing was added).
class ProtoDirBuilder {
public:
    // Adds the file as the next line of its kind's list (the kind of `pro.id`); gives the
    // prototype id of that line.
    std::uint32_t add(std::string_view file_name, const ProWriter& pro);
    // Adds the file at the line its id names (index 1 is the first line), filling the lines
    // before it that are still missing with empty ones; throws when that line is taken. Gives the
    // prototype id.
    std::uint32_t add_at(std::string_view file_name, const ProWriter& pro);
    // A list line without a file (to shift later indices or test odd lines).
    ProtoDirBuilder& line(asset::EntityKind kind, std::string_view raw);
    ProtoDirBuilder& message(asset::EntityKind kind, std::int32_t id, std::string_view text);
    ProtoDirBuilder& proto_message(std::int32_t id, std::string_view text);

    void write(DataSink& dir) const;

private:
    std::map<asset::EntityKind, std::vector<std::string>> lines_;
    std::map<std::string, std::vector<std::uint8_t>> files_;  // path under "proto/"
    std::map<asset::EntityKind, std::vector<std::pair<std::int32_t, std::string>>> messages_;
    std::vector<std::pair<std::int32_t, std::string>> proto_messages_;
};

}  // namespace tessarin::test
