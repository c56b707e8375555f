// SPDX-License-Identifier: GPL-3.0-or-later
// The diagrams' curves against the library: the dome's points are the
// saturated states found another way, every isobar point has its pressure
// and every isotherm point its temperature (found again from other pairs),
// the lines of constant quality lie between the dome's phases.
#include "Diagrams.h"
#include "platform/diag.h"
#include "state/InputPairs.h"
#include "state/Units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace aqualis {
namespace {

const DiagramCurves& curves() {
    static const DiagramCurves c = ComputeCurves();
    return c;
}

double relative(double a, double b) {
    return std::fabs(a - b) / std::max(std::fabs(b), 1e-300);
}

TEST(DiagramCurves, TheDomeIsTheLibrarysSaturatedStates) {
    const DiagramCurves& c = curves();
    ASSERT_GE(c.liquid.points.size(), 100u); // enough for a smooth curve
    ASSERT_EQ(c.liquid.points.size(), c.vapour.points.size());
    EXPECT_NEAR(c.liquid.points.front().p, 0.006109, 1e-9);
    EXPECT_NEAR(c.liquid.points.back().p, 220.47, 0.01); // the last saturated states
    EXPECT_NEAR(c.liquid.points.back().T, 373.98, 1e-9);
    EXPECT_NEAR(c.liquid.points.front().T, 0.01, 0.01); // the triple point
    for (std::size_t i = 0; i < c.liquid.points.size(); ++i) {
        const CurvePoint &l = c.liquid.points[i], &g = c.vapour.points[i];
        if (i > 0) {
            EXPECT_GT(l.T, c.liquid.points[i - 1].T);
        }
        EXPECT_EQ(l.T, g.T);
        EXPECT_LT(l.s, g.s);
        // The same states from the saturation temperature instead of the
        // pressure.
        if (l.T < 0.01) continue; // below the temperature pairs' range by a hair
        const WaterState fromT = SolveState(InputPair::Tx, l.T, 0);
        EXPECT_LT(relative(fromT.sat->liquid.s + 1, l.s + 1), 1e-6) << l.p;
        EXPECT_LT(relative(fromT.sat->vapour.h, g.h), 1e-6) << l.p;
        EXPECT_LT(relative(fromT.sat->vapour.s, g.s), 1e-6) << l.p;
    }
}

TEST(DiagramCurves, TheDomesTopClosesAtTheCriticalPoint) {
    // From the last saturated liquid over the critical point to the last
    // saturated vapour: the formulation has no saturated states between.
    const Curve& b = curves().beyond;
    ASSERT_EQ(b.points.size(), 3u);
    const CurvePoint &liquid = curves().liquid.points.back(),
                     &vapour = curves().vapour.points.back();
    EXPECT_EQ(b.points.front().s, liquid.s);
    EXPECT_EQ(b.points.back().s, vapour.s);
    const CurvePoint& top = b.points[1];
    EXPECT_GT(top.s, liquid.s);
    EXPECT_LT(top.s, vapour.s);
    EXPECT_NEAR(top.T, 374.136, 1e-9);
    EXPECT_NEAR(top.p, 220.88, 1e-9);
    // Published magnitudes of the critical point: near 4.41 kJ/(kg K), 2087 kJ/kg.
    EXPECT_NEAR(top.s, 4.41, 0.1);
    EXPECT_NEAR(top.h, 2087, 60);
}

TEST(DiagramCurves, EveryIsobarPointLiesOnItsPressure) {
    ASSERT_EQ(curves().isobars.size(), std::size(kIsobarsBar));
    for (const Curve& c : curves().isobars) {
        EXPECT_GE(c.points.size(), 100u);
        EXPECT_EQ(c.points.back().T, 1300);
        EXPECT_NEAR(c.points.front().T, 0.01, 1e-12);
        for (const CurvePoint& p : c.points) {
            // To the solved pressure's tolerance: liquid is stiff, so the
            // solvers' volume tolerance shows most in its pressure.
            EXPECT_LT(relative(p.p, c.value), 1e-4) << c.label << " at " << p.T;
            // Found again from the pressure and entropy: the same temperature.
            const WaterState w = SolveStateFromUser(InputPair::ps, c.value, p.s);
            EXPECT_NEAR(w.vector[kTemperature], p.T, 2e-3) << c.label << " at " << p.T;
        }
        for (std::size_t i = 1; i < c.points.size(); ++i) {
            EXPECT_GE(c.points[i].s, c.points[i - 1].s) << c.label; // dT/ds > 0 along an isobar
            EXPECT_GE(c.points[i].h, c.points[i - 1].h) << c.label;
        }
    }
}

TEST(DiagramCurves, TwoIsobarsAboveTheCriticalPressureCrossNoDome) {
    int above = 0;
    for (const Curve& c : curves().isobars) {
        if (c.value < 221) continue;
        ++above;
        for (const CurvePoint& p : c.points) {
            const std::int32_t region = SolveStateFromUser(InputPair::pT, c.value, p.T).region;
            EXPECT_EQ(region, p.T < 374.136 ? kRegionLiquid : kRegionSupercriticalFluid)
                << c.label << " at " << p.T;
        }
        // Across the critical region the curve bends: the points crowd there.
        const auto within =
            std::count_if(c.points.begin(), c.points.end(),
                          [](const CurvePoint& p) { return p.T >= 360 && p.T <= 450; });
        EXPECT_GE(within, 50) << c.label;
    }
    EXPECT_EQ(above, 2); // 250 and 300 bar
}

TEST(DiagramCurves, IsothermsAndQualityLinesOfTheHsChart) {
    for (const Curve& c : curves().isotherms) {
        EXPECT_GE(c.points.size(), 100u);
        EXPECT_NEAR(c.points.back().p, 1000, 1e-6) << c.label; // to the tool's highest pressure
        for (const CurvePoint& p : c.points) {
            EXPECT_NEAR(p.T, c.value, 1e-9) << c.label;
            if (p.p == c.points.front().p) continue;
            // The temperature found again from the pressure and enthalpy.
            // (The solved pressure may lie a hair beyond the range's ends.)
            const WaterState w =
                SolveStateFromUser(InputPair::ph, std::clamp(p.p, 0.006109, 1000.0), p.h);
            EXPECT_NEAR(w.vector[kTemperature], p.T, 2e-3) << c.label << " at " << p.p;
        }
    }
    const auto& liquid = curves().liquid.points;
    const auto& vapour = curves().vapour.points;
    for (const Curve& c : curves().qualityLines) {
        ASSERT_EQ(c.points.size(), liquid.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            const double x = c.value;
            EXPECT_LT(relative(c.points[i].h, liquid[i].h + x * (vapour[i].h - liquid[i].h)), 1e-9);
            EXPECT_LT(relative(c.points[i].s, liquid[i].s + x * (vapour[i].s - liquid[i].s)), 1e-9);
        }
    }
}

TEST(DiagramCurves, ProgressIsToldAndACancelStopsBetweenCurves) {
    std::atomic<bool> cancel{false};
    int calls = 0, total = 0;
    const DiagramCurves some = ComputeCurves(
        [&](int done, int all) {
            ++calls;
            total = all;
            if (done == 3) cancel = true;
        },
        &cancel);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(total, 2 + 8 + 8 + 5);
    EXPECT_EQ(some.isobars.size(), 1u);
    EXPECT_TRUE(some.isotherms.empty());
}

// A curve's label says its value in the chart's units, converted by the
// defined factors (the psi is 6894.757 Pa, the degree Fahrenheit 5/9 K from
// 32 degF at 0 degC), to four digits and never with an exponent.
TEST(DiagramCurves, ALabelSaysTheValueInTheChartsUnits) {
    const Units window, us = *Units::System("us"), si = *Units::System("si");
    const struct {
        Quantity held;
        double value;
        const Units& units;
        char separator;
        const char* label;
    } cases[] = {
        {Quantity::p, 0.1, window, ',', "0,1 bar"}, {Quantity::p, 190, window, '.', "190 bar"},
        {Quantity::p, 10, us, '.', "145 psia"},     // 1e6 / 6894.757 = 145.04
        {Quantity::p, 0.01, us, ',', "0,145 psia"}, // 0.14504
        {Quantity::p, 190, us, '.', "2756 psia"},   // 2755.7
        {Quantity::p, 190, si, '.', "19000000 Pa"}, {Quantity::T, 100, us, '.', "212 °F"},
        {Quantity::T, 1000, us, '.', "1832 °F"},    {Quantity::T, 300, window, '.', "300 °C"},
        {Quantity::x, 0.2, us, ',', "x = 0,2"},
    };
    for (const auto& c : cases) {
        Curve curve;
        curve.held = c.held;
        curve.value = c.value;
        EXPECT_EQ(CurveLabel(curve, c.units, c.separator), c.label);
    }
    // The curves computed carry their label in the window's units.
    EXPECT_EQ(curves().isobars.front().label, "0.01 bar");
    EXPECT_EQ(curves().isotherms.back().label, "1000 °C");
    EXPECT_EQ(curves().qualityLines.front().label, "x = 0.2");
}

} // namespace
} // namespace aqualis
