// The map list: INI text, then the map definitions read from its sections.

#include "asset/map/db.hpp"
#include "fuzz.hpp"

using namespace tessarin;

TESSARIN_FUZZ_STREAM_TARGET([](fs::Reader& reader) {
    const auto ini = asset::read_ini(reader);
    if (ini) (void)asset::map::MapDb::from_ini(*ini);
})
