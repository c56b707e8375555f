// SPDX-License-Identifier: GPL-3.0-or-later
#include "Diagrams.h"

#include "calculation/Cycle.h"

#include "equation/Constants.h"
#include "platform/diag.h"
#include "solve/Formulations.h"
#include "state/Units.h"
#include "text/errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace aqualis {

namespace {

using constants::kHighestPressure;
using constants::kHighestTemperature;
using constants::kHighestToolPressure;
using constants::kLowestPressure;
using constants::kTriplePointTemperature;

constexpr int kDomePressures = 160;   // from the lowest to 190 bar, evenly in log p
constexpr int kDomeTopPressures = 30; // from 190 bar to the last saturated states
constexpr int kLiquidTemperatures = 40;
constexpr int kVapourTemperatures = 90;
constexpr int kIsothermPressures = 140;
// An isobar above the last saturated states: from the triple point up to
// 360 degC, closer up to 450 degC where it bends across the critical
// region, and on to 1300 degC.
constexpr int kColdSteps = 40, kBendSteps = 60, kHotSteps = 50;
constexpr double kBendFrom = 360, kBendTo = 450;

double bar(double megapascal) {
    return windowValueOf(Quantity::p, megapascal);
}
double megapascal(double bar) {
    return static_cast<double>(fromWindowUnit(Quantity::p, bar));
}

CurvePoint pointOf(const WaterState& w) {
    return {w.vector[kEntropy], w.vector[kTemperature], w.vector[kEnthalpy],
            bar(w.vector[kPressure])};
}

CurvePoint pointOf(const SaturatedPhase& phase, const SaturationLine& sat) {
    return {phase.s, sat.T, phase.h, bar(sat.p)};
}

// n pressures from the lowest admitted to `highest`, evenly in log p.
std::vector<double> pressuresUpTo(double highest, int n) {
    std::vector<double> out;
    const double lo = std::log(static_cast<double>(kLowestPressure));
    const double hi = std::log(highest);
    for (int k = 0; k < n; ++k)
        out.push_back(std::exp(lo + (hi - lo) * k / (n - 1)));
    out.front() = static_cast<double>(kLowestPressure) * (1 + 1e-15); // within the range
    out.back() = highest;
    return out;
}

// The dome's pressures: up to 190 bar evenly in log p, then evenly up to
// the last saturated states, where the dome narrows fast.
std::vector<double> domePressures(const Formulation& f) {
    std::vector<double> out = pressuresUpTo(kHighestPressure, kDomePressures);
    const double top = f.highestSaturationPressure();
    for (int k = 1; k <= kDomeTopPressures; ++k)
        out.push_back(kHighestPressure + (top - kHighestPressure) * k / kDomeTopPressures);
    out.back() = top;
    return out;
}

// The saturated states at a pressure of the line: up to 190 bar as the
// window's option 4 finds them, from the lowest pressure, whose saturation
// temperature lies a hair below the triple point, where the input pairs
// refuse the state; above it, the pairs' states.

void dome(const Formulation& f, DiagramCurves& out) {
    out.liquid.label = PhaseName(FluidPhase::SaturatedLiquid).portuguese;
    out.vapour.label = PhaseName(FluidPhase::SaturatedVapour).portuguese;
    for (double p : domePressures(f)) {
        const SaturationLine line = *f.saturatedState(p, 0).sat;
        out.liquid.points.push_back(pointOf(line.liquid, line));
        out.vapour.points.push_back(pointOf(line.vapour, line));
    }
}

// The formulation gives no saturated states between the last ones and the
// critical point (its liquid no longer reaches the saturation pressure
// there); for the dome's shape its top is closed at the critical point,
// midway between the last liquid and vapour. Drawn dashed.
void top(const Formulation& f, DiagramCurves& out) {
    const CurvePoint& l = out.liquid.points.back();
    const CurvePoint& g = out.vapour.points.back();
    out.beyond.label = "perto do ponto crítico";
    const FormulationConstants c = f.constants();
    out.beyond.points = {l,
                         {(l.s + g.s) / 2, static_cast<double>(c.criticalTemperature),
                          (l.h + g.h) / 2, bar(static_cast<double>(c.criticalPressure))},
                         g};
}

// Compressed liquid from the triple point up to the saturation
// temperature, the saturated liquid and vapour, superheated vapour up to
// 1300 degC; above the last saturated states, from the triple point to
// 1300 degC with no line to cross.
Curve isobar(const Formulation& f, double pressureBar) {
    Curve c;
    c.held = Quantity::p;
    c.value = pressureBar;
    c.label = CurveLabel(c, Units(), '.');
    const double p = megapascal(pressureBar);
    // A cycle's pressure may be any the states admit; where the pair has no
    // state at a temperature of the isobar (beyond the range at that
    // pressure) the curve goes straight across to the next one. The
    // standard isobars have a state at every one.
    const auto add = [&](double T) {
        try {
            c.points.push_back(pointOf(f.solve(InputPair::pT, p, T, Computed{})));
        } catch (const Error&) {
        }
    };
    if (p > f.highestSaturationPressure()) {
        for (int k = 0; k < kColdSteps; ++k)
            add(kTriplePointTemperature + (kBendFrom - kTriplePointTemperature) * k / kColdSteps);
        for (int k = 0; k < kBendSteps; ++k)
            add(kBendFrom + (kBendTo - kBendFrom) * k / kBendSteps);
        for (int k = 0; k <= kHotSteps; ++k)
            add(kBendTo + (kHighestTemperature - kBendTo) * k / kHotSteps);
        return c;
    }
    const SaturationLine line = *f.saturatedState(p, 0).sat;
    const double Ts = line.T;
    for (int k = 0; k < kLiquidTemperatures; ++k)
        add(kTriplePointTemperature + (Ts - kTriplePointTemperature) * k / kLiquidTemperatures);
    c.points.push_back(pointOf(line.liquid, line));
    c.points.push_back(pointOf(line.vapour, line));
    for (int k = 1; k <= kVapourTemperatures; ++k) {
        // Closer near the saturation temperature, where the curve bends.
        const double r = static_cast<double>(k) / kVapourTemperatures;
        add(k == kVapourTemperatures ? kHighestTemperature
                                     : Ts + (kHighestTemperature - Ts) * r * std::sqrt(r));
    }
    return c;
}

// Vapour from the lowest pressure, across the dome (where the temperature
// has saturated states) and liquid or supercritical fluid up to 1000 bar.
Curve isotherm(const Formulation& f, double T) {
    Curve c;
    c.held = Quantity::T;
    c.value = T;
    c.label = CurveLabel(c, Units(), '.');
    std::optional<SaturationLine> line;
    try {
        diag::Silence quiet;
        line = f.solve(InputPair::Tx, T, 0, Computed{}).sat;
    } catch (const Error&) {
        // Above the last saturation temperature: no dome to cross.
    }
    bool crossed = false;
    for (double p : pressuresUpTo(kHighestToolPressure, kIsothermPressures)) {
        if (line && !crossed && p >= line->p) {
            c.points.push_back(pointOf(line->vapour, *line));
            c.points.push_back(pointOf(line->liquid, *line));
            crossed = true;
            if (p == line->p) continue;
        }
        c.points.push_back(pointOf(f.solve(InputPair::pT, p, T, Computed{})));
    }
    return c;
}

Curve qualityLine(const Formulation& f, double x) {
    Curve c;
    c.held = Quantity::x;
    c.value = x;
    c.label = CurveLabel(c, Units(), '.');
    for (double p : domePressures(f))
        c.points.push_back(pointOf(f.saturatedState(p, x)));
    return c;
}

constexpr int kPathSteps = 60;

bool sameBar(double a, double b) {
    return std::fabs(a - b) <= kSamePressure * std::max(std::fabs(a), std::fabs(b));
}

// As the cycle's summary tells a leg at constant pressure.
bool samePressure(const WaterState& a, const WaterState& b) {
    return sameBar(StatePressure(a), StatePressure(b));
}

// The states of the isobar at p (MPa) strictly between the enthalpies h0
// and h1, in that direction: evenly in h, and the saturated liquid and
// vapour where the path passes them, so that it turns at the dome's
// corners and runs along the saturation line between them. A state outside
// the range (below the triple point) is left out: the path goes straight
// across it.
void alongIsobar(const Formulation& f, std::vector<CurvePoint>& path, double p, double h0,
                 double h1) {
    if (h0 == h1) return;
    diag::Silence quiet;
    std::optional<SaturationLine> line;
    if (p <= f.highestSaturationPressure()) {
        try {
            line = f.saturatedState(p, 0).sat;
        } catch (const Error&) {
            // Below the line's first pressure: no dome to cross.
        }
    }
    const auto between = [&](double h) { return (h - h0) * (h1 - h) > 0; };
    // The enthalpies in the path's direction; a saturated phase as itself.
    std::vector<std::pair<double, const SaturatedPhase*>> stops;
    for (int k = 1; k < kPathSteps; ++k)
        stops.push_back({h0 + (h1 - h0) * k / kPathSteps, nullptr});
    if (line)
        for (const SaturatedPhase* phase : {&line->liquid, &line->vapour})
            if (between(phase->h)) stops.push_back({phase->h, phase});
    const double direction = h1 > h0 ? 1 : -1;
    std::stable_sort(stops.begin(), stops.end(), [direction](const auto& a, const auto& b) {
        return direction * a.first < direction * b.first;
    });
    for (const auto& [h, phase] : stops) {
        if (phase) {
            path.push_back(pointOf(*phase, *line));
            continue;
        }
        try {
            path.push_back(pointOf(f.solve(InputPair::ph, p, h, Computed{})));
        } catch (const Error&) {
        }
    }
}

// From one state to another through the states of `pair` holding `held`
// (an entropy or enthalpy) at pressures between theirs, evenly in log p.
std::vector<CurvePoint> acrossPressures(const WaterState& from, const WaterState& to,
                                        InputPair pair, double held) {
    std::vector<CurvePoint> path{pointOf(from)};
    const double lo = std::log(StatePressure(from)), hi = std::log(StatePressure(to));
    diag::Silence quiet;
    for (int k = 1; k < kPathSteps; ++k) {
        try {
            const double p = std::exp(lo + (hi - lo) * k / kPathSteps);
            path.push_back(pointOf(FormulationOf(from).solve(pair, p, held, Computed{})));
        } catch (const Error&) {
            // Outside the range between the two: the path goes straight across.
        }
    }
    path.push_back(pointOf(to));
    return path;
}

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
    if (!samePressure(from, to)) return {pointOf(from), pointOf(to)};
    std::vector<CurvePoint> path{pointOf(from)};
    alongIsobar(FormulationOf(from), path, StatePressure(from), from.vector[kEnthalpy],
                to.vector[kEnthalpy]);
    path.push_back(pointOf(to));
    return path;
}

