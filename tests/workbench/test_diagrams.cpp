// SPDX-License-Identifier: GPL-3.0-or-later
// The diagrams' curves against the library: the dome's points are the
// saturated states found another way, every isobar point has its pressure
// and every isotherm point its temperature (found again from other pairs),
// the lines of constant quality lie between the dome's phases.
#include "Diagrams.h"
#include "calculation/Cycle.h"
#include "calculation/Processes.h"
#include "platform/diag.h"
#include "solve/InputPairs.h"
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
            const WaterState w = SolveStateInWindowUnits(InputPair::ps, c.value, p.s);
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
            const std::int32_t region = SolveStateInWindowUnits(InputPair::pT, c.value, p.T).region;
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
                SolveStateInWindowUnits(InputPair::ph, std::clamp(p.p, 0.006109, 1000.0), p.h);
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

// --- The legs of a cycle -----------------------------------------------------------

double bar(double megapascal) {
    return 10 * megapascal;
}

WaterState pT(double pBar, double tC) {
    return SolveState(InputPair::pT, pBar / 10, tC);
}

void expectAt(const CurvePoint& p, const WaterState& w, const std::string& what) {
    EXPECT_EQ(p.s, w.vector[kEntropy]) << what;
    EXPECT_EQ(p.T, w.vector[kTemperature]) << what;
    EXPECT_EQ(p.h, w.vector[kEnthalpy]) << what;
}

// The pressures of a path run from its first point's to its last's, each
// between the one before and the end.
void expectMonotonePressures(const std::vector<CurvePoint>& path, const std::string& what) {
    const double direction = path.back().p > path.front().p ? 1 : -1;
    for (std::size_t i = 1; i < path.size(); ++i)
        EXPECT_GT(direction * (path[i].p - path[i - 1].p), 0) << what << " at " << i;
}

struct Leg {
    const char* what;
    WaterState inlet;
    Process process;
};

std::vector<Leg> legsOfEveryKind() {
    const WaterState condensate = SolveState(InputPair::px, 0.008, 0);
    return {
        {"ideal turbine into the dome", pT(80, 480), Expansion(0.008)},
        {"ideal turbine staying superheated", pT(100, 600), Expansion(1)},
        {"ideal feed pump", condensate, Compression(8)},
        {"real turbine", pT(80, 480), Expansion(0.008, 0.85)},
        {"real pump", condensate, Compression(8, 0.85)},
        {"throttling steam", pT(80, 480), Throttling(0.1)},
        {"throttling liquid into the dome", SolveState(InputPair::px, 1, 0), Throttling(0.1)},
        {"boiler across the dome", RunProcess(condensate, Compression(8)).outlet,
         Heating(Quantity::T, 480)},
        {"condenser", SolveState(InputPair::px, 0.008, 0.8), Cooling(Quantity::x, 0)},
        {"superheater", SolveState(InputPair::px, 8, 1), Heating(Quantity::T, 480)},
        {"supercritical boiler", RunProcess(condensate, Compression(25)).outlet,
         Heating(Quantity::T, 580)},
    };
}

TEST(CyclePaths, EveryLegRunsFromItsInletToItsOutlet) {
    for (const Leg& l : legsOfEveryKind()) {
        const ProcessResult made = RunProcess(l.inlet, l.process);
        const LegPath path = PathOfLeg(l.inlet, PointOf(made));
        ASSERT_GE(path.points.size(), 2u) << l.what;
        expectAt(path.points.front(), l.inlet, l.what);
        expectAt(path.points.back(), made.outlet, l.what);
        const bool real = info(l.process.kind).adiabatic &&
                          l.process.kind != ProcessKind::Throttling && l.process.efficiency < 1;
        EXPECT_EQ(path.conventional, real) << l.what;
        // A real expansion's or compression's path is not known: the line
        // between its ends. Every other is the process's own, point by point.
        EXPECT_EQ(path.points.size() == 2, real) << l.what;
        if (!real) {
            EXPECT_GE(path.points.size(), 40u) << l.what;
        }
        EXPECT_EQ(path.pressure.has_value(), !info(l.process.kind).adiabatic) << l.what;
    }
}

