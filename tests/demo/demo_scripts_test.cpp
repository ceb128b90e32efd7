// The demo world's scripts run in a game over the demo world and leave their marks on it: the
// player's gifts, the message panel's lines and the villager's floating text.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/state/fixture.hpp"
#include "ui/message_panel.hpp"

namespace tessarin::game::state {
namespace {

using asset::map::ExitTarget;
using asset::map::MapExit;

class DemoScripts : public GameStateTest {
protected:
    // The panel's messages, the oldest first.
    std::vector<std::string> panel() {
        const auto p = ui().widget_ref<tessarin::ui::MessagePanel>(state().message_panel);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < p->message_count(); ++i) out.push_back(p->message(i));
        return out;
    }
    static std::string line(std::string_view text) { return std::string("\x95").append(text); }

    // (prototype id, count) of every entry of the player's inventory, in the inventory's order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> carried() {
        auto w = state().world->borrow();
        std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
        for (const object::InventoryItem& e : w->objects.get(*w->objects.dude())->inventory.items) {
            out.emplace_back(w->objects.get(e.object)->proto_id()->value(), e.count);
        }
        return out;
    }

    // The texts floating over the object on the villager's hex.
    std::vector<std::string> villager_says() {
        auto w = state().world->borrow();
        const auto at = w->objects.at({0, demo::kVillagerHex});
        EXPECT_EQ(at.size(), 1u);
        std::vector<std::string> out;
        for (const world::FloatingText& t : w->floating_texts) {
            if (at.empty() || t.obj != at.front()) continue;
            std::string text;
            for (const auto& l : t.lines) text += (text.empty() ? "" : " ") + l.bytes;
            out.push_back(text);
        }
        return out;
    }

    static std::vector<std::string> complaints(const test::LogCapture& log) {
        std::vector<std::string> out;
        for (const test::LogLine& l : log.lines()) {
            if (l.level <= log::Level::Warn) out.push_back(l.message);
        }
        return out;
    }

    void travel(std::uint32_t map, graphics::geometry::Point to) {
        state().handle_map_exit(MapExit{ExitTarget{ExitTarget::Map{map}}, EPoint{0, to}, Direction::SE}, ui());
    }
};

using Carried = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
// Newest entries first: the flask, the jacket, two boxes of rounds, the pistol.
const Carried kGifts = {{demo::pid::kFlask, 1}, {demo::pid::kArmor, 1}, {demo::pid::kAmmo, 2}, {demo::pid::kPistol, 1}};

TEST_F(DemoScripts, TheFirstEntryGreetsThePlayerAndFillsTheInventory) {
    state();
    test::LogCapture log("info");
    state().switch_map("demo1", ui());
    EXPECT_EQ(complaints(log), std::vector<std::string>{});
    EXPECT_EQ(said(log), (std::vector<std::string>{std::string(demo::kDemo1EnterText) + "1", "demo1: map update 1"}));
    EXPECT_EQ(std::vector(state().scripts.map_vars().begin(), state().scripts.map_vars().end()), (std::vector{1, 1}));

    const std::vector<std::string> lines = panel();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector(lines.end() - 2, lines.end()),
              (std::vector{line(demo::kDemo1WelcomeLine), line(demo::kDemo1GiftLine)}));
    EXPECT_EQ(carried(), kGifts);
    EXPECT_EQ(state().scripts.global_vars()[demo::kDemoGifts], 1);
    {
        auto w = state().world->borrow();
        const object::Objects& objects = w->objects;
        // Taken off the map: nothing stays under the player.
        for (const util::Handle h : objects.at({0, demo::kDemo1Entrance})) EXPECT_EQ(h, *objects.dude());
        // The pistol comes loaded with its own rounds.
        const util::Handle pistol = objects.get(*objects.dude())->inventory.items.back().object;
        const auto* loaded = objects.get(pistol)->sub_as<object::Item>();
        ASSERT_TRUE(loaded && loaded->ammo_proto);
        EXPECT_EQ(loaded->ammo_count, 12u);
        EXPECT_EQ(loaded->ammo_proto->borrow()->id.value(), demo::pid::kAmmo);
    }
    EXPECT_EQ(villager_says(), std::vector<std::string>{std::string(demo::kVillagerFloat)});
}

TEST_F(DemoScripts, ComingBackGreetsAgainButGivesNothingMore) {
    state().switch_map("demo1", ui());
    travel(demo::map::kDemo2, demo::kDemo2Arrival);
    EXPECT_EQ(carried(), kGifts);  // the inventory travels with the player

    test::LogCapture log("info");
    travel(demo::map::kDemo1, demo::kDemo1Arrival);
    EXPECT_EQ(complaints(log), std::vector<std::string>{});
    // The map's own variables start afresh, the game's remember the gifts.
    EXPECT_EQ(said(log), (std::vector<std::string>{std::string(demo::kDemo1EnterText) + "1", "demo1: map update 1"}));
    EXPECT_EQ(panel().back(), line(demo::kDemo1WelcomeLine));
    EXPECT_EQ(carried(), kGifts);
    EXPECT_EQ(villager_says(), std::vector<std::string>{std::string(demo::kVillagerFloat)});

    // Every map update has the villager say it again, in place of what it said before.
    state().world->borrow_mut()->floating_texts = {};
    state().handle_map_exit(MapExit{ExitTarget{ExitTarget::CurrentMap{}}, EPoint{1, {96, 100}}, Direction::E}, ui());
    EXPECT_EQ(villager_says(), std::vector<std::string>{std::string(demo::kVillagerFloat)});
    state().handle_map_exit(MapExit{ExitTarget{ExitTarget::CurrentMap{}}, EPoint{0, {96, 100}}, Direction::E}, ui());
    EXPECT_EQ(villager_says(), std::vector<std::string>{std::string(demo::kVillagerFloat)});
}

}  // namespace
}  // namespace tessarin::game::state
