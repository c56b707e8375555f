// SPDX-License-Identifier: GPL-3.0-or-later
#include "equation/tvp03.h"

#include "equation/Constants.h"
#include "equation/TH2O_1.h"
#include "platform/diag.h"
#include "platform/fpu.h"
#include "text/errors.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace aqualis {

namespace {

using ld = long double;
using fp::store;

// Floating-point checks in this file stand before every write that a caller
// can see and before every call of another routine (see platform/fpu.h).

constexpr double kSatStep = 5e-6;        // relative difference step of the saturation temperature
constexpr ld kSmallCoefficient = 1e-10L; // Gauss elimination, extended

using constants::kCriticalPressure;
using constants::kCriticalTemperature;
using constants::kDeadH0;
using constants::kDeadS0;
using constants::kDeadT0;
using constants::kHighestPressure;
using constants::kHighestTemperature;
using constants::kLiquidStartVolume;
using constants::kLowestPressure;
using constants::kNewtonIterations;
using constants::kNewtonStep;
using constants::kNewtonTolerance;
using constants::kSatIterations;
using constants::kSatStart;
using constants::kSatTolerance;
using constants::kTemperatureMargin;
constexpr ld kR = constants::kGasConstant;
constexpr ld kKelvin = constants::kKelvinOffset;

} // namespace

// ---------------------------------------------------------------------------
// Saturation temperature

void SatResidual(const double& t, const double& p, double& r) {
    const double ratio = SatPressureRatio(t);
    double product = store(kCriticalPressure * ratio);
    double diff = store(static_cast<ld>(product) - p);
    fp::check(diff);
    r = diff;
}

SolveOutcome SolveSatTemperature(std::int32_t maxIterations, double& t, const double& p,
                                 double tol) {
    fp::begin();
    SolveOutcome out;
    for (std::int32_t pass = 1; pass <= maxIterations; ++pass) {
        out.passes = pass;
        double r0, r1;
        SatResidual(t, p, r0);
        double t1 = store((1.0L + kSatStep) * t);
        fp::check(t1);
        SatResidual(t1, p, r1);
        double slope = store((static_cast<ld>(r1) - r0) / (static_cast<ld>(t) * kSatStep));
        fp::check(slope);
        double delta = store(r0 / static_cast<ld>(slope));
        fp::check(delta);
        double tNew = store(static_cast<ld>(t) - delta);
        fp::check(tNew);
        t = tNew;
        double E = store(std::fabs(static_cast<ld>(delta)) - std::fabs(static_cast<ld>(tol) * t));
        fp::check(E);
        if (E < 0) {
            out.converged = true;
            return out;
        }
    }
    if (maxIterations >= 1)
        diag::writeLine(std::string(messages::kSatLimitPrefix) + std::to_string(maxIterations));
    return out;
}

// ---------------------------------------------------------------------------
// Newton-Raphson solver

void GaussSolve(std::int32_t n, TMatrix2x3 A, TVector2& x) {
    fp::begin();
    int L[2] = {0, 1};
    double ratio[2] = {0, 0};
    for (int k = 0; k <= n - 2; ++k) {
        for (int i = k; i <= n - 1; ++i) {
            const int r = L[i];
            double sMax = std::fabs(A[r][k]);
            for (int j = k + 1; j <= n - 1; ++j)
                if (std::fabs(A[r][j]) > sMax) sMax = std::fabs(A[r][j]);
            if (static_cast<ld>(sMax) < kSmallCoefficient) diag::writeLine(messages::kGaussSmall);
            if (sMax == 0) {
                diag::writeLine(messages::kGaussRedundant);
                raise(ErrorKind::Redundant);
            }
            ratio[r] = store(std::fabs(static_cast<ld>(A[r][k])) / sMax);
            fp::check(ratio[r]);
        }
        int p = k;
        for (int i = k + 1; i <= n - 1; ++i)
            if (ratio[L[i]] > ratio[L[p]]) p = i;
        if (p != k) std::swap(L[k], L[p]);
        const int q = L[k];
        for (int i = k + 1; i <= n - 1; ++i) {
            const int r = L[i];
            const double m = store(static_cast<ld>(A[r][k]) / A[q][k]);
            for (int j = k; j <= n; ++j)
                A[r][j] = store(A[r][j] - static_cast<ld>(A[q][j]) * m);
            fp::check(A[r][0], A[r][1], A[r][2]);
        }
    }
    const int last = L[n - 1];
    double xn = store(static_cast<ld>(A[last][n]) / A[last][n - 1]);
    fp::check(xn);
    x[n - 1] = xn;
    for (int i = n - 2; i >= 0; --i) {
        const int r = L[i];
        double sum = 0;
        for (int j = n - 1; j >= i + 1; --j)
            sum = store(sum - static_cast<ld>(x[j]) * A[r][j]);
        double xi = store((static_cast<ld>(sum) + A[r][n]) / A[r][i]);
        fp::check(xi);
        x[i] = xi;
    }
}

