// S_EntAll and S_EntAllp on generated drawings of doubling size, and on one with 100 000
// polylines among other entities: reply lines per second.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "HandoverGenerator.h"
#include "TJGdataAccess.h"
#include "handover/JwwGaibu.h"

namespace {

using JwwGaibu::TJGdata;

// A drawing read once per run of the benchmarks: `mb` megabytes, or so many polylines.
TJGdata& Drawing(int mb, std::size_t polylines) {
    static std::map<std::pair<int, std::size_t>, std::unique_ptr<TJGdata>> drawings;
    auto& g = drawings[{mb, polylines}];
    if (!g) {
        bench::DrawingPlan plan;
        plan.targetBytes = static_cast<std::size_t>(mb) << 20;
        plan.polylines = polylines;
        g = std::make_unique<TJGdata>();
        for (const auto& line : bench::GenerateDrawing(plan))
            JwwGaibu::TJGdataTestAccess::parse(*g, line);
    }
    return *g;
}

void WriteBack(benchmark::State& state, TJGdata& g, bool polylines) {
    std::int64_t lines = 0;
    for (auto _ : state) {
        g.StopJwwGaibu();
        g.S_Init();
        if (polylines)
            g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
        else
            g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        lines += g.t_MemN;
    }
    state.SetItemsProcessed(lines);
    state.counters["entities"] = g.EntN;
    state.counters["lines"] = static_cast<double>(g.t_MemN);
}

void BM_S_EntAll(benchmark::State& state) {
    WriteBack(state, Drawing(static_cast<int>(state.range(0)), 0), false);
}
void BM_S_EntAllp(benchmark::State& state) {
    WriteBack(state, Drawing(static_cast<int>(state.range(0)), 0), true);
}
void BM_S_EntAllp_100000Polylines(benchmark::State& state) {
    WriteBack(state, Drawing(0, 100000), true);
}

BENCHMARK(BM_S_EntAll)->RangeMultiplier(2)->Range(4, 32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_S_EntAllp)->RangeMultiplier(2)->Range(4, 32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_S_EntAllp_100000Polylines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
