// SPDX-License-Identifier: GPL-3.0-or-later
// p-T states with the whole record and with v, h and s alone (without the
// saturated states), solved and written as aqualis-cli writes a JSON
// record: on random states to 1000 bar, where no two share a pressure, and
// on a grid, whose rows do; and the grid's states in random order with the
// saturation blocks kept and not.
#include "equation/tvp03.h"
#include "records.h"
#include "equation/Formulation1969.h"
#include "equation/HighPressure.h"
#include "solve/InputPairs.h"
#include "solve/Record.h"
#include "text/errors.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace aqualis;
using States = std::vector<std::pair<double, double>>; // bar, degC

const States& randomStates() {
    static const States s = [] {
        std::mt19937_64 rng(26);
        std::uniform_real_distribution<double> unit(0, 1);
        States out;
        // More than the blocks a thread keeps, so that none is reused.
        for (int i = 0; i < 40000; ++i)
            out.emplace_back(0.006109 * std::pow(1000 / 0.006109, unit(rng)),
                             0.01 + 1299.99 * unit(rng));
        return out;
    }();
    return s;
}

// 100 isobars from 1 to 1000 bar, 101 temperatures from 0.01 to 1300 degC.
const States& gridStates() {
    static const States s = [] {
        States out;
        for (int i = 0; i < 100; ++i)
            for (int j = 0; j <= 100; ++j)
                out.emplace_back(1 + 9.99 * i, 0.01 + 12.9999 * j);
        return out;
    }();
    return s;
}

const States& shuffledGrid() {
    static const States s = [] {
        States out = gridStates();
        std::shuffle(out.begin(), out.end(), std::mt19937_64(27));
        return out;
    }();
    return s;
}

cli::Style styleWith(bool vhsAlone) {
    cli::Style style{cli::Format::Json, false, Units(), {}};
    if (vhsAlone) {
        FieldSet vhs;
        for (const char* key : {"v", "h", "s"})
            vhs.set(*FieldWithKey(key));
        style.fields = vhs;
    }
    return style;
}

void run(benchmark::State& state, const States& states, bool vhsAlone) {
    const cli::Style style = styleWith(vhsAlone);
    const Computed what = cli::ComputedFor(style);
    Formulation1969().forgetKept();
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [p, T] = states[i];
        try {
            benchmark::DoNotOptimize(cli::jsonRecord(
                SolveStateInUnits(InputPair::pT, {p, nullptr}, {T, nullptr}, what), style));
        } catch (const Error&) {
        }
        if (++i == states.size()) i = 0;
    }
    state.SetLabel(vhsAlone ? "v h s" : "whole record");
}

void BM_RandomStates(benchmark::State& state) {
    run(state, randomStates(), state.range(0) != 0);
}
BENCHMARK(BM_RandomStates)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Grid(benchmark::State& state) {
    run(state, gridStates(), state.range(0) != 0);
}
BENCHMARK(BM_Grid)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The grid in random order, whole records, blocks kept (1) or not (0).
void BM_ShuffledGrid(benchmark::State& state) {
    SetSaturationReuse(state.range(0) != 0);
    run(state, shuffledGrid(), false);
    state.SetLabel(state.range(0) ? "kept" : "not kept");
    SetSaturationReuse(true);
}
BENCHMARK(BM_ShuffledGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
