// SPDX-License-Identifier: GPL-3.0-or-later
#include "Diagrams.h"

#include "equation/Constants.h"
#include "equation/TH2O_1.h"
#include "platform/diag.h"
#include "state/InputPairs.h"
#include "state/Units.h"
#include "text/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace aqualis {

namespace {

using constants::kCriticalPressure;
using constants::kCriticalTemperature;
using constants::kHighestPressure;
using constants::kHighestTemperature;
using constants::kLowestPressure;
using constants::kTriplePointTemperature;

constexpr int kDomePressures = 160;
constexpr int kBeyondSteps = 40;
constexpr int kLiquidTemperatures = 40;
constexpr int kVapourTemperatures = 90;
constexpr int kIsothermPressures = 120;

double bar(double megapascal) {
    return userValueOf(Quantity::p, megapascal);
}
double megapascal(double bar) {
    return static_cast<double>(fromUserUnit(Quantity::p, bar));
}

CurvePoint pointOf(const WaterState& w) {
    return {w.vector[kEntropy], w.vector[kTemperature], w.vector[kEnthalpy],
            bar(w.vector[kPressure])};
}

CurvePoint pointOf(const SaturatedPhase& phase, const SaturationLine& sat) {
    return {phase.s, sat.T, phase.h, bar(sat.p)};
}

// n pressures from the lowest to the highest admitted, evenly in log p.
std::vector<double> admittedPressures(int n) {
    std::vector<double> out;
    const double lo = std::log(static_cast<double>(kLowestPressure));
    const double hi = std::log(kHighestPressure);
    for (int k = 0; k < n; ++k)
        out.push_back(std::exp(lo + (hi - lo) * k / (n - 1)));
    out.front() = static_cast<double>(kLowestPressure) * (1 + 1e-15); // within the range
    out.back() = kHighestPressure;
    return out;
}

void dome(DiagramCurves& out) {
    out.liquid.label = "líquido saturado";
    out.vapour.label = "vapor saturado";
    for (double p : admittedPressures(kDomePressures)) {
        const WaterState w = SolveState(InputPair::px, p, 0);
        out.liquid.points.push_back(pointOf(w.sat.liquid, w.sat));
        out.vapour.points.push_back(pointOf(w.sat.vapour, w.sat));
    }
}

// The volume at which p(v, T) = p, by Newton's method from v; false where
// the iteration leaves the stable branch or does not settle.
bool volumeAt(double T, double p, double& v) {
    for (int i = 0; i < 60; ++i) {
        double pv, u, h, s;
        StateFromVT(v, T, pv, u, h, s);
        const double slope = DerivedFromVT(v, T).dpdv;
        if (!(slope < 0)) return false;
        double dv = -(pv - p) / slope;
        if (std::fabs(dv) > 0.2 * v) dv = std::copysign(0.2 * v, dv);
        v += dv;
        if (std::fabs(dv) < 1e-12 * v) return true;
    }
    return false;
}

// Beyond 190 bar the request's solvers, started where they start, no
// longer find both phases; here each phase is followed from its state at
// 190 bar, at the saturation pressure of temperatures that close in on the
// critical one, as long as both phases are found and stable. The top is
// closed at the critical temperature.
void beyond(DiagramCurves& out) {
    const WaterState top = SolveState(InputPair::px, kHighestPressure, 0);
    double vl = top.sat.liquid.v, vg = top.sat.vapour.v;
    std::vector<CurvePoint> liquid{pointOf(top.sat.liquid, top.sat)};
    std::vector<CurvePoint> vapour{pointOf(top.sat.vapour, top.sat)};
    const double T0 = top.sat.T, Tc = static_cast<double>(kCriticalTemperature);
    for (int k = 1; k < kBeyondSteps; ++k) {
        const double f = 1.0 - static_cast<double>(k) / kBeyondSteps;
        const double T = Tc - (Tc - T0) * f * f; // closer steps near the top
        const double p = static_cast<double>(kCriticalPressure * SatPressureRatio(T));
        double l = vl, g = vg;
        if (!volumeAt(T, p, l) || !volumeAt(T, p, g) || !(l < g)) break;
        vl = l, vg = g;
        CurvePoint a{}, b{};
        double pv, u;
        StateFromVT(vl, T, pv, u, a.h, a.s);
        StateFromVT(vg, T, pv, u, b.h, b.s);
        a.T = b.T = T;
        a.p = b.p = bar(p);
        liquid.push_back(a);
        vapour.push_back(b);
    }
    out.beyond.label = "além de 190 bar";
    out.beyond.points = liquid;
    const CurvePoint& l = liquid.back();
    const CurvePoint& g = vapour.back();
    out.beyond.points.push_back(
        {(l.s + g.s) / 2, Tc, (l.h + g.h) / 2, bar(static_cast<double>(kCriticalPressure))});
    out.beyond.points.insert(out.beyond.points.end(), vapour.rbegin(), vapour.rend());
}

// Compressed liquid from the triple point up to the saturation
// temperature, the saturated liquid and vapour, superheated vapour up to
// 1300 degC.
Curve isobar(double pressureBar) {
    Curve c;
    c.held = Quantity::p;
    c.value = pressureBar;
    c.label = CurveLabel(c, Units(), '.');
    const double p = megapascal(pressureBar);
    const WaterState sat = SolveState(InputPair::px, p, 0);
    const double Ts = sat.sat.T;
    for (int k = 0; k < kLiquidTemperatures; ++k) {
        const double T =
            kTriplePointTemperature + (Ts - kTriplePointTemperature) * k / kLiquidTemperatures;
        c.points.push_back(pointOf(SolveState(InputPair::pT, p, T)));
    }
    c.points.push_back(pointOf(sat.sat.liquid, sat.sat));
    c.points.push_back(pointOf(sat.sat.vapour, sat.sat));
    for (int k = 1; k <= kVapourTemperatures; ++k) {
        // Closer near the saturation temperature, where the curve bends.
        const double f = static_cast<double>(k) / kVapourTemperatures;
        const double T = k == kVapourTemperatures
                             ? kHighestTemperature
                             : Ts + (kHighestTemperature - Ts) * f * std::sqrt(f);
        c.points.push_back(pointOf(SolveState(InputPair::pT, p, T)));
    }
    return c;
}

// Vapour from the lowest pressure, across the dome (where the temperature
// has a saturation pressure in the range) and compressed liquid up to 190
// bar.
Curve isotherm(double T) {
    Curve c;
    c.held = Quantity::T;
    c.value = T;
    c.label = CurveLabel(c, Units(), '.');
    std::optional<WaterState> sat;
    try {
        diag::Silence quiet;
        sat = SolveState(InputPair::Tx, T, 0);
    } catch (const Error&) {
        // Above the saturation temperature at 190 bar: no dome to cross.
    }
    bool crossed = false;
    for (double p : admittedPressures(kIsothermPressures)) {
        if (sat && !crossed && p >= sat->sat.p) {
            c.points.push_back(pointOf(sat->sat.vapour, sat->sat));
            c.points.push_back(pointOf(sat->sat.liquid, sat->sat));
            crossed = true;
            if (p == sat->sat.p) continue;
        }
        c.points.push_back(pointOf(SolveState(InputPair::pT, p, T)));
    }
    return c;
}

Curve qualityLine(double x) {
    Curve c;
    c.held = Quantity::x;
    c.value = x;
    c.label = CurveLabel(c, Units(), '.');
    for (double p : admittedPressures(kDomePressures))
        c.points.push_back(pointOf(SolveState(InputPair::px, p, x)));
    return c;
}

constexpr int kPathSteps = 60;

// Four significant digits, written out in full (19000000, not 1.9e+07).
std::string fourDigits(double value, char separator) {
    char buf[64];
    auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 4).ptr;
    double rounded = 0;
    std::from_chars(buf, end, rounded);
    end = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed).ptr;
    std::string out(buf, end);
    std::replace(out.begin(), out.end(), '.', separator);
    return out;
}

} // namespace

