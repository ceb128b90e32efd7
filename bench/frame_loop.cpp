// One pass of the frame loop on the demo world (map exits, events, the widgets' tick and
// commands, the game's update, sync, colour cycling, the UI and the debug overlay drawn,
// present) against clear and present alone, through the same window of SDL's dummy video
// driver, in one run. The clock is a fake one, so the pass's fixed sleep takes no time.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <memory>

#include "app/frame_loop.hpp"
#include "app/state_game.hpp"
#include "app/system.hpp"
#include "fs/discovery.hpp"
#include "ratio.hpp"
#include "support/demo_world.hpp"
#include "support/fake_clock.hpp"
#include "support/temp_dir.hpp"
#include "util/fatal.hpp"

namespace {

using namespace tessarin;

struct Program {
    test::TempDir dir;
    test::FakeClock clock;
    app::SdlEventSource events;
    app::System system = start();
    app::FrameLoop loop{system, clock, events};

    app::System start() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        test::write_demo_world(dir.path());
        auto files = fs::build_file_system(dir.path());
        if (!files) util::fatal(files.error().message);
        return app::start_up(*files, "demo1", clock, app::make_state_game);
    }
};

Program& program() {
    static Program p;
    return p;
}

void BM_FramePass(benchmark::State& state) {
    auto& loop = program().loop;
    for (auto _ : state)
        if (!loop.pass()) state.SkipWithError("the loop ended");
}
BENCHMARK(BM_FramePass)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_ClearPresent(benchmark::State& state) {
    auto& renderer = *program().system.renderer;
    for (auto _ : state) {
        renderer.clear(graphics::color::Rgb15{0, 0, 0});
        renderer.present();
        renderer.cleanup();
    }
}
BENCHMARK(BM_ClearPresent)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    return tessarin::bench::run_with_ratios(argc, argv, {{"frame pass / clear + present", "BM_FramePass", "BM_ClearPresent"}});
}
