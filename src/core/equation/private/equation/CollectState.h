// SPDX-License-Identifier: GPL-3.0-or-later
// The complete state of a solve of the 1969 formulation: the result vector
// and region code its solvers handed out, with the derived and transport
// properties of the state and of the saturated phases of the working
// state, and the line's surface tension, as far as `what` asks for them.
#pragma once

#include "equation/tvpglob.h"
#include "state/WaterState.h"

#include <cstdint>

namespace aqualis {

// The state after DetermineState (or another way of finding a state that
// ends in FinishState), with the saturation line of the working state.
WaterState CollectState(const WorkingState& ws, const Computed& what, const TStateVector& result,
                        std::int32_t region);
// The same for a state that has no saturation line (its vector's kQuality
// NaN).
WaterState CollectStateWithoutLine(const Computed& what, const TStateVector& result,
                                   std::int32_t region);

} // namespace aqualis
