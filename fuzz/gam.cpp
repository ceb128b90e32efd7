// Variable files, read for both section headers.

#include "asset/gam.hpp"
#include "fuzz.hpp"

using namespace tessarin;

TESSARIN_FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::string_view header : {asset::kGameGlobalVars, asset::kMapGlobalVars}) {
        // A fresh reader on each pass, so the second header's read starts at the input's first
        // byte, not where the first read stopped.
        fs::Reader reader = test::memory_reader(fuzz::text(data, size));
        (void)asset::read_gam_vars(reader, header);
    }
    return 0;
}
