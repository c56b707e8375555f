// SPDX-License-Identifier: GPL-3.0-or-later
// The states above the window's highest pressure, 190 bar, up to the tool's
// 1000 bar (the command-line tool's own modes, the Python package, the
// table of states): the saturation line from 190 bar to near the critical
// point, and the states of the window's four options there, found with the
// density solve of Density.h instead of the window's Newton iterations
// from fixed start volumes (which do not find both phases above 190 bar).
//
// Between 190 bar and the critical pressure (22.088 MPa, the saturation
// equation's) a state below the saturation temperature is liquid and one
// above it vapour, as everywhere below: where the equation has both roots
// the saturation line chooses. The saturated liquid and vapour exist up to
// kHighestSaturationTemperature (373.98 degC, 220.47 bar); above that
// pressure a state has no saturation line and no meta-quality. Above the
// critical pressure a state below the critical temperature is compressed
// liquid and one above it supercritical fluid.
//
// Units: p in MPa, T in degC, v in cm3/g, as the working state's. Each
// solver works on the working state it is given, and collects the state it
// finds with what `what` asks for (Computed, WaterState.h).
#pragma once

#include "equation/Density.h"
#include "equation/tvpglob.h"
#include "state/WaterState.h"

#include <cstdint>
#include <optional>

namespace aqualis {

// The saturation equation's pressure at T: 22.088 MPa SatPressureRatio(T),
// stored.
double SaturationPressure(double T);

// The pressure of the last saturated states: SaturationPressure at
// kHighestSaturationTemperature.
double HighestSaturationPressure();

// Whether the volume v is the saturated volume vsat within what a volume
// loses in rounding (written as text and read back, converted between
// units, or mixed from the saturated states): such a volume is that
// saturated phase, at any pressure of the line.
bool OnTheSaturatedVolume(double v, double vsat);

// What the saturation line is at a pressure above 19 MPa: Isobar
// (equation/SaturationCache.h), which the working state keeps by pressure.

// The isobar at p (19 MPa < p <= 100 MPa): its saturation temperature, to
// the double's resolution, and where the line exists the saturated liquid
// and vapour, into the working state (TSat, SatLiquid, SatVapour, and
// Target[0] := p, Option := option).
Isobar SolveIsobar(WorkingState& ws, double p, std::int32_t option);

// The saturated liquid and vapour at T above the saturation temperature at
// 19 MPa, up to kHighestSaturationTemperature, and their pressure psat,
// into the working state as above.
void SolveSaturatedStatesAt(WorkingState& ws, double T, double psat, std::int32_t option);

// The branch of the equation a state at T on the isobar lies on: liquid
// below the saturation temperature (or the critical one, above the
// critical pressure), vapour above it.
Branch BranchOn(const Isobar& isobar, double T);

// The region of a single-phase state at temperature T on the isobar.
std::int32_t RegionOn(const Isobar& isobar, double T);

// The state of the window's option (1 to 4) at a pressure above 19 MPa up
// to 100 MPa, from the option's second value (degC, kJ/kg, kJ/(kg K), or
// the quality). Raises the program's errors as the pairs do: the quality
// above the saturated states' pressure (SaturationPressureRange), an
// enthalpy or entropy beyond 1300 degC (TemperatureRange) or below the
// triple point (TemperatureRangeTriple).
//
// An enthalpy or entropy that lies in a jump of the isobar (near the
// critical point, where the liquid wanted has no root of its own, or within
// a hair of 1000/tauc; see HighPressure.cpp) has no state there: that is
// NoStateInRange, and where `gap` is given it receives the states on the
// jump's two sides, for a search that goes on along another variable.
struct IsobarGap {
    TStateVector below, above;
};
WaterState SolveOptionAbove(WorkingState& ws, const Computed& what, std::int32_t option, double p,
                            double second, IsobarGap* gap = nullptr);

// The state of option 1 at p above 19 MPa and T (degC) without the
// saturated states: every field it has is SolveOptionAbove's to the bit,
// but it has no saturation line and no meta-quality (for a caller that asks
// for neither; DetermineTemperatureStateWithoutLine below 19 MPa).
WaterState SolveTemperatureAboveWithoutLine(WorkingState& ws, const Computed& what, double p,
                                            double T);

// The state on the isobar with the volume v (cm3/g), or the mixture of its
// saturated states.
WaterState SolveVolumeAbove(WorkingState& ws, const Computed& what, double p, double v);

// The single-phase state above 19 MPa with enthalpy h and entropy s, by
// Newton's method in pressure and temperature on the states the pressure
// and temperature give, from (p, T); empty where it does not settle there.
// For the search along an isentrope (InputPairs.cpp), where the states of
// p-s jump about 1000/tauc: an entropy there can belong to two states of
// one isobar, and the search's probes may miss the one asked for.
std::optional<WaterState> StateWithEnthalpyAndEntropy(WorkingState& ws, const Computed& what,
                                                      double h, double s, double p, double T);

// The state that the working state holds: Result (elements 0 to 6 filled)
// with the region on `isobar` and its meta-quality where the line exists.
WaterState FinishAbove(WorkingState& ws, const Computed& what, const Isobar& isobar,
                       std::int32_t region);

} // namespace aqualis
