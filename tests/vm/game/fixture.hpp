#pragma once

// A game for the game instructions: a world over the fixture's databases with a player, the
// rules, a UI with a message panel, the run's id allocator, and a machine whose runs reach all
// of it. Prototypes and art are added first; the first use of `game()` opens everything.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "asset/script/db.hpp"
#include "game/rpg/rpg.hpp"
#include "game/script/context.hpp"
#include "game/script/sid_allocator.hpp"
#include "game/sequence/object_sequencer.hpp"
#include "game/ui/dialog/dialog.hpp"
#include "game/world/world.hpp"
#include "support/font_builder.hpp"
#include "support/game_data.hpp"
#include "support/script_files.hpp"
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

class GameTest : public testing::Test {
protected:
    static constexpr std::uint32_t kFloatFonts[] = {1, 3};

    GameTest() {
        for (std::string_view path : {"game/stat.msg", "game/skill.msg", "game/perk.msg"}) {
            data.dir().data_file(fmt::format("text/english/{}", path), test::MsgWriter().add(100, path).build());
        }
        test::write_scripts(data.dir(), {});
    }

    GameExt& game() {
        if (!game_) open();
        return *game_;
    }
    game::world::World& world() { return game().world; }
    game::object::Objects& objects() { return world().objects; }
    game::rpg::Rpg& rpg() { return game().rpg; }
    Handle dude() { return *objects().dude(); }
    tessarin::ui::WidgetMut<tessarin::ui::MessagePanel> panel() {
        game();
        return ui_->widget_mut<tessarin::ui::MessagePanel>(panel_);
    }
    game::sequence::ObjectSequencer& sequencer() {
        game();
        return *sequencer_;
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

    test::GameData data;
    Machine machine;
    std::vector<asset::script::ScriptIId> sids_in_use;
    // The game state's dialogue slot.
    std::optional<game::ui::dialog::Dialog> dialog;

private:
    void open() {
        auto db = asset::script::ScriptDb::open(data.dir().file_system(), "english");
        auto rules = game::rpg::Rpg::create(*data.dir().file_system(), "english");
        if (!db || !rules) util::fatal("broken game fixture");
        script_db_.emplace(std::move(*db));
        rpg_.emplace(std::move(*rules));
        allocator_.emplace(sids_in_use);
        auto fonts = std::make_shared<graphics::font::Fonts>();
        for (const std::uint32_t id : kFloatFonts) {
            fonts->insert({id, graphics::font::FontKind::Aaf},
                          test::FontBuilder(data.textures(), 6, 1, 0).blocks('a', 'z', 4, 6).build());
        }
        fonts_ = fonts;
        ui_.emplace(data.frame_db(), 640, 480);
        const Handle window = ui_->new_window({0, 0, 640, 480}, std::nullopt);
        const Handle panel = ui_->new_widget(
            window, {0, 0, 200, 60}, std::nullopt, std::nullopt,
            std::make_unique<tessarin::ui::MessagePanel>(fonts_, graphics::font::FontKey{1, graphics::font::FontKind::Aaf},
                                                         tessarin::ui::Anchor::Bottom));
        world_.emplace(data.proto_db(), data.frame_db(), asset::Messages{}, fonts_, game::world::Instant{});
        world_->objects.create(std::nullopt, data.proto_db()->dude(), EPoint{0, {100, 100}}, &*rpg_);
        sequencer_.emplace(game::world::Instant{});
        game_.emplace(GameExt{*allocator_, *ui_, *world_, *sequencer_, dialog, panel, *script_db_, data.proto_db(),
                              *rpg_, 5, std::nullopt});
        machine.ext.game = &*game_;
        panel_ = panel;
    }

    std::optional<asset::script::ScriptDb> script_db_;
    std::optional<game::rpg::Rpg> rpg_;
    std::optional<game::script::SidAllocator> allocator_;
    graphics::font::SharedFonts fonts_;
    std::optional<tessarin::ui::Ui> ui_;
    std::optional<game::world::World> world_;
    std::optional<GameExt> game_;
    std::optional<game::sequence::ObjectSequencer> sequencer_;
    Handle panel_;
};

}  // namespace tessarin::vm
