#pragma once

// The entry names the archive seeds hold and the archive target reads back. Lookups fold case
// and separators, so the seeds write some of them in another form.

#include <array>
#include <string_view>

namespace tessarin::fuzz {

inline constexpr std::array<std::string_view, 5> kDat2Names = {
    "readme.txt", "art/critters/hmjmps.frm", "text/english/game/misc.msg", "data/maps.txt", "color.pal",
};

}  // namespace tessarin::fuzz
