// The palette file.

#include "fuzz.hpp"
#include "graphics/color/palette.hpp"

using namespace tessarin;

// Palette::read takes a byte span, not a stream, so the stream target macro does not fit here.
TESSARIN_FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)graphics::color::Palette::read(fuzz::bytes(data, size));
    return 0;
}
