// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one request (DetermineState) for each option over a fixed spread
// of requests, and of the saturation-temperature iteration alone.
#include "equation/tvp03.h"
#include "equation/tvpglob.h"
#include "platform/diag.h"
#include "requests.h"
#include "equation/PropRequest.h"
#include "text/errors.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {


using namespace aqualis;

namespace {
// The working state of this thread, which the solvers here share with
// the state functions they are checked against.
WorkingState& ws = ThreadWorkingState();
} // namespace

// Requests that fail (states above 1300 degC by entropy at high pressure)
// would measure error handling; the spread is checked to contain none.
std::vector<bench::Request> solvable(std::int32_t option) {
    std::vector<bench::Request> ok;
    for (const auto& r : bench::spread(option)) {
        TStateVector v = bench::vectorFor(r);
        std::int32_t region;
        try {
            DetermineState(ws, r.option, region, v);
            ok.push_back(r);
        } catch (const Error&) {
        }
    }
    return ok;
}

void BM_DetermineState(benchmark::State& state) {
    const auto option = static_cast<std::int32_t>(state.range(0));
    const auto requests = solvable(option);
    std::size_t i = 0;
    for (auto _ : state) {
        TStateVector v = bench::vectorFor(requests[i]);
        std::int32_t region;
        DetermineState(ws, option, region, v);
        benchmark::DoNotOptimize(v);
        if (++i == requests.size()) i = 0;
    }
    state.counters["requests"] = static_cast<double>(requests.size());
}
BENCHMARK(BM_DetermineState)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

void BM_SolveSatTemperature(benchmark::State& state) {
    const double pressures[] = {0.0006109, 0.001, 0.01, 0.1, 1, 5, 10, 19};
    std::size_t i = 0;
    for (auto _ : state) {
        double t = 372.136;
        SolveSatTemperature(20, t, pressures[i], 1e-5);
        benchmark::DoNotOptimize(t);
        if (++i == std::size(pressures)) i = 0;
    }
}
BENCHMARK(BM_SolveSatTemperature)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The whole request from box texts to box texts, on the start values of the
// window, against DetermineState alone on the same request: the difference
// is what reading and writing the texts costs.
void BM_RunPropertyRequest(benchmark::State& state) {
    const aqualis::RequestTexts in{"1", "80.0", "480.0", "0", "0", "0"};
    for (auto _ : state)
        benchmark::DoNotOptimize(aqualis::RunPropertyRequest(in, '.'));
}
BENCHMARK(BM_RunPropertyRequest)->Unit(benchmark::kMicrosecond);

void BM_DetermineStateSameRequest(benchmark::State& state) {
    for (auto _ : state) {
        aqualis::TStateVector v{};
        v[aqualis::kPressure] = 8;
        v[aqualis::kTemperature] = 480;
        std::int32_t region;
        aqualis::DetermineState(ws, 1, region, v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DetermineStateSameRequest)->Unit(benchmark::kMicrosecond);

// The box texts of a request of the spread (the pressure in bar).
aqualis::RequestTexts textsFor(const bench::Request& r) {
    const auto text = [](double x) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", x);
        return std::string(buf);
    };
    aqualis::RequestTexts in{std::to_string(r.option), text(r.p * 10), "0", "0", "0", "0"};
    std::string* second[] = {&in.ET, &in.Eh, &in.Es, &in.ETit};
    *second[r.option - 1] = text(r.value);
    return in;
}

// The whole request over the spread of every option, with the texts and
// the vector alone (what the batch modes ask for, complete:0) and with the
// complete state the table of states keeps (complete:1): the difference is
// what collecting the state costs.
void BM_RunPropertyRequestSpread(benchmark::State& state) {
    const auto detail =
        state.range(0) ? aqualis::RequestDetail::CompleteState : aqualis::RequestDetail::Texts;
    std::vector<aqualis::RequestTexts> requests;
    for (std::int32_t option = 1; option <= 4; ++option)
        for (const auto& r : solvable(option))
            requests.push_back(textsFor(r));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(aqualis::RunPropertyRequest(requests[i], '.', detail));
        if (++i == requests.size()) i = 0;
    }
}
BENCHMARK(BM_RunPropertyRequestSpread)
    ->ArgName("complete")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

} // namespace
