#pragma once

// A game for the game instructions: the fixture kit's script game (a world over the fixture's
// databases with a player, the rules, a UI with a message panel, the run's id allocator) and a
// machine whose runs reach all of it. Prototypes and art are added first; the first use of
// `game()` opens everything.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "support/game_data.hpp"
#include "support/script_files.hpp"
#include "support/script_game.hpp"
#include "support/text_formats.hpp"
#include "ui/message_panel.hpp"
#include "ui/ui.hpp"
#include "run.hpp"

namespace tessarin::vm {

using asset::EntityKind;
using asset::frame::FrameId;
using asset::proto::ProtoId;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;
using graphics::geometry::Point;
using util::Handle;

// Death tests of this program fork a child that stops with the fatal status.
#define EXPECT_FATAL(statement, message) EXPECT_EXIT(statement, testing::ExitedWithCode(101), message)

inline FrameId frame_id(EntityKind kind, std::uint32_t idx = 0) {
    return *FrameId::try_from(static_cast<std::uint32_t>(kind) << 24 | idx);
}

class GameTest : public testing::Test, protected test::ScriptGame {
protected:
    GameExt& game() {
        GameExt& g = ScriptGame::game();
        machine.ext.game = &g;
        return g;
    }
    game::world::World& world() { return game().world; }
    game::object::Objects& objects() { return world().objects; }
    game::rpg::Rpg& rpg() { return game().rpg; }
    Handle dude() { return *objects().dude(); }
    tessarin::ui::WidgetMut<tessarin::ui::MessagePanel> panel() {
        game();
        return ui().widget_mut<tessarin::ui::MessagePanel>(message_panel());
    }
    game::sequence::ObjectSequencer& sequencer() {
        game();
        return ScriptGame::sequencer();
    }

    // `op` with these values pushed, in a run that reaches the game.
    Ran run(Opcode op, const std::vector<Value>& pushed,
            std::string_view filter = "tessarin::vm::instruction::impls::game=debug") {
        game();
        return run_op(machine, op, pushed, filter);
    }

    Handle put(FrameId fid, EPoint at, asset::proto::SharedProto proto = {}) {
        return objects().insert(game::object::Object{.pos = at, .fid = fid, .proto = std::move(proto)});
    }
    // The handle of an object that has left the table again, as one stacked onto another does.
    Handle removed() {
        const Handle h = objects().insert(game::object::Object{.fid = frame_id(EntityKind::Item)});
        objects().remove(h);
        return h;
    }

    Machine machine;
};

}  // namespace tessarin::vm
