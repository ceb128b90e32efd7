/*
 * Runs the inventory screen against a game assembled from in-memory data. The constructor seeds
 * the stat, skill and perk text files and the two weight sentences. The prototype helpers then
 * register items with a name, a description and, optionally, a picture. The private `start` builds
 * the rules, world, player object, UI and screen in that order on the first call to any
 * running-game accessor, reading `data` and `msgs` at that moment. Commands reach the screen
 * through `send` together with the fixture's one sequencer, and the read-back helpers report list
 * rows, panel text, visibility, button state and the player's stats.
 */
#pragma once

// The inventory screen over the real rules, object table and UI: prototypes are added first, then
// the first use of `objects()` or `open()` writes the files, opens the databases and makes the
// player. Items are put straight into the player's inventory, in the order given.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "game/inventory/screen.hpp"
#include "support/game_data.hpp"
#include "support/memory_reader.hpp"
#include "support/text_formats.hpp"
#include "ui/button.hpp"
#include "ui/panel.hpp"

namespace tessarin::game::inventory {

using asset::EntityKind;
using asset::Flag;
using asset::ItemKind;
using asset::Stat;
using asset::proto::ProtoId;
using graphics::geometry::Point;
using graphics::geometry::Rect;
using object::InventoryItem;
using tessarin::test::ProWriter;
using ui::inventory_list::InventoryList;
using ui::inventory_list::MouseMode;
using util::Handle;

// Death tests of this program fork a child that stops with the fatal status.
#define EXPECT_FATAL(statement, message) EXPECT_EXIT(statement, testing::ExitedWithCode(101), message)

// "game/inventry.msg" as the tests know it: labels 0 to 13 "s0" to "s13", then the named ones.
inline asset::Messages inventory_messages(std::initializer_list<std::int32_t> missing = {}) {
    // Each id listed in `missing` is skipped, so a test can ask for a table without, for example,
    // message 14 and see how the screen copes; ids 19 and 23 are never written.
    tessarin::test::MsgWriter msg;
    const auto add = [&](std::int32_t id, std::string text) {
        if (std::find(missing.begin(), missing.end(), id) == missing.end()) msg.add(id, text);
    };
    for (std::int32_t id = 0; id <= 13; ++id) add(id, fmt::format("s{}", id));
    add(14, "No item");
    add(15, "Dmg:");
    add(16, "Rng:");
    add(17, "Ammo:");
    add(18, "Not worn");
    add(20, "Wt:");
    add(21, "Move");
    add(22, "All");
    add(24, "Unarmed:");
    // The built bytes are parsed by the real message reader, so a table it rejects stops the test
    // process through `util::fatal` instead of returning a partial table.
    auto reader = tessarin::test::memory_reader(msg.build());
    auto read = asset::Messages::read(reader);
    if (!read) util::fatal(read.error().message);
    return *read;
}

class ScreenTest : public testing::Test {
protected:
    // Each of the three files gets a single message 100 holding its own path, so all three are in
    // the data directory when `start` creates the rules from it.
    ScreenTest() {
        for (const char* file : {"game/stat.msg", "game/skill.msg", "game/perk.msg"}) {
            data.dir().data_file(fmt::format("text/english/{}", file), tessarin::test::MsgWriter().add(100, file).build());
        }
        // ADescriptionShowsNameTextAndWeightInPlaceOfTheStats expects weight 3 to read through 540
        // ("pounds") and weight 1 through 541 ("pound").
        data.protos().proto_message(540, "It weighs %d pounds.").proto_message(541, "It weighs %d pound.");
    }

    // ---- Prototypes (before the first use) ----