// An ideal machine runs along its isentrope, a throttle along its
// isenthalp: every point keeps the inlet's entropy or enthalpy, found again
// from the point's pressure and the other of the two, at a pressure
// between the ends'.
TEST(CyclePaths, AnIdealMachineKeepsItsEntropyAndAThrottleItsEnthalpy) {
    for (const Leg& l : legsOfEveryKind()) {
        const bool throttle = l.process.kind == ProcessKind::Throttling;
        if (!info(l.process.kind).adiabatic || (!throttle && l.process.efficiency < 1)) continue;
        const ProcessResult made = RunProcess(l.inlet, l.process);
        const std::vector<CurvePoint> path = PathOfLeg(l.inlet, PointOf(made)).points;
        expectMonotonePressures(path, l.what);
        const double pIn = bar(StatePressure(l.inlet)), pOut = bar(StatePressure(made.outlet));
        const int kept = throttle ? kEnthalpy : kEntropy;
        const double value = l.inlet.vector[kept];
        for (const CurvePoint& p : path) {
            EXPECT_LT(std::fabs((throttle ? p.h : p.s) - value), 1e-9 * value)
                << l.what << " at " << p.p;
            EXPECT_GE(p.p, std::min(pIn, pOut) * (1 - 1e-6)) << l.what;
            EXPECT_LE(p.p, std::max(pIn, pOut) * (1 + 1e-6)) << l.what;
            const WaterState w = throttle ? SolveStateInWindowUnits(InputPair::ps, p.p, p.s)
                                          : SolveStateInWindowUnits(InputPair::ph, p.p, p.h);
            EXPECT_NEAR(w.vector[kept], value, throttle ? 1e-3 : 1e-5) << l.what << " at " << p.p;
        }
        // Steam cools as it is throttled; the liquid flashes into the dome.
        if (throttle) {
            EXPECT_LT(path.back().T, path.front().T) << l.what;
        }
    }
}

TEST(CyclePaths, HeatingAndCoolingRunAlongTheirIsobarThroughTheDome) {
    for (const Leg& l : legsOfEveryKind()) {
        if (info(l.process.kind).adiabatic) continue;
        const ProcessResult made = RunProcess(l.inlet, l.process);
        const LegPath leg = PathOfLeg(l.inlet, PointOf(made));
        const double p = bar(StatePressure(l.inlet));
        ASSERT_TRUE(leg.pressure) << l.what;
        EXPECT_EQ(*leg.pressure, p) << l.what;
        const double direction = l.process.kind == ProcessKind::Heating ? 1 : -1;
        for (std::size_t i = 0; i < leg.points.size(); ++i) {
            const CurvePoint& c = leg.points[i];
            EXPECT_LT(relative(c.p, p), 1e-5) << l.what << " at " << c.T;
            if (i > 0) {
                // Along an isobar h and s rise together, and T never falls.
                EXPECT_GT(direction * (c.h - leg.points[i - 1].h), 0) << l.what << " at " << i;
                EXPECT_GT(direction * (c.s - leg.points[i - 1].s), 0) << l.what << " at " << i;
                EXPECT_GE(direction * (c.T - leg.points[i - 1].T), -1e-9) << l.what << " at " << i;
            }
        }
        if (p > 220.64) continue; // no dome to cross
        // The dome's corners are points of the path, and between them the
        // path keeps the saturation temperature.
        const WaterState liquid = SolveStateInWindowUnits(InputPair::px, p, 0);
        const WaterState vapour = SolveStateInWindowUnits(InputPair::px, p, 1);
        const double hf = liquid.vector[kEnthalpy], hg = vapour.vector[kEnthalpy];
        const double h0 = leg.points.front().h, h1 = leg.points.back().h;
        const auto crossed = [&](double h) { return (h - h0) * (h1 - h) > 0; };
        int corners = 0, wet = 0;
        for (std::size_t i = 1; i + 1 < leg.points.size(); ++i) {
            const CurvePoint& c = leg.points[i];
            if (std::fabs(c.h - hf) < 1e-6 * hf || std::fabs(c.h - hg) < 1e-6 * hg) ++corners;
            if (c.h > hf && c.h < hg) {
                ++wet;
                EXPECT_NEAR(c.T, liquid.vector[kTemperature], 1e-6) << l.what << " at " << c.h;
            }
        }
        EXPECT_EQ(corners, crossed(hf) + crossed(hg)) << l.what;
        EXPECT_EQ(wet > 0, std::max(h0, h1) > hf && std::min(h0, h1) < hg) << l.what;
    }
}

