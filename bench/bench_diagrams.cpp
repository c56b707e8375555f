// SPDX-License-Identifier: GPL-3.0-or-later
// The diagrams' curves: the whole set, and the dome and the isobars alone
// (what the T-s chart draws).
#include "Diagrams.h"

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

} // namespace
