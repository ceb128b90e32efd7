// Script programs (INT files) with their procedure, name and string tables.

#include <vector>

#include "fuzz.hpp"
#include "vm/program.hpp"

using namespace tessarin;

TESSARIN_FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)vm::Program::load("fuzz", std::vector<std::uint8_t>(data, data + size), nullptr);
    return 0;
}
