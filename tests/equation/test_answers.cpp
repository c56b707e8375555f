// SPDX-License-Identifier: GPL-3.0-or-later
// Every answer answers its question: a grid over the whole admitted range,
// all four options, each solved state checked against its request.
//
// Tolerances, from the solver's: NewtonSolve stops after the pass whose mean
// absolute correction falls below tol = 1e-5 (cm3/g for v, degC for T), with
// n variables, so that pass moved each variable by less than n * tol. Newton's
// method converges quadratically near the root, so what is left after that
// pass is smaller than the pass itself; we bound it by the pass:
// |dv|, |dT| <= n * tol. A quantity r(v, T) of the solved state then lies
// within (|dr/dv| + |dr/dT|) * n * tol of its target, the derivatives taken
// at the solved state (without the dT term for options 1 and 12, which hold T).
// A two-phase state mixes the two saturated states, each within its own
// bound; the mixture's enthalpy or entropy against the given one differs by
// rounding only (a few units in the last place of the saturated values).
#include "equation/TH2O_1.h"
#include "equation/tvp03.h"
#include "platform/diag.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace aqualis {
namespace {

// The working state of this thread, which the solvers here share with
// the state functions they are checked against.
WorkingState& ws = ThreadWorkingState();

constexpr double kTol = 1e-5;
constexpr double kLowest = 6.109e-4, kHighest = 19;

class Discard : public diag::Sink {
  public:
    void writeLine(std::string_view) override {}
};

struct Derivatives {
    double pv, pT, hv, hT, sv, sT;
};

// Central differences of the fundamental equation at (v, T).
Derivatives derivativesAt(double v, double T) {
    const double dv = 1e-6 * v, dT = 1e-4;
    double p1, u1, h1, s1, p2, u2, h2, s2;
    Derivatives d{};
    StateFromVT(v + dv, T, p1, u1, h1, s1);
    StateFromVT(v - dv, T, p2, u2, h2, s2);
    d.pv = (p1 - p2) / (2 * dv), d.hv = (h1 - h2) / (2 * dv), d.sv = (s1 - s2) / (2 * dv);
    StateFromVT(v, T + dT, p1, u1, h1, s1);
    StateFromVT(v, T - dT, p2, u2, h2, s2);
    d.pT = (p1 - p2) / (2 * dT), d.hT = (h1 - h2) / (2 * dT), d.sT = (s1 - s2) / (2 * dT);
    return d;
}

struct Request {
    std::int32_t option;
    double p, value;
};

std::string describe(const Request& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "option %d, p %.6g MPa, value %.6g", r.option, r.p, r.value);
    return buf;
}

// What the checks found, by kind.
struct Findings {
    long requests = 0, solved = 0;
    std::map<std::string, std::vector<std::string>> outside; // check -> requests
    std::map<std::string, std::vector<std::string>> errors;  // message -> requests
    double worst = 0; // largest deviation as a fraction of its bound

    void check(bool ok, const char* what, const Request& r) {
        if (!ok) outside[what].push_back(describe(r));
    }
    void within(double deviation, double bound, const char* what, const Request& r) {
        if (bound > 0) worst = std::fmax(worst, std::fabs(deviation) / bound);
        check(std::fabs(deviation) <= bound, what, r);
    }
};

// The region the meta-quality and the temperature call for.
std::int32_t regionFor(const TStateVector& v) {
    if (static_cast<long double>(v[kTemperature]) > 374.136L)
        return kRegionAboveCriticalTemperature;
    if (v[kQuality] < 0) return kRegionLiquid;
    if (v[kQuality] <= 1) return kRegionTwoPhase;
    return kRegionSuperheated;
}

bool between(double x, double a, double b) {
    const double slack = 4e-16 * std::fmax(std::fabs(a), std::fabs(b));
    return x >= std::fmin(a, b) - slack && x <= std::fmax(a, b) + slack;
}

void checkTwoPhase(const Request& r, const TStateVector& v, Findings& f) {
    f.check(v[kTemperature] == ws.TSat, "two-phase temperature is ws.TSat", r);
    for (int e : {kVolume, kEnergy, kEnthalpy, kEntropy})
        f.check(between(v[e], ws.SatLiquid[e], ws.SatVapour[e]),
                "two-phase between the saturated states", r);
    const double q = v[kQuality];
    const Derivatives dl = derivativesAt(ws.SatLiquid[kVolume], ws.TSat);
    const Derivatives dv = derivativesAt(ws.SatVapour[kVolume], ws.TSat);
    const double pBound = (1 - q) * std::fabs(dl.pv) * kTol + q * std::fabs(dv.pv) * kTol;
    f.within(v[kPressure] - r.p, pBound + 1e-15 * r.p, "two-phase pressure", r);
    const double rounding =
        8e-16 * std::fmax(std::fabs(ws.SatLiquid[kEnthalpy]), ws.SatVapour[kEnthalpy]);
    if (r.option == kOptionEnthalpy) f.within(v[kEnthalpy] - r.value, rounding, "two-phase h", r);
    if (r.option == kOptionEntropy)
        f.within(v[kEntropy] - r.value, 8e-16 * ws.SatVapour[kEntropy] + 1e-16, "two-phase s", r);
    if (r.option == kOptionQuality) f.within(q - r.value, 1e-12, "two-phase quality", r);
}