void Jacobian(WorkingState& ws, std::int32_t n, TVector2 x, TMatrix2x3& A, double step) {
    TVector2 F0{}, F1{};
    Residuals(ws, n, x, F0);
    TVector2 xp = x;
    for (int j = 0; j <= n - 1; ++j) {
        xp[j] = store(static_cast<ld>(x[j]) + step);
        fp::check(xp[j]);
        Residuals(ws, n, xp, F1);
        xp[j] = x[j];
        for (int i = 0; i <= n - 1; ++i) {
            double d = store((static_cast<ld>(F1[i]) - F0[i]) / step);
            fp::check(d);
            A[i][j] = d;
        }
    }
    for (int i = 0; i <= n - 1; ++i)
        A[i][n] = -F0[i];
}

SolveOutcome NewtonSolve(WorkingState& ws, std::int32_t n, std::int32_t maxIterations, TVector2& x,
                         double step, double tol) {
    fp::begin();
    SolveOutcome out;
    for (std::int32_t pass = 1; pass <= maxIterations; ++pass) {
        out.passes = pass;
        TMatrix2x3 A{};
        TVector2 dx{};
        Jacobian(ws, n, x, A, step);
        out.jacobian = A;
        GaussSolve(n, A, dx);
        double S = 0;
        for (int i = 0; i <= n - 1; ++i)
            S = store(std::fabs(static_cast<ld>(dx[i])) + S);
        fp::check(S);
        for (int i = 0; i <= n - 1; ++i) {
            double xi = store(static_cast<ld>(x[i]) + dx[i]);
            fp::check(xi);
            x[i] = xi;
        }
        const bool met = static_cast<ld>(S) / static_cast<ld>(n) < tol;
        fp::check();
        if (met) {
            out.converged = true;
            return out;
        }
    }
    diag::writeLine(messages::kNewtonLimit);
    return out;
}

// ---------------------------------------------------------------------------
// Residual equations

void Residuals(WorkingState& ws, std::int32_t /*n: the option alone decides*/, TVector2 x,
               TVector2& F) {
    const double v = x[0];
    double T;
    switch (ws.Option) {
    case kOptionTemperature:
        T = ws.Target[1];
        break;
    case kOptionSaturated:
        T = ws.TSat;
        break;
    case kOptionEnthalpy:
    case kOptionEntropy:
        T = x[1];
        break;
    default: // option 4 and unknown codes have no equations
        raise(ErrorKind::InvalidOption);
    }
    double p, u, h, s;
    StateFromVT(v, T, p, u, h, s);
    double F0 = store(static_cast<ld>(p) - ws.Target[0]);
    double F1 = 0.0;
    if (ws.Option == kOptionEnthalpy) F1 = store(static_cast<ld>(h) - ws.Target[1]);
    if (ws.Option == kOptionEntropy) F1 = store(static_cast<ld>(s) - ws.Target[1]);
    fp::check(F0, F1);
    F[0] = F0;
    F[1] = F1;
}

// ---------------------------------------------------------------------------
// ws.Result determination

