#pragma once

// What sequence tests lend their sequences: a world over the art and prototypes a test adds
// first, a headless UI and the frame's event list; and sequences that answer from a script.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/world/world.hpp"
#include "graphics/font/font.hpp"
#include "sequence/sequence.hpp"
#include "support/game_data.hpp"
#include "support/scripted.hpp"
#include "ui/ui.hpp"

namespace tessarin::sequence {

class SequenceTest : public testing::Test {
protected:
    static constexpr Instant kStart = Instant{} + std::chrono::seconds(10);

    // Built at the first use; art and prototypes must be added before.
    game::world::World& world() {
        if (!world_) {
            world_.emplace(data.proto_db(), data.frame_db(), asset::Messages{},
                           std::make_shared<const graphics::font::Fonts>(), kStart);
        }
        return *world_;
    }
    ui::Ui& ui() {
        if (!ui_) ui_.emplace(data.frame_db(), 640, 480);
        return *ui_;
    }
    SequenceContext context(Instant time) { return {world(), ui(), events, time}; }

    std::unique_ptr<Sequence> scripted(std::string name, std::vector<SequenceResult> answers,
                                       test::Scripted::Act act = {}) {
        return std::make_unique<test::Scripted>(std::move(name), std::move(answers), log, std::move(act));
    }

    test::GameData data;
    std::vector<SeqEvent> events;
    std::vector<std::string> log;  // the names of the scripted sequences, one per update

private:
    std::optional<game::world::World> world_;
    std::optional<ui::Ui> ui_;
};

// Death tests fork a child that stops with the fatal status.
#define EXPECT_FATAL(statement, message) EXPECT_EXIT(statement, testing::ExitedWithCode(101), message)

}  // namespace tessarin::sequence
