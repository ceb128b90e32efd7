#pragma once

// The hub of a running game: the map list, the shared world, the script manager, the rules and
// the game's screens. It loads maps, moves the player through map exits and hands every script
// run the parts it borrows.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset/frame/db.hpp"
#include "asset/map/db.hpp"
#include "asset/map/exit.hpp"
#include "asset/message.hpp"
#include "asset/proto/db.hpp"
#include "fs/file_system.hpp"
#include "game/action/context.hpp"
#include "game/action/dispatch.hpp"
#include "game/fidget/fidget.hpp"
#include "game/inventory/screen.hpp"
#include "game/knackbook/knackbook.hpp"
#include "game/rpg/rpg.hpp"
#include "game/script/context.hpp"
#include "game/script/scripts.hpp"
#include "game/sequence/object_sequencer.hpp"
#include "game/ui/dialog/dialog.hpp"
#include "game/world/world.hpp"
#include "graphics/font/font.hpp"
#include "graphics/geometry/direction.hpp"
#include "graphics/geometry/point.hpp"
#include "sequence/sequence.hpp"
#include "sequence/sequencer.hpp"
#include "ui/ui.hpp"
#include "util/slot_map.hpp"

union SDL_Event;

namespace tessarin::game::state {

inline constexpr const char* kLogTarget = "tessarin::game::state";

using SharedMessages = std::shared_ptr<const asset::Messages>;

class GameState {
public:
    // Reads the script names, the map list, the script list, the rules' messages and the texts of
    // the knackbook and inventory screens, and builds the world, its view, the interface bar and
    // the screen-edge strips in `ui`, stacked in that order.
    // Any failure is fatal. `now` starts the game clock.
    static GameState create(fs::SharedFileSystem fs, std::string_view language, asset::proto::SharedProtoDb proto_db,
                            asset::frame::SharedFrameDb frame_db, graphics::font::SharedFonts fonts,
                            SharedMessages misc_msgs, world::Instant now, tessarin::ui::Ui& ui);

    // The global script variables of "data/tessarin.gam" and the player, at hex (0, 0) of
    // elevation 0 until the first map places it. Fatal on failure.
    void new_game();

    // The game's keys: "[" and "]" dim and brighten the ambient light, "a" and "z" take the player
    // to the next elevation up or down that has tiles, "p" pauses, "r" shows or hides the roofs,
    // the arrows scroll, Shift is held. Answers whether the event was one of them (a Shift key-up
    // is).
    bool handle_input(const SDL_Event& event, tessarin::ui::Ui& ui);

    // Replaces the loaded map with "maps/" + name + ".map" and runs the new map's start and
    // enter procedures; the player keeps its inventory. Any failure is fatal.
    void switch_map(std::string_view name, tessarin::ui::Ui& ui);
    // Applies an exit the player stepped on. An exit that cannot be taken (a map id past the list,
    // a destination off the grid, a target map whose file or header is refused, the world map)
    // is ignored with a warning before anything of the current map is lost.
    void handle_map_exit(const asset::map::MapExit& exit, tessarin::ui::Ui& ui);
    // Puts the player on `pos` facing `direction` (which must be on the grid), runs the map-update
    // procedures when the elevation changed and centres the camera on the player.
    void place_dude(graphics::geometry::EPoint pos, graphics::geometry::Direction direction, tessarin::ui::Ui& ui);

    // A command of the game's widgets; the inventory screen sees each one first. A hex pick walks
    // the player there (running unless Shift is held) or, as a preview, marks the hex when no path
    // leads there; an edge strip scrolls the camera its way and shows whether it could. An edge
    // scroll from another widget is fatal. Opening the inventory stops what the player was doing;
    // in the open inventory, pointing at an item writes its look text and looking at one (or a
    // plain click in action mode) describes it in the screen. A dialogue option goes to
    // `choose_dialog_option`.
    void handle_ui_command(const tessarin::ui::UiCommand& command, tessarin::ui::Ui& ui);

    // One frame of game logic. Unless the game is frozen (paused, a script waiting, the knackbook
    // or the inventory open) the game clock advances by `delta`, the object sequencer runs and the
    // exits the player steps on are appended to `map_exits`, and idle animations start; the UI's
    // sequences run on `now` in every frame. What the object sequencer emits while the game is
    // frozen is handled in the next running frame. More than 998 passes of emitted events in one
    // frame are fatal.
    void update(tessarin::ui::Ui& ui, std::vector<asset::map::MapExit>& map_exits, world::Instant now,
                std::chrono::steady_clock::duration delta);

