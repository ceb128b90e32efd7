// Prototypes of the demo world and the messages that name them.

#include <fmt/format.h>

#include "asset/enums.hpp"
#include "support/demo/content.hpp"
#include "support/demo/ids.hpp"
#include "support/pro_writer.hpp"
#include "util/fatal.hpp"

namespace tessarin::test::demo {
namespace {

using asset::EntityKind;
using asset::ItemKind;
using asset::Material;
using asset::SceneryKind;

using flag::kLightThru;
using flag::kMarker;

// Extended flag words.
constexpr std::uint32_t kCanUse = 0x800;
constexpr std::uint32_t kCanLook = 0x2000;
constexpr std::uint32_t kCanTalk = 0x4000;
constexpr std::uint32_t kCanPickup = 0x8000;
// These two bits set a wall's orientation. The door also carries kWallEastOrWest.
constexpr std::uint32_t kWallEastOrWest = 0x08000000;
constexpr std::uint32_t kWallNorthCorner = 0x10000000;

// Passes the enumerator's value through as the material word the prototypes store.
std::uint32_t material(Material m) { return static_cast<std::uint32_t>(m); }

// Adds the prototype as the next line of its list; it must get the id the world names it by.
void add(ProtoDirBuilder& protos, std::uint32_t pid, std::string_view file, ProWriter pro, std::string_view name,
         std::string_view description) {
    pro.id = pid;
    // The top byte of a pid picks the entity kind and the low 24 bits give its place in the list.
    // A pid whose low bits are 5 gets text_id 500, with its name at 500 and its description at
    // 501.
    const auto kind = static_cast<EntityKind>(pid >> 24);
    pro.text_id = 100 * (pid & 0xFFFFFF);
    // protos.add returns the id that comes from the line's position in its kind's list. Prototypes
    // of one kind must therefore be added in ascending pid order with no gaps, or this stops with
    // a fatal error.
    if (const std::uint32_t got = protos.add(file, pro); got != pid) util::fatalf("prototype {:#x} listed as {:#x}", pid, got);
    protos.message(kind, static_cast<std::int32_t>(pro.text_id), name);
    protos.message(kind, static_cast<std::int32_t>(pro.text_id + 1), description);
}

void add_items(ProtoDirBuilder& protos) {
    ProWriter pistol = ProWriter::of_item(ItemKind::Weapon);
    pistol.fid = frame_of(EntityKind::Item, art::kPistol);
    pistol.flags_ext = 0x06 | kCanLook | kCanPickup;  // primary attack: FireSingle
    auto& p = pistol.item;
    p.material = material(Material::Metal);
    p.size = 2;
    p.weight = 3;
    p.price = 250;
    p.inventory_fid = static_cast<std::int32_t>(frame_of(EntityKind::Inventory, art::kPistol));
    p.anim = static_cast<std::uint32_t>(asset::WeaponKind::Pistol);
    p.min_damage = 5;
    p.max_damage = 12;
    p.max_ranges = {20, 0};
    p.min_strength = 3;
    p.ap_costs = {5, 0};
    p.caliber = 1;
    p.ammo_pid = static_cast<std::int32_t>(pid::kAmmo);
    p.max_ammo = 12;
    add(protos, pid::kPistol, "pistol.pro", pistol, "Pistol", "A worn, reliable pistol.");

    ProWriter ammo = ProWriter::of_item(ItemKind::Ammo);
    ammo.fid = frame_of(EntityKind::Item, art::kAmmo);
    ammo.flags_ext = kCanLook | kCanPickup;
    ammo.item.material = material(Material::Metal);
    ammo.item.price = 20;
    ammo.item.inventory_fid = static_cast<std::int32_t>(frame_of(EntityKind::Inventory, art::kAmmo));
    // Caliber 1 matches the pistol's caliber, and the pistol names this prototype as its ammo_pid.
    ammo.item.ammo_caliber = 1;
    ammo.item.ammo_max = 24;
    add(protos, pid::kAmmo, "ammo.pro", ammo, "Pistol rounds", "A box of rounds for the pistol.");

    ProWriter armor = ProWriter::of_item(ItemKind::Armor);
    armor.fid = frame_of(EntityKind::Item, art::kArmor);
    armor.flags_ext = kCanLook | kCanPickup;
    auto& a = armor.item;
    a.material = material(Material::Leather);
    a.size = 5;
    a.weight = 8;
    a.price = 400;
    a.inventory_fid = static_cast<std::int32_t>(frame_of(EntityKind::Inventory, art::kArmor));
    a.armor_class = 15;
    // Both arrays hold seven entries, and the same index in each refers to the same thing.
    a.resistance = {20, 10, 15, 10, 20, 20, 10};
    a.threshold = {2, 0, 1, 0, 1, 0, 1};
    // The player wearing it looks as before.
    a.male_fid = a.female_fid = frame_of(EntityKind::Critter, art::kPlayer);
    add(protos, pid::kArmor, "jacket.pro", armor, "Leather jacket", "Thick leather, stitched with care.");

    ProWriter flask = ProWriter::of_item(ItemKind::Misc);
    flask.fid = frame_of(EntityKind::Item, art::kFlask);
    flask.flags_ext = kCanLook | kCanPickup;
    flask.item.material = material(Material::Metal);
    flask.item.size = 1;
    flask.item.weight = 2;
    flask.item.price = 15;
    flask.item.inventory_fid = static_cast<std::int32_t>(frame_of(EntityKind::Inventory, art::kFlask));
    add(protos, pid::kFlask, "flask.pro", flask, "Water flask", "A dented tin flask, full of well water.");
}

void add_critters(ProtoDirBuilder& protos) {
    ProWriter villager = ProWriter::of_critter();
    villager.fid = frame_of(EntityKind::Critter, art::kVillager);
    villager.flags = kLightThru;
    villager.flags_ext = kCanLook | kCanTalk;
    auto& c = villager.critter;
    c.team_id = 1;
    // Strength to Luck, hit points, action points, armour class, unarmed and melee damage,
    // carry weight, sequence, heal rate, critical chance; age 34 (stat 33).
    const std::int32_t stats[] = {5, 6, 5, 6, 6, 5, 5, 28, 7, 5, 1, 1, 150, 10, 1, 5};
    // The sixteen values fill base_stats from index 0 in the order the comment gives. Age is set
    // on its own because it lies outside that run.
    for (std::size_t i = 0; i < std::size(stats); ++i) c.base_stats[i] = stats[i];
    c.base_stats[33] = 34;
    add(protos, pid::kVillager, "villager.pro", villager, "Villager", "A villager going about the day.");
}

void add_scenery(ProtoDirBuilder& protos) {
    ProWriter door = ProWriter::of_scenery(SceneryKind::Door);
    door.fid = frame_of(EntityKind::Scenery, art::kDoor);
    door.flags_ext = kCanUse | kCanLook | kWallEastOrWest;
    door.scenery.material = material(Material::Wood);
    add(protos, pid::kDoor, "wooddoor.pro", door, "Door", "A plank door on iron hinges.");

    ProWriter lamp = ProWriter::of_scenery(SceneryKind::Misc);
    lamp.fid = frame_of(EntityKind::Scenery, art::kLamp);
    lamp.light_radius = 8;
    lamp.light_intensity = 0x10000;
    lamp.flags = kLightThru;
    lamp.flags_ext = kCanLook;
    lamp.scenery.material = material(Material::Metal);
    add(protos, pid::kLamp, "lamppost.pro", lamp, "Lamp", "An oil lamp on an iron post.");

    ProWriter tree = ProWriter::of_scenery(SceneryKind::Misc);
    tree.fid = frame_of(EntityKind::Scenery, art::kTree);
    tree.flags_ext = kCanLook;
    tree.scenery.material = material(Material::Wood);
    add(protos, pid::kTree, "oaktree.pro", tree, "Oak", "An old oak, wide and shady.");
}

void add_walls(ProtoDirBuilder& protos) {
    // One row per wall prototype; each row sets its file, art, orientation and name.
    struct Wall {
        std::uint32_t pid;
        std::string_view file;
        std::uint16_t art;
        std::uint32_t orientation;
        std::string_view name;
    };
    const Wall walls[] = {{pid::kWallEw, "wallew.pro", art::kWallStone, kWallEastOrWest, "Stone wall"},
                          {pid::kWallNs, "wallns.pro", art::kWallStone, kWallNorthCorner, "Stone wall"},
                          {pid::kWindowEw, "windowew.pro", art::kWallWindow, kWallEastOrWest, "Window"},
                          {pid::kWindowNs, "windowns.pro", art::kWallWindow, kWallNorthCorner, "Window"}};
    // Every row gets stone material and the same description, so the walls and windows differ only
    // in their art, orientation and name.
    for (const Wall& w : walls) {
        ProWriter wall = ProWriter::of_wall();
        wall.fid = frame_of(EntityKind::Wall, w.art);
        wall.flags_ext = w.orientation;
        wall.wall_material = material(Material::Stone);
        add(protos, w.pid, w.file, wall, w.name, "Fieldstone, laid dry.");
    }
}

void add_misc(ProtoDirBuilder& protos) {
    // The game's data knows these two by their place in the list; the lines before them wait
    // for markers of later features.
    std::uint32_t next = 1;
    const auto reserve_up_to = [&](std::uint32_t pid) {
        for (; next < (pid & 0xFFFFFF); ++next) protos.line(EntityKind::Misc, "reserved.pro");
        ++next;
    };
    ProWriter blocker = ProWriter::of_misc();
    blocker.fid = frame_of(EntityKind::Misc, art::kScrollBlocker);
    blocker.flags = kMarker;
    reserve_up_to(pid::kScrollBlocker);
    add(protos, pid::kScrollBlocker, "scrblk.pro", blocker, "Scroll blocker", "The view stops here.");

    ProWriter exit_grid = ProWriter::of_misc();
    exit_grid.fid = frame_of(EntityKind::Misc, art::kExitMarker);
    exit_grid.flags = kMarker;
    reserve_up_to(pid::kExitGrid);
    add(protos, pid::kExitGrid, "exitgrid.pro", exit_grid, "Exit", "The way to another place.");
}

// The general prototype messages the game's default actions show.
void add_general_messages(ProtoDirBuilder& protos) {
    // The ids are fixed, so the game's default actions find these texts by number.
    protos.proto_message(10, "You see nothing special.")
        .proto_message(480, "You use the %s.")
        .proto_message(490, "You see: %s.")
        .proto_message(491, "You see a dead %s.")
        .proto_message(492, "The %s lies still.")
        .proto_message(493, "You see nothing out of the ordinary.")
        .proto_message(540, "It weighs %d pounds.")
        .proto_message(541, "It weighs %d pound.")
        .proto_message(597, "Something is in the way.")
        .proto_message(650, "[Done]");
}

}  // namespace

// Each add_* function fills its kinds' lists and messages on the shared builder. Nothing is
// written until protos.write runs at the end.
void write_protos(DataSink& out) {
    ProtoDirBuilder protos;
    add_items(protos);
    add_critters(protos);
    add_scenery(protos);
    add_walls(protos);
    add_misc(protos);
    add_general_messages(protos);
    protos.write(out);
}

}  // namespace tessarin::test::demo