LegPath PathOfLeg(const WaterState& from, const CyclePoint& to) {
    const bool made = to.process && SameState(to.inlet, from);
    if (!made) {
        LegPath leg{PathBetween(from, to.state), false, std::nullopt};
        if (samePressure(from, to.state)) leg.pressure = bar(StatePressure(from));
        return leg;
    }
    const Process& process = *to.process;
    switch (process.kind) {
    case ProcessKind::Expansion:
    case ProcessKind::Compression:
        if (process.efficiency < 1) return {{pointOf(from), pointOf(to.state)}, true, std::nullopt};
        return {acrossPressures(from, to.state, InputPair::ps, to.inlet.vector[kEntropy]), false,
                std::nullopt};
    case ProcessKind::Throttling:
        return {acrossPressures(from, to.state, InputPair::ph, to.inlet.vector[kEnthalpy]), false,
                std::nullopt};
    case ProcessKind::Heating:
    case ProcessKind::Cooling: {
        std::vector<CurvePoint> path{pointOf(from)};
        const double p = StatePressure(to.inlet);
        alongIsobar(FormulationOf(from), path, p, from.vector[kEnthalpy],
                    to.state.vector[kEnthalpy]);
        path.push_back(pointOf(to.state));
        return {std::move(path), false, bar(p)};
    }
    }
    return {};
}

