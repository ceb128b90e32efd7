// FON fonts.

#include "asset/font/font.hpp"
#include "fuzz.hpp"
#include "textures.hpp"

using namespace tessarin;

TESSARIN_FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The font is a temporary destroyed at the end of this statement, so whatever it holds is
    // released inside the callback.
    fuzz::expect_textures_freed([&](const auto& registry) { (void)asset::font::read_fon(fuzz::bytes(data, size), registry); });
    return 0;
}
