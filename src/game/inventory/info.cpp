// The info area of the inventory screen: the stats view (the player's name, stats, what each hand
// holds and the carried weight) and the description view of one item. The labels come from the
// screen's messages; a missing label, a nameless object or a weapon without a range shows an
// empty text, with a warning.

#include <array>
#include <string>

#include <fmt/format.h>

#include "game/inventory/screen.hpp"
#include "log/log.hpp"
#include "ui/panel.hpp"
#include "util/fatal.hpp"
#include "util/sprintf.hpp"

namespace tessarin::game::inventory {

using asset::AttackKind;
using asset::Stat;
using tessarin::ui::Panel;
using util::Handle;

namespace {

// The order of these stats matches the label ids 0 to 6 used in the loop below.
constexpr std::array kPrimaryStats = {Stat::Strength, Stat::Perception, Stat::Endurance, Stat::Charisma,
                                      Stat::Intelligence, Stat::Agility, Stat::Luck};

// The derived rows: a value, a second one after "/", and whether a "%" follows.
struct DerivedRow {
    Stat first;
    std::optional<Stat> second;
    bool percent;
};
// The order of these rows matches the label ids 7 to 13.
constexpr std::array<DerivedRow, 7> kDerivedRows = {{
    {Stat::CurrentHitPoints, Stat::HitPoints, false},
    {Stat::ArmorClass, std::nullopt, false},
    {Stat::DmgThresh, Stat::DmgResist, true},
    {Stat::DmgThreshLaser, Stat::DmgResistLaser, true},
    {Stat::DmgThreshFire, Stat::DmgResistFire, true},
    {Stat::DmgThreshPlasma, Stat::DmgResistPlasma, true},
    {Stat::DmgThreshExplosion, Stat::DmgResistExplosion, true},
}};

// These are message ids in the screen's message file. The primary and derived labels are numbered
// on from their first id.
constexpr std::int32_t kFirstStatLabel = 0;
constexpr std::int32_t kFirstDerivedLabel = 7;
constexpr std::int32_t kEmptyHandLabel = 14;
constexpr std::int32_t kDamageLabel = 15;
constexpr std::int32_t kRangeLabel = 16;
constexpr std::int32_t kAmmoLabel = 17;
constexpr std::int32_t kArmorInHandLabel = 18;
constexpr std::int32_t kWeightLabel = 20;
constexpr std::int32_t kUnarmedLabel = 24;
// These two messages come from game/proto.msg and not from the screen's file. Message 541 is used
// when the weight is exactly 1.
constexpr std::int32_t kWeightMessage = 540;
constexpr std::int32_t kWeightOneMessage = 541;

const std::string kSeparator(21, '-');
// These are 15-bit colour components of 0 to 31: full green normally, and full red when the load
// is too heavy.
constexpr graphics::color::Rgb15 kNormalWeight{0, 31, 0};
constexpr graphics::color::Rgb15 kOverloaded{31, 0, 0};

std::string name_or_empty(const std::optional<std::string>& name, Handle object) {
    if (name) return *name;
    TLOG_WARN(kLogTarget, "{} has no name; showing it empty", object);
    return {};
}

// What the stats view is built from, for one call.
struct InfoContext {
    const asset::Messages& msgs;
    const object::Objects& objects;
    const object::Object& critter;
    const rpg::Rpg& rpg;

    std::string label(std::int32_t id) const { return asset::text_or_empty(msgs, id, kMessageFile, kLogTarget); }
    std::int32_t stat(Stat s) const { return rpg.stat(s, critter, objects); }

    // A row without a second value gets three leading spaces. For example, hit points 25 of 30
    // give "25/30", armour class 5 gives "   5", and a threshold of 2 with resistance 20 gives
    // "2/20%".
    std::string derived_row(const DerivedRow& row) const {
        std::string out = row.second ? "" : "   ";
        out += std::to_string(stat(row.first));
        if (row.second) out += fmt::format("/{}", stat(*row.second));
        if (row.percent) out += "%";
        return out;
    }

