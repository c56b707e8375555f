// SPDX-License-Identifier: GPL-3.0-or-later
// A root of a function of one variable inside a bracket, for the ways of
// finding a state that search along one variable (a temperature at a given
// volume or along an isobar, a saturation temperature).
#pragma once

#include "text/errors.h"

#include <cmath>

namespace aqualis {

// The tolerance of the searches on a temperature in degC.
inline constexpr double kTemperatureTolerance = 1e-11;

struct Sample {
    double f;    // the function
    double dfdx; // its derivative; NaN where only bisection can go on
};

// A root of f between a and b, where f(a) and f(b) have opposite signs:
// Newton steps kept inside the bracket, bisection where a step would leave
// it or gain too little, until a step is below `tolerance`.
template <class F>
double findRoot(F&& f, double a, double b, double fa, double fb, double start, double tolerance) {
    if (fa == 0) return a;
    if (fb == 0) return b;
    if ((fa < 0) == (fb < 0)) raise(ErrorKind::NoSolution);
    double lo = fa < 0 ? a : b, hi = fa < 0 ? b : a; // f(lo) < 0 < f(hi)
    double x = (start - lo) * (start - hi) < 0 ? start : 0.5 * (lo + hi);
    double stepBefore = std::fabs(b - a), step = stepBefore;
    Sample s = f(x);
    for (int i = 0; i < 200; ++i) {
        if (s.f == 0) return x;
        if (s.f < 0)
            lo = x;
        else
            hi = x;
        const double newton = x - s.f / s.dfdx;
        const bool useNewton = std::isfinite(newton) && (newton - lo) * (newton - hi) < 0 &&
                               std::fabs(2 * s.f) < std::fabs(stepBefore * s.dfdx);
        stepBefore = step;
        const double next = useNewton ? newton : 0.5 * (lo + hi);
        step = std::fabs(next - x);
        x = next;
        if (step <= tolerance || std::fabs(hi - lo) <= tolerance) return x;
        s = f(x);
    }
    raise(ErrorKind::NoSolution);
}

} // namespace aqualis
