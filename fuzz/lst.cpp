// Art and prototype lists.

#include "asset/lst.hpp"
#include "fuzz.hpp"
#include "support/memory_reader.hpp"

using namespace tessarin;

TESSARIN_FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fs::Reader reader = test::memory_reader(fuzz::text(data, size));
    (void)asset::read_lst(reader);
    return 0;
}
