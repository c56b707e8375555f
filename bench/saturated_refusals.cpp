// SPDX-License-Identifier: GPL-3.0-or-later
// Not a benchmark: counts the p-T requests of the tool's range that the
// whole record refuses because the saturated solves at their pressure
// failed (up to 190 bar the window's, which write a diagnostic line when
// they run out of passes; above, the density solves), and what a
// request without the saturated states (no meta-quality, no line) does
// with them. The saturated states depend on the pressure alone, so the
// pressures are swept densely and the temperatures of each failing one
// on a grid. Usage: saturated_refusals [pressures] [temperatures]
#include "equation/Constants.h"
#include "equation/tvp03.h"
#include "platform/diag.h"
#include "equation/Formulation1969.h"
#include "equation/HighPressure.h"
#include "solve/InputPairs.h"
#include "solve/Record.h"
#include "text/errors.h"
#include "platform/numtext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace aqualis;

namespace {

// The working state of this thread, which the solvers here share with
// the state functions they are checked against.
WorkingState& ws = ThreadWorkingState();

// Whether the saturated solves at p (bar) fail, and whether they wrote a
// line.
struct BlockOutcome {
    bool failed = false, wroteLine = false;
};

BlockOutcome saturatedSolvesAt(double pBar) {
    diag::Silence quiet;
    const long before = diag::linesAsked();
    const double p = text::storeDouble(pBar / 10.0L);
    ws.Target[0] = p;
    Formulation1969().forgetKept();
    BlockOutcome out;
    try {
        if (p > constants::kHighestPressure)
            SolveIsobar(ws, p, kOptionTemperature);
        else
            SolveSaturationBlock(ws, kOptionTemperature);
    } catch (const Error&) {
        out.failed = true;
    }
    out.wroteLine = diag::linesAsked() != before;
    return out;
}

std::string outcomeOf(double pBar, double T, const Computed& what) {
    diag::Silence quiet;
    try {
        SolveStateInUnits(InputPair::pT, {pBar, nullptr}, {T, nullptr}, what);
        return "answered";
    } catch (const Error& e) {
        return "refused: " + std::string(errorCode(e.kind()));
    }
}

} // namespace

int main(int argc, char** argv) {
    const long pressures = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long temperatures = argc > 2 ? std::atol(argv[2]) : 1300;
    const double lowest = 0.006109, highest = 1000;
    FieldSet vhs;
    for (const char* key : {"v", "h", "s"})
        vhs.set(*FieldWithKey(key));
    const Computed lean = ComputedFor(vhs);
    long failing = 0, withLine = 0;
    std::map<std::string, long> whole, without;
    for (long i = 0; i < pressures; ++i) {
        const double p = lowest * std::pow(highest / lowest, double(i) / double(pressures - 1));
        const BlockOutcome block = saturatedSolvesAt(p);
        if (!block.failed && !block.wroteLine) continue;
        ++failing;
        withLine += block.wroteLine;
        for (long j = 0; j < temperatures; ++j) {
            const double T = 0.01 + (1300 - 0.01) * double(j) / double(temperatures - 1);
            ++whole[outcomeOf(p, T, Computed{})];
            ++without[outcomeOf(p, T, lean)];
        }
    }
    std::printf("%ld pressures from %g to %g bar (log-spaced), %ld temperatures from 0.01 to "
                "1300 degC at each\n",
                pressures, lowest, highest, temperatures);
    std::printf("pressures whose saturated solves fail: %ld (%ld of them after a diagnostic "
                "line)\n",
                failing, withLine);
    std::printf("their p-T requests, %ld:\n", failing * temperatures);
    for (const auto& [outcome, n] : whole)
        std::printf("  whole record      %-28s %ld\n", outcome.c_str(), n);
    for (const auto& [outcome, n] : without)
        std::printf("  v, h, s alone     %-28s %ld\n", outcome.c_str(), n);
}
