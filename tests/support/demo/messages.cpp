// The message files of the game and its screens (the prototype ones are with the prototypes).

#include <cctype>
#include <fmt/format.h>
#include <initializer_list>
#include <string>
#include <utility>

#include "asset/enums.hpp"
#include "support/demo/content.hpp"
#include "support/text_formats.hpp"
#include "util/enum_table.hpp"

namespace tessarin::test::demo {
namespace {

using Entries = std::initializer_list<std::pair<std::int32_t, std::string_view>>;

// Every message file sits under text/english/, so "game/misc.msg" is written as
// "text/english/game/misc.msg".
void write_msg(DataSink& out, std::string_view path, const MsgWriter& msg) {
    out.data_file(fmt::format("text/english/{}", path), msg.build());
}

// Entries are added in the order they are listed. Any repeated id is passed to MsgWriter.add as it
// is.
MsgWriter messages(Entries entries) {
    MsgWriter msg;
    for (const auto& [id, text] : entries) msg.add(id, text);
    return msg;
}

// "FirstAid" becomes "First Aid": the debug names of the rules' enumerations, spaced out.
std::string spaced(std::string_view name) {
    std::string out;
    // A space goes before an upper-case letter only when the letter before it is not upper case.
    // Runs of capitals therefore stay together: "ABCd" is unchanged, while "Skill2Name" becomes
    // "Skill2 Name".
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool boundary = i > 0 && std::isupper(static_cast<unsigned char>(name[i])) &&
                              !std::isupper(static_cast<unsigned char>(name[i - 1]));
        if (boundary) out += ' ';
        out += name[i];
    }
    return out;
}

// Names at 100 + code, as the rules' message files hold them.
template <typename E>
MsgWriter names() {
    MsgWriter msg;
    // Ids follow the enumeration's order from enum_at, so the third enumerator lands at 102.
    for (std::size_t i = 0; i < util::enum_count<E>; ++i) {
        msg.add(static_cast<std::int32_t>(100 + i), spaced(util::enum_name(util::enum_at<E>(i))));
    }
    return msg;
}

}  // namespace

void write_messages(DataSink& out) {
    write_msg(out, "game/misc.msg",
              messages({{2000, "You cannot get there."}, {2001, "It is jammed."}}));
    // Display names of scripted critters, at program id + 100; the villager keeps its prototype's.
    write_msg(out, "game/scrname.msg", MsgWriter());
    write_msg(out, "game/stat.msg", names<asset::Stat>());
    write_msg(out, "game/perk.msg", names<asset::Perk>());
    // The names take ids from 100 upward. The lines at 551.. and 590.. stay clear of them only
    // while Skill has fewer than 451 enumerators.
    MsgWriter skills = names<asset::Skill>();
    skills.add(551, "You find no traps.")
        .add(552, "You learn nothing new.")
        .add(553, "There is nothing to repair.")
        .add(590, "You tend to the wounds.")
        .add(591, "You do what you can.")
        .add(592, "That is the best you can do.");
    write_msg(out, "game/skill.msg", skills);
    // These skill names are written out by hand rather than taken from names<Skill>(), so they do
    // not follow changes to the enumeration.
    write_msg(out, "game/knackbook.msg",
              messages({{100, "Knackbook"},
                        {101, "Cancel"},
                        {102, "Sneak"},
                        {103, "Lockpick"},
                        {104, "Steal"},
                        {105, "Traps"},
                        {106, "First Aid"},
                        {107, "Doctor"},
                        {108, "Science"},
                        {109, "Repair"}}));
    write_msg(out, "game/inventry.msg",
              messages({{0, "ST"},          {1, "PE"},         {2, "EN"},        {3, "CH"},
                        {4, "IN"},          {5, "AG"},         {6, "LK"},        {7, "Hit Points"},
                        {8, "Armor Class"}, {9, "Normal"},     {10, "Laser"},    {11, "Fire"},
                        {12, "Plasma"},     {13, "Explode"},   {14, "No item"},  {15, "Dmg:"},
                        {16, "Rng:"},       {17, "Ammo:"},     {18, "Not worn"},
                        {20, "Total Wt:"},  {21, "Move Items"}, {22, "All"},
                        {24, "Unarmed Dmg:"}}));
}

}  // namespace tessarin::test::demo
