/*
 * Builds and seeds the game state. create reads every asset the game needs, builds the world and
 * its windows in `ui`, and hands all the parts to the private constructor. Any load failure ends
 * the program through or_fatal. new_game then loads the global script variables, creates the
 * player object and writes the player's name and base stats into its shared prototype.
 * script_context bundles the parts a script operation borrows, so the caller must already hold the
 * world borrow it passes in.
 */
#include "game/state/game_state.hpp"

#include <utility>

#include <fmt/format.h>

#include "asset/gam.hpp"
#include "asset/script/db.hpp"
#include "game/script/dialog_option.hpp"
#include "game/ui/interface_bar.hpp"
#include "game/ui/world/edge_scroller.hpp"
#include "game/ui/world/world_view.hpp"
#include "log/log.hpp"
#include "util/fatal.hpp"
#include "vm/vm.hpp"

namespace tessarin::game::state {

namespace {

using asset::Stat;
using graphics::geometry::Rect;
using tessarin::ui::Cursor;
using tessarin::ui::CursorShape;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using vm::PredefinedProc;

// Unwraps a result or ends the program with its error message, so callers only ever see a value.
template <typename T>
T or_fatal(io::Result<T> result) {
    if (!result) util::fatal(result.error().message);
    return *std::move(result);
}

asset::Messages read_messages(const fs::FileSystem& fs, std::string_view language, std::string_view path) {
    return or_fatal(asset::Messages::read_file(fs, language, path));
}

// Frame id of the player's art, checked by FrameId::try_from when the player is created.
constexpr std::uint32_t kDudeFid = 0x0100003E;
// The same value as the HitPoints entry of kDudeBaseStats below.
constexpr std::int32_t kDudeHitPoints = 44;
// Written over the matching base stats of the player prototype's critter record by new_game.
constexpr std::pair<Stat, std::int32_t> kDudeBaseStats[] = {
    {Stat::Strength, 9},     {Stat::Perception, 6},   {Stat::Endurance, 10},  {Stat::Charisma, 4},
    {Stat::Intelligence, 5}, {Stat::Agility, 8},      {Stat::Luck, 5},        {Stat::HitPoints, 44},
    {Stat::ActionPoints, 9}, {Stat::ArmorClass, 8},   {Stat::MeleeDmg, 8},    {Stat::CarryWeight, 250},
};

// The map area, under everything else.
constexpr Rect kWorldViewRect{0, 0, 640, 379};

// The screen-edge strips in the order of the directions they scroll: each is a window of its
// own, with the cursor shown while scrolling works and the one shown after a refusal.
struct EdgeStrip {
    // Left, top, right and bottom in screen pixels. Each strip is one pixel thick along an edge of
    // the 640 by 480 screen, and each corner is a 1 by 1 piece.
    Rect window;
    CursorShape scrolling;
    CursorShape refused;
};
constexpr EdgeStrip kEdgeStrips[] = {
    {{1, 0, 639, 1}, CursorShape::ScrollN, CursorShape::ScrollBlockedN},
    {{639, 0, 640, 1}, CursorShape::ScrollNE, CursorShape::ScrollBlockedNE},
    {{639, 1, 640, 479}, CursorShape::ScrollE, CursorShape::ScrollBlockedE},
    {{639, 479, 640, 480}, CursorShape::ScrollSE, CursorShape::ScrollBlockedSE},
    {{1, 479, 639, 480}, CursorShape::ScrollS, CursorShape::ScrollBlockedS},
    {{0, 479, 1, 480}, CursorShape::ScrollSW, CursorShape::ScrollBlockedSW},
    {{0, 1, 1, 479}, CursorShape::ScrollW, CursorShape::ScrollBlockedW},
    {{0, 0, 1, 1}, CursorShape::ScrollNW, CursorShape::ScrollBlockedNW},
};
// Keeps the table and the handle array the same length, so the loop in create_edge_scrollers stays
// in bounds.
static_assert(std::size(kEdgeStrips) == std::tuple_size_v<decltype(GameState::edge_scrollers)>);

// Created first in create, so its window lies under the interface bar and the edge strips.
util::Handle create_world_view(tessarin::ui::Ui& ui, const world::SharedWorld& world) {
    const util::Handle window = ui.new_window(kWorldViewRect, std::nullopt);
    return ui.new_widget(window, kWorldViewRect, std::nullopt, std::nullopt,
                         std::make_unique<game::ui::world::WorldView>(world));
}

std::array<util::Handle, 8> create_edge_scrollers(tessarin::ui::Ui& ui) {
    std::array<util::Handle, 8> strips;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        const EdgeStrip& s = kEdgeStrips[i];
        const util::Handle window = ui.new_window(s.window, std::nullopt);
        // The widget fills its own window: it starts at the window's origin and has the window's
        // size. The refused cursor comes before the scrolling one.
        strips[i] = ui.new_widget(window, {0, 0, s.window.width(), s.window.height()}, std::nullopt, std::nullopt,
                                  std::make_unique<game::ui::world::EdgeScroller>(Cursor(s.refused), Cursor(s.scrolling)));
    }
    return strips;
}

}  // namespace

