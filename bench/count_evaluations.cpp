// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the evaluations of the fundamental equation per request, for each
// option over the benchmark's spread, and for p-T states with the whole
// record and with v, h and s alone (without the saturated states), over
// the spread and over random states to 1000 bar, each solved afresh.
// Built with the linker's --wrap, so the library itself carries no counter.
#include "equation/TH2O_1.h"
#include "equation/tvp03.h"
#include "equation/tvpglob.h"
#include "requests.h"
#include "equation/Formulation1969.h"
#include "equation/HighPressure.h"
#include "solve/InputPairs.h"
#include "solve/Record.h"
#include "text/errors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

namespace {

long evaluations = 0;
}

extern "C" void __real__ZN7aqualis11StateFromVTERKdS1_RdS2_S2_S2_(const double&, const double&,
                                                                  double&, double&, double&,
                                                                  double&);
extern "C" void __wrap__ZN7aqualis11StateFromVTERKdS1_RdS2_S2_S2_(const double& v, const double& t,
                                                                  double& p, double& u, double& h,
                                                                  double& s) {
    ++evaluations;
    __real__ZN7aqualis11StateFromVTERKdS1_RdS2_S2_S2_(v, t, p, u, h, s);
}

namespace {

using namespace aqualis;

namespace {
// The working state of this thread, which the solvers here share with
// the state functions they are checked against.
WorkingState& ws = ThreadWorkingState();
} // namespace

struct Count {
    long total = 0, lo = 1 << 30, hi = 0, n = 0;
    void add(long e) { total += e, ++n, lo = std::min(lo, e), hi = std::max(hi, e); }
    void print(const char* what) const {
        std::printf("%-34s %8ld  %8.1f  %3ld  %4ld\n", what, n, double(total) / n, lo, hi);
    }
};

// p-T states (bar, degC) computed with `what`, each from cold.
Count pressureTemperature(const std::vector<std::pair<double, double>>& states,
                          const Computed& what) {
    Count c;
    for (const auto& [p, T] : states) {
        Formulation1969().forgetKept();
        evaluations = 0;
        try {
            SolveStateInUnits(InputPair::pT, {p, nullptr}, {T, nullptr}, what);
        } catch (const Error&) {
            continue;
        }
        c.add(evaluations);
    }
    return c;
}

} // namespace

int main() {
    std::printf("option  requests  evaluations per request: mean  min  max\n");
    for (std::int32_t option = 1; option <= 4; ++option) {
        Count c;
        for (const auto& r : bench::spread(option)) {
            TStateVector v = bench::vectorFor(r);
            std::int32_t region;
            Formulation1969().forgetKept();
            evaluations = 0;
            try {
                DetermineState(ws, option, region, v);
            } catch (const Error&) {
                continue;
            }
            c.add(evaluations);
        }
        std::printf("%6d  %8ld  %31.1f  %3ld  %3ld\n", option, c.n, double(c.total) / c.n, c.lo,
                    c.hi);
    }

    std::vector<std::pair<double, double>> spread, random;
    for (const auto& r : bench::spread(kOptionTemperature))
        spread.emplace_back(r.p * 10, r.value);
    std::mt19937_64 rng(26);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 20000; ++i)
        random.emplace_back(0.006109 * std::pow(1000 / 0.006109, unit(rng)),
                            0.01 + 1299.99 * unit(rng));
    FieldSet vhs;
    for (const char* key : {"v", "h", "s"})
        vhs.set(*FieldWithKey(key));
    std::printf("\np-T states                            states  per state  min   max\n");
    pressureTemperature(spread, Computed{}).print("spread, whole record");
    pressureTemperature(spread, ComputedFor(vhs)).print("spread, v h s");
    pressureTemperature(random, Computed{}).print("random to 1000 bar, whole record");
    pressureTemperature(random, ComputedFor(vhs)).print("random to 1000 bar, v h s");
}
