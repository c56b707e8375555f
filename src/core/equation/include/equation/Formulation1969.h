// SPDX-License-Identifier: GPL-3.0-or-later
// The 1969 formulation: its fundamental equation and saturation-pressure
// equation (equation/), solved by the window's Newton-Raphson iterations up
// to 190 bar and by the density solves above it (HighPressure.h), on a
// working state of each thread.
#pragma once

#include "state/Formulation.h"
#include "state/WaterState.h"

#include <cstdint>

namespace aqualis {

const Formulation& Formulation1969();

// The state of the window's option (1 to 4) for the pressure (MPa) and the
// option's second value (degC, kJ/kg, kJ/(kg K) or the quality), found as
// the window finds it: DetermineState, with its range and nothing more, on
// the calling thread's working state.
WaterState SolveWindowOption(std::int32_t option, double p, double second,
                             const Computed& what = {});

// Whether the solves at a pressure are kept and reused (on unless switched
// off, for comparisons): for every thread. The answers are the same.
void SetSaturationReuse(bool on);
bool SaturationReuse();
// How many of the window's saturation blocks the calling thread has reused.
long SaturationBlocksReused();

} // namespace aqualis
