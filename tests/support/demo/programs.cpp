// Script programs: the script list, demo1's map script and the scripts of the villager and the
// house door.

#include <initializer_list>
#include <string_view>
#include <utility>

#include "asset/enums.hpp"
#include "support/demo/content.hpp"
#include "support/demo/ids.hpp"
#include "support/dialog_asm.hpp"
#include "support/script_asm.hpp"
#include "support/script_files.hpp"
#include "support/text_formats.hpp"

namespace tessarin::test::demo {
namespace {

using Opcode = vm::instruction::Opcode;

// map_var[var] += 1
void count(ScriptAsm& a, std::int32_t var) {
    a.push_int(var).push_int(var).op(Opcode::MapVar).push_int(1).op(Opcode::Add).op(Opcode::SetMapVar);
}

// Logs `text` followed by the value of map variable `var`.
void log_with(ScriptAsm& a, std::string_view text, std::int32_t var) {
    a.push_string(text).push_int(var).op(Opcode::MapVar).op(Opcode::Add).op(Opcode::DebugMsg);
}

// Writes a line in the message panel.
void display(ScriptAsm& a, std::string_view text) { a.push_string(text).op(Opcode::DisplayMsg); }

using SkillAnswers = std::initializer_list<std::pair<asset::Skill, std::string_view>>;

// A use_skill_on_p_proc body at `body`: each skill of `answers` gets its line in the message
// panel in place of the engine's default; every other skill keeps the default.
void answer_skills(ScriptAsm& a, Label body, SkillAnswers answers) {
    a.bind(body);
    for (const auto& [skill, text] : answers) {
        const Label other = a.label();
        a.push_address(other).op(Opcode::ActionBeingUsed).push_int(static_cast<std::int32_t>(skill)).op(Opcode::Equal);
        a.op(Opcode::If);
        display(a, text);
        a.op(Opcode::ScriptOverrides).op(Opcode::PopReturn);
        a.bind(other);
    }
    a.op(Opcode::PopReturn);
}

// Creates an item of prototype `pid` under the player and puts `count` of it into the player's
// inventory.
void give(ScriptAsm& a, std::uint32_t pid, std::int32_t count) {
    a.op(Opcode::DudeObj);
    a.push_int(static_cast<std::int32_t>(pid)).op(Opcode::DudeObj).op(Opcode::TileNum).op(Opcode::DudeObj).op(Opcode::Elevation);
    a.push_int(-1).op(Opcode::CreateObjectSid);
    if (count == 1) a.op(Opcode::AddObjToInven);
    else a.push_int(count).op(Opcode::AddMultObjsToInven);
}

// demo1's map script counts the visits and the map updates in its map variables and logs both.
// Entering, it greets the player in the message panel; the first time in a game it also gives
// the player a loaded pistol, two boxes of rounds, a jacket and a flask.
std::vector<std::uint8_t> demo1_program() {
    ScriptAsm a;
    const Label enter = a.label(), update = a.label(), given = a.label();
    a.proc("map_enter_p_proc", enter);
    a.proc("map_update_p_proc", update);
    a.bind(enter);
    count(a, kDemo1Visits);
    log_with(a, kDemo1EnterText, kDemo1Visits);
    display(a, kDemo1WelcomeLine);
    a.push_address(given).push_int(kDemoGifts).op(Opcode::GlobalVar).op(Opcode::Not).op(Opcode::If);
    give(a, pid::kPistol, 1);
    give(a, pid::kAmmo, 2);
    give(a, pid::kArmor, 1);
    give(a, pid::kFlask, 1);
    display(a, kDemo1GiftLine);
    a.push_int(kDemoGifts).push_int(1).op(Opcode::SetGlobalVar);
    a.bind(given).op(Opcode::PopReturn);
    a.bind(update);
    count(a, kDemo1Updates);
    log_with(a, "demo1: map update ", kDemo1Updates);
    a.op(Opcode::PopReturn);
    return a.build();
}

constexpr auto kVillagerList = static_cast<std::int32_t>(program::kVillager);
// FloatMsg's kind for yellow text in the normal font.
constexpr std::int32_t kFloatYellow = 8;

// The villager remarks on the weather over its head whenever the map updates. In a talk it
// greets the player and offers two answers: one leads to a second exchange, the other to a
// farewell with the end option; the talk closes the window once the player is done. It catches
// the player stealing.
std::vector<std::uint8_t> villager_program() {
    ScriptAsm a;
    const Label update = a.label(), talk = a.label(), more = a.label(), bye = a.label(), skill = a.label();
    a.proc("map_update_p_proc", update);
    a.proc("talk_p_proc", talk);
    a.proc("use_skill_on_p_proc", skill);
    const auto more_proc = static_cast<std::int32_t>(a.proc("villager_more", more).index());
    const auto bye_proc = static_cast<std::int32_t>(a.proc("villager_bye", bye).index());
    a.bind(update);
    a.op(Opcode::SelfObj).push_string(kVillagerFloat).push_int(kFloatYellow).op(Opcode::FloatMsg).op(Opcode::PopReturn);
    a.bind(talk);
    start_dialog(a, kVillagerList);
    gsay_reply(a, kVillagerList, 100);
    giq_option(a, kVillagerList, 101, more_proc);
    giq_option(a, kVillagerList, 102, bye_proc);
    a.op(Opcode::GsayEnd).op(Opcode::EndDialogue);
    a.push_string("villager: the talk is over").op(Opcode::DebugMsg).op(Opcode::PopReturn);
    a.bind(more);
    gsay_reply(a, kVillagerList, 103);
    giq_option(a, kVillagerList, 104, bye_proc);
    a.op(Opcode::PopReturn);
    a.bind(bye);
    gsay_message(a, kVillagerList, 105);
    a.op(Opcode::PopReturn);
    answer_skills(a, skill, {{asset::Skill::Steal, kVillagerStealLine}});
    return a.build();
}

// The house door answers a lock pick and a thief; it opens and closes as every door does.
std::vector<std::uint8_t> door_program() {
    ScriptAsm a;
    const Label skill = a.label();
    a.proc("use_skill_on_p_proc", skill);
    answer_skills(a, skill, {{asset::Skill::Lockpick, kDoorLockpickLine}, {asset::Skill::Steal, kDoorStealLine}});
    return a.build();
}

}  // namespace

void write_programs(DataSink& out) {
    // In ProgramId order.
    write_scripts(out, {{"demo1", 0, demo1_program()}, {"villager", 0, villager_program()}, {"door", 0, door_program()}});
    out.data_file("text/english/dialog/villager.msg",
                  MsgWriter()
                      // Wrapped over two lines inside its braces, as long texts of the game's files are.
                      .add(100, "Morning, traveller. Not many come up \r\nthe path these days.")
                      .add(101, "What is this place?")
                      .add(102, "Good day to you.")
                      .add(103, "Just the village: the house, the lamp, two trees and me.")
                      .add(104, "I will be going, then.")
                      .add(105, "Mind the roots on your way down.")
                      .build());
}

}  // namespace tessarin::test::demo
