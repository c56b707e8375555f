// SPDX-License-Identifier: GPL-3.0-or-later
// Every state of a dense p-T grid from 190 to 1000 bar and 0.01 to 1300 degC
// answers, and answers its question: its pressure is the asked one, and the
// other pairs, given its values, find it again (p-h and p-s at every point,
// h-s, p-v and T-v at every seventh). The grid is finer where the isotherms
// flatten, near 374 degC and from the critical pressure to 300 bar.
//
// Within a few millikelvin of 1000/tauc (374.136059 degC) the program's
// guard bends the isotherms (HighPressure.cpp): there an enthalpy, entropy
// or volume can belong to another state on the same isobar too, and a round
// trip is asked to answer the question, not to come back to the same state.
#include "equation/TH2O_1.h"
#include "platform/diag.h"
#include "solve/InputPairs.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace aqualis {
namespace {

std::vector<double> steps(double from, double to, double step) {
    std::vector<double> out;
    for (int k = 0; from + k * step < to - 1e-9; ++k)
        out.push_back(from + k * step);
    return out;
}

std::vector<double> gridPressures() { // bar
    std::vector<double> p;
    for (const auto& part :
         {steps(190.1, 220, 1), steps(220, 221, 0.05), steps(221, 300, 1), steps(300, 1000, 10)})
        p.insert(p.end(), part.begin(), part.end());
    p.push_back(1000);
    return p;
}

std::vector<double> gridTemperatures() { // degC
    std::vector<double> T{0.01};
    for (const auto& part : {steps(5, 355, 5), steps(355, 373, 0.5), steps(373, 375.5, 0.02),
                             steps(375.5, 400, 0.5), steps(400, 1300, 10)})
        T.insert(T.end(), part.begin(), part.end());
    T.push_back(374.136); // the critical temperature
    T.push_back(1300);
    std::sort(T.begin(), T.end());
    return T;
}

// Near the critical point, where the isotherms are flat, the guard moves
// the volume a long way: at 221 bar the enthalpy rises to 2216 kJ/kg toward
// 1000/tauc and starts again from 2022 kJ/kg above it, so the values
// between belong to a state on either side, some millikelvin away.
constexpr double kGuardTemperature = 374.136059011775;
bool nearTheGuard(double T) {
    return std::fabs(T - kGuardTemperature) < 0.05;
}

double pressureAt(double v, double T) {
    double p, u, h, s;
    StateFromVT(v, T, p, u, h, s);
    return p;
}

struct Findings {
    long states = 0, trips = 0;
    long elsewhere = 0; // round trips near the guard that found another state
    double worstPressure = 0;
    std::map<std::string, long> errors;
    std::map<std::string, std::string> firstError;
    std::vector<std::string> wrong;

    void merge(const Findings& o) {
        states += o.states, trips += o.trips, elsewhere += o.elsewhere;
        worstPressure = std::fmax(worstPressure, o.worstPressure);
        for (const auto& [m, n] : o.errors)
            errors[m] += n;
        firstError.insert(o.firstError.begin(), o.firstError.end());
        wrong.insert(wrong.end(), o.wrong.begin(), o.wrong.end());
    }
    static std::string where(const char* what, double pBar, double T) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s at %.9g bar, %.9g degC", what, pBar, T);
        return buf;
    }
    void fail(const char* what, double pBar, double T) { wrong.push_back(where(what, pBar, T)); }
    void error(const std::string& message, double pBar, double T) {
        ++errors[message];
        firstError.emplace(message, where("first", pBar, T));
    }
};

