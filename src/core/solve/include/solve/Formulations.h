// SPDX-License-Identifier: GPL-3.0-or-later
// The formulations this program has, by key: the one a request that names
// none is answered by, and the one that gave a state.
#pragma once

#include "state/Formulation.h"
#include "state/WaterState.h"

namespace aqualis {

const Formulation& DefaultFormulation();

const Formulation& FormulationOf(FormulationKey key);
inline const Formulation& FormulationOf(const WaterState& w) {
    return FormulationOf(w.formulation);
}

// The phase of a state (FluidPhase, WaterState.h): above the critical
// point of the formulation that gave it, supercritical fluid.
FluidPhase PhaseOf(const WaterState& w);

} // namespace aqualis
