// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one evaluation of the fundamental equation and of the
// saturation-pressure equation, over a fixed spread of states.
#include "equation/TH2O_1.h"
#include "plain_formulation.h"
#include "equation/StateTransport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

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
        benchmark::DoNotOptimize(
            aqualis::DerivedFromVT(x.v, x.t, aqualis::kReferenceTemperatureCelsius));
        if (++i == kStates.size()) i = 0;
    }
}
BENCHMARK(BM_DerivedFromVTWithSecondIsotherm);

// --- The transport properties, against StateFromVT in the same run ---------------

// Everything a state's transport properties cost: the derived properties,
// the second isotherm's slope at T_R and mu, nu, k, alpha, Pr with both
// critical enhancements. Less BM_DerivedFromVT, which a state computes
// anyway, it is what the transport properties add.
void BM_DerivedWithTransportFromVT(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const VT& x = kStates[i];
        benchmark::DoNotOptimize(aqualis::DerivedWithTransportFromVT(x.v, x.t));
        if (++i == kStates.size()) i = 0;
    }
}
BENCHMARK(BM_DerivedWithTransportFromVT);

// The formulations alone, at the states of kStates that have transport
// properties (not the unstable two-phase volumes), with their inputs from
// the equation formed beforehand.
struct TransportCase {
    double rho, T;
    aqualis::transport::CriticalEnhancementInputs in;
    double mu;
};

const std::vector<TransportCase>& transportCases() {
    static const std::vector<TransportCase> cases = [] {
        std::vector<TransportCase> out;
        for (const VT& x : kStates) {
            const auto d = aqualis::DerivedFromVT(x.v, x.t, aqualis::kReferenceTemperatureCelsius);
            const auto t = aqualis::DerivedWithTransportFromVT(x.v, x.t).transport;
            if (!t) continue;
            out.push_back({1000 * d.derived.rho, aqualis::KelvinOf(x.t),
                           aqualis::CriticalEnhancementInputsOf(d.derived, d.dpdv2), t->mu});
        }
        return out;
    }();
    return cases;
}

template <class F> void overTransportCases(benchmark::State& state, F f) {
    const auto& cases = transportCases();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(cases[i]));
        if (++i == cases.size()) i = 0;
    }
}

void BM_ViscosityOf(benchmark::State& state) {
    overTransportCases(state, [](const TransportCase& c) {
        return aqualis::transport::ViscosityOf(c.rho, c.T, c.in);
    });
}
BENCHMARK(BM_ViscosityOf);

void BM_ThermalConductivityOf(benchmark::State& state) {
    overTransportCases(state, [](const TransportCase& c) {
        return aqualis::transport::ThermalConductivityOf(c.rho, c.T, c.mu, c.in);
    });
}
BENCHMARK(BM_ThermalConductivityOf);

// mu, nu, k, alpha and Pr together, the correlation length formed once.
void BM_TransportOf(benchmark::State& state) {
    overTransportCases(state, [](const TransportCase& c) {
        return aqualis::transport::TransportOf(c.rho, c.T, c.in);
    });
}
BENCHMARK(BM_TransportOf);

// Saturation temperatures, degC.
constexpr std::array<double, 8> kLineTemperatures = {0.01, 25, 99.6, 150, 179.9, 250, 320, 361.5};

// The surface tension with its checkpoint, as the saturation line gets it.
void BM_SurfaceTensionAt(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(aqualis::SurfaceTensionAt(kLineTemperatures[i]));
        if (++i == kLineTemperatures.size()) i = 0;
    }
}
BENCHMARK(BM_SurfaceTensionAt);

void BM_SatPressureRatio(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(aqualis::SatPressureRatio(kLineTemperatures[i]));
        if (++i == kLineTemperatures.size()) i = 0;
    }
}
BENCHMARK(BM_SatPressureRatio);

} // namespace