    // The object actions' parts; a script run builds its context from the target's script.
    action::ActionContext action_context(tessarin::ui::Ui& ui);
    // An object pick, action-menu row or skill-use screen command, answered with the world view
    // `world_view`; false for other commands.
    bool handle_action_command(const tessarin::ui::UiCommand& command, tessarin::ui::Ui& ui, util::Handle world_view);
    // The player picked line `index` of the dialogue's options panel `source`: the option's
    // procedure runs, or the waiting script resumes (`script::choose_dialog_option`).
    void choose_dialog_option(util::Handle source, std::uint32_t index, tessarin::ui::Ui& ui);

    // The context of one script operation; the world must be borrowed by the caller for as long.
    script::GameContext script_context(tessarin::ui::Ui& ui, world::World& world,
                                       std::optional<util::Handle> source = std::nullopt,
                                       std::optional<util::Handle> target = std::nullopt,
                                       std::optional<asset::Skill> skill = std::nullopt);

    fs::SharedFileSystem fs;
    asset::proto::SharedProtoDb proto_db;
    asset::frame::SharedFrameDb frame_db;
    asset::map::MapDb maps;
    world::SharedWorld world;
    script::Scripts scripts;
    sequence::ObjectSequencer obj_sequencer;
    // Sequences of the screens, run on wall-clock time.
    tessarin::sequence::Sequencer ui_sequencer;
    SharedMessages misc_msgs;
    rpg::Rpg rpg;
    knackbook::Knackbook knackbook;
    inventory::InventoryScreen inventory;
    std::optional<std::uint32_t> map_id;
    // The game clock: stands still while the game is frozen.
    world::Instant time;
    bool frozen = false;
    fidget::Fidget fidget;
    util::Handle message_panel;
    util::Handle world_view;
    // Indexed by the direction they scroll.
    std::array<util::Handle, 8> edge_scrollers;
    // The open conversation, lent to every script run.
    std::optional<ui::dialog::Dialog> dialog;
    bool shift = false;
    bool paused = false;
    action::PickState picks;

private:
    GameState(fs::SharedFileSystem fs, asset::proto::SharedProtoDb proto_db, asset::frame::SharedFrameDb frame_db,
              asset::map::MapDb maps, world::SharedWorld world, script::Scripts scripts, SharedMessages misc_msgs,
              rpg::Rpg rpg, asset::Messages knackbook_msgs, asset::Messages inventory_msgs, world::Instant now,
              util::Handle message_panel, util::Handle world_view, std::array<util::Handle, 8> edge_scrollers);

    // Why the map cannot be switched to; none when its list entry, file and header are sound.
    std::optional<std::string> refuse_target(std::uint32_t target_map_id) const;
    void run_enter_procs(tessarin::ui::Ui& ui, world::World& world);
    void centre_on_dude(world::World& world) const;
    void handle_hex_pick(const tessarin::ui::UiCommandData::HexPick& pick, tessarin::ui::Ui& ui);
    void handle_edge_scroll(util::Handle strip, tessarin::ui::Ui& ui);
    void handle_inventory_command(const inventory::InventoryCommand& command, tessarin::ui::Ui& ui);
    // The event loop of a running frame.
    void run_sequencer(tessarin::ui::Ui& ui, std::vector<asset::map::MapExit>& map_exits);
    // Puts the events kept from frozen frames ahead of those of the first pass.
    void take_frozen_events();
    // Door changes, uses, skill uses and talks that end the player's action chains.
    void handle_action_event(const tessarin::sequence::SeqEvent& event, tessarin::ui::Ui& ui);
    void queue_exits(const tessarin::sequence::event::ObjectMoved& moved,
                     std::vector<asset::map::MapExit>& map_exits) const;

    // Empty outside `update`.
    std::vector<tessarin::sequence::SeqEvent> seq_events_;
    // What chains that ended while the game was frozen emitted, in order, for the next running
    // frame: a run cut short during a pause still ends in its talk, and an animation that ended
    // just before it in its use, when the game goes on.
    std::vector<tessarin::sequence::SeqEvent> frozen_events_;
    std::vector<tessarin::sequence::SeqEvent> handled_events_;
};


}  // namespace tessarin::game::state
