// SPDX-License-Identifier: GPL-3.0-or-later
// The 1969 formulation: its fundamental equation and saturation-pressure
// equation (equation/), solved by the window's Newton-Raphson iterations up
// to 190 bar and by the density solves above it (HighPressure.h), on a
// working state of each thread.
#pragma once

#include "state/Formulation.h"

namespace aqualis {

const Formulation& Formulation1969();

// Whether the solves at a pressure are kept and reused (on unless switched
// off, for comparisons): for every thread. The answers are the same.
void SetSaturationReuse(bool on);
bool SaturationReuse();
// How many of the window's saturation blocks the calling thread has reused.
long SaturationBlocksReused();

} // namespace aqualis
