// MAP files read into an object table and a script manager, emptied before each input as a map
// switch empties them (building the three 200 x 200 grids anew costs more than most reads).
// Beyond what the sanitizers catch, it checks what the reader promises: whatever the input,
// every object it leaves in the table is on the grid or has no position; after a read that
// succeeds, every scripted object outside the inventories has its instance (held objects are
// never bound, so their script ids are not looked up; a failed read leaves its half-filled table
// for the caller to clear). A `fatal` ends the process, which libFuzzer reports too.

#include <cstdlib>
#include <optional>
#include <unordered_set>

#include <fmt/format.h>

#include "fuzz.hpp"
#include "support/map_read_world.hpp"

using namespace tessarin;

namespace {

std::optional<test::MapReadWorld> world;

[[noreturn]] void broken(const char* what, util::Handle h) {
    fmt::print(stderr, "map reader broke its promise: {} (object {})\n", what, h);
    std::abort();
}

void check_table(bool read_ok) {
    game::object::Objects& objects = world->objects();
    std::unordered_set<util::Handle> held;
    for (const util::Handle h : objects.handles()) {
        for (const auto& item : objects.get(h)->inventory.items) held.insert(item.object);
    }
    for (const util::Handle h : objects.handles()) {
        const auto obj = objects.get(h);
        if (obj->pos && !objects.on_grid(*obj->pos)) broken("an object off the grid", h);
        if (read_ok && obj->script && !held.contains(h) && !world->scripts().script(obj->script->sid))
            broken("a script id without an instance", h);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_full_log();
    world.emplace();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    world->clear();
    check_table(world->read(fuzz::bytes(data, size)).has_value());
    return 0;
}
