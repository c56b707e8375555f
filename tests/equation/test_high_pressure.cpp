// SPDX-License-Identifier: GPL-3.0-or-later
// States above 190 bar: the saturated liquid and vapour up to the last
// saturation temperature, against the saturation pressure equation and the
// equality of the two phases' Gibbs functions; why they end there; the
// regions and the saturation line above the critical pressure; the
// derived properties against differences of the solved states; the seam
// at 190 bar; the values no state has.
#include "equation/Constants.h"
#include "equation/HighPressure.h"
#include "equation/TH2O_1.h"
#include "platform/diag.h"
#include "solve/InputPairs.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace aqualis {
namespace {

using constants::kCriticalPressure;
using constants::kCriticalTemperature;
using constants::kHighestSaturationTemperature;

double pressureAt(double v, double T) {
    double p, u, h, s;
    StateFromVT(v, T, p, u, h, s);
    return p;
}

double relative(double a, double b) {
    return std::fabs(a - b) / std::fabs(b);
}

std::string at(const char* what, double a, double b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %.9g %.9g", what, a, b);
    return buf;
}

// The saturation temperatures from the one at 190 bar to the last, closer
// toward the end.
double saturationTemperature(int k, int n) {
    const double first = 361.5429, last = kHighestSaturationTemperature;
    const double f = static_cast<double>(k) / n;
    return last - (last - first) * (1 - f) * (1 - f);
}

TEST(HighPressure, SaturatedStatesToTheLastOneHoldTheSaturationPressureAndEqualGibbsFunctions) {
    const int n = 400;
    double worstPressure = 0, worstGibbs = 0, lastGap = 1e9, lastHfg = 1e9;
    for (int k = 0; k <= n; ++k) {
        const double T = saturationTemperature(k, n);
        const WaterState w = SolveState(InputPair::Tx, T, 0.5);
        ASSERT_TRUE(w.sat.has_value());
        const SaturationLine& line = *w.sat;
        const double ps = SaturationPressure(T);
        EXPECT_EQ(line.p, ps);
        for (const SaturatedPhase* phase : {&line.liquid, &line.vapour})
            worstPressure = std::fmax(worstPressure, relative(pressureAt(phase->v, T), ps));
        const double gl = GibbsFunction(line.liquid.h, T, line.liquid.s);
        const double gg = GibbsFunction(line.vapour.h, T, line.vapour.s);
        worstGibbs = std::fmax(worstGibbs, std::fabs(gl - gg));
        // Each phase stable, and the two closing in on each other.
        EXPECT_LT(line.liquid.derived.dpdv, 0) << T;
        EXPECT_LT(line.vapour.derived.dpdv, 0) << T;
        const double gap = line.vapour.v - line.liquid.v;
        EXPECT_GT(gap, 0) << T;
        EXPECT_LT(gap, lastGap) << T;
        EXPECT_LT(line.hfg, lastHfg) << T;
        lastGap = gap, lastHfg = line.hfg;
    }
    std::printf("190 bar to %.2f degC: pressure of the saturated states within %.2g of the "
                "saturation equation's, Gibbs functions within %.3g kJ/kg; at the last, "
                "vg - vf = %.3f cm3/g, hfg = %.2f kJ/kg\n",
                kHighestSaturationTemperature, worstPressure, worstGibbs, lastGap, lastHfg);
    EXPECT_LT(worstPressure, 1e-12);
    // The saturation equation is not the fundamental equation's own: the
    // Gibbs functions of its saturated states differ, by 0.18 kJ/kg at
    // 10 bar and less toward the critical point.
    EXPECT_LT(worstGibbs, 0.06);
    EXPECT_LT(lastGap, 0.6);
}

TEST(HighPressure, TheSaturationTemperatureOfAPressureHoldsTheSaturationEquation) {
    double worst = 0;
    for (int k = 1; k <= 200; ++k) {
        const double p = 19 + (HighestSaturationPressure() - 19) * k / 200; // MPa
        const WaterState w = SolveState(InputPair::px, p, 0);
        worst = std::fmax(worst, relative(SaturationPressure(w.sat->T), p));
        EXPECT_EQ(w.sat->p, p);
        EXPECT_LT(relative(w.vector[kPressure], p), 1e-12);
    }
    EXPECT_LT(worst, 1e-12);
}

TEST(HighPressure, BeyondTheLastSaturationTemperatureTheEquationsLiquidMissesThePressure) {
    // The liquid branch ends where the isotherm's pressure stops falling;
    // from 373.9886 degC on, that end lies above the saturation pressure,
    // so no liquid state has it. A scan of the isotherm shows it.
    const auto liquidEndPressure = [](double T) {
        double before = pressureAt(2.5, T);
        for (double v = 2.5 * (1 + 1e-5);; v *= 1 + 1e-5) {
            const double p = pressureAt(v, T);
            if (p >= before) return before;
            before = p;
        }
    };
    EXPECT_LT(liquidEndPressure(kHighestSaturationTemperature),
              SaturationPressure(kHighestSaturationTemperature));
    EXPECT_GT(liquidEndPressure(373.99), SaturationPressure(373.99));
    EXPECT_GT(liquidEndPressure(374.05), SaturationPressure(374.05));
}

struct RegionCase {
    double pBar, T;
    std::int32_t region;
    const char* name;
    bool line;
};

TEST(HighPressure, RegionsAndTheSaturationLineAboveTheWindowsRange) {
    const RegionCase cases[] = {
        {200, 300, kRegionLiquid, "compressed liquid", true},
        {200, 370, kRegionSuperheated, "superheated vapour", true},
        {200, 380, kRegionAboveCriticalTemperature, "above the critical temperature", true},
        {220.6, 300, kRegionLiquid, "compressed liquid", false},
        {220.6, 376, kRegionAboveCriticalTemperature, "above the critical temperature", false},
        {221, 374, kRegionLiquid, "compressed liquid", false},
        {221, 375, kRegionSupercriticalFluid, "supercritical fluid", false},
        {250, 600, kRegionSupercriticalFluid, "supercritical fluid", false},
        {1000, 20, kRegionLiquid, "compressed liquid", false},
        {1000, 1300, kRegionSupercriticalFluid, "supercritical fluid", false},
    };
    for (const RegionCase& c : cases) {
        const WaterState w = SolveState(InputPair::pT, c.pBar / 10, c.T);
        EXPECT_EQ(w.region, c.region) << at("p T", c.pBar, c.T);
        EXPECT_EQ(RegionName(w.region).english, c.name);
        EXPECT_EQ(w.sat.has_value(), c.line) << at("p T", c.pBar, c.T);
        // The meta-quality where there is a line, none where not; every
        // derived property, and the exergy, defined.
        EXPECT_EQ(std::isnan(w.vector[kQuality]), !c.line);
        ASSERT_TRUE(w.derived.has_value());
        EXPECT_TRUE(std::isfinite(w.derived->cp) && w.derived->cp > 0);
        EXPECT_TRUE(std::isfinite(w.derived->w) && w.derived->w > 0);
        EXPECT_TRUE(std::isfinite(w.vector[kExergy]));
    }
    EXPECT_EQ(RegionName(kRegionSupercriticalFluid).portuguese, "fluido supercrítico");
}

// Central differences of the solved states along an isobar and an
// isotherm: cp = (dh/dT)_p, beta = (dv/dT)_p / v, kappa_T = -(dv/dp)_T / v.
TEST(HighPressure, DerivedPropertiesAreTheSlopesOfTheSolvedStates) {
    const struct {
        double p, T; // MPa, degC
    } states[] = {{25, 600}, {30, 400}, {22.5, 380}, {99, 100}, {99, 1000}, {40, 30}, {21, 360}};
    for (const auto& c : states) {
        SCOPED_TRACE(at("p T", c.p, c.T));
        const WaterState w = SolveState(InputPair::pT, c.p, c.T);
        const double dT = 1e-3, dp = 1e-4 * c.p;
        const WaterState hot = SolveState(InputPair::pT, c.p, c.T + dT);
        const WaterState cold = SolveState(InputPair::pT, c.p, c.T - dT);
        const WaterState high = SolveState(InputPair::pT, c.p + dp, c.T);
        const WaterState low = SolveState(InputPair::pT, c.p - dp, c.T);
        const double v = w.vector[kVolume];
        const double cp = (hot.vector[kEnthalpy] - cold.vector[kEnthalpy]) / (2 * dT);
        const double beta = (hot.vector[kVolume] - cold.vector[kVolume]) / (2 * dT * v);
        const double kappa = -(high.vector[kVolume] - low.vector[kVolume]) / (2 * dp * v);
        EXPECT_NEAR(w.derived->cp, cp, 1e-5 * cp) << at("p T", c.p, c.T);
        EXPECT_NEAR(w.derived->beta, beta, 1e-5 * std::fabs(beta)) << at("p T", c.p, c.T);
        EXPECT_NEAR(w.derived->kappaT, kappa, 1e-5 * kappa) << at("p T", c.p, c.T);
    }
}

TEST(HighPressure, JustAbove190BarTheStatesContinueTheWindows) {
    const double above = std::nextafter(19.0, 20.0);
    for (double T : {20.0, 200.0, 361.0, 362.0, 400.0, 1000.0}) {
        const WaterState window = SolveState(InputPair::pT, 19, T);
        const WaterState beyond = SolveState(InputPair::pT, above, T);
        // The window's solves stop at a mean correction of 1e-5.
        EXPECT_NEAR(beyond.vector[kVolume], window.vector[kVolume], 1e-5) << T;
        EXPECT_EQ(beyond.region, window.region) << T;
        EXPECT_NEAR(beyond.sat->T, window.sat->T, 1e-6) << T;
        EXPECT_NEAR(beyond.sat->liquid.v, window.sat->liquid.v, 1e-5) << T;
        EXPECT_NEAR(beyond.sat->vapour.v, window.sat->vapour.v, 1e-5) << T;
    }
}

TEST(HighPressure, NearTheCriticalPointAValueInTheIsobarsJumpHasNoState) {
    // At 220.6 bar the liquid branch ends a few millikelvin below the
    // saturation temperature, and the isobar's states jump there to the
    // vapour's side: an enthalpy between the two sides has no state.
    const double p = 22.06;
    double below = 370, above = 374.2;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (below + above);
        const double v = SolveState(InputPair::pT, p, mid).vector[kVolume];
        (v < 3.2 ? below : above) = mid;
    }
    const WaterState liquid = SolveState(InputPair::pT, p, below);
    const WaterState other = SolveState(InputPair::pT, p, above);
    EXPECT_LT(liquid.vector[kVolume], 3.1);
    EXPECT_LT(above - below, 1e-9);
    EXPECT_GT(other.vector[kVolume], 3.3);
    const double h = 0.5 * (liquid.vector[kEnthalpy] + other.vector[kEnthalpy]);
    diag::Silence quiet;
    try {
        SolveState(InputPair::ph, p, h);
        ADD_FAILURE() << "answered";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), messages::kNoStateInRange);
    }
    // States on either side are found again (a little away from the edge:
    // the liquid's cp grows without bound toward the branch's end).
    for (const double T : {below - 1e-4, above + 1e-4}) {
        const WaterState w = SolveState(InputPair::pT, p, T);
        EXPECT_NEAR(SolveState(InputPair::ph, p, w.vector[kEnthalpy]).vector[kTemperature], T,
                    1e-9);
    }
}

