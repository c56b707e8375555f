// SPDX-License-Identifier: GPL-3.0-or-later
// The 1969 formulation's states from any of eight pairs of given
// quantities, on a working state: the window's four options (pressure with
// temperature, enthalpy, entropy or quality) and four more (temperature and
// quality, temperature and volume, pressure and volume, enthalpy and
// entropy).
//
// Up to 190 bar the four options are answered by DetermineState itself, so
// their results are exactly the window's; above it, up to the tool's 1000
// bar, by the states beyond the window's range (HighPressure.h). The
// others are found with the same formulation and the same saturated
// states, and carry the same region codes and meta-quality. Every state
// lies in the tool's range: pressure 0.006109 to 1000 bar, temperature
// from the triple point, 0.01 degC, to 1300 degC (the window answers
// liquid below 0.01 degC, and the two-phase states at the lowest
// pressures, whose saturation temperature lies below it; here they are
// refused); a request outside it is refused with the program's message,
// never answered by an extrapolated state. A volume within rounding of the
// saturated liquid's or vapour's is that saturated phase.
#pragma once

#include "equation/tvpglob.h"
#include "state/InputPair.h"
#include "state/WaterState.h"

#include <cstdint>

namespace aqualis {

// The state of the window's option (1 to 4) for the pressure (MPa) and the
// option's second value (degC, kJ/kg, kJ/(kg K) or the quality), found as
// the window finds it: DetermineState, with its range and nothing more.
WaterState SolveWindowOption(WorkingState& ws, const Computed& what, std::int32_t option, double p,
                             double second);

// The state given by a pair, the two values in the pair's order and in the
// calculation's units (MPa, degC, kJ/kg, kJ/(kg K), cm3/g, quality).
// Raises the program's Error when the request has no state in the range.
// Computed with only `what` (Computed, WaterState.h): every field it has is
// the whole state's to the bit. A p-T state that needs no saturation line
// is found without its saturated states (and so answers where their solves
// would have failed); the other pairs solve them as always, and keep the
// line.
WaterState SolveState(WorkingState& ws, const Computed& what, InputPair pair, double first,
                      double second);

} // namespace aqualis
