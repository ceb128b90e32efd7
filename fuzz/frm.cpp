// FRM frame sets.

#include "asset/frame/frm.hpp"
#include "fuzz.hpp"
#include "textures.hpp"

using namespace tessarin;

TESSARIN_FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::expect_textures_freed([&](const auto& registry) {
        const auto set = asset::frame::read_frm(fuzz::bytes(data, size), registry);
        if (!set) return;
        // Every direction holds the same number of frames, at least one.
        const std::size_t frames = set->frame_lists[0].frames.size();
        TASSERT(frames > 0);
        for (const auto& list : set->frame_lists) TASSERT(list.frames.size() == frames);
    });
    return 0;
}
