#pragma once

// A game for script runs, free of GoogleTest: over the prototypes and art of `data`, the rules,
// the script list and two float-text fonts (built once, when the game opens), a UI with a window
// and a message panel, a world holding the player at hex (100, 100) of elevation 0, the object
// sequencer and the game state's dialogue slot (set back to their start by `restart`). `game()`
// lends all of it, with an id allocator over `sids_in_use`, as the game side of a run's context.
//
// Prototypes, art, the script list and message files go into `data` first; the first use of
// `game()` (or `restart`) opens everything. A broken set-up throws.

#include <cstdint>
#include <optional>
#include <vector>

#include "asset/script/db.hpp"
#include "asset/script/id.hpp"
#include "game/rpg/rpg.hpp"
#include "game/script/context.hpp"
#include "game/script/sid_allocator.hpp"
#include "game/sequence/object_sequencer.hpp"
#include "game/ui/dialog/dialog.hpp"
#include "game/world/world.hpp"
#include "graphics/font/font.hpp"
#include "support/game_data.hpp"
#include "ui/ui.hpp"
#include "util/slot_map.hpp"

namespace tessarin::test {

class ScriptGame {
public:
    // The float-text fonts: ids 1 and 3, of kind Aaf.
    static constexpr std::uint32_t kFloatFonts[] = {1, 3};
    static constexpr std::uint32_t kMapId = 5;

    // Writes the rules' message files and an empty script list into `data`.
    ScriptGame();
    ScriptGame(const ScriptGame&) = delete;
    ScriptGame& operator=(const ScriptGame&) = delete;

    // Opens the game on first use. The allocator is made then, over the ids in `sids_in_use`.
    vm::GameExt& game();
    // A new UI and sequencer, the world emptied and set back to its start (the player alone in
    // it), an empty dialogue slot and a new allocator; the databases, rules and fonts stay. Opens
    // the game first when it is not open.
    void restart();

    tessarin::ui::Ui& ui() { return *ui_; }
    game::world::World& world() { return *world_; }
    game::sequence::ObjectSequencer& sequencer() { return *sequencer_; }
    game::rpg::Rpg& rpg() { return *rpg_; }
    asset::script::ScriptDb& script_db() { return *script_db_; }
    util::Handle message_panel() const { return panel_; }

    GameData data;
    std::vector<asset::script::ScriptIId> sids_in_use;
    // The game state's dialogue slot.
    std::optional<game::ui::dialog::Dialog> dialog;

private:
    void open();

    std::optional<asset::script::ScriptDb> script_db_;
    std::optional<game::rpg::Rpg> rpg_;
    graphics::font::SharedFonts fonts_;
    std::optional<game::script::SidAllocator> allocator_;
    std::optional<tessarin::ui::Ui> ui_;
    std::optional<game::world::World> world_;
    std::optional<game::sequence::ObjectSequencer> sequencer_;
    std::optional<vm::GameExt> game_;
    util::Handle panel_;
};

}  // namespace tessarin::test
