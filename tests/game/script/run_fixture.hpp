#pragma once

// A script manager over assembled programs, with everything a run borrows: the rules, the UI and
// a world over the fixture's databases. Programs are listed first (`programs`); the first use of
// `scripts()` opens the manager with the instruction table `table`, which a test may change
// before. `ctx()` lends the parts to one operation.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset/script/db.hpp"
#include "game/rpg/rpg.hpp"
#include "game/script/context.hpp"
#include "game/script/scripts.hpp"
#include "game/ui/dialog/dialog.hpp"
#include "game/world/world.hpp"
#include "support/game_data.hpp"
#include "support/log_capture.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"
#include "support/text_formats.hpp"
#include "ui/ui.hpp"
#include "vm/instruction/table.hpp"

namespace tessarin::game::script {

// Death tests of this program fork a child that stops with the fatal status.
#define EXPECT_FATAL(statement, message) EXPECT_EXIT(statement, testing::ExitedWithCode(101), message)

// A procedure body that logs `text` through DebugMsg and returns.
inline void say(test::ScriptAsm& a, test::Label body, std::string_view text) {
    a.bind(body).push_string(text).op(vm::instruction::Opcode::DebugMsg).op(vm::instruction::Opcode::PopReturn);
}

// A program whose procedures of these names each log "<tag> <name>".
inline std::vector<std::uint8_t> saying(std::string_view tag, std::initializer_list<std::string_view> procs) {
    test::ScriptAsm a;
    for (std::string_view name : procs) {
        const test::Label body = a.label();
        a.proc(name, body);
        say(a, body, fmt::format("{} {}", tag, name));
    }
    return a.build();
}

class ScriptRunTest : public testing::Test {
protected:
    ScriptRunTest() {
        for (std::string_view path : {"game/stat.msg", "game/skill.msg", "game/perk.msg"}) {
            data.dir().data_file(fmt::format("text/english/{}", path), test::MsgWriter().add(100, path).build());
        }
    }

    void programs(const std::vector<test::ScriptFile>& files) { test::write_scripts(data.dir(), files); }

    Scripts& scripts() {
        if (!scripts_) open();
        return *scripts_;
    }
    GameContext ctx() {
        scripts();
        return GameContext{
            .ui = *ui_, .world = *world_, .sequencer = sequencer, .dialog = dialog, .message_panel = {}, .rpg = *rpg_};
    }
    world::World& world() {
        scripts();
        return *world_;
    }
    tessarin::ui::Ui& ui() {
        scripts();
        return *ui_;
    }

    // The DebugMsg lines of the runs since `log` started.
    static std::vector<std::string> said(const test::LogCapture& log) { return log.messages_of("tessarin::vm::debug"); }

    test::GameData data;
    sequence::ObjectSequencer sequencer{world::Instant{}};
    // The game state's dialogue slot.
    std::optional<ui::dialog::Dialog> dialog;
    std::shared_ptr<vm::instruction::InstructionTable> table = std::make_shared<vm::instruction::InstructionTable>();

private:
    void open() {
        auto db = asset::script::ScriptDb::open(data.dir().file_system(), "english");
        auto rules = rpg::Rpg::create(*data.dir().file_system(), "english");
        if (!db || !rules) util::fatal("broken script run fixture");
        scripts_.emplace(std::move(*db), data.proto_db(), vm::Vm(table));
        rpg_.emplace(std::move(*rules));
        ui_.emplace(data.frame_db(), 640, 480);
        world_.emplace(data.proto_db(), data.frame_db(), asset::Messages{}, std::make_shared<graphics::font::Fonts>(),
                       world::Instant{});
    }

    std::optional<Scripts> scripts_;
    std::optional<rpg::Rpg> rpg_;
    std::optional<tessarin::ui::Ui> ui_;
    std::optional<world::World> world_;
};

}  // namespace tessarin::game::script