// Where no process made a state from the one before it, the leg is told by
// the two pressures, as the cycle's summary tells it.
TEST(CyclePaths, PlainStatesAreJoinedByTheirPressures) {
    const WaterState a = pT(80, 480), wet = SolveState(InputPair::px, 0.008, 0.9);
    const struct {
        const char* what;
        WaterState to;
        bool isobar;
    } cases[] = {
        {"the same pressure", pT(80, 300), true},
        {"within the summary's tolerance", SolveState(InputPair::pT, 8 * (1 + 5e-5), 300), true},
        {"beyond it", SolveState(InputPair::pT, 8 * (1 + 3e-4), 300), false},
        {"another pressure", wet, false},
    };
    for (const auto& c : cases) {
        const LegPath leg = PathOfLeg(a, PointOf(c.to));
        EXPECT_EQ(leg.pressure.has_value(), c.isobar) << c.what;
        EXPECT_EQ(leg.points.size() > 2, c.isobar) << c.what;
        expectAt(leg.points.front(), a, c.what);
        expectAt(leg.points.back(), c.to, c.what);
        EXPECT_FALSE(leg.conventional) << c.what;
    }
    // A state made by a process from another state than this one: told by
    // its pressures too.
    const ProcessResult elsewhere = RunProcess(pT(100, 600), Expansion(0.008));
    EXPECT_EQ(PathOfLeg(a, PointOf(elsewhere)).points.size(), 2u);
}

std::vector<CyclePoint> rankine(double eta) {
    const WaterState s1 = pT(80, 480);
    const ProcessResult turbine = RunProcess(s1, Expansion(0.008, eta));
    const ProcessResult condenser = RunProcess(turbine.outlet, Cooling(Quantity::x, 0));
    const ProcessResult pump = RunProcess(condenser.outlet, Compression(8, eta));
    return {PointOf(s1), PointOf(turbine), PointOf(condenser), PointOf(pump)};
}

TEST(CyclePaths, TheCyclesPressuresAreItsIsobaricLegsOnce) {
    for (double eta : {1.0, 0.85}) {
        const std::vector<CyclePoint> points = rankine(eta);
        const std::vector<LegPath> legs = CyclePaths(points);
        ASSERT_EQ(legs.size(), 4u); // back to the first from the last
        for (std::size_t i = 0; i < legs.size(); ++i) {
            expectAt(legs[i].points.front(), points[i].state, "leg's start");
            expectAt(legs[i].points.back(), points[(i + 1) % 4].state, "leg's end");
        }
        // The condenser's, then the boiler's (the pump's outlet back to the
        // turbine's inlet, told by their pressures).
        const std::vector<double> pressures = CyclePressures(legs);
        ASSERT_EQ(pressures.size(), 2u) << eta;
        EXPECT_EQ(pressures[0], 0.08);
        EXPECT_EQ(pressures[1], 80);
        // A reheat at the boiler's pressure again, a hair off: still one.
        std::vector<CyclePoint> more = points;
        more.push_back(PointOf(SolveState(InputPair::pT, 8 * (1 + 5e-5), 300)));
        more.push_back(PointOf(SolveState(InputPair::pT, 8 * (1 + 5e-5), 500)));
        EXPECT_EQ(CyclePressures(CyclePaths(more)).size(), 2u);
    }
    // Two states make one leg, one state none.
    EXPECT_EQ(CyclePaths({PointOf(pT(80, 480)), PointOf(pT(80, 300))}).size(), 1u);
    EXPECT_TRUE(CyclePaths({PointOf(pT(80, 480))}).empty());
}

TEST(CyclePaths, ACyclesIsobarIsTheDiagramsIsobarOfItsPressure) {
    // Any pressure a state admits, to the range's ends.
    for (double pressure : {0.08, 80.0, 0.006112, 220.5, 1000.0}) {
        const Curve c = IsobarCurve(pressure);
        EXPECT_EQ(c.value, pressure);
        EXPECT_GE(c.points.size(), 90u) << c.label;
        for (const CurvePoint& p : c.points)
            EXPECT_LT(relative(p.p, pressure), 1e-4) << c.label << " at " << p.T;
        EXPECT_EQ(c.points.back().T, 1300) << c.label;
    }
    EXPECT_EQ(IsobarCurve(0.08).label, "0.08 bar");
}

} // namespace
} // namespace aqualis
