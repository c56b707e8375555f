// SPDX-License-Identifier: GPL-3.0-or-later
// A state of water from any of eight pairs of given quantities: the
// window's four options (pressure with temperature, enthalpy, entropy or
// quality) and four more (temperature and quality, temperature and volume,
// pressure and volume, enthalpy and entropy).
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

#include "state/InputPair.h"
#include "state/Quantities.h"
#include "state/Units.h"
#include "equation/tvpglob.h"
#include "state/WaterState.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace aqualis {

// The state of the window's option (1 to 4) for the pressure (MPa) and the
// option's second value (degC, kJ/kg, kJ/(kg K) or the quality), found as
// the window finds it: DetermineState, with its range and nothing more.
WaterState SolveWindowOption(std::int32_t option, double p, double second,
                             const Computed& what = {});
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
WaterState SolveState(InputPair pair, double first, double second, const Computed& what = {});
// The same on a given working state (the thread's, for the one above).
WaterState SolveState(WorkingState& ws, const Computed& what, InputPair pair, double first,
                      double second);

// The same from values in the window's units (bar, degC, kJ/kg, kJ/(kg K),
// m3/kg, quality), each converted in extended precision and stored.
WaterState SolveStateFromUser(InputPair pair, double first, double second,
                              const Computed& what = {});

// The same from values in any units, for the interfaces beyond the
// window's boxes (the command-line tool's own modes, the Python package,
// the table of states). A pressure or temperature outside the tool's range
// in another unit than the window's is refused with a message in that unit
// ("PRESSAO 20000 psia ACIMA DA MAXIMA ADMITIDA, 14504 psia (1000 BAR)");
// a solve that fails (its own test, or a floating-point error in the
// formulation) with the no-solution message and the given values
// ("SOLUCAO NAO ENCONTRADA PARA OS DADOS INFORMADOS (p = 100 bar, s = 10
// kJ/(kg K))").
WaterState SolveStateInUnits(InputPair pair, GivenValue first, GivenValue second,
                             const Computed& what = {});

// A given value of q in the calculation's unit, converted and refused
// outside the range as SolveStateInUnits converts and refuses its givens
// (a unit of nullptr: the window's).
double CalculationValue(Quantity q, const GivenValue& given);

} // namespace aqualis
