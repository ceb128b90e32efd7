/*
 * Serialises prototype records as big-endian bytes and collects them into a prototype directory.
 * ProWriter::build writes the common header, then a script word for ids below 0x04000000, then the
 * part chosen by the id's kind byte. ProtoDirBuilder keeps list lines, messages and record bytes
 * keyed by path. write emits one list file and one message file for each of the six kinds, the
 * general message file, and every record.
 */
#include "support/pro_writer.hpp"

#include <stdexcept>

#include <fmt/format.h>

#include "support/art_lists.hpp"
#include "support/byte_writer.hpp"
#include "support/data_sink.hpp"
#include "support/text_formats.hpp"

namespace tessarin::test {
namespace {

using asset::EntityKind;

// The kind goes in the top byte: Critter (1) with index 2 gives 0x01000002.
std::uint32_t pid(EntityKind kind, std::uint32_t index) { return static_cast<std::uint32_t>(kind) << 24 | index; }

ProWriter with_kind(EntityKind kind, std::uint32_t index) {
    ProWriter w;
    w.id = pid(kind, index);
    // The art id defaults to index 1 of the same kind.
    w.fid = pid(kind, 1);
    return w;
}

void write_item(ByteWriter& b, const ProWriter::ItemPart& i) {
    b.u32_be(i.kind).u32_be(i.material).i32_be(i.size).i32_be(i.weight).i32_be(i.price).i32_be(i.inventory_fid).u8(i.sound_id);
    // The raw kind number picks the tail: 0 armour, 1 container, 2 drug, 3 weapon, 4 ammo, 5 misc,
    // 6 key. Any other number writes only the common item fields.
    switch (i.kind) {
        case 0:  // Armor
            b.i32_be(i.armor_class);
            for (std::int32_t v : i.resistance) b.i32_be(v);
            for (std::int32_t v : i.threshold) b.i32_be(v);
            b.i32_be(i.armor_perk).u32_be(i.male_fid).u32_be(i.female_fid);
            break;
        case 1: b.i32_be(i.capacity).u32_be(i.container_flags); break;
        case 2:  // Drug
            for (std::int32_t s : i.drug_stats) b.i32_be(s);
            // The three amount groups are separated by delays: group 0, delay 0, group 1, delay 1,
            // group 2.
            for (std::size_t g = 0; g < 3; ++g) {
                if (g > 0) b.u32_be(i.drug_delays[g - 1]);
                for (std::int32_t a : i.drug_amounts[g]) b.i32_be(a);
            }
            b.u32_be(i.addiction_chance).i32_be(i.addiction_perk).u32_be(i.addiction_delay);
            break;
        case 3:  // Weapon
            b.u32_be(i.anim).i32_be(i.min_damage).i32_be(i.max_damage).u32_be(i.damage_kind);
            b.i32_be(i.max_ranges[0]).i32_be(i.max_ranges[1]).i32_be(i.projectile_pid).i32_be(i.min_strength);
            b.i32_be(i.ap_costs[0]).i32_be(i.ap_costs[1]).i32_be(i.crit_failure_table).i32_be(i.weapon_perk);
            b.i32_be(i.burst_bullet_count).u32_be(i.caliber).i32_be(i.ammo_pid).i32_be(i.max_ammo).u8(i.weapon_sound_id);
            break;
        case 4:  // Ammo
            b.u32_be(i.ammo_caliber).i32_be(i.ammo_max);
            for (std::int32_t v : i.ammo_modifiers) b.i32_be(v);
            break;
        case 5: b.i32_be(i.misc_ammo_pid).u32_be(i.misc_ammo_kind).i32_be(i.misc_max_ammo); break;
        case 6: b.i32_be(i.key_id); break;
        default: break;
    }
}

void write_critter(ByteWriter& b, const ProWriter::CritterPart& c) {
    b.i32_be(c.head_fid).i32_be(c.ai_packet).i32_be(c.team_id).u32_be(c.flags);
    for (std::int32_t v : c.base_stats) b.i32_be(v);
    for (std::int32_t v : c.bonus_stats) b.i32_be(v);
    for (std::int32_t v : c.skills) b.i32_be(v);
    b.u32_be(c.body_kind).i32_be(c.experience).u32_be(c.kill_kind);
    // The word is written only when the damage kind is set; leaving it unset gives the shorter
    // critter record.
    if (c.damage_kind) b.u32_be(*c.damage_kind);
}

void write_scenery(ByteWriter& b, const ProWriter::SceneryPart& s) {
    b.u32_be(s.kind).u32_be(s.material).u8(s.sound_id);
    switch (s.kind) {
        case 0: b.u32_be(s.door_flags).i32_be(s.key_id); break;
        case 1: b.u32_be(s.location).i32_be(s.map_code); break;
        case 2: b.u32_be(s.elevator_kind).u32_be(s.elevator_level); break;
        case 3:
        // Kinds 3 and 4 both store a single location word.
        case 4: b.u32_be(s.location); break;
        case 5: b.u32_be(s.misc_word); break;
        default: break;
    }
}

}  // namespace

ProWriter ProWriter::of_item(asset::ItemKind kind, std::uint32_t index) {
    ProWriter w = with_kind(EntityKind::Item, index);
    w.item.kind = static_cast<std::uint32_t>(kind);
    return w;
}
ProWriter ProWriter::of_critter(std::uint32_t index) { return with_kind(EntityKind::Critter, index); }
ProWriter ProWriter::of_scenery(asset::SceneryKind kind, std::uint32_t index) {
    ProWriter w = with_kind(EntityKind::Scenery, index);
    w.scenery.kind = static_cast<std::uint32_t>(kind);
    return w;
}
ProWriter ProWriter::of_wall(std::uint32_t index) { return with_kind(EntityKind::Wall, index); }
ProWriter ProWriter::of_tile(std::uint32_t index) { return with_kind(EntityKind::SqrTile, index); }
ProWriter ProWriter::of_misc(std::uint32_t index) { return with_kind(EntityKind::Misc, index); }

std::vector<std::uint8_t> ProWriter::build() const {
    ByteWriter b;
    b.u32_be(id).u32_be(text_id).u32_be(fid).i32_be(light_radius).i32_be(light_intensity).u32_be(flags).u32_be(flags_ext);
    // Ids below 0x04000000 have kinds 0 to 3 (item, critter, scenery, wall), and only these carry
    // a script word.
    if (id < 0x04000000) b.i32_be(script);
    // The kind is taken from bits 24 to 27; kinds with no case, such as tiles and misc, get no
    // part.
    switch ((id >> 24) & 0xF) {
        case 0: write_item(b, item); break;
        case 1: write_critter(b, critter); break;
        case 2: write_scenery(b, scenery); break;
        case 3: b.u32_be(wall_material); break;
        default: break;
    }
    return b.take();
}

std::uint32_t ProtoDirBuilder::add(std::string_view file_name, const ProWriter& pro) {
    // The kind comes from the record's id, not from the file name.
    const auto kind = static_cast<EntityKind>((pro.id >> 24) & 0xF);
    auto& lines = lines_[kind];
    lines.emplace_back(file_name);
    files_[fmt::format("{}/{}", kind_dir(kind), file_name)] = pro.build();
    // The returned pid uses the 1-based line number, which can differ from the index in pro.id;
    // the third Item line gives 0x00000003.
    return pid(kind, static_cast<std::uint32_t>(lines.size()));
}

std::uint32_t ProtoDirBuilder::add_at(std::string_view file_name, const ProWriter& pro) {
    const auto kind = static_cast<EntityKind>((pro.id >> 24) & 0xF);
    // add_at places the line at the index carried in pro.id instead of appending it.
    const std::uint32_t index = pro.id & 0xFFFFFF;
    auto& lines = lines_[kind];
    if (index == 0) throw std::invalid_argument("a prototype id names no list line with index 0");
    if (lines.size() < index) lines.resize(index);
    if (!lines[index - 1].empty()) throw std::invalid_argument(fmt::format("list line {} is taken", index));
    lines[index - 1] = file_name;
    files_[fmt::format("{}/{}", kind_dir(kind), file_name)] = pro.build();
    return pro.id;
}

ProtoDirBuilder& ProtoDirBuilder::line(EntityKind kind, std::string_view raw) {
    lines_[kind].emplace_back(raw);
    return *this;
}

ProtoDirBuilder& ProtoDirBuilder::message(EntityKind kind, std::int32_t id, std::string_view text) {
    messages_[kind].emplace_back(id, text);
    return *this;
}

ProtoDirBuilder& ProtoDirBuilder::proto_message(std::int32_t id, std::string_view text) {
    proto_messages_.emplace_back(id, text);
    return *this;
}

void ProtoDirBuilder::write(DataSink& dir) const {
    // Kinds 0 to 5 each get a list file and a message file, written empty when nothing was added
    // for them.
    for (std::uint8_t k = 0; k < 6; ++k) {
        const auto kind = static_cast<EntityKind>(k);
        const std::string_view d = kind_dir(kind);
        const auto lines = lines_.find(kind);
        dir.data_file(fmt::format("proto/{}/{}.lst", d, d), lst_text(lines == lines_.end() ? std::vector<std::string>{} : lines->second));
        MsgWriter msg;
        if (const auto m = messages_.find(kind); m != messages_.end())
            for (const auto& [id, text] : m->second) msg.add(id, text);
        // The message file is named after the first four characters of the kind's directory.
        dir.data_file(fmt::format("text/english/game/pro_{}.msg", d.substr(0, 4)), msg.build());
    }
    MsgWriter general;
    for (const auto& [id, text] : proto_messages_) general.add(id, text);
    dir.data_file("text/english/game/proto.msg", general.build());
    // Record paths already begin with the kind directory, so each file lands under proto/<kind>/.
    for (const auto& [path, bytes] : files_) dir.data_file("proto/" + path, bytes);
}

}  // namespace tessarin::test
