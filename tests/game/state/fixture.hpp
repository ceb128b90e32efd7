#pragma once

// A game state over the demo world, written to a temporary directory on the first use of
// `state()`; a test may change or add files in `tree` before. The state has had its new game.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "asset/font/font.hpp"
#include "fs/discovery.hpp"
#include "game/state/game_state.hpp"
#include "support/demo/ids.hpp"
#include "support/demo_world.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::state {

#define EXPECT_FATAL(statement, message) EXPECT_EXIT(statement, testing::ExitedWithCode(101), message)

namespace demo = test::demo;
using graphics::geometry::Direction;
using graphics::geometry::EPoint;

class GameStateTest : public testing::Test {
protected:
    GameState& state() {
        if (!state_) open();
        return *state_;
    }
    tessarin::ui::Ui& ui() {
        state();
        return *ui_;
    }
    // The player's position.
    EPoint dude_pos() {
        auto w = state().world->borrow();
        return w->objects.get(*w->objects.dude())->pos.value();
    }

    // The DebugMsg lines of the scripts since `log` started.
    static std::vector<std::string> said(const test::LogCapture& log) { return log.messages_of("tessarin::vm::debug"); }
    static std::vector<std::string> warnings(const test::LogCapture& log) {
        std::vector<std::string> out;
        for (const test::LogLine& l : log.lines()) {
            if (l.level == log::Level::Warn) out.push_back(l.message);
        }
        return out;
    }

    test::FileTree tree = test::demo_world();

private:
    void open() {
        tree.write_to(dir_.path());
        auto fs = fs::build_file_system(dir_.path());
        if (!fs) util::fatal(fs.error().message);
        auto textures = util::make_shared_cell<graphics::render::TextureRegistry>();
        auto frames = asset::frame::FrameDb::create(*fs, "english", textures);
        auto protos = asset::proto::ProtoDb::open(*fs, "english");
        auto misc = asset::Messages::read_file(**fs, "english", "game/misc.msg");
        if (!frames || !protos || !misc) util::fatal("broken demo world");
        auto fonts = std::make_shared<graphics::font::Fonts>(asset::font::load_fonts(**fs, textures));
        ui_.emplace(*frames, 640, 480);
        state_.emplace(GameState::create(*fs, "english", *protos, *frames, fonts,
                                         std::make_shared<asset::Messages>(*std::move(misc)), world::Instant{}, *ui_));
        state_->new_game();
    }

    test::TempDir dir_;
    std::optional<tessarin::ui::Ui> ui_;
    std::optional<GameState> state_;
};

}  // namespace tessarin::game::state
