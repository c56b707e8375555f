// SPDX-License-Identifier: GPL-3.0-or-later
// A formulation of the properties of water: what every interface asks of
// one, whichever it is. It gives the state from any input pair (in the
// calculation's units, Quantities.h) with a choice of fields, its range,
// its saturation line, the dead state its flow exergy is measured against,
// and its constants. The states it gives name it (WaterState::formulation),
// so that processes, cycles and curves made from a state ask the
// formulation that gave it (FormulationOf, solve/Formulations.h).
#pragma once

#include "state/InputPair.h"
#include "state/WaterState.h"

#include <string_view>

namespace aqualis {

// Where a formulation answers: pressures in MPa, temperatures in degC.
struct FormulationRange {
    double lowestPressure, highestPressure;
    double lowestTemperature, highestTemperature;
};

// The state the flow exergy is measured against.
struct DeadState {
    double T0; // K
    double p0; // MPa
    double h0; // kJ/kg, the formulation's own enthalpy there
    double s0; // kJ/(kg K), the formulation's own entropy there
};

// The formulation's own critical and triple points and gas constant.
// The critical point as the formulation holds it (in extended precision,
// where it compares in it).
struct FormulationConstants {
    long double criticalTemperature; // degC
    long double criticalPressure;    // MPa
    double triplePointTemperature;   // degC
    long double gasConstant;         // kJ/(kg K)
};

class Formulation {
  public:
    virtual ~Formulation() = default;

    // The key a request names it by ("1969").
    virtual std::string_view key() const = 0;
    virtual FormulationKey id() const = 0;

    // The state given by a pair, the two values in the pair's order and in
    // the calculation's units, computed with what `what` asks for. Raises
    // the program's Error when the request has no state in the range.
    virtual WaterState solve(InputPair pair, double first, double second,
                             const Computed& what) const = 0;

    virtual FormulationRange range() const = 0;

    // The saturation pressure at T (degC), MPa, and the highest pressure at
    // which the saturated liquid and vapour are given.
    virtual double saturationPressure(double T) const = 0;
    virtual double highestSaturationPressure() const = 0;
    // The state of quality x on the saturation line at p (MPa), from the
    // lowest pressure of the range (whose saturation temperature may lie a
    // hair below the triple point) up to the highest saturation pressure.
    virtual WaterState saturatedState(double p, double x) const = 0;

    virtual DeadState deadState() const = 0;
    virtual FormulationConstants constants() const = 0;

    // Forgets what the calling thread keeps between requests (the solves at
    // recent pressures), for measurements and tests that start cold.
    virtual void forgetKept() const = 0;
};

} // namespace aqualis