namespace {

// Ideal-gas volume (t + 273.15) R / p in cm3/g, as a start value.
double idealGasVolume(double t, double p) {
    double v = store((t + kKelvin) * kR / p);
    fp::check(v);
    return v;
}

// Element 0 := x[0], element 1 := x[1], StateFromVT into elements 2..5,
// element 6 := the flow exergy.
void fillFrom(const TVector2& x, TStateVector& vec) {
    vec[kVolume] = x[0];
    vec[kTemperature] = x[1];
    StateFromVT(x[0], x[1], vec[kPressure], vec[kEnergy], vec[kEnthalpy], vec[kEntropy]);
    vec[kExergy] = FlowExergy(vec[kEnthalpy], kDeadH0, kDeadT0, vec[kEntropy], kDeadS0);
}

// A solve of the request that used up its limit has written its line; the
// request does not go on with an iterate that does not answer it.
void requireConverged(const SolveOutcome& outcome, const std::string& line) {
    if (!outcome.converged) raise(ErrorKind::NoConvergence, line);
}

SolveOutcome solve(WorkingState& ws, std::int32_t n, TVector2& x) {
    return NewtonSolve(ws, n, kNewtonIterations, x, kNewtonStep, kNewtonTolerance);
}

// A solve can stop where its step is small but its equations do not hold,
// far outside the range: at -200 degC the pressure is so steep in v that a
// step below the tolerance still leaves the pressure 0.5 % off. A state
// answers its request when each residual r(v, T) lies within what the
// solver's tolerance leaves open: the last pass moved each of the n
// variables by less than n tol, and Newton's method leaves less than that
// pass, so |r| <= (|dr/dv| + |dr/dT|) n tol, the derivatives from the last
// pass's Jacobian (the answer grid's bound); and the pressure lies within
// 10 tol of the asked one, relative: the largest miss of a legitimate state
// is 3.6e-5 (two-phase states near 0.1 bar), the answer grid finds every
// state within 0.13 of its derivative bound.
constexpr double kRelativePressureMiss = 10 * kNewtonTolerance;

void requireAnswered(const WorkingState& ws, const SolveOutcome& outcome, std::int32_t n,
                     double pressureResidual, double secondResidual) {
    const TMatrix2x3& J = outcome.jacobian;
    const double reach = n * kNewtonTolerance;
    const double pressureBound = (std::fabs(J[0][0]) + (n == 2 ? std::fabs(J[0][1]) : 0)) * reach;
    if (!(std::fabs(pressureResidual) <= pressureBound &&
          std::fabs(pressureResidual) <= kRelativePressureMiss * std::fabs(ws.Target[0])))
        raise(ErrorKind::NoSolution);
    if (n == 2 && !(std::fabs(secondResidual) <= (std::fabs(J[1][0]) + std::fabs(J[1][1])) * reach))
        raise(ErrorKind::NoSolution);
}

// The residuals of the state in `vec` against the request.
double pressureResidualOf(const WorkingState& ws, const TStateVector& vec) {
    return store(static_cast<ld>(vec[kPressure]) - ws.Target[0]);
}
double secondResidualOf(const WorkingState& ws, const TStateVector& vec, std::int32_t option) {
    if (option == kOptionEnthalpy) return store(static_cast<ld>(vec[kEnthalpy]) - ws.Target[1]);
    if (option == kOptionEntropy) return store(static_cast<ld>(vec[kEntropy]) - ws.Target[1]);
    return 0;
}

// A saturated state at ws.TSat under option 12, from the start volume v0.
void solveSaturated(WorkingState& ws, double v0, std::int32_t requestOption, TStateVector& into,
                    double quality) {
    TVector2 x = {v0, ws.TSat};
    ws.Option = kOptionSaturated;
    const SolveOutcome outcome = solve(ws, 1, x);
    ws.Option = requestOption;
    requireConverged(outcome, std::string(messages::kNewtonLimit));
    fillFrom(x, into);
    requireAnswered(ws, outcome, 1, pressureResidualOf(ws, into), 0);
    into[kQuality] = quality;
}

// Relative position of `value` between the saturated liquid and vapour
// values of element `e`.
double between(const WorkingState& ws, double value, int e) {
    double q = store((static_cast<ld>(value) - ws.SatLiquid[e]) /
                     (static_cast<ld>(ws.SatVapour[e]) - ws.SatLiquid[e]));
    fp::check(q);
    return q;
}

// Start temperature of a compressed-liquid solve: ws.TSat scaled by the ratio
// of the given value to the saturated liquid's.
double scaledStartTemperature(const WorkingState& ws, int e) {
    double t =
        store(ws.TSat - static_cast<ld>(ws.TSat) *
                            (static_cast<ld>(ws.SatLiquid[e]) - ws.Target[1]) / ws.SatLiquid[e]);
    fp::check(t);
    return t;
}

} // namespace

