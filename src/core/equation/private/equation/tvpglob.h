// SPDX-License-Identifier: GPL-3.0-or-later
// The working state of one request: what is being solved, the two saturated
// states at the request's pressure, the saturation temperature and the
// result, with the blocks solved at recent pressures.
//
// The Newton-Raphson solver hands the residual equations nothing but the
// variables, so the residual equations learn what is being solved from
// Option, Target and TSat, which DetermineState sets before every solve.
// Every solver takes the working state it works on as its first parameter;
// the 1969 formulation keeps one for each thread (ThreadWorkingState), and
// within a thread every request overwrites what it computes and leaves the
// rest as the previous request left it. Everything is zero at start.
//
// Only the formulation's own solvers include this header.
#pragma once

#include "equation/SaturationCache.h"
#include "state/StateVector.h"

#include <array>
#include <cstdint>

namespace aqualis {

struct WorkingState {
    std::int32_t Region = 0;        // region code of the last determined state
    std::int32_t Option = 0;        // option of the solve in progress
    std::array<double, 2> Target{}; // [0] pressure, MPa; [1] the second value
    TStateVector Result{};          // the state the request found
    TStateVector SatLiquid{};       // saturated liquid at Target[0]
    TStateVector SatVapour{};       // saturated vapour at Target[0]
    double TSat = 0;                // saturation temperature at Target[0], degC
    SaturationCache kept;           // what depends on the pressure alone, by pressure
};

// The working state of the calling thread.
WorkingState& ThreadWorkingState();

} // namespace aqualis
