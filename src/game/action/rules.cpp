/*
 * Answers questions about critters that several actions share: whether one is dead, whether it
 * lies on the ground, and which object is the player.
 */
#include "game/action/rules.hpp"

#include <cstdint>

#include "asset/enums.hpp"
#include "util/fatal.hpp"

namespace tessarin::game::action {

namespace {

using asset::CritterAnim;
using object::DamageFlag;

// Both bounds are inclusive and are compared as animation codes, so a range covers every animation
// whose code lies between the two named ones.
bool in_range(std::uint8_t code, CritterAnim first, CritterAnim last) {
    return code >= static_cast<std::uint8_t>(first) && code <= static_cast<std::uint8_t>(last);
}

}  // namespace

bool is_dead(const object::Object& obj) {
    const auto* critter = obj.sub_as<object::Critter>();
    return critter && critter->combat.damage_flags.contains(DamageFlag::Dead);
}

bool is_lying(const object::Object& obj) {
    if (obj.fid.kind() != asset::EntityKind::Critter) return false;
    const auto* critter = obj.sub_as<object::Critter>();
    if (critter && critter->combat.damage_flags.contains(DamageFlag::KnockedOut) &&
        critter->combat.damage_flags.contains(DamageFlag::KnockedDown)) {
        return true;
    }
    // Even without both knock flags, a critter counts as lying while its current animation falls
    // in either block of falling animations.
    const std::uint8_t anim = obj.fid.anim();
    return in_range(anim, CritterAnim::FallBack, CritterAnim::FallFrontBlood) ||
           in_range(anim, CritterAnim::FallBackSf, CritterAnim::FallFrontBloodSf);
}

util::Handle player_of(const object::Objects& objects) {
    const auto dude = objects.dude();
    // A missing player stops the program instead of returning an empty handle.
    if (!dude) util::fatal("no player object");
    return *dude;
}

}  // namespace tessarin::game::action