TEST(HighPressure, AboutTheGuardsTemperatureAnEntropyCanHaveAnotherStateOrNone) {
    // 1000/tauc - 273.15 = 374.136059 degC. At 812.4 bar the entropy falls
    // with the temperature within 1.5 mK of it: the state at the critical
    // temperature 374.136 degC has an entropy that a state 0.1 K colder has
    // too, and values just above the colder side's top have no state.
    const double p = 81.24, T = 374.136;
    const WaterState w = SolveState(InputPair::pT, p, T);
    const WaterState back = SolveState(InputPair::ps, p, w.vector[kEntropy]);
    EXPECT_NEAR(back.vector[kEntropy], w.vector[kEntropy], 1e-12);
    EXPECT_NEAR(back.vector[kPressure], p, 1e-12 * p);
    EXPECT_LT(back.vector[kTemperature], T - 0.01);
    const double top = SolveState(InputPair::pT, p, 374.1345).vector[kEntropy];
    try {
        SolveState(InputPair::ps, p, top + 2e-5);
        ADD_FAILURE() << "answered";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), messages::kNoStateInRange);
    }
}

TEST(HighPressure, TheToolsStatesReachTheirRangesEnds) {
    for (double T : {0.01, 374.2, 1300.0}) {
        const WaterState w = SolveState(InputPair::pT, 100, T);
        EXPECT_NEAR(w.vector[kPressure], 100, 1e-12 * 100);
        EXPECT_EQ(SolveState(InputPair::ph, 100, w.vector[kEnthalpy]).region, w.region);
    }
    EXPECT_EQ(SolveState(InputPair::Tx, kHighestSaturationTemperature, 1).region, kRegionTwoPhase);
    EXPECT_EQ(SolveState(InputPair::px, HighestSaturationPressure(), 0).region, kRegionTwoPhase);
    EXPECT_LT(static_cast<long double>(HighestSaturationPressure()), kCriticalPressure);
    EXPECT_LT(static_cast<long double>(kHighestSaturationTemperature), kCriticalTemperature);
}

} // namespace
} // namespace aqualis
