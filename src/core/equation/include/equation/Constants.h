// SPDX-License-Identifier: GPL-3.0-or-later
// The constants that more than one part of the calculation uses, each with
// its unit, in one place.
//
// A constant "held as extended" enters the arithmetic as the nearest 80-bit
// value to its decimal (a long double literal), not as the nearest double;
// comparisons against it are made in extended precision. The others are the
// nearest double to the decimal; integers are exact.
#pragma once

#include "state/UnitFactors.h"

#include <cmath>
#include <cstdint>

namespace aqualis::constants {

// The factors between units (state/UnitFactors.h), under the same names.
using namespace units;

// --- Water --------------------------------------------------------------------------
inline constexpr long double kGasConstant = 0.46151L;         // R, kJ/(kg K), extended
inline constexpr long double kCriticalTemperature = 374.136L; // degC, extended
inline constexpr long double kCriticalPressure = 22.088L;     // MPa, extended

// --- The admitted range -------------------------------------------------------------
inline constexpr double kHighestPressure = 19;            // MPa (190 bar)
inline constexpr long double kLowestPressure = 6.109e-4L; // MPa (0.006109 bar), extended
inline constexpr double kHighestTemperature = 1300;       // degC
// A solved state may lie this far above the highest temperature, so that a
// value copied from a five-digit box of a state at 1300 degC is answered.
inline constexpr double kTemperatureMargin = 1; // K
inline constexpr double kHighestSolvedTemperature = kHighestTemperature + kTemperatureMargin;
// The searches for a state's temperature go down to here, below the triple
// point, so that a state of the range is never missed for lying at its
// edge (a volume copied from a state at 0.01 degC may solve to a hair below
// it); the pairs answer only from a hair below the triple point.
inline constexpr double kLowestSolvedTemperature = 0; // degC
// The command-line tool's own modes, the Python package and the table of
// states go beyond the window's highest pressure, to this one.
inline constexpr double kHighestToolPressure = 100; // MPa (1000 bar)
// The highest temperature of the saturated states the tool's modes give.
// Near the critical point the equation's liquid branch ends (at its
// spinodal, where (dp/dv)_T = 0) a little below the saturation pressure:
// from about 373.9886 degC on, no liquid root of the equation has the
// saturation equation's pressure. The saturated states end just below.
inline constexpr double kHighestSaturationTemperature = 373.98; // degC
// The triple point: the lowest temperature of the states given by
// temperature and quality, temperature and volume, pressure and volume, or
// enthalpy and entropy.
inline constexpr double kTriplePointTemperature = 0.01; // degC

// --- The solvers of a request -------------------------------------------------------
inline constexpr double kSatStart = 372.136; // degC, start value of the saturation temperature
inline constexpr std::int32_t kSatIterations = 20;
inline constexpr double kSatTolerance = 1e-5; // relative, of the temperature in degC
inline constexpr std::int32_t kNewtonIterations = 40;
inline constexpr double kNewtonStep = 5e-6;        // difference step of the Jacobian
inline constexpr double kNewtonTolerance = 1e-5;   // mean absolute correction (cm3/g, degC)
inline constexpr double kLiquidStartVolume = 0.99; // cm3/g

// --- The dead state of the flow exergy: 1.01325 bar and 298.15 K --------------------
inline constexpr double kDeadT0 = 298.15;            // K
inline constexpr double kDeadP0 = 0.101325;          // MPa
inline constexpr double kDeadH0 = 104.971920046949;  // kJ/kg, the formulation's h there
inline constexpr double kDeadS0 = 0.367375382011459; // kJ/(kg K), the formulation's s there

// The lowest admitted pressure as a double that is admitted: the nearest
// double to kLowestPressure lies a hair below it.
inline double LowestAdmittedPressure() {
    double p = static_cast<double>(kLowestPressure);
    if (static_cast<long double>(p) < kLowestPressure) p = std::nextafter(p, 1.0);
    return p;
}

} // namespace aqualis::constants
