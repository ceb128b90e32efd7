// The map list and the variable files of the game and its maps.

#include "support/demo/content.hpp"
#include "support/demo/ids.hpp"
#include "support/text_formats.hpp"

namespace tessarin::test::demo {

void write_map_list(DataSink& out) {
    // In map id order.
    static_assert(map::kDemo1 == 0 && map::kDemo2 == 1);
    out.data_file("data/maps.txt", MapListWriter()
                                       .map("Demo Village", "demo1", {{"can_rest_here", "yes,yes,no"}})
                                       .map("Demo Yard", "demo2", {{"can_rest_here", "yes,no,no"}})
                                       .build());
    static_assert(kDemoStarted == 0 && kDemoGifts == 1);
    out.data_file("data/tessarin.gam",
                  GamWriter("GAME_GLOBAL_VARS:").var("GVAR_DEMO_STARTED", 1).var("GVAR_DEMO_GIFTS", 0).build());
    // demo1's map script counts in these; demo2 has no variables file.
    static_assert(kDemo1Visits == 0 && kDemo1Updates == 1);
    out.data_file("maps/demo1.gam", GamWriter("MAP_GLOBAL_VARS:").var("MVAR_VISITS", 0).var("MVAR_UPDATES", 0).build());
}

}  // namespace tessarin::test::demo
