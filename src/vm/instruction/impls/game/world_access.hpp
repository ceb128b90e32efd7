#pragma once

// The game side of a run as the game instructions reach it.

#include "game/script/context.hpp"
#include "util/fatal.hpp"
#include "vm/context.hpp"

namespace tessarin::vm::instruction::impls::game {

inline GameExt& game_of(const Context& ctx) { return *ctx.ext.game; }
inline tessarin::game::world::World& world_of(const Context& ctx) { return ctx.ext.game->world; }
inline tessarin::game::object::Objects& objects_of(const Context& ctx) { return ctx.ext.game->world.objects; }

// The player object, which the world holds whenever scripts run.
inline util::Handle dude_of(const Context& ctx) {
    const auto dude = objects_of(ctx).dude();
    if (!dude) util::fatal("assertion failed: the world has a player object");
    return *dude;
}

}  // namespace tessarin::vm::instruction::impls::game
