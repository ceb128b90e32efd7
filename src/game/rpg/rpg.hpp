#pragma once

// The character rules: a critter's stats and skills, the stat and skill checks, armour changes,
// and the player's traits, skill flags and perk ranks.
//
// The rules keep no numbers of individual critters. Base stats, bonus stats and skill points live
// in the critter's prototype, shared by every object made from it, so a write through one critter
// shows on all of them; current hit points, poison and radiation live in the object's `Critter`
// record. Every operation needs an object with a critter prototype (fatal otherwise) and borrows
// that prototype only for the length of one read or write, so the caller must hold no borrow of
// it. The object itself is read only through the reference handed in, never looked up again, so
// a caller may pass an object it holds borrowed for change; its inventory items are looked up in
// the table.
//
// Sums are taken in 64 bits: stats come from files and modifiers from scripts, so no formula
// overflows; each result is clamped as its formula says and saturated to 32 bits.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "asset/enums.hpp"
#include "asset/message.hpp"
#include "asset/proto/id.hpp"
#include "asset/proto/proto.hpp"
#include "fs/file_system.hpp"
#include "game/object/rules.hpp"
#include "io/error.hpp"
#include "util/enum_table.hpp"
#include "util/random.hpp"

namespace tessarin::game::rpg {

// A uniform integer in lo..=hi (lo <= hi); every check draws through one.
using Draw = std::function<std::int32_t(std::int32_t lo, std::int32_t hi)>;

// The player's flags of one skill: a tagged skill counts its points twice, a bonus one adds 20.
struct SkillTag {
    bool tagged = false;
    bool bonus = true;

    constexpr bool operator==(const SkillTag&) const = default;
};

// A counter of the player's with its range.
struct PlayerCounter {
    std::int32_t min;
    std::int32_t max;
    std::int32_t value;
};

using PerkRanks = util::EnumMap<asset::Perk, std::int32_t>;

class Rpg final : public object::Rules {
public:
    // Reads "game/stat.msg", "game/skill.msg" and "game/perk.msg" of the language, in that order;
    // the first read that fails is the error.
    static io::Result<Rpg> create(const fs::FileSystem& fs, std::string_view language);

    // ---- The player's state ----
    // Nothing in the engine changes it after construction: every trait is off, every skill has
    // the bonus and none is tagged, and the only ranks kept are the player's, all 0 (any other
    // prototype counts 0 for every perk).

    util::EnumMap<asset::Trait, bool> traits{false};
    util::EnumMap<asset::Skill, SkillTag> skill_tags{};
    std::unordered_map<asset::proto::ProtoId, PerkRanks> perks;
    static constexpr std::array<PlayerCounter, 5> kPlayerCounters = {{
        {0, INT32_MAX, 0}, {1, 99, 1}, {0, INT32_MAX, 0}, {-20, 20, 0}, {0, INT32_MAX, 0},
    }};

    asset::Messages stat_msgs;
    asset::Messages skill_msgs;  // the texts shown when the player uses a skill
    asset::Messages perk_msgs;

    // ---- Perks ----

    std::int32_t perk_level(asset::Perk perk, asset::proto::ProtoId id) const override;
    bool has_perk(asset::Perk perk, asset::proto::ProtoId id) const { return perk_level(perk, id) != 0; }

    // ---- Stats ----

    // The stored value with the player's trait terms: the prototype's base stat, or for the three
    // current stats the object's own value.
    std::int32_t base_stat(asset::Stat stat, const object::Object& critter) const;
    // The full value: base plus bonus, blindness, the weight carried beyond the carry weight, the
    // player's perk and item terms, clamped to the stat's range. Age is always 35.
    std::int32_t stat(asset::Stat stat, const object::Object& critter, const object::Objects& objects) const override;
    // Writes the derived base stats (action points, armour class, carry weight, melee damage, heal
    // rate, critical chance, sequence, hit points, radiation and poison resistance) from the
    // primary ones into the prototype.
    void recalc_derived(const object::Object& critter, const object::Objects& objects) const override;
    // Writes a bonus stat into the prototype, and after a primary stat the derived ones. The
    // current stats have no bonus: fatal.
    void set_bonus_stat(asset::Stat stat, const object::Object& critter, std::int32_t value,
                        const object::Objects& objects) const;
    // Moves the armour class, damage resistances and thresholds of the old armour out of the
    // critter's bonus stats and those of the new one in; for the player also the stat changes of
    // the perk each armour names. A null armour counts 0; an armour object must be an armour item.
    void apply_armor(const object::Object& critter, const object::Object* new_armor,
                     const object::Object* old_armor, const object::Objects& objects) const;

    // ---- Skills and checks ----

    // The skill's value: points plus the formula of its governing stats and, for the player, the
    // skill flags, trait and perk terms; at most 300, no lower bound.
    std::int32_t skill(asset::Skill skill, const object::Object& critter, const object::Objects& objects) const;
    // A ten-sided roll against stat + modifier: Success when the value reaches the roll; never a
    // critical result. The margin is value - roll.
    util::Roll roll_stat(asset::Stat stat, std::int32_t modifier, const object::Object& critter,
                         const object::Objects& objects) const;
    // The percentile roll against skill + modifier with the critter's CritChance; `no_crit` skips
    // the second draw and every critical result.
    util::Roll roll_skill(asset::Skill skill, std::int32_t modifier, bool no_crit, const object::Object& critter,
                          const object::Objects& objects) const;

    // Replaces the source of the checks' draws (the thread's generator by default).
    void set_draw(Draw draw) { draw_ = std::move(draw); }

private:
    Rpg(asset::Messages stat_msgs, asset::Messages skill_msgs, asset::Messages perk_msgs);

    std::int64_t rank(asset::Perk perk) const { return perk_level(perk, asset::proto::ProtoId::player()); }
    std::int64_t base_value(asset::Stat stat, const object::Object& critter, const asset::proto::Proto& proto) const;
    std::int64_t trait_term(asset::Stat stat, const asset::proto::Critter& record) const;
    std::int64_t player_stat_term(asset::Stat stat, const object::Object& critter,
                                  const object::Objects& objects) const;
    std::int64_t player_skill_term(asset::Skill skill, std::int64_t points) const;
    std::int64_t perk_skill_term(asset::Skill skill) const;

    Draw draw_ = util::random_range;
};

}  // namespace tessarin::game::rpg
