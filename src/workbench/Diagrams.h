// SPDX-License-Identifier: GPL-3.0-or-later
// The curves of the T-s and h-s diagrams, from the formulation itself: the
// saturation dome from the triple point to the last saturated states
// (373.98 degC, 220.47 bar), closed over the top at the critical point, a
// few isobars (two of them above the critical pressure), and for the h-s
// chart a few isotherms to 1000 bar and lines of constant quality.
//
// Units: the window's (bar, degC, kJ/kg, kJ/(kg K)); every point also
// carries its pressure, so that what a curve claims can be checked.
#pragma once

#include "solve/Formulations.h"
#include "state/Quantities.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace aqualis {

struct CurvePoint {
    double s; // kJ/(kg K)
    double T; // degC
    double h; // kJ/kg
    double p; // bar
};

struct Curve {
    std::string label;           // "10 bar", "300 °C", "x = 0.9": CurveLabel in the window's units
    Quantity held = Quantity::p; // what is constant along it: p, T or x
    double value = 0;            // the pressure (bar), temperature (degC) or quality it holds
    std::vector<CurvePoint> points;
};

// A curve's name as a chart labels it: the value it holds in `units`, to
// four significant digits and never with an exponent, with the decimal
// separator ("0,145 psia", "212 °F", "x = 0,9").
class Units;
std::string CurveLabel(const Curve& curve, const Units& units, char separator);

struct DiagramCurves {
    // The saturated liquid and vapour from the triple point to the last
    // saturated states, each ordered by pressure.
    Curve liquid, vapour;
    // For the dome's shape, where the formulation has no saturated states:
    // from the last saturated liquid over the critical point to the last
    // saturated vapour. Drawn dashed.
    Curve beyond;
    std::vector<Curve> isobars;      // each from the triple point to 1300 degC
    std::vector<Curve> isotherms;    // each from the lowest pressure to 1000 bar
    std::vector<Curve> qualityLines; // each along the dome, 0 < x < 1
};

// The pressures, temperatures and qualities of the curves drawn.
inline constexpr double kIsobarsBar[] = {0.01, 0.1, 1, 10, 100, 190, 250, 300};
inline constexpr double kIsothermsDegC[] = {100, 200, 300, 400, 500, 600, 800, 1000};
inline constexpr double kQualities[] = {0.2, 0.4, 0.6, 0.8, 0.9};

// How far the computation has come: curves done of all of them. Called on
// the computing thread.
using CurveProgress = std::function<void(int done, int total)>;

// Every curve. Runs on any thread (the working state is the thread's own);
// the solvers' diagnostic lines are kept quiet. Where `cancel` becomes true
// it stops between curves and returns what it has.
DiagramCurves ComputeCurves(const CurveProgress& progress = {},
                            const std::atomic<bool>* cancel = nullptr,
                            const Formulation& formulation = DefaultFormulation());

// The points a diagram joins two states by where no process made the one
// from the other (with the formulation of `from`): along their isobar where they have the same pressure (a
// heater, a condenser; the same to kSamePressure, as the cycle's summary
// tells such a leg), else the straight line between them (its two ends).
struct WaterState;
std::vector<CurvePoint> PathBetween(const WaterState& from, const WaterState& to);

// A leg of a cycle as a diagram draws it, from a state into the next
// point, by the process that made that point from this state:
//   an ideal expansion or compression (efficiency 1) along its isentrope,
//   from the inlet's pressure to the outlet's;
//   a real one (efficiency below 1) as the straight line between its ends:
//   the states it passes through are not known, the line is the
//   convention (`conventional`);
//   a heating or cooling along its isobar, through the dome along the
//   saturation line where it crosses it;
//   a throttling along its isenthalp, from the inlet's pressure to the
//   outlet's;
//   a point that no process made from this state (a plain state, or one
//   made from another) as PathBetween joins them.
// The path begins and ends at the two states themselves.
struct CyclePoint;
struct LegPath {
    std::vector<CurvePoint> points;
    bool conventional = false;
    // The pressure (bar) the leg holds, where it runs at constant pressure.
    std::optional<double> pressure;
};
LegPath PathOfLeg(const WaterState& from, const CyclePoint& to);

// The legs of the states in order: from each to the next, and from the
// last back to the first where there are three or more (a cycle).
std::vector<LegPath> CyclePaths(const std::vector<CyclePoint>& points);

// The distinct pressures (bar) at which the legs run at constant pressure,
// in the order met: two within kSamePressure of each other are one.
std::vector<double> CyclePressures(const std::vector<LegPath>& legs);

// The isobar of a pressure (bar) across the diagram, as the standard ones
// run: from the triple point to 1300 degC.
Curve IsobarCurve(double pressureBar, const Formulation& formulation = DefaultFormulation());

} // namespace aqualis
