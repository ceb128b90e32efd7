// Message files.

#include "asset/message.hpp"
#include "fuzz.hpp"
#include "support/memory_reader.hpp"

using namespace tessarin;

TESSARIN_FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fs::Reader reader = test::memory_reader(fuzz::text(data, size));
    (void)asset::Messages::read(reader);
    return 0;
}