std::string CurveLabel(const Curve& curve, const Units& units, char separator) {
    if (curve.held == Quantity::x) return "x = " + fourDigits(curve.value, separator);
    const Unit& unit = units.of(curve.held);
    return fourDigits(Units::fromWindow(curve.held, curve.value, unit), separator) + " " +
           std::string(unit.symbol);
}

std::vector<CurvePoint> PathBetween(const WaterState& from, const WaterState& to) {
    const double p = from.vector[kPressure], h0 = from.vector[kEnthalpy], h1 = to.vector[kEnthalpy];
    const bool isobaric = std::fabs(to.vector[kPressure] - p) <= 1e-6 * p;
    if (!isobaric || h0 == h1) return {pointOf(from), pointOf(to)};
    std::vector<CurvePoint> path{pointOf(from)};
    diag::Silence quiet;
    for (int k = 1; k < kPathSteps; ++k) {
        try {
            path.push_back(pointOf(SolveState(InputPair::ph, p, h0 + (h1 - h0) * k / kPathSteps)));
        } catch (const Error&) {
            // A state between the two outside the range (below the triple
            // point): the path goes straight across it.
        }
    }
    path.push_back(pointOf(to));
    return path;
}

DiagramCurves ComputeCurves(const CurveProgress& progress, const std::atomic<bool>* cancel) {
    diag::Silence quiet;
    DiagramCurves out;
    const int total =
        2 + std::size(kIsobarsBar) + std::size(kIsothermsDegC) + std::size(kQualities);
    int done = 0;
    const auto step = [&] {
        ++done;
        if (progress) progress(done, total);
        return !(cancel && cancel->load());
    };
    dome(out);
    if (!step()) return out;
    beyond(out);
    if (!step()) return out;
    for (double p : kIsobarsBar) {
        out.isobars.push_back(isobar(p));
        if (!step()) return out;
    }
    for (double T : kIsothermsDegC) {
        out.isotherms.push_back(isotherm(T));
        if (!step()) return out;
    }
    for (double x : kQualities) {
        out.qualityLines.push_back(qualityLine(x));
        if (!step()) return out;
    }
    return out;
}

} // namespace aqualis