    ProtoId item(ProWriter pro, std::uint32_t index, std::string name, bool picture = true) {
        // Text ids are 100 times the index: index 3 gives name message 300 and description message
        // 301, so two prototypes with the same index would share message ids.
        pro.id = index;
        pro.text_id = 100 * index;
        // With `picture` false no art is registered and `inventory_fid` keeps what `of_item` gave
        // it; RowsGoToTheListOfTheirFlagsAndAmmunitionStacksShowTheirRounds relies on this for a
        // blank row.
        if (picture) {
            test::FrmWriter frm;
            // One solid frame is registered as inventory art, and the id returned for it becomes
            // the item's inventory picture.
            frm.block({test::solid_frame(4, 4, 1)});
            pro.item.inventory_fid = static_cast<std::int32_t>(data.art(EntityKind::Inventory, frm).value());
        }
        data.protos().message(EntityKind::Item, static_cast<std::int32_t>(pro.text_id), name);
        data.protos().message(EntityKind::Item, static_cast<std::int32_t>(pro.text_id + 1), name + " text");
        return data.proto(pro);
    }
    // The name is "misc" plus the index, so `misc(4, 1000)` is "misc4" weighing 1000.
    ProtoId misc(std::uint32_t index, std::int32_t weight = 1, bool picture = true) {
        ProWriter w = ProWriter::of_item(ItemKind::Misc, index);
        w.item.weight = weight;
        return item(w, index, "misc" + std::to_string(index), picture);
    }
    // `box` is how many rounds fill one box: three boxes of a 20-round ammo with 7 rounds in the
    // top one are listed as 20 + 20 + 7 = 47.
    ProtoId ammo(std::uint32_t index, std::int32_t box, std::uint32_t caliber = 1) {
        ProWriter w = ProWriter::of_item(ItemKind::Ammo, index);
        w.item.ammo_max = box;
        w.item.ammo_caliber = caliber;
        return item(w, index, "ammo" + std::to_string(index));
    }
    // A pistol firing single shots: damage 5-12, range 20.
    ProtoId pistol(std::uint32_t index, std::int32_t magazine, ProtoId rounds, std::uint32_t caliber = 1) {
        // The caliber default of 1 matches the default in `ammo`, and `rounds` becomes the
        // weapon's ammunition prototype id.
        ProWriter w = ProWriter::of_item(ItemKind::Weapon, index);
        w.flags_ext = static_cast<std::uint32_t>(asset::AttackKind::FireSingle);
        w.item.min_damage = 5;
        w.item.max_damage = 12;
        w.item.max_ranges = {20, 0};
        w.item.caliber = caliber;
        w.item.ammo_pid = static_cast<std::int32_t>(rounds.value());
        w.item.max_ammo = magazine;
        return item(w, index, "pistol" + std::to_string(index));
    }
    // Armour class 15, worn with the art at line 7 of the critter list.
    ProtoId armor(std::uint32_t index) {
        ProWriter w = ProWriter::of_item(ItemKind::Armor, index);
        w.item.armor_class = 15;
        w.item.male_fid = w.item.female_fid = 0x01000007;
        return item(w, index, "armor" + std::to_string(index));
    }

    // ---- The running game ----

    object::Objects& objects() {
        start();
        return world_->borrow_mut()->objects;
    }
    world::SharedWorld& world() {
        start();
        return world_;
    }
    rpg::Rpg& rules() {
        start();
        return *rpg_;
    }
    Handle dude() {
        start();
        return *dude_;
    }
    tessarin::ui::Ui& ui() {
        start();
        return *ui_;
    }
    InventoryScreen& screen() {
        start();
        return *screen_;
    }

    // A new item object of the prototype (no position), with `rounds` of ammunition and flags.
    Handle make(ProtoId id, std::uint32_t rounds = 0, asset::Flags flags = {}) {
        // Unlike the player in `start`, the object gets no position and no rules pointer. `flags`
        // are added to those the prototype gives, and `rounds` is written only when the sub-data
        // is an item.
        start();
        auto w = world_->borrow_mut();
        auto obj = w->objects.create(std::nullopt, data.load(id), std::nullopt, nullptr);
        obj->flags.insert(flags);
        if (auto* item = obj->sub_as<object::Item>()) item->ammo_count = rounds;
        return *obj->handle;
    }
    // Replaces the whole inventory list, so an object from `make` counts as carried only once it
    // is passed here.
    void carry(std::vector<InventoryItem> items) { objects().get_mut(dude())->inventory.items = std::move(items); }
    std::vector<Handle> carried() {
        std::vector<Handle> out;
        // Handles are returned in inventory order, without their counts.
        for (const auto& entry : objects().get(dude())->inventory.items) out.push_back(entry.object);
        return out;
    }
    // `std::get` throws `std::bad_variant_access` when the handle's sub-data is not an item.
    std::uint32_t rounds_of(Handle h) { return std::get<object::Item>(objects().get(h)->sub).ammo_count; }