// A state found again from two of its values: the same state, or within
// the guard's band one that answers the same question.
void roundTrip(Findings& f, const WaterState& w, double pBar, InputPair pair) {
    const PairInfo& info = pairInfo(pair);
    // The asked pressure, not the state's (the equation's at the solved
    // volume, which at 1000 bar may lie a rounding above the range).
    const auto given = [&](Quantity q) {
        return q == Quantity::p ? pBar / 10 : w.vector[::aqualis::info(q).element];
    };
    const double a = given(info.first), b = given(info.second);
    ++f.trips;
    try {
        const WaterState back = SolveState(pair, a, b);
        const double T = w.vector[kTemperature];
        const double dT = std::fabs(back.vector[kTemperature] - T);
        const double dp = std::fabs(back.vector[kPressure] - w.vector[kPressure]);
        const double dv = std::fabs(back.vector[kVolume] - w.vector[kVolume]);
        if (nearTheGuard(T)) {
            const double ea = std::fabs(back.vector[::aqualis::info(info.first).element] - a);
            const double eb = std::fabs(back.vector[::aqualis::info(info.second).element] - b);
            if (!(ea <= 1e-7 * std::fmax(1, std::fabs(a)) &&
                  eb <= 1e-7 * std::fmax(1, std::fabs(b))))
                f.fail(info.name.data(), pBar, T);
            if (dT > 1e-6) ++f.elsewhere;
        } else if (!(dT <= 1e-6 && dp <= 1e-8 * w.vector[kPressure] &&
                     dv <= 1e-7 * w.vector[kVolume] && back.region == w.region)) {
            f.fail(info.name.data(), pBar, T);
        }
    } catch (const Error& e) {
        f.error(std::string(info.name) + ": " + e.message(), pBar, w.vector[kTemperature]);
    }
}

void check(Findings& f, double pBar, double T, bool everyPair) {
    ++f.states;
    try {
        const WaterState w = SolveState(InputPair::pT, pBar / 10, T);
        const double p = pBar / 10;
        const double miss = std::fabs(pressureAt(w.vector[kVolume], T) - p) / p;
        f.worstPressure = std::fmax(f.worstPressure, miss);
        if (!(miss <= 1e-9)) f.fail("pressure", pBar, T);
        if (!(w.derived && std::isfinite(w.derived->cp) && w.derived->cp > 0 &&
              w.derived->dpdv < 0 && std::isfinite(w.vector[kExergy])))
            f.fail("derived", pBar, T);
        roundTrip(f, w, pBar, InputPair::ph);
        roundTrip(f, w, pBar, InputPair::ps);
        if (!everyPair) return;
        roundTrip(f, w, pBar, InputPair::hs);
        roundTrip(f, w, pBar, InputPair::pv);
        roundTrip(f, w, pBar, InputPair::Tv);
    } catch (const Error& e) {
        f.error("p-T: " + e.message(), pBar, T);
    }
}

TEST(HighPressureGrid, EveryStateAnswersAndIsFoundAgain) {
    const std::vector<double> pressures = gridPressures(), temperatures = gridTemperatures();
    const long n = static_cast<long>(pressures.size() * temperatures.size());
    ASSERT_GE(n, 50000);
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    Findings all;
    std::mutex m;
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back([&, t] {
            diag::Silence quiet;
            Findings mine;
            for (long i = t; i < n; i += workers) {
                const double p = pressures[i / temperatures.size()];
                const double T = temperatures[i % temperatures.size()];
                check(mine, p, T, i % 7 == 0);
            }
            const std::lock_guard<std::mutex> lock(m);
            all.merge(mine);
        });
    for (std::thread& t : threads)
        t.join();
    std::printf("%ld states, %ld round trips (%ld of them, within 0.05 K of 1000/tauc, found "
                "another state with the same values); largest relative miss of the pressure %.2g\n",
                all.states, all.trips, all.elsewhere, all.worstPressure);
    for (const auto& [message, count] : all.errors)
        std::printf("  refused %ld: %s (%s)\n", count, message.c_str(),
                    all.firstError[message].c_str());
    for (std::size_t i = 0; i < all.wrong.size() && i < 20; ++i)
        std::printf("  WRONG %s\n", all.wrong[i].c_str());
    EXPECT_TRUE(all.errors.empty());
    EXPECT_TRUE(all.wrong.empty());
    EXPECT_EQ(all.states, n);
}

} // namespace
} // namespace aqualis
