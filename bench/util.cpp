// The cost of a log line that the filter disables (the VM logs every instruction at debug level)
// and of slot-map look-ups (objects and widgets are addressed by handle on every frame).

#include <benchmark/benchmark.h>

#include "log/log.hpp"
#include "util/slot_map.hpp"

namespace {

using namespace tessarin;

void BM_DisabledDebugLine(benchmark::State& state) {
    log::set_filter("tessarin=info");
    int value = 0;
    for (auto _ : state) {
        TLOG_DEBUG("tessarin::vm", "[0x{:06x}] {}", value, "Push");
        benchmark::DoNotOptimize(++value);
    }
}
BENCHMARK(BM_DisabledDebugLine);

void BM_SlotMapGet(benchmark::State& state) {
    util::SlotMap<int> map;
    std::vector<util::Handle> handles;
    for (int i = 0; i < 4096; ++i) handles.push_back(map.insert(i));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.get(handles[i++ & 4095]));
    }
}
BENCHMARK(BM_SlotMapGet);

}  // namespace

BENCHMARK_MAIN();
