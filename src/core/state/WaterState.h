// SPDX-License-Identifier: GPL-3.0-or-later
// The complete state of water that every interface beyond the window's
// boxes shows: the eight results of a request (volume, temperature,
// pressure, internal energy, enthalpy, entropy, flow exergy, meta-quality),
// the region, the properties from the second derivatives of the Helmholtz
// function, and the saturation line at the state's pressure.
//
// Values are held in the calculation's units (see Quantities.h); value()
// and userValue() give any quantity by its table entry.
#pragma once

#include "equation/TH2O_1.h"
#include "equation/tvpglob.h"
#include "state/Quantities.h"

#include <cstdint>
#include <optional>

namespace aqualis {

// A saturated phase: liquid or vapour at the saturation temperature.
struct SaturatedPhase {
    double v, u, h, s, ex;
    DerivedProperties derived;

    // Any quantity the quantity table says each phase carries, in the
    // calculation's unit.
    double value(Quantity q) const;
};

// The saturated liquid and vapour at the state's pressure (for a two-phase
// state given by temperature, at that temperature).
struct SaturationLine {
    double T;   // degC
    double p;   // MPa, the pressure the saturated states were solved at
    double hfg; // hg - hf, kJ/kg
    SaturatedPhase liquid, vapour;
};

struct WaterState {
    TStateVector vector{}; // as DetermineState fills it
    std::int32_t region = 0;
    // The properties from the second derivatives; a two-phase mixture has
    // none.
    std::optional<DerivedProperties> derived;
    double f = 0, g = 0; // u - Ts, h - Ts, kJ/kg
    // The saturation line at its pressure; none above the pressure of the
    // last saturated states (220.47 bar, HighPressure.h), where the state
    // has no meta-quality either (element kQuality of its vector is NaN).
    std::optional<SaturationLine> sat;

    // A quantity in the calculation's unit; empty where the state has none
    // (cp, cv, w, gamma, mu_jt, kappa_t and beta of a two-phase mixture; the
    // meta-quality of a state without a saturation line).
    std::optional<double> value(Quantity q) const;
    // The same in the user's unit, formed in extended precision and stored.
    std::optional<double> userValue(Quantity q) const;
};

// The value in the user's unit, stored as a double.
double userValueOf(Quantity q, double calculated);

// "compressed liquid", "two-phase mixture", "superheated vapour", "above
// the critical temperature", "supercritical fluid".
const char* RegionName(std::int32_t region);
// The same in the window's Portuguese.
const char* RegionNamePortuguese(std::int32_t region);

// The state the working state holds after DetermineState (or another way of
// finding a state that ends in FinishState): the result vector and region
// code it handed out, with the derived properties of the state and of the
// saturated phases.
WaterState CollectState(const TStateVector& result, std::int32_t region);
// The same for a state that has no saturation line (its vector's kQuality
// NaN).
WaterState CollectStateWithoutLine(const TStateVector& result, std::int32_t region);

} // namespace aqualis
