// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of a p-T state above the critical pressure (the density solve of
// the states beyond the window's range) against one at 100 bar (the
// window's option 1), both through the tool's SolveState: at one pressure
// over a spread of temperatures, as a table's row of an isobar asks (each
// reuses its pressure's saturation line, or has none), and with a new
// pressure at every request; and across the critical region, where the
// isotherms flatten. p-h beside them, for what a search along the isobar
// costs.
#include "solve/InputPairs.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace aqualis;

std::vector<double> temperatures(double from, double to, int n) {
    std::vector<double> T;
    for (int k = 0; k < n; ++k)
        T.push_back(from + (to - from) * k / (n - 1));
    return T;
}

// One isobar (bar), 0.01 to 1300 degC.
void BM_PressureTemperatureOnAnIsobar(benchmark::State& state) {
    const double p = static_cast<double>(state.range(0)) / 10;
    const std::vector<double> T = temperatures(0.01, 1300, 64);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolveState(InputPair::pT, p, T[i]));
        if (++i == T.size()) i = 0;
    }
}
BENCHMARK(BM_PressureTemperatureOnAnIsobar)
    ->Arg(100)
    ->Arg(250)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

// A new pressure at every request: around 100 bar (99 to 101), or from 221
// to 1000 bar; the same temperatures.
void BM_PressureTemperatureNewPressure(benchmark::State& state) {
    const bool above = state.range(0) != 0;
    const std::vector<double> T = temperatures(0.01, 1300, 61);
    std::vector<double> p;
    for (int k = 0; k < 64; ++k)
        p.push_back(above ? 22.1 + 77.9 * k / 63 : 9.9 + 0.2 * k / 63);
    std::size_t i = 0, j = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolveState(InputPair::pT, p[j], T[i]));
        if (++i == T.size()) i = 0;
        if (++j == p.size()) j = 0;
    }
}
BENCHMARK(BM_PressureTemperatureNewPressure)
    ->ArgName("above221bar")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// 221 to 300 bar, 370 to 420 degC: liquid-like to gas-like across the
// critical region.
void BM_PressureTemperatureCriticalRegion(benchmark::State& state) {
    const std::vector<double> T = temperatures(370, 420, 61);
    std::vector<double> p;
    for (int k = 0; k < 64; ++k)
        p.push_back(22.1 + 7.9 * k / 63);
    std::size_t i = 0, j = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolveState(InputPair::pT, p[j], T[i]));
        if (++i == T.size()) i = 0;
        if (++j == p.size()) j = 0;
    }
}
BENCHMARK(BM_PressureTemperatureCriticalRegion)->Unit(benchmark::kMicrosecond);

// p-h on an isobar (bar), the enthalpies of its p-T states.
void BM_PressureEnthalpyOnAnIsobar(benchmark::State& state) {
    const double p = static_cast<double>(state.range(0)) / 10;
    std::vector<double> h;
    for (double T : temperatures(0.01, 1300, 64))
        h.push_back(SolveState(InputPair::pT, p, T).vector[kEnthalpy]);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolveState(InputPair::ph, p, h[i]));
        if (++i == h.size()) i = 0;
    }
}
BENCHMARK(BM_PressureEnthalpyOnAnIsobar)->Arg(100)->Arg(250)->Unit(benchmark::kMicrosecond);

} // namespace
