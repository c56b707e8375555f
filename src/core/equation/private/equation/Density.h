// SPDX-License-Identifier: GPL-3.0-or-later
// The specific volume at which the fundamental equation has a given
// pressure at a given temperature, where the request's solvers (Newton's
// method from fixed start volumes) do not reach: above 190 bar, and near
// the critical point, where the isotherms flatten.
//
// Below the equation's own critical temperature (about 374.1 degC) an
// isotherm has a loop: the liquid branch falls from high density to a
// minimum of the pressure (its spinodal), an unstable stretch rises to a
// maximum, and the vapour branch falls from there toward zero density. So a
// pressure between the two can have three roots, and Newton's method from
// an arbitrary start can end on any of them. Here each branch is followed
// from its own side (the liquid from the dense side, the vapour from the
// dilute), by Newton steps on the density that stay on that side of the
// root, where the branch is convex (liquid) or concave (vapour); a step
// that crosses the root ends in a bracket, and a step onto the unstable
// stretch, where (dp/drho)_T <= 0, means that the branch ends before it
// reaches the pressure.
//
// Units: p in MPa, T in degC, v in cm3/g.
#pragma once

#include <optional>

namespace aqualis {

enum class Branch { Liquid, Vapour };

// The root of p(v, T) = p that the branch reaches from its own side; empty
// when the branch ends (at its spinodal) before it reaches p. The pressure
// at the returned volume is p to the equation's rounding. Where the
// isotherm has no loop, or the pressure lies outside it, both sides reach
// the same, only root.
std::optional<double> VolumeOnBranch(double p, double T, Branch branch);

// The state's volume at (p, T): the preferred branch's root where it
// reaches p, else the other branch's. So where the equation has two stable
// roots the caller chooses (by the saturation line), and where it has one
// that one is the answer, whichever side it lies on: near the critical
// point the equation's liquid branch ends a little below the saturation
// pressure, and the liquid wanted there has no root of its own. (A step
// from the ending liquid branch across the unstable stretch can reach the
// vapour's root directly: that too is the only root.) Raises NoSolution
// where neither side reaches p, which the range never asks for.
double VolumeAt(double p, double T, Branch preferred);

} // namespace aqualis
