#pragma once

// Variable files (GAM): the initial values of the global script variables and of a map's
// variables, one "NAME := value;" line each after a section header.

#include <cstdint>
#include <string_view>
#include <vector>

#include "fs/reader.hpp"
#include "io/error.hpp"

namespace tessarin::asset {

inline constexpr std::string_view kGameGlobalVars = "GAME_GLOBAL_VARS:";
inline constexpr std::string_view kMapGlobalVars = "MAP_GLOBAL_VARS:";

// The values after the first line that starts with `header`, in line order (a value's position
// is its variable index); empty when no line does. Blank lines and "//" comments are skipped.
// Errors: "couldn't parse .gam var line" (no ":="), "couldn't parse .gam var value as i32: `v`".
io::Result<std::vector<std::int32_t>> read_gam_vars(fs::Reader& reader, std::string_view header);

}  // namespace tessarin::asset
