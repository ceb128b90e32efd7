// The map list: INI text, then the map definitions read from its sections.

#include "asset/map/db.hpp"
#include "fuzz.hpp"
#include "support/memory_reader.hpp"

using namespace tessarin;

TESSARIN_FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fs::Reader reader = test::memory_reader(fuzz::text(data, size));
    const auto ini = asset::read_ini(reader);
    if (ini) (void)asset::map::MapDb::from_ini(*ini);
    return 0;
}
