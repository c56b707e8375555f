// SPDX-License-Identifier: GPL-3.0-or-later
// Solvers and state determination: the saturation temperature at a
// pressure, the Newton-Raphson solver for one or two variables with its
// forward-difference Jacobian and Gauss elimination, the residual equations
// of each option, and the driver that finds the state of one request.
//
// Units at these interfaces: p in MPa, t and T in degC, v in cm3/g.
#pragma once

#include "equation/tvpglob.h"

#include <array>
#include <cstdint>

namespace aqualis {

// Variables (0: v, 1: T), residual pairs and corrections of the solver.
using TVector2 = std::array<double, 2>;

// An augmented system of n equations: columns 0 .. n-1 the coefficients,
// column n the right-hand side.
using TMatrix2x3 = std::array<std::array<double, 3>, 2>;

// What an iteration did. The routines behave as if they returned nothing;
// callers that care (DetermineState, the tests) read this.
struct SolveOutcome {
    std::int32_t passes = 0; // passes run
    bool converged = false;  // the last pass met the test
    TMatrix2x3 jacobian{};   // NewtonSolve: the Jacobian of its last pass
};

// --- Saturation temperature ------------------------------------------------

// r = 22.088 SatPressureRatio(t) - p, the residual of the saturation
// pressure in MPa.
void SatResidual(const double& t, const double& p, double& r);

// Newton's method with a numerical derivative on SatResidual: t is the start
// temperature on entry and the saturation temperature on return, updated in
// place in every pass. Writes "ATINGIDO O MAXIMO DE ITERACOES = N" when all
// maxIterations passes ran without convergence.
SolveOutcome SolveSatTemperature(std::int32_t maxIterations, double& t, const double& p,
                                 double tol);

// --- Newton-Raphson solver -------------------------------------------------

// Solves the augmented system A (by value) by Gauss elimination with scaled
// partial pivoting into x[0 .. n-1].
void GaussSolve(std::int32_t n, TMatrix2x3 A, TVector2& x);

// Forward-difference Jacobian of Residuals at x (by value) with the absolute
// step `step`, and the right-hand side -F(x), into rows 0 .. n-1 of A.
void Jacobian(WorkingState& ws, std::int32_t n, TVector2 x, TMatrix2x3& A, double step);

// Full Newton steps on x until the mean absolute correction falls below tol.
// Writes "SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO" when no pass
// met the test in maxIterations passes.
SolveOutcome NewtonSolve(WorkingState& ws, std::int32_t n, std::int32_t maxIterations, TVector2& x,
                         double step, double tol);

// --- Residual equations ----------------------------------------------------

// The residuals of the option in ws.Option at x = (v, T), against ws.Target
// and ws.TSat. n is not consulted.
void Residuals(WorkingState& ws, std::int32_t n, TVector2 x, TVector2& F);

// --- State determination ---------------------------------------------------

// Finds the complete state of a request: the option code, and in `state`
// the pressure (element 2) and the option's second value (element 1, 4, 5
// or 10). On return `state` holds all eleven elements of the result and
// `region` the region code. On an error `state` is unchanged.
void DetermineState(WorkingState& ws, std::int32_t option, std::int32_t& region,
                    TStateVector& state);

// Option 1 (pressure and temperature) without the saturated liquid and
// vapour, for a caller that asks neither for the meta-quality nor for the
// saturation line: the saturation temperature alone classifies the request,
// and the state's own solve starts where DetermineState's does (the
// ideal-gas volume or the liquid start volume), so every element but the
// meta-quality (NaN) and the region are DetermineState's to the bit. SatLiquid
// and SatVapour keep what they held. A request whose saturated solves would
// have failed or written a line is answered all the same, since they are
// not run.
void DetermineTemperatureStateWithoutLine(WorkingState& ws, std::int32_t& region,
                                          TStateVector& state);

// The steps of DetermineState that other ways of finding a state share.
// Each works on the working state it is given as DetermineState does.

// TSat := the saturation temperature at Target[0] (from its start value).
void SolveSaturationTemperature(WorkingState& ws);
// SatLiquid and SatVapour at TSat and Target[0], each solved under option
// 12 and filled with its flow exergy; Option is requestOption afterwards.
void SolveSaturatedStates(WorkingState& ws, std::int32_t requestOption);
// Both of the above: everything that depends on the pressure alone. The
// working state keeps the blocks of its most recent few thousand pressures
// (SaturationCache.h) and reuses one, bit for bit, when a request has its
// pressure to the bit (a block that wrote a diagnostic line is never kept).
void SolveSaturationBlock(WorkingState& ws, std::int32_t requestOption);

// Result := the state at (v, T) with its flow exergy (elements 0 to 6).
void FillState(WorkingState& ws, double v, double T);
// Region := two-phase; Result := the mixture of the saturated states with
// vapour fraction q, at the temperature TSat.
void MixSaturatedStates(WorkingState& ws, double q);
// The meta-quality of Result, Result into `state`, the region code (4 above
// the critical temperature) into `region`.
void FinishState(WorkingState& ws, std::int32_t& region, TStateVector& state);

} // namespace aqualis