// Members are built in declaration order. `inventory` therefore takes `this->world`, the member
// that was already initialised, because the `world` parameter has been moved from by then.
GameState::GameState(fs::SharedFileSystem fs, asset::proto::SharedProtoDb proto_db, asset::frame::SharedFrameDb frame_db,
                     asset::map::MapDb maps, world::SharedWorld world, script::Scripts scripts, SharedMessages misc_msgs,
                     rpg::Rpg rpg, asset::Messages knackbook_msgs, asset::Messages inventory_msgs, world::Instant now,
                     util::Handle message_panel, util::Handle world_view, std::array<util::Handle, 8> edge_scrollers)
    : fs(std::move(fs)),
      proto_db(std::move(proto_db)),
      frame_db(std::move(frame_db)),
      maps(std::move(maps)),
      world(std::move(world)),
      scripts(std::move(scripts)),
      obj_sequencer(now),
      ui_sequencer(now),
      misc_msgs(std::move(misc_msgs)),
      rpg(std::move(rpg)),
      knackbook{std::move(knackbook_msgs), std::nullopt},
      inventory(std::move(inventory_msgs), this->world),
      time(now),
      fidget(now),
      message_panel(message_panel),
      world_view(world_view),
      edge_scrollers(edge_scrollers) {}

GameState GameState::create(fs::SharedFileSystem fs, std::string_view language, asset::proto::SharedProtoDb proto_db,
                            asset::frame::SharedFrameDb frame_db, graphics::font::SharedFonts fonts,
                            SharedMessages misc_msgs, world::Instant now, tessarin::ui::Ui& ui) {
    // The asset reads and the window creation below run in this order, and each read ends the
    // program on failure before the next one starts.
    asset::Messages script_names = read_messages(*fs, language, "game/scrname.msg");
    asset::map::MapDb maps = or_fatal(asset::map::MapDb::read(*fs));
    asset::script::ScriptDb script_db = or_fatal(asset::script::ScriptDb::open(fs, std::string(language)));
    script::Scripts scripts(std::move(script_db), proto_db, vm::Vm());
    // The world is made before the view because the view keeps a reference to it.
    world::SharedWorld world = util::make_shared_cell<world::World>(proto_db, frame_db, std::move(script_names), fonts, now);
    const util::Handle world_view = create_world_view(ui, world);
    const util::Handle message_panel = ui::create_interface_bar(ui, fonts);
    const std::array<util::Handle, 8> edge_scrollers = create_edge_scrollers(ui);
    rpg::Rpg rules = or_fatal(rpg::Rpg::create(*fs, language));
    asset::Messages knackbook_msgs = read_messages(*fs, language, "game/knackbook.msg");
    asset::Messages inventory_msgs = read_messages(*fs, language, "game/inventry.msg");
    // The handles of the windows just made are stored in the state so later frames can find those
    // widgets.
    return GameState(std::move(fs), std::move(proto_db), std::move(frame_db), std::move(maps), std::move(world),
                     std::move(scripts), std::move(misc_msgs), std::move(rules), std::move(knackbook_msgs),
                     std::move(inventory_msgs), now, message_panel, world_view, edge_scrollers);
}

void GameState::new_game() {
    fs::Reader reader = or_fatal(fs->reader("data/tessarin.gam"));
    scripts.set_global_vars(or_fatal(asset::read_gam_vars(reader, "GAME_GLOBAL_VARS:")));

    const asset::proto::SharedProto dude_proto = proto_db->dude();
    {
        auto w = world->borrow_mut();
        // Placed at hex (0, 0) of elevation 0 until a map places it.
        auto dude = w->objects.create(asset::frame::FrameId::try_from(kDudeFid), dude_proto, EPoint{0, {0, 0}}, &rpg);
        auto* critter = dude->sub_as<object::Critter>();
        // The critter part is needed to set the current hit points.
        TASSERT(critter != nullptr);  // the player prototype is a critter
        critter->hit_points = kDudeHitPoints;
    }
    // Changes the shared prototype, so every object made from it sees the new name and stats.
    auto proto = dude_proto->borrow_mut();
    proto->name = "Zelk";
    auto* record = std::get_if<asset::proto::Critter>(&proto->sub);
    if (record == nullptr) util::fatal("the player prototype is no critter");
    // Each listed stat is overwritten; stats absent from the table keep their values.
    for (const auto& [stat, value] : kDudeBaseStats) record->base_stats[stat] = value;
}

void GameState::choose_dialog_option(util::Handle source, std::uint32_t index, tessarin::ui::Ui& ui) {
    // The world stays borrowed until the choice is handled, as script_context requires.
    auto w = world->borrow_mut();
    script::choose_dialog_option(scripts, script_context(ui, *w), source, index);
}

script::GameContext GameState::script_context(tessarin::ui::Ui& ui, world::World& w, std::optional<util::Handle> source,
                                              std::optional<util::Handle> target, std::optional<asset::Skill> skill) {
    return script::GameContext{.ui = ui,
                               .world = w,
                               .sequencer = obj_sequencer,
                               .dialog = dialog,
                               .message_panel = message_panel,
                               .rpg = rpg,
                               .source_obj = source,
                               .target_obj = target,
                               .map_id = map_id.value_or(0),
                               .skill = skill};
}

}  // namespace tessarin::game::state
