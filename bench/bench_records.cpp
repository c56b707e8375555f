// SPDX-License-Identifier: GPL-3.0-or-later
// A JSON record of one state as the command-line tool writes it now (every
// quantity, the saturation line and the derived properties of the state
// and of both saturated phases), against the eight-field record of the
// window's request that it wrote before, over the same spread of p-T
// requests, in the same run.
#include "equation/PropRequest.h"
#include "records.h"
#include "requests.h"
#include "solve/InputPairs.h"
#include "text/errors.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

namespace {

using namespace aqualis;

std::vector<bench::Request> pressureAndTemperature() {
    return bench::spread(kOptionTemperature);
}

// The record as it was: the window's request from texts, and its eight
// values in their shortest texts.
std::string eightFieldRecord(const RequestResult& r) {
    static const char* const keys[] = {"v", "T", "p", "u", "h", "s", "ex", "x"};
    const auto values = DisplayValues(r.state);
    std::string out = "{";
    for (int i = 0; i < 8; ++i) {
        char buf[64];
        const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(values[i])).ptr;
        out += std::string("\"") + keys[i] + "\": " + std::string(buf, end) + ", ";
    }
    return out + "\"region\": " + std::to_string(r.region) + "}";
}

void BM_EightFieldRecord(benchmark::State& state) {
    const auto requests = pressureAndTemperature();
    std::size_t i = 0;
    for (auto _ : state) {
        const bench::Request& q = requests[i];
        char p[32], t[32];
        *std::to_chars(p, p + 31, q.p * 10).ptr = 0;
        *std::to_chars(t, t + 31, q.value).ptr = 0;
        const RequestResult r = RunPropertyRequest({"1", p, t, "0", "0", "0"}, '.');
        benchmark::DoNotOptimize(eightFieldRecord(r));
        if (++i == requests.size()) i = 0;
    }
}
BENCHMARK(BM_EightFieldRecord)->Unit(benchmark::kMicrosecond);

void BM_FullRecord(benchmark::State& state) {
    const auto requests = pressureAndTemperature();
    std::size_t i = 0;
    for (auto _ : state) {
        const bench::Request& q = requests[i];
        const WaterState w = SolveStateInWindowUnits(InputPair::pT, q.p * 10, q.value);
        benchmark::DoNotOptimize(cli::jsonRecord(w, cli::Style{}));
        if (++i == requests.size()) i = 0;
    }
}
BENCHMARK(BM_FullRecord)->Unit(benchmark::kMicrosecond);

// The state with its derived properties and saturation line, without the
// text.
void BM_SolveStateInWindowUnits(benchmark::State& state) {
    const auto requests = pressureAndTemperature();
    std::size_t i = 0;
    for (auto _ : state) {
        const bench::Request& q = requests[i];
        benchmark::DoNotOptimize(SolveStateInWindowUnits(InputPair::pT, q.p * 10, q.value));
        if (++i == requests.size()) i = 0;
    }
}
BENCHMARK(BM_SolveStateInWindowUnits)->Unit(benchmark::kMicrosecond);

// The four new pairs, on states of the spread that they answer (liquid near
// 4 degC has its volume twice, liquid below 0.01 degC lies outside).
std::vector<std::pair<double, double>> givenFor(InputPair pair) {
    std::vector<std::pair<double, double>> given;
    for (const auto& q : pressureAndTemperature()) {
        if (q.value < 0.01) continue;
        const WaterState w = SolveStateInWindowUnits(InputPair::pT, q.p * 10, q.value);
        const double v = *w.windowValue(Quantity::v);
        switch (pair) {
        case InputPair::Tv:
            given.emplace_back(q.value, v);
            break;
        case InputPair::pv:
            given.emplace_back(q.p * 10, v);
            break;
        default:
            given.emplace_back(w.vector[kEnthalpy], w.vector[kEntropy]);
        }
    }
    std::vector<std::pair<double, double>> answered;
    for (const auto& g : given) {
        try {
            SolveStateInWindowUnits(pair, g.first, g.second);
            answered.push_back(g);
        } catch (const Error&) {
        }
    }
    return answered;
}

void BM_NewPair(benchmark::State& state) {
    const auto pair = static_cast<InputPair>(state.range(0));
    const auto given = givenFor(pair);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SolveStateInWindowUnits(pair, given[i].first, given[i].second));
        if (++i == given.size()) i = 0;
    }
    state.SetLabel(std::string(pairInfo(pair).name));
}
BENCHMARK(BM_NewPair)
    ->Arg(static_cast<int>(InputPair::Tv))
    ->Arg(static_cast<int>(InputPair::pv))
    ->Arg(static_cast<int>(InputPair::hs))
    ->Unit(benchmark::kMicrosecond);

} // namespace
