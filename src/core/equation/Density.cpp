// SPDX-License-Identifier: GPL-3.0-or-later
#include "equation/Density.h"

#include "equation/Constants.h"
#include "equation/TH2O_1.h"
#include "platform/fpu.h"
#include "text/errors.h"

#include <array>
#include <cmath>

namespace aqualis {

namespace {

using ld = long double;
using constants::kHighestToolPressure;
using fp::store;

// The dense side's start: liquid water is less dense than this at every
// temperature of the range, and the equation's pressure here is above
// 700 MPa at every one of them, far above the highest admitted.
constexpr double kDenseStartVolume = 0.85; // cm3/g

// Above this temperature no isotherm has a loop (the equation's own
// critical temperature is about 374.1 degC), and the isotherms bend near
// this volume.
constexpr double kLooplessTemperature = 374.2; // degC
constexpr double kInflectionVolume = 3.1;      // cm3/g

// Enough for the slowest case, the linear convergence onto a double root
// (a branch that just reaches the pressure at its spinodal); a well-placed
// root takes five to ten.
constexpr int kIterations = 200;

// The equation's pressure is a sum of terms of the size of rho R T that
// cancel, in the liquid and near the critical point; its rounding, seen as
// the jumps of p between neighbouring volumes, stays below 3e-13 rho R T
// over the range. Differences of the pressure smaller than this are noise.
constexpr ld kNoise = 1e-12L;

// The slope is the difference quotient over this relative change of the
// density: far above the noise's effect, far below the curvature's. It is
// the slope of the function the solve answers (StateFromVT's pressure),
// which within a few microkelvin of 1000/tauc differs from the analytic
// derivatives' (see TH2O_1.h).
constexpr ld kSlopeStep = 1e-6L;

// A Newton step below this relative change of the density has reached the
// noise; one more evaluation takes its gain.
constexpr ld kSettled = 1e-13L;

// The equation at one density.
struct Point {
    ld rho;   // g/cm3, as 1/v
    double v; // cm3/g, the double the equation is evaluated at
    ld f;     // p(v, T) - p, MPa
    ld slope; // (dp/drho)_T, MPa/(g/cm3)
};

class Isotherm {
  public:
    Isotherm(double p, double T) : p_(p), T_(T) {}

    Point at(ld rho) const { return atVolume(store(1.0L / rho)); }

    Point atVolume(double v) const {
        const ld rho = 1.0L / v;
        const double below = store(1.0L / (rho * (1 - kSlopeStep)));
        const ld f = pressure(v) - p_, fBelow = pressure(below) - p_;
        return {rho, v, f, (f - fBelow) / (rho - 1.0L / below)};
    }

    // The next point of an iteration from `from`, with the chord's slope:
    // on a convex branch from above (or a concave one from below) the
    // chord is steeper than the tangent at the new point, so a step with it
    // falls short of the tangent's and stays on the same side of the root.
    Point after(const Point& from, ld rho) const {
        const double v = store(1.0L / rho);
        const ld exact = 1.0L / v;
        const ld f = pressure(v) - p_;
        return {exact, v, f, (f - from.f) / (exact - from.rho)};
    }

    double target() const { return p_; }

    // The size of the pressure's rounding at density rho, MPa.
    ld noise(ld rho) const {
        return kNoise * rho * constants::kGasConstant * (T_ + constants::kKelvinOffset);
    }

  private:
    ld pressure(double v) const {
        double p, u, h, s;
        StateFromVT(v, T_, p, u, h, s);
        return p;
    }