namespace {

// 1. Intake: the option and the two given values into the working state.
// Under an unknown option ws.Target[1] keeps its value; it is refused at step 6.
void takeRequest(WorkingState& ws, std::int32_t option, const TStateVector& state) {
    ws.Option = option;
    ws.Target[0] = state[kPressure];
    if (const int e = secondValueElement(option); e >= 0) ws.Target[1] = state[e];
}

// 2. What is refused before anything is solved: the pressure outside its
// range (both bounds accepted), a quality outside 0 to 1.
void checkRequest(const WorkingState& ws, std::int32_t option) {
    if (ws.Target[0] > kHighestPressure || static_cast<ld>(ws.Target[0]) < kLowestPressure)
        raise(ErrorKind::PressureRange);
    if (option == kOptionQuality && !(ws.Target[1] >= 0 && ws.Target[1] <= 1))
        raise(ErrorKind::QualityRange);
}

// 6. The quality number that classifies the request.
double qualityNumber(const WorkingState& ws, std::int32_t option) {
    switch (option) {
    case kOptionTemperature: {
        double q = store(static_cast<ld>(ws.Target[1]) / ws.TSat);
        fp::check(q);
        return q;
    }
    case kOptionEnthalpy:
        return between(ws, ws.Target[1], kEnthalpy);
    case kOptionEntropy:
        return between(ws, ws.Target[1], kEntropy);
    case kOptionQuality:
        return ws.Target[1];
    default:
        raise(ErrorKind::InvalidOption);
    }
}

// 8. Superheated vapour: v at the given T from the ideal-gas volume (option
// 1), or v and T from the saturated vapour's scaled by q.
void solveSuperheated(WorkingState& ws, std::int32_t option, double q) {
    ws.Region = kRegionSuperheated;
    TVector2 x;
    std::int32_t n;
    if (option == kOptionTemperature) {
        x = {idealGasVolume(ws.Target[1], ws.Target[0]), ws.Target[1]};
        n = 1;
    } else {
        x = {store(static_cast<ld>(ws.SatVapour[0]) * q),
             store(static_cast<ld>(ws.SatVapour[1]) * q)};
        fp::check(x[0], x[1]);
        n = 2;
    }
    const SolveOutcome outcome = solve(ws, n, x);
    requireConverged(outcome, std::string(messages::kNewtonLimit));
    fillFrom(x, ws.Result);
    requireAnswered(ws, outcome, n, pressureResidualOf(ws, ws.Result),
                    secondResidualOf(ws, ws.Result, option));
    // Far beyond the range the solve can land on a root of the equation
    // below the saturation temperature (vapour at 5 degC and 190 bar).
    if (static_cast<ld>(ws.Result[kTemperature]) < static_cast<ld>(ws.TSat) - n * kNewtonTolerance)
        raise(ErrorKind::NoSolution);
    // The range ends at 1300 degC; the margin leaves room for a value copied
    // from a box, at five digits, of a state at 1300 degC.
    if (ws.Result[kTemperature] > kHighestTemperature + kTemperatureMargin)
        raise(ErrorKind::TemperatureRange);
}

// 9. Compressed liquid, from the liquid start volume.
void solveCompressedLiquid(WorkingState& ws, std::int32_t option) {
    ws.Region = kRegionLiquid;
    TVector2 x;
    std::int32_t n = 2;
    if (option == kOptionTemperature) {
        x = {kLiquidStartVolume, ws.Target[1]};
        n = 1;
    } else {
        x = {kLiquidStartVolume,
             scaledStartTemperature(ws, option == kOptionEnthalpy ? kEnthalpy : kEntropy)};
    }
    const SolveOutcome outcome = solve(ws, n, x);
    requireConverged(outcome, std::string(messages::kNewtonLimit));
    fillFrom(x, ws.Result);
    requireAnswered(ws, outcome, n, pressureResidualOf(ws, ws.Result),
                    secondResidualOf(ws, ws.Result, option));
    if (static_cast<ld>(ws.Result[kTemperature]) > static_cast<ld>(ws.TSat) + n * kNewtonTolerance)
        raise(ErrorKind::NoSolution);
}

} // namespace

void SolveSaturationTemperature(WorkingState& ws) {
    ws.TSat = kSatStart;
    const double pressure = ws.Target[0];
    requireConverged(SolveSatTemperature(kSatIterations, ws.TSat, pressure, kSatTolerance),
                     std::string(messages::kSatLimitPrefix) + std::to_string(kSatIterations));
}

void SolveSaturatedStates(WorkingState& ws, std::int32_t requestOption) {
    solveSaturated(ws, kLiquidStartVolume, requestOption, ws.SatLiquid, 0.0);
    solveSaturated(ws, idealGasVolume(ws.TSat, ws.Target[0]), requestOption, ws.SatVapour, 1.0);
}

