#pragma once

// What the object actions work with, lent by the game state for one operation, and the message
// lines they write.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "asset/enums.hpp"
#include "asset/message.hpp"
#include "game/knackbook/knackbook.hpp"
#include "game/rpg/rpg.hpp"
#include "game/sequence/object_sequencer.hpp"
#include "game/world/world.hpp"
#include "ui/ui.hpp"
#include "util/slot_map.hpp"
#include "vm/program.hpp"
#include "vm/vm.hpp"

namespace tessarin::game::action {

// The actions are the game state's own operations and log under its name.
inline constexpr const char* kLogTarget = "tessarin::game::state";

inline constexpr std::string_view kMiscFile = "game/misc.msg";
inline constexpr std::string_view kProtoFile = "game/proto.msg";
inline constexpr std::string_view kSkillFile = "game/skill.msg";
// The misc message of an object too far away to reach, for every action that walks up to one.
inline constexpr std::int32_t kOutOfReach = 2000;

// One run of a procedure of the target's script.
struct ScriptRun {
    vm::PredefinedProc proc;
    util::Handle source;
    util::Handle target;
    std::optional<asset::Skill> skill{};
};

// Runs the procedure, with the world free to borrow, and gives the run's result; none when the
// target has no script or its program has no such procedure.
using RunScript = std::function<std::optional<vm::InvocationResult>(const ScriptRun&)>;

struct ActionContext {
    tessarin::ui::Ui& ui;
    // Borrowed for one step at a time, never across a script run.
    const world::SharedWorld& world;
    sequence::ObjectSequencer& sequencer;
    util::Handle message_panel;
    const asset::Messages& misc_msgs;  // "game/misc.msg"
    const rpg::Rpg& rpg;
    knackbook::Knackbook& knackbook;
    RunScript run_script;

    // Writes one message line (0x95, then the text) to the message panel.
    void say(std::string_view text) const;
    // Message `id` of a file, filled with `args`, as one message line. A missing message or a
    // format that does not fit the arguments shows nothing, with a warning.
    void say_message(const asset::Messages& msgs, std::string_view file, std::int32_t id,
                     std::span<const std::string> args = {}) const;
    // Runs the procedure and answers whether it overrode the default; false without a script or
    // procedure. These runs cannot wait for the player: a suspended Description or LookAt is
    // fatal ("can't suspend"), any other with "unexpected suspend: " and the suspension.
    bool overridden(const ScriptRun& run) const;
};

// Message `id` filled with `args`; none, with a warning naming the file, when the file has no
// such message or the text does not fit the arguments.
std::optional<std::string> format_message(const asset::Messages& msgs, std::string_view file, std::int32_t id,
                                          std::span<const std::string> args);

}  // namespace tessarin::game::action
