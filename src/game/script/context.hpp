#pragma once

// What the game state lends the script manager for one run of a script, and the game side of
// the instruction context that the manager builds from it for each run.

#include <cstdint>
#include <optional>

#include "asset/enums.hpp"
#include "asset/proto/db.hpp"
#include "asset/script/db.hpp"
#include "game/rpg/rpg.hpp"
#include "game/script/sid_allocator.hpp"
#include "game/sequence/object_sequencer.hpp"
#include "game/ui/dialog/dialog.hpp"
#include "game/world/world.hpp"
#include "ui/ui.hpp"
#include "util/slot_map.hpp"
#include "vm/context.hpp"

namespace tessarin::game::script {

// Built on the spot by the game state for every operation that runs scripts; everything in it
// is lent for the length of that operation.
struct GameContext {
    tessarin::ui::Ui& ui;
    world::World& world;  // borrowed for change by the game state
    sequence::ObjectSequencer& sequencer;
    std::optional<ui::dialog::Dialog>& dialog;  // the open dialogue, if any
    util::Handle message_panel;
    rpg::Rpg& rpg;
    std::optional<util::Handle> source_obj{};  // the acting object of the event
    std::optional<util::Handle> target_obj{};  // the object acted on
    std::uint32_t map_id = 0;                  // of the current map
    std::optional<asset::Skill> skill{};       // the skill in use
};

}  // namespace tessarin::game::script

namespace tessarin::vm {

// The game side of one run: what the game instructions reach through `ContextExt::game`. The
// script variables and the objects of the run stand in `ContextExt` itself.
struct GameExt {
    game::script::SidAllocator& sid_allocator;  // ids for the instances the run creates
    tessarin::ui::Ui& ui;
    game::world::World& world;
    game::sequence::ObjectSequencer& sequencer;
    std::optional<game::ui::dialog::Dialog>& dialog;  // the game state's dialogue slot
    util::Handle message_panel;
    asset::script::ScriptDb& script_db;  // for the dialogue message files
    const asset::proto::SharedProtoDb& proto_db;
    game::rpg::Rpg& rpg;
    std::uint32_t map_id;
    std::optional<asset::Skill> skill;
};

}  // namespace tessarin::vm