// A block whose solves wrote a line is never kept, so that its line is
// written again as a fresh solve writes it; one whose solves failed never
// gets that far.
void SolveSaturationBlock(WorkingState& ws, std::int32_t requestOption) {
    const double p = ws.Target[0];
    if (const PressureBlock* kept = ws.kept.find(BlockKind::Window, p); kept && kept->states) {
        // The working state as the solves below would leave it.
        ws.TSat = kept->tsat;
        ws.SatLiquid = kept->liquid;
        ws.SatVapour = kept->vapour;
        ws.Option = requestOption;
        ++ws.kept.reused;
        return;
    }
    const long linesBefore = diag::linesAsked();
    SolveSaturationTemperature(ws);
    SolveSaturatedStates(ws, requestOption);
    if (diag::linesAsked() != linesBefore) return;
    ws.kept.keep(BlockKind::Window, p, {ws.TSat, {}, true, ws.SatLiquid, ws.SatVapour});
}

void FillState(WorkingState& ws, double v, double T) {
    fillFrom({v, T}, ws.Result);
}

void MixSaturatedStates(WorkingState& ws, double q) {
    ws.Region = kRegionTwoPhase;
    const double w = store(1.0L - q);
    fp::check();
    for (int i = 0; i <= 9; ++i) {
        double mixed =
            store(static_cast<ld>(w) * ws.SatLiquid[i] + static_cast<ld>(q) * ws.SatVapour[i]);
        fp::check(mixed);
        ws.Result[i] = mixed;
    }
    ws.Result[kTemperature] = ws.TSat;
}

namespace {
// 13: above the critical temperature.
void finishRegion(WorkingState& ws, std::int32_t& region) {
    if (static_cast<ld>(ws.Result[kTemperature]) > kCriticalTemperature)
        ws.Region = kRegionAboveCriticalTemperature;
    region = ws.Region;
}

} // namespace

void FinishState(WorkingState& ws, std::int32_t& region, TStateVector& state) {
    // 10. Meta-quality, always enthalpy-based.
    double meta = between(ws, ws.Result[kEnthalpy], kEnthalpy);
    ws.Result[kQuality] = meta;
    // 11 to 13.
    state = ws.Result;
    finishRegion(ws, region);
}

namespace {

// 7 to 9, tested one after another on the same q.
void solveByQuality(WorkingState& ws, std::int32_t option, double q) {
    bool found = false;
    if (q >= 0 && q <= 1 && option > kOptionTemperature) {
        MixSaturatedStates(ws, q);
        found = true;
    }
    if (q > 1) {
        solveSuperheated(ws, option, q);
        found = true;
    }
    if (q < 0 || (option == kOptionTemperature && ws.Target[1] < ws.TSat)) {
        solveCompressedLiquid(ws, option);
        found = true;
    }
    // ws.Option 1 exactly at the saturation temperature: liquid and vapour are
    // both possible; the quality decides, so ask for it.
    if (!found) raise(ErrorKind::SaturatedState);
}

} // namespace

void DetermineState(WorkingState& ws, std::int32_t option, std::int32_t& region,
                    TStateVector& state) {
    fp::begin();
    takeRequest(ws, option, state);
    checkRequest(ws, option);
    SolveSaturationBlock(ws, option); // 3 to 5
    solveByQuality(ws, option, qualityNumber(ws, option));
    FinishState(ws, region, state); // 10 to 13
}

void DetermineTemperatureStateWithoutLine(WorkingState& ws, std::int32_t& region,
                                          TStateVector& state) {
    fp::begin();
    takeRequest(ws, kOptionTemperature, state);
    checkRequest(ws, kOptionTemperature);
    const double p = ws.Target[0];
    if (const PressureBlock* kept = ws.kept.find(BlockKind::Window, p)) {
        ws.TSat = kept->tsat;
    } else {
        const long linesBefore = diag::linesAsked();
        SolveSaturationTemperature(ws);
        if (diag::linesAsked() == linesBefore)
            ws.kept.keepForNext(BlockKind::Window, p, {ws.TSat, {}, false, {}, {}});
    }
    solveByQuality(ws, kOptionTemperature, qualityNumber(ws, kOptionTemperature));
    ws.Result[kQuality] = std::numeric_limits<double>::quiet_NaN();
    state = ws.Result;
    finishRegion(ws, region);
}

} // namespace aqualis
