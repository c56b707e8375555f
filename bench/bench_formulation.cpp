// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one evaluation of the fundamental equation and of the
// saturation-pressure equation, over a fixed spread of states.
#include "equation/TH2O_1.h"
#include "plain_formulation.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

struct VT {
    double v, t;
};

// Compressed liquid, two-phase-region volumes, superheated vapour, near the
// critical point.
constexpr std::array<VT, 12> kStates = {{
    {1.0435, 100},
    {1.00021, 0.01},
    {1.1, 200},
    {1.38419, 295.067},
    {100, 150},
    {23.5189, 295.067},
    {1672.9, 100},
    {40.3384, 480},
    {10, 500},
    {200, 1300},
    {3.155, 374.136},
    {3.155, 374.13},
}};

void BM_StateFromVT(benchmark::State& state) {
    double p, u, h, s;
    std::size_t i = 0;
    for (auto _ : state) {
        const VT& x = kStates[i];
        aqualis::StateFromVT(x.v, x.t, p, u, h, s);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(h);
        if (++i == kStates.size()) i = 0;
    }
}
BENCHMARK(BM_StateFromVT);

// The plain transcription of the steps, for the ratio in the same run.
void BM_PlainTranscription(benchmark::State& state) {
    double p, u, h, s;
    std::size_t i = 0;
    for (auto _ : state) {
        const VT& x = kStates[i];
        aqualis::testing::plainStateFromVT(x.v, x.t, p, u, h, s);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(h);
        if (++i == kStates.size()) i = 0;
    }
}
BENCHMARK(BM_PlainTranscription);

// The properties from the second derivatives at the same states, for the
// ratio to StateFromVT in the same run.
void BM_DerivedFromVT(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const VT& x = kStates[i];
        benchmark::DoNotOptimize(aqualis::DerivedFromVT(x.v, x.t));
        if (++i == kStates.size()) i = 0;
    }
}
BENCHMARK(BM_DerivedFromVT);

// The same with the slope of a second isotherm, at the transport
// properties' reference temperature (970.644 K): what it adds to
// DerivedFromVT.
void BM_DerivedFromVTWithSecondIsotherm(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const VT& x = kStates[i];
        benchmark::DoNotOptimize(aqualis::DerivedFromVT(x.v, x.t, 697.494));
        if (++i == kStates.size()) i = 0;
    }
}
BENCHMARK(BM_DerivedFromVTWithSecondIsotherm);

void BM_SatPressureRatio(benchmark::State& state) {
    constexpr std::array<double, 8> temps = {0.01, 25, 99.6, 150, 179.9, 250, 320, 361.5};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(aqualis::SatPressureRatio(temps[i]));
        if (++i == temps.size()) i = 0;
    }
}
BENCHMARK(BM_SatPressureRatio);

} // namespace