    // "Ammo: 7/12 Name" for weapons and ammunition with a magazine; otherwise an empty line.
    std::string ammo_line(const object::Object& item, const asset::proto::Item& part, Handle handle) const {
        std::uint32_t magazine = 0;
        if (const auto* w = std::get_if<asset::proto::Weapon>(&part.sub)) magazine = w->max_ammo_count;
        if (const auto* a = std::get_if<asset::proto::Ammo>(&part.sub)) magazine = a->max_ammo_count;
        // A magazine size of zero, or a prototype that is neither a weapon nor ammunition, still
        // gives a line, so the block keeps its height.
        if (magazine == 0) return "\n";
        const auto* data = item.sub_as<object::Item>();
        // An item whose prototype takes ammunition but which has no Item data is treated as a
        // broken invariant.
        if (!data) util::fatalf("{} has no Item data", handle);
        std::string out = label(kAmmoLabel) + " " + std::to_string(data->ammo_count) + "/" + std::to_string(magazine);
        if (data->ammo_proto) {
            const auto loaded = data->ammo_proto->borrow();
            out.append(" ").append(name_or_empty(loaded->name, handle));
        }
        return out + "\n";
    }

    std::string weapon_lines(const object::Object& item, const asset::proto::Weapon& weapon, Handle handle) const {
        const AttackKind kind = weapon.attack_kinds[asset::AttackSlot::Primary];
        // Swing and Thrust fall in both sets, so they get the melee damage bonus and also a range.
        const bool melee = kind == AttackKind::Punch || kind == AttackKind::Kick || kind == AttackKind::Swing ||
                           kind == AttackKind::Thrust;
        const bool ranged = kind != AttackKind::Stand && kind != AttackKind::Punch && kind != AttackKind::Kick;
        // Only the upper bound gets the melee bonus. For example, a 3-8 weapon with a melee bonus
        // of 2 shows "3-10".
        const std::int64_t max = std::int64_t{weapon.damage.end} + (melee ? stat(Stat::MeleeDmg) : 0);
        std::string out = label(kDamageLabel) + " " + std::to_string(weapon.damage.start) + "-" + std::to_string(max);
        if (ranged) {
            const auto range = item.weapon_range(asset::AttackSlot::Primary, critter, rpg, objects);
            if (!range) TLOG_WARN(kLogTarget, "{} has no range; showing it empty", handle);
            out += "   " + label(kRangeLabel) + " " + (range ? std::to_string(*range) : std::string());
        }
        return out + "\n";
    }

