#pragma once

// Short names of the script kinds, for the tests' tables of instances.

#include "game/script/sid_allocator.hpp"

namespace tessarin::game::script {

inline constexpr ScriptKind kSystem = ScriptKind::System;
inline constexpr ScriptKind kItem = ScriptKind::Item;
inline constexpr ScriptKind kCritter = ScriptKind::Critter;

}  // namespace tessarin::game::script