    double p_, T_;
};

ld magnitude(const Point& x) {
    return std::fabs(x.f);
}

// The root inside a bracket, f(lo) < 0 < f(hi) with lo and hi densities in
// either order: Newton steps where they stay inside and shrink the
// bracket fast enough, bisection where not.
double insideBracket(const Isotherm& iso, Point lo, Point hi) {
    // Zero density is a bracket's end without a volume.
    Point best = lo.rho == 0 || magnitude(hi) < magnitude(lo) ? hi : lo;
    Point x = best;
    ld stepBefore = std::fabs(hi.rho - lo.rho);
    for (int i = 0; i < kIterations; ++i) {
        const ld a = std::fmin(lo.rho, hi.rho), b = std::fmax(lo.rho, hi.rho);
        if (b - a <= kSettled * b) break;
        ld next = 0.5L * (a + b);
        bool newton = false;
        if (x.slope > 0) {
            const ld step = x.rho - x.f / x.slope;
            if (step > a && step < b && std::fabs(2 * x.f) < std::fabs(stepBefore * x.slope))
                next = step, newton = true;
        }
        stepBefore = std::fabs(next - x.rho);
        x = iso.at(next);
        if (x.f == 0) return x.v;
        (x.f < 0 ? lo : hi) = x;
        if (magnitude(x) < magnitude(best)) best = x;
        // A Newton step this small has reached the noise.
        if (newton && stepBefore <= kSettled * x.rho) break;
    }
    return best.v;
}

// Newton's method from one side of the root, the slope of each step after
// the first the chord from the last: from the dense side the liquid branch
// is convex in the density, so each step lands between the last iterate
// and the root; from the dilute side the vapour branch is concave, with
// the same effect. `sign` is the sign of f on the start's
// side (+1 dense, -1 dilute). Empty where the iteration meets the end of
// the branch: a slope that is no longer positive, or a pressure that moved
// away from p.
std::optional<double> fromOneSide(const Isotherm& iso, Point x, int sign) {
    for (int i = 0; i < kIterations; ++i) {
        if (x.f == 0) return x.v;
        if (!(x.slope > 0)) return std::nullopt;
        const ld step = -x.f / x.slope;
        const ld next = x.rho + step;
        if (!(next > 0)) {
            // From the dense side past zero density, where f = -p: a step
            // from the flat middle of an isotherm without a loop, or across
            // the loop from a liquid branch that does not reach p.
            const Point zero{0, 0, -iso.target(), 0};
            return insideBracket(iso, zero, x);
        }
        const Point y = iso.after(x, next);
        if (y.f == 0) return y.v;
        if ((y.f > 0) != (sign > 0)) {
            // Across the root: a bend of the isotherm (an inflection near
            // the critical density) or a step within the noise.
            return sign > 0 ? insideBracket(iso, y, x) : insideBracket(iso, x, y);
        }
        const bool settled = std::fabs(step) <= kSettled * x.rho;
        if (magnitude(y) >= magnitude(x)) {
            // No gain: the noise, where x is already as close as the
            // equation resolves; else the step went past a turn of the
            // isotherm, and the branch ends before p.
            if (settled || magnitude(x) <= iso.noise(x.rho)) return x.v;
            return std::nullopt;
        }
        if (settled) return y.v;
        x = y;
    }
    return std::nullopt;
}

// The dense side's volumes at the highest admitted pressure, every 10 K
// from 0 to 1300 degC. Every root of the dense side at a temperature lies
// at a larger volume on the same branch, so a start a little below the
// volume interpolated there is on the dense side of the root, and far
// nearer to it than kDenseStartVolume: cold liquid is so stiff that
// Newton's steps from there gain little each.
constexpr int kTableSteps = 130;
constexpr double kTableStep = 10;      // K
constexpr double kTableMargin = 0.995; // of the interpolated volume

Point denseStart(const Isotherm& iso, double p, double T) {
    static const std::array<double, kTableSteps + 1> table = [] {
        std::array<double, kTableSteps + 1> v{};
        for (int i = 0; i <= kTableSteps; ++i) {
            const double t = i * kTableStep;
            const Isotherm top(kHighestToolPressure, t);
            v[i] = *fromOneSide(top, top.atVolume(kDenseStartVolume), +1);
        }
        return v;
    }();
    const Point fallback = iso.atVolume(kDenseStartVolume);
    if (!(p <= kHighestToolPressure && T >= 0 && T < kTableSteps * kTableStep)) return fallback;
    const int i = static_cast<int>(T / kTableStep);
    const double f = T / kTableStep - i;
    const Point near = iso.atVolume(kTableMargin * (table[i] + f * (table[i + 1] - table[i])));
    return near.f > 0 && near.slope > 0 ? near : fallback;
}

} // namespace

std::optional<double> VolumeOnBranch(double p, double T, Branch branch) {
    fp::begin();
    const Isotherm iso(p, T);
    if (branch == Branch::Liquid) {
        const Point start = denseStart(iso, p, T);
        if (!(start.f > 0)) return std::nullopt;
        return fromOneSide(iso, start, +1);
    }
    // The ideal gas's density, below the vapour's wherever the molecules
    // attract more than they repel; above it (at high temperatures and
    // pressures) the root lies between zero density, where f = -p, and it.
    const ld idealGas = static_cast<ld>(p) /
                        (constants::kGasConstant * (static_cast<ld>(T) + constants::kKelvinOffset));
    const Point start = iso.at(idealGas);
    if (start.f > 0) {
        const Point zero{0, 0, -iso.target(), 0};
        return insideBracket(iso, zero, start);
    }
    return fromOneSide(iso, start, -1);
}

double VolumeAt(double p, double T, Branch preferred) {
    // Above the loops the isotherm's only root is reached from either side,
    // fastest from the side of its inflection, near the critical volume,
    // where it lies: the isotherm is concave below it and convex above.
    if (T > kLooplessTemperature) {
        double pc, u, h, s;
        StateFromVT(kInflectionVolume, T, pc, u, h, s);
        preferred = p > pc ? Branch::Liquid : Branch::Vapour;
    }
    if (const auto v = VolumeOnBranch(p, T, preferred)) return *v;
    const Branch other = preferred == Branch::Liquid ? Branch::Vapour : Branch::Liquid;
    if (const auto v = VolumeOnBranch(p, T, other)) return *v;
    raise(ErrorKind::NoSolution);
}

} // namespace aqualis