    // 21 dashes, then the held item's name, its damage or kind line and its ammunition line.
    std::string hand_block(object::EquipmentSlot hand) const {
        // Every branch below yields four lines: the separator, a name or label, and two more
        // lines. That keeps the right hand's block at the same rows whatever the left hand holds.
        std::string out = kSeparator + "\n";
        const auto held = object::Object::equipped_item(critter.inventory, hand, objects);
        if (!held) {
            // An empty hand shows the unarmed damage range from 1 to the melee damage stat.
            return out + label(kEmptyHandLabel) + "\n" + label(kUnarmedLabel) + " 1-" +
                   std::to_string(stat(Stat::MeleeDmg)) + "\n\n";
        }
        const auto item = objects.get(*held);
        const auto proto = item->proto_ref();
        out += name_or_empty(proto ? (*proto)->name : std::nullopt, *held) + "\n";
        const auto* part = proto ? std::get_if<asset::proto::Item>(&(*proto)->sub) : nullptr;
        // An object whose prototype is missing, or has no Item data, shows only its name and two
        // blank lines.
        if (!part) return out + "\n\n";
        if (std::holds_alternative<asset::proto::Armor>(part->sub)) return out + label(kArmorInHandLabel) + "\n\n";
        if (const auto* weapon = std::get_if<asset::proto::Weapon>(&part->sub)) {
            return out + weapon_lines(*item, *weapon, *held) + ammo_line(*item, *part, *held);
        }
        // Other items get a blank line where a weapon's damage line would be. Ammunition then
        // still shows its count.
        return out + "\n" + ammo_line(*item, *part, *held);
    }
};

}  // namespace

// All text is built under a shared borrow of the world that ends before any widget is changed.
// Afterwards the stats view replaces any item description.
void InventoryScreen::update_info_text(const rpg::Rpg& rpg, tessarin::ui::Ui& ui) {
    const Open& o = *open_;
    std::string stat_names, stat_values, derived_names, derived_values, name, weight;
    bool overloaded = false;
    {
        const auto world = world_->borrow();
        const auto& objects = world->objects;
        const auto critter = objects.get(o.critter);
        const InfoContext info{msgs_, objects, *critter, rpg};
        for (std::size_t i = 0; i < kPrimaryStats.size(); ++i) {
            stat_names += info.label(kFirstStatLabel + static_cast<std::int32_t>(i)) + "\n";
            stat_values += std::to_string(info.stat(kPrimaryStats[i])) + "\n";
        }
        for (std::size_t i = 0; i < kDerivedRows.size(); ++i) {
            derived_names += info.label(kFirstDerivedLabel + static_cast<std::int32_t>(i)) + "\n";
            derived_values += info.derived_row(kDerivedRows[i]) + "\n";
        }
        // The seven empty lines lie beside the rows of the columns.
        name = name_or_empty(objects.name(o.critter, world->script_names), o.critter) + "\n" + kSeparator + "\n" +
               std::string(7, '\n') + info.hand_block(object::EquipmentSlot::LeftHand) +
               info.hand_block(object::EquipmentSlot::RightHand);
        // Weight is shown only for an object drawn as a critter. Otherwise the weight text is
        // empty and the colour stays normal.
        if (critter->fid.kind() == asset::EntityKind::Critter) {
            weight = info.label(kWeightLabel) + " " + std::to_string(critter->inventory_weight(objects)) + "/" +
                     std::to_string(info.stat(Stat::CarryWeight));
            overloaded = critter->is_overloaded(rpg, objects);
        }
    }
    const auto set_text = [&](Handle panel, std::string text) { ui.widget_mut<Panel>(panel)->text = std::move(text); };
    set_text(o.w.name_panel, std::move(name));
    set_text(o.w.stat_names_panel, std::move(stat_names));
    set_text(o.w.stat_values_panel, std::move(stat_values));
    set_text(o.w.derived_names_panel, std::move(derived_names));
    set_text(o.w.derived_values_panel, std::move(derived_values));
    set_text(o.w.weight_panel, std::move(weight));
    ui.widget_mut<Panel>(o.w.weight_panel)->color = overloaded ? kOverloaded : kNormalWeight;
    show_stats_view(true, ui);
}

// The stats panels and the description panel share one area, so exactly one of the two views is
// visible.
void InventoryScreen::show_stats_view(bool stats, tessarin::ui::Ui& ui) {
    const Widgets& w = open_->w;
    for (Handle panel : {w.name_panel, w.stat_names_panel, w.stat_values_panel, w.derived_names_panel,
                         w.derived_values_panel, w.weight_panel}) {
        ui.widget_base_mut(panel)->visible = stats;
    }
    ui.widget_base_mut(w.desc_panel)->visible = !stats;
}

void InventoryScreen::item_description(Handle item, std::string_view text, tessarin::ui::Ui& ui) {
    if (!open_) {
        TLOG_WARN(kLogTarget, "the inventory is not open; not describing {}", item);
        return;
    }
    std::string name;
    std::uint32_t weight = 0;
    asset::proto::SharedProtoDb protos;
    {
        const auto world = world_->borrow();
        name = name_or_empty(world->objects.name(item, world->script_names), item);
        // An object without a weight counts as 0 and gets no weight line.
        weight = world->objects.get(item)->weight(world->objects).value_or(0);
        protos = world->proto_db;
    }
    std::string weight_line;
    if (weight != 0) {
        // For example, a weight of 1 uses message 541, and any other non-zero weight uses message
        // 540. Either message receives the weight as its only argument.
        const std::int32_t id = weight == 1 ? kWeightOneMessage : kWeightMessage;
        // The prototype table was copied out of the borrow above, so it is used here after the
        // world borrow has ended.
        const std::string format = asset::text_or_empty(protos->proto_messages(), id, "game/proto.msg", kLogTarget);
        const std::string args[] = {std::to_string(weight)};
        auto formatted = util::sprintf(format, args);
        if (formatted) {
            weight_line = std::move(*formatted);
        } else {
            TLOG_WARN(kLogTarget, "can't format message {} of game/proto.msg: {}; showing it as it is", id,
                      formatted.error().message);
            // If formatting fails, the raw message still shows, unformatted.
            weight_line = format;
        }
    }
    // This is 20 dashes, one fewer than the stats view's separator.
    ui.widget_mut<Panel>(open_->w.desc_panel)->text =
        name + "\n--------------------\n" + std::string(text) + "\n" + weight_line;
    show_stats_view(false, ui);
}

}  // namespace tessarin::game::inventory
