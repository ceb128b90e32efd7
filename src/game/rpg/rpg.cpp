/*
 * Reads the stat, skill and perk message files for one language and builds the rules state from
 * them; create returns the error of the first read that fails. The perk ranks start with a single
 * entry, the player's prototype at PerkRanks(0).
 */
#include "game/rpg/rpg.hpp"

#include <utility>

namespace tessarin::game::rpg {

io::Result<Rpg> Rpg::create(const fs::FileSystem& fs, std::string_view language) {
    auto stat_msgs = TRY(asset::Messages::read_file(fs, language, "game/stat.msg"));
    auto skill_msgs = TRY(asset::Messages::read_file(fs, language, "game/skill.msg"));
    auto perk_msgs = TRY(asset::Messages::read_file(fs, language, "game/perk.msg"));
    return Rpg(std::move(stat_msgs), std::move(skill_msgs), std::move(perk_msgs));
}

Rpg::Rpg(asset::Messages stat_msgs, asset::Messages skill_msgs, asset::Messages perk_msgs)
    : perks{{asset::proto::ProtoId::player(), PerkRanks(0)}},
      stat_msgs(std::move(stat_msgs)),
      skill_msgs(std::move(skill_msgs)),
      perk_msgs(std::move(perk_msgs)) {}

// A prototype id absent from the map has no ranks, so every perk reads 0 for it.
std::int32_t Rpg::perk_level(asset::Perk perk, asset::proto::ProtoId id) const {
    const auto it = perks.find(id);
    return it == perks.end() ? 0 : it->second[perk];
}

}  // namespace tessarin::game::rpg
