// SPDX-License-Identifier: GPL-3.0-or-later
// The diagrams' curves: the whole set, and the dome and the isobars alone
// (what the T-s chart draws); and what the chart computes again, on the
// window's thread, whenever the table changes: the Rankine cycle's legs
// and its two isobars.
#include "calculation/Cycle.h"
#include "Diagrams.h"
#include "calculation/Processes.h"
#include "solve/InputPairs.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ComputeCurves(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(aqualis::ComputeCurves());
    state.SetLabel("dome, isobars, isotherms, quality lines");
}
BENCHMARK(BM_ComputeCurves)->Unit(benchmark::kMillisecond);

// Stopped after the dome, its continuation and the six isobars.
void BM_DomeAndIsobars(benchmark::State& state) {
    const int upTo = 2 + 6;
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        benchmark::DoNotOptimize(aqualis::ComputeCurves(
            [&](int done, int) {
                if (done == upTo) cancel = true;
            },
            &cancel));
    }
}
BENCHMARK(BM_DomeAndIsobars)->Unit(benchmark::kMillisecond);

std::vector<aqualis::CyclePoint> rankine(double eta) {
    using namespace aqualis;
    const WaterState s1 = SolveState(InputPair::pT, 8, 480);
    const ProcessResult turbine = RunProcess(s1, Expansion(0.008, eta));
    const ProcessResult condenser = RunProcess(turbine.outlet, Cooling(Quantity::x, 0));
    const ProcessResult pump = RunProcess(condenser.outlet, Compression(8, eta));
    return {PointOf(s1), PointOf(turbine), PointOf(condenser), PointOf(pump)};
}

// Ideal (1) and real (0.85) machines: an isentrope is 60 states more
// than a straight line.
void BM_RankineLegsAndIsobars(benchmark::State& state) {
    const auto points = rankine(state.range(0) == 100 ? 1 : 0.85);
    for (auto _ : state) {
        const auto legs = aqualis::CyclePaths(points);
        for (double p : aqualis::CyclePressures(legs))
            benchmark::DoNotOptimize(aqualis::IsobarCurve(p));
        benchmark::DoNotOptimize(legs);
    }
}
BENCHMARK(BM_RankineLegsAndIsobars)->Arg(100)->Arg(85)->Unit(benchmark::kMillisecond);

} // namespace