std::vector<LegPath> CyclePaths(const std::vector<CyclePoint>& points) {
    std::vector<LegPath> legs;
    if (points.size() < 2) return legs;
    const std::size_t n = points.size() > 2 ? points.size() : 1;
    for (std::size_t i = 0; i < n; ++i)
        legs.push_back(PathOfLeg(points[i].state, points[(i + 1) % points.size()]));
    return legs;
}

std::vector<double> CyclePressures(const std::vector<LegPath>& legs) {
    std::vector<double> out;
    for (const LegPath& leg : legs) {
        if (!leg.pressure) continue;
        const double p = *leg.pressure;
        if (std::none_of(out.begin(), out.end(), [p](double q) { return sameBar(p, q); }))
            out.push_back(p);
    }
    return out;
}

Curve IsobarCurve(double pressureBar, const Formulation& formulation) {
    diag::Silence quiet;
    return isobar(formulation, pressureBar);
}

DiagramCurves ComputeCurves(const CurveProgress& progress, const std::atomic<bool>* cancel,
                            const Formulation& f) {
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
    dome(f, out);
    if (!step()) return out;
    top(f, out);
    if (!step()) return out;
    for (double p : kIsobarsBar) {
        out.isobars.push_back(isobar(f, p));
        if (!step()) return out;
    }
    for (double T : kIsothermsDegC) {
        out.isotherms.push_back(isotherm(f, T));
        if (!step()) return out;
    }
    for (double x : kQualities) {
        out.qualityLines.push_back(qualityLine(f, x));
        if (!step()) return out;
    }
    return out;
}

} // namespace aqualis