void checkSolved(const Request& r, const TStateVector& v, Findings& f) {
    const Derivatives d = derivativesAt(v[kVolume], v[kTemperature]);
    if (r.option == kOptionTemperature) {
        f.check(v[kTemperature] == r.value, "temperature held", r);
        f.within(v[kPressure] - r.p, std::fabs(d.pv) * kTol, "pressure (option 1)", r);
        return;
    }
    const double n = 2;
    f.within(v[kPressure] - r.p, (std::fabs(d.pv) + std::fabs(d.pT)) * n * kTol,
             "pressure (options 2, 3)", r);
    if (r.option == kOptionEnthalpy)
        f.within(v[kEnthalpy] - r.value, (std::fabs(d.hv) + std::fabs(d.hT)) * n * kTol, "enthalpy",
                 r);
    if (r.option == kOptionEntropy)
        f.within(v[kEntropy] - r.value, (std::fabs(d.sv) + std::fabs(d.sT)) * n * kTol, "entropy",
                 r);
}

void ask(const Request& r, Findings& f) {
    ++f.requests;
    TStateVector v{};
    v[kPressure] = r.p;
    v[secondValueElement(r.option)] = r.value;
    std::int32_t region = 0;
    try {
        DetermineState(ws, r.option, region, v);
    } catch (const Error& e) {
        f.errors[e.message()].push_back(describe(r));
        return;
    }
    ++f.solved;
    f.check(region == regionFor(v), "region agrees with meta-quality and temperature", r);
    f.check(v[7] == 0 && v[8] == 0 && v[9] == 0, "elements 7 to 9 are zero", r);
    if (ws.Region == kRegionTwoPhase)
        checkTwoPhase(r, v, f);
    else
        checkSolved(r, v, f);
}

// The value of element `e` at pressure p and temperature t.
double at(double p, double t, int e) {
    TStateVector v{};
    v[kPressure] = p;
    v[kTemperature] = t;
    std::int32_t region;
    DetermineState(ws, kOptionTemperature, region, v);
    return v[e];
}

void report(const char* title, const Findings& f) {
    std::printf("%s: %ld requests, %ld solved, worst deviation %.3g of its bound\n", title,
                f.requests, f.solved, f.worst);
    for (const auto& [what, list] : f.outside) {
        std::printf("  outside, %s: %zu\n", what.c_str(), list.size());
        for (std::size_t i = 0; i < list.size() && i < 10; ++i)
            std::printf("    %s\n", list[i].c_str());
    }
    for (const auto& [message, list] : f.errors) {
        std::printf("  error, %s: %zu\n", message.c_str(), list.size());
        for (std::size_t i = 0; i < list.size() && i < 10; ++i)
            std::printf("    %s\n", list[i].c_str());
    }
}

long count(const std::map<std::string, std::vector<std::string>>& m) {
    long n = 0;
    for (const auto& [k, list] : m)
        n += static_cast<long>(list.size());
    return n;
}

// Prints the findings (the counts go into the project's notes) and expects
// every request answered within its bound.
void expectAllAnswered(const char* title, const Findings& f) {
    report(title, f);
    EXPECT_EQ(count(f.outside), 0) << title;
    EXPECT_EQ(count(f.errors), 0) << title;
}

class AnswerGrid : public ::testing::Test {
  protected:
    void SetUp() override { diag::setSink(&discard); }
    void TearDown() override { diag::setSink(nullptr); }
    Discard discard;
};

constexpr int kPressures = 120, kValues = 120;

double gridPressure(int i) {
    return kLowest * std::pow(kHighest / kLowest, i / double(kPressures - 1));
}

TEST_F(AnswerGrid, PressureAndTemperature) {
    Findings f;
    for (int i = 0; i < kPressures; ++i)
        for (int k = 0; k < kValues; ++k)
            ask({kOptionTemperature, gridPressure(i), -10 + 1310.0 * k / (kValues - 1)}, f);
    expectAllAnswered("option 1", f);
}

// Enthalpies and entropies from the state at -10 degC to the one at
// 1300 degC at each pressure: liquid, two-phase and superheated.
void acrossTheRange(std::int32_t option, Findings& f) {
    const int e = secondValueElement(option);
    for (int i = 0; i < kPressures; ++i) {
        const double p = gridPressure(i);
        const double lo = at(p, -10, e), hi = at(p, 1300, e);
        for (int k = 0; k < kValues; ++k)
            ask({option, p, lo + (hi - lo) * k / (kValues - 1)}, f);
    }
}

TEST_F(AnswerGrid, PressureAndEnthalpy) {
    Findings f;
    acrossTheRange(kOptionEnthalpy, f);
    expectAllAnswered("option 2", f);
}

TEST_F(AnswerGrid, PressureAndEntropy) {
    Findings f;
    acrossTheRange(kOptionEntropy, f);
    expectAllAnswered("option 3", f);
}

TEST_F(AnswerGrid, PressureAndQuality) {
    Findings f;
    for (int i = 0; i < kPressures; ++i)
        for (int k = 0; k <= 20; ++k)
            ask({kOptionQuality, gridPressure(i), k / 20.0}, f);
    expectAllAnswered("option 4", f);
}

} // namespace
} // namespace aqualis