    void send(tessarin::ui::UiCommandData command, Handle source = {}) {
        start();
        // Every command shares the fixture's one sequencer, so sequences the screen queues collect
        // there and only move when a test calls `sequencer_.update`.
        screen_->handle({std::move(command), source}, *rpg_, *ui_, sequencer_);
    }
    template <typename T>
    void inventory(T kind, Handle source = {}) {
        // Any alternative, such as `InventoryCommand::Show{}`, is wrapped first into an
        // `InventoryCommand` and then into the UI command data.
        send({InventoryCommand{std::move(kind)}}, source);
    }
    void open() { inventory(InventoryCommand::Show{}); }
    // A drop of `item` from one list onto the middle of another's rectangle (or a given point).
    void drop(Handle item, Handle from, Handle onto) {
        // Integer midpoint: the left-hand rect (234, 289)-(324, 350) gives (279, 319).
        const Rect r = ui().widget_base_mut(onto)->rect;
        drop_at(item, from, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void drop_at(Handle item, Handle from, Point pos) { inventory(InventoryCommand::Drop{pos, item}, from); }

    // Dereferences the screen's widget set, so it is only meaningful after `open`.
    InventoryScreen::Widgets w() { return *screen().widgets(); }
    std::vector<Handle> rows(Handle list) {
        std::vector<Handle> out;
        for (const auto& row : ui().widget_ref<InventoryList>(list)->items) out.push_back(row.object);
        return out;
    }
    std::string text(Handle panel) { return ui().widget_ref<tessarin::ui::Panel>(panel)->text.value_or("<none>"); }
    bool visible(Handle widget) { return ui().widget_base_mut(widget)->visible; }
    tessarin::ui::ButtonState state(Handle button) { return ui().widget_ref<tessarin::ui::Button>(button)->state(); }
    // Asks the rules for the stat against the player's current object in the live object table.
    std::int32_t stat(Stat s) { return rules().stat(s, *objects().get(dude()), objects()); }

    test::GameData data;
    // `start` reads this table when it builds the screen, so a test that replaces it must do so
    // before the first accessor call, as AMissingLabelIsShownEmptyWithAWarning does.
    asset::Messages msgs = inventory_messages();
    // Time advances only through the instants that tests pass in the contexts they give to
    // `update`.
    tessarin::sequence::Sequencer sequencer_{tessarin::ui::Instant{}};

private:
    void start() {
        // `screen_` is set last, so its presence marks a finished start and later calls return at
        // once.
        if (screen_) return;
        auto created = rpg::Rpg::create(*data.dir().file_system(), "english");
        // If the rules cannot be created from the seeded directory, the test process stops.
        if (!created) util::fatal(created.error().message);
        rpg_.emplace(std::move(*created));
        // The world gets an empty message table and a fresh font set, and shares the prototype and
        // frame databases that `data` holds at this moment.
        world_ = util::make_shared_cell<world::World>(data.proto_db(), data.frame_db(), asset::Messages(),
                                                      std::make_shared<graphics::font::Fonts>(),
                                                      tessarin::ui::Instant{});
        // The player is the only object created with the rules pointer, placed at {0, {100, 100}}.
        dude_ = *world_->borrow_mut()
                     ->objects.create(std::nullopt, data.proto_db()->dude(), graphics::geometry::EPoint{0, {100, 100}},
                                      &*rpg_)
                     ->handle;
        // The UI is 640 by 480 over the same frame database as the world.
        ui_.emplace(data.frame_db(), 640, 480);
        // The screen keeps `msgs` and the shared world. It is constructed last because the early
        // return above tests `screen_`.
        screen_.emplace(msgs, world_);
    }

    std::optional<rpg::Rpg> rpg_;
    world::SharedWorld world_;
    std::optional<Handle> dude_;
    std::optional<tessarin::ui::Ui> ui_;
    std::optional<InventoryScreen> screen_;
};

}  // namespace tessarin::game::inventory
