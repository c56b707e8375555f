// SPDX-License-Identifier: GPL-3.0-or-later
#include "equation/HighPressure.h"

#include "equation/CollectState.h"
#include "equation/Constants.h"
#include "equation/Density.h"
#include "equation/Roots.h"
#include "equation/TH2O_1.h"
#include "equation/tvp03.h"
#include "platform/fpu.h"
#include "text/errors.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace aqualis {

namespace {

using ld = long double;
using fp::store;
using namespace constants;

// Below the saturation temperature at 19 MPa (361.54 degC), and above the
// critical one: the saturation equation's pressure rises through both, so
// they bracket the saturation temperature of every pressure between.
constexpr double kBelowSaturationAtHighestWindowPressure = 361;
constexpr double kAboveCriticalTemperature = 374.2;
// The difference step of the saturation pressure's slope, K.
constexpr double kSaturationSlopeStep = 1e-4;

double saturationTemperature(double p) {
    const auto f = [p](double T) {
        const double ps = SaturationPressure(T);
        const double slope =
            (SaturationPressure(T + kSaturationSlopeStep) - ps) / kSaturationSlopeStep;
        return Sample{ps - p, slope};
    };
    const double lo = kBelowSaturationAtHighestWindowPressure, hi = kAboveCriticalTemperature;
    return findRoot(f, lo, hi, f(lo).f, f(hi).f, 0.5 * (lo + hi), kTemperatureTolerance);
}

// What the isobar at p is, without its saturated states.
Isobar isobarWithoutStates(double p) {
    Isobar isobar;
    isobar.p = p;
    isobar.belowCritical = static_cast<ld>(p) < kCriticalPressure;
    if (isobar.belowCritical) {
        isobar.tsat = saturationTemperature(p);
        isobar.line = p <= HighestSaturationPressure();
    }
    return isobar;
}

} // namespace

double SaturationPressure(double T) {
    const double ratio = SatPressureRatio(T);
    double p = store(kCriticalPressure * ratio);
    fp::check(p);
    return p;
}

bool OnTheSaturatedVolume(double v, double vsat) {
    constexpr double kVolumeRounding = 4 * std::numeric_limits<double>::epsilon(); // relative
    return std::fabs(v - vsat) <= kVolumeRounding * vsat;
}

double HighestSaturationPressure() {
    static const double p = SaturationPressure(kHighestSaturationTemperature);
    return p;
}

void SolveSaturatedStatesAt(WorkingState& ws, double T, double psat, std::int32_t option) {
    ws.Option = option;
    ws.Target[0] = psat;
    ws.TSat = T;
    const std::optional<double> vl = VolumeOnBranch(psat, T, Branch::Liquid);
    const std::optional<double> vg = VolumeOnBranch(psat, T, Branch::Vapour);
    // Both exist and differ up to the highest saturation temperature; a
    // caller beyond it has asked for what the equation does not have.
    if (!vl || !vg || !(*vl < *vg)) raise(ErrorKind::NoSolution);
    FillState(ws, *vl, T);
    ws.SatLiquid = ws.Result;
    ws.SatLiquid[kQuality] = 0;
    FillState(ws, *vg, T);
    ws.SatVapour = ws.Result;
    ws.SatVapour[kQuality] = 1;
}

Isobar SolveIsobar(WorkingState& ws, double p, std::int32_t option) {
    ws.Option = option;
    ws.Target[0] = p;
    const PressureBlock* kept = ws.kept.find(BlockKind::Isobar, p);
    if (kept && kept->states) {
        const Isobar& isobar = kept->isobar;
        if (isobar.belowCritical) ws.TSat = isobar.tsat;
        if (isobar.line) ws.SatLiquid = kept->liquid, ws.SatVapour = kept->vapour;
        return isobar;
    }
    const Isobar isobar = kept ? kept->isobar : isobarWithoutStates(p);
    if (isobar.belowCritical) ws.TSat = isobar.tsat;
    if (isobar.line) SolveSaturatedStatesAt(ws, isobar.tsat, p, option);
    ws.kept.keep(BlockKind::Isobar, p, {0, isobar, true, ws.SatLiquid, ws.SatVapour});
    return isobar;
}

Branch BranchOn(const Isobar& isobar, double T) {
    if (isobar.belowCritical) return T < isobar.tsat ? Branch::Liquid : Branch::Vapour;
    return static_cast<ld>(T) > kCriticalTemperature ? Branch::Vapour : Branch::Liquid;
}

std::int32_t RegionOn(const Isobar& isobar, double T) {
    if (static_cast<ld>(T) > kCriticalTemperature)
        return isobar.belowCritical ? kRegionAboveCriticalTemperature : kRegionSupercriticalFluid;
    if (isobar.belowCritical && !(T < isobar.tsat)) return kRegionSuperheated;
    return kRegionLiquid;
}

WaterState FinishAbove(WorkingState& ws, const Computed& what, const Isobar& isobar,
                       std::int32_t region) {
    ws.Region = region;
    if (isobar.line) {
        TStateVector v{};
        std::int32_t r = 0;
        FinishState(ws, r, v);
        return CollectState(ws, what, v, r);
    }
    ws.Result[kQuality] = std::numeric_limits<double>::quiet_NaN();
    return CollectStateWithoutLine(what, ws.Result, region);
}

namespace {

// The 1969 program adds 1e-10 to tau - tauc before it divides the first
// column by it (TH2O_1.cpp), and what it computes stays as it is. Within a
// few millikelvin of 1000/tauc, where tau - tauc is no longer large beside
// that guard, every isotherm is bent by it: along an isobar the entropy
// falls as the temperature rises there (within 1.7 mK either side at 1000
// bar, within 1 microkelvin below 400 bar), the enthalpy and the volume
// within 4e-8 K, and at 1000/tauc itself every property jumps. So a value
// can belong to two or three temperatures there, or to none. A search
// along an isobar looks for its answer outside this band first.
constexpr ld kGuardTemperature = 1000.0L / coefficients::kTauC - kKelvinOffset; // degC
constexpr double kGuardBand = 2.5e-3;                                           // K, either side
// The band's temperatures at which a search whose value the band holds
// looks for a bracket: by eighths of a decade toward 1000/tauc, down to a
// microkelvin from it. Nearer, the guard takes over: at 1e-6 K the
// enthalpy is some 10 kJ/kg off the smooth curve's, at 1e-8 K the
// isotherms' pressures twice what they are elsewhere.
constexpr int kGuardSamples = 27;
constexpr double kGuardSamplesPerDecade = 8;

// What a search along an isobar matches.
enum class Matched { Enthalpy, Entropy, Volume };

int elementOf(Matched m) {
    return m == Matched::Enthalpy ? kEnthalpy : m == Matched::Entropy ? kEntropy : kVolume;
}

// The state on the isobar at T, on the given branch, into ws.Result.
void stateOn(WorkingState& ws, const Isobar& isobar, double T, Branch branch) {
    FillState(ws, VolumeAt(isobar.p, T, branch), T);
}

// The matched value of ws.Result minus the target, and its slope in T.
Sample mismatch(const WorkingState& ws, Matched m, double target) {
    const double T = ws.Result[kTemperature], v = ws.Result[kVolume];
    const DerivedProperties d = DerivedFromVT(v, T);
    switch (m) {
    case Matched::Enthalpy:
        return {store(static_cast<ld>(ws.Result[kEnthalpy]) - target), d.cp};
    case Matched::Entropy:
        return {store(static_cast<ld>(ws.Result[kEntropy]) - target),
                store(d.cp / (static_cast<ld>(T) + kKelvinOffset))};
    case Matched::Volume:
        return {store(static_cast<ld>(v) - target), store(static_cast<ld>(v) * d.beta)};
    }
    raise(ErrorKind::InvalidOption);
}

// How near a found state's value must come to the target. The value rises
// with the temperature along the isobar, but for its jumps: where the
// liquid wanted near the critical point has no root and the state passes
// to the other branch (Density.h), and at 1000/tauc. A value inside a
// jump has no state.
double accepted(Matched m, double target) {
    return (m == Matched::Volume ? 1e-9 : 1e-10) * std::fmax(1, std::fabs(target));
}

// Errors for a target beyond either end of the search.
[[noreturn]] void beyondEnd(Matched m, bool above) {
    if (m == Matched::Volume)
        raise(above ? ErrorKind::TemperatureRangeTriple : ErrorKind::NoStateInRange);
    raise(above ? ErrorKind::TemperatureRange : ErrorKind::TemperatureRangeTriple);
}

// One search along an isobar: the function of T (which leaves its state
// in ws.Result) and what it reports of a jump.
template <class F> class IsobarSearch {
  public:
    IsobarSearch(const WorkingState& ws, F f, Matched m, double target, IsobarGap* gap)
        : ws(ws), f_(f), m_(m), target_(target), gap_(gap) {}

    // ws.Result := the state between lo and hi whose value is the target.
    void between(double lo, double hi) {
        const Sample a = f_(lo), b = f_(hi);
        if (a.f > 0) beyondEnd(m_, false);
        if (b.f < 0) beyondEnd(m_, true);
        const double below = static_cast<double>(kGuardTemperature - kGuardBand);
        const double above = static_cast<double>(kGuardTemperature + kGuardBand);
        if (!(lo < below && above < hi)) return root(lo, hi, a, b);
        const Sample c = f_(below);
        if (c.f >= 0) return root(lo, below, a, c);
        const Sample d = f_(above);
        if (d.f <= 0) return root(above, hi, d, b);
        withinGuardBand(below, above);
    }

  private:
    // The root in [lo, hi], where the value rises but may jump.
    void root(double lo, double hi, const Sample& a, const Sample& b) {
        const double start = lo + (hi - lo) * (a.f / (a.f - b.f));
        const double T = findRoot(f_, lo, hi, a.f, b.f, start, kTemperatureTolerance);
        if (std::fabs(f_(T).f) <= accepted(m_, target_)) return;
        // The bracket closed on a jump: the states on its two sides.
        const double step = 10 * kTemperatureTolerance;
        f_(T - step);
        const TStateVector below = ws.Result;
        f_(T + step);
        jump(below, ws.Result);
    }

    // A bracket between neighbouring temperatures of the band, from its
    // edges toward 1000/tauc; else the value lies in the jump there.
    void withinGuardBand(double below, double above) {
        std::vector<double> T;
        for (int k = 0; k <= kGuardSamples; ++k)
            T.push_back(static_cast<double>(
                kGuardTemperature - kGuardBand * std::pow(10.0, -k / kGuardSamplesPerDecade)));
        for (int k = kGuardSamples; k >= 0; --k)
            T.push_back(static_cast<double>(
                kGuardTemperature + kGuardBand * std::pow(10.0, -k / kGuardSamplesPerDecade)));
        std::vector<Sample> at;
        for (double t : T)
            at.push_back(f_(t));
        const int last = static_cast<int>(T.size()) - 1, pole = kGuardSamples;
        for (int i = 0; i < pole; ++i)
            if ((at[i].f < 0) != (at[i + 1].f < 0)) return root(T[i], T[i + 1], at[i], at[i + 1]);
        for (int i = last; i > pole + 1; --i)
            if ((at[i - 1].f < 0) != (at[i].f < 0)) return root(T[i - 1], T[i], at[i - 1], at[i]);
        f_(below);
        const TStateVector edge = ws.Result;
        f_(above);
        jump(edge, ws.Result);
    }

    [[noreturn]] void jump(const TStateVector& below, const TStateVector& above) {
        if (gap_) *gap_ = {below, above};
        raise(ErrorKind::NoStateInRange);
    }

    const WorkingState& ws; // where f_ leaves its states
    F f_;
    Matched m_;
    double target_;
    IsobarGap* gap_;
};

// ws.Result := the state on the isobar between lo and hi (degC) whose matched
// value is the target; on one branch where given, else on the branch the
// isobar says at each temperature.
void searchIsobar(WorkingState& ws, const Isobar& isobar, Matched m, double target, double lo,
                  double hi, std::optional<Branch> branch, IsobarGap* gap) {
    const auto f = [&ws, &isobar, branch, m, target](double T) {
        stateOn(ws, isobar, T, branch ? *branch : BranchOn(isobar, T));
        return mismatch(ws, m, target);
    };
    IsobarSearch<decltype(f)>(ws, f, m, target, gap).between(lo, hi);
}

// The state whose matched value is the target: the mixture of the
// saturated states where the value lies between theirs, else the liquid
// below them and the vapour above, or anywhere on an isobar without a line.
WaterState matchOnIsobar(WorkingState& ws, const Computed& what, const Isobar& isobar, Matched m,
                         double target, IsobarGap* gap) {
    ws.Target[1] = target;
    if (isobar.line) {
        const int e = elementOf(m);
        const double liquid = ws.SatLiquid[e], vapour = ws.SatVapour[e];
        if (m == Matched::Volume &&
            (OnTheSaturatedVolume(target, liquid) || OnTheSaturatedVolume(target, vapour))) {
            MixSaturatedStates(ws, OnTheSaturatedVolume(target, vapour) ? 1 : 0);
            return FinishAbove(ws, what, isobar, kRegionTwoPhase);
        }
        if (target >= liquid && target <= vapour) {
            double q =
                store((static_cast<ld>(target) - liquid) / (static_cast<ld>(vapour) - liquid));
            fp::check(q);
            MixSaturatedStates(ws, q);
            return FinishAbove(ws, what, isobar, kRegionTwoPhase);
        }
        if (target < liquid)
            searchIsobar(ws, isobar, m, target, kLowestSolvedTemperature, isobar.tsat,
                         Branch::Liquid, gap);
        else
            searchIsobar(ws, isobar, m, target, isobar.tsat, kHighestSolvedTemperature,
                         Branch::Vapour, gap);
    } else {
        searchIsobar(ws, isobar, m, target, kLowestSolvedTemperature, kHighestSolvedTemperature,
                     std::nullopt, gap);
    }
    return FinishAbove(ws, what, isobar, RegionOn(isobar, ws.Result[kTemperature]));
}

} // namespace

WaterState SolveOptionAbove(WorkingState& ws, const Computed& what, std::int32_t option, double p,
                            double second, IsobarGap* gap) {
    fp::begin();
    if (option == kOptionQuality && !(second >= 0 && second <= 1)) raise(ErrorKind::QualityRange);
    const Isobar isobar = SolveIsobar(ws, p, option);
    ws.Target[1] = second;
    switch (option) {
    case kOptionTemperature: {
        const double T = second;
        // Liquid and vapour are both possible; the quality decides.
        if (isobar.line && T == isobar.tsat) raise(ErrorKind::SaturatedState);
        stateOn(ws, isobar, T, BranchOn(isobar, T));
        return FinishAbove(ws, what, isobar, RegionOn(isobar, T));
    }
    case kOptionEnthalpy:
        return matchOnIsobar(ws, what, isobar, Matched::Enthalpy, second, gap);
    case kOptionEntropy:
        return matchOnIsobar(ws, what, isobar, Matched::Entropy, second, gap);
    case kOptionQuality:
        if (!isobar.line) raise(ErrorKind::SaturationPressureRange);
        MixSaturatedStates(ws, second);
        return FinishAbove(ws, what, isobar, kRegionTwoPhase);
    default:
        raise(ErrorKind::InvalidOption);
    }
}

WaterState SolveTemperatureAboveWithoutLine(WorkingState& ws, const Computed& what, double p,
                                            double T) {
    fp::begin();
    const PressureBlock* kept = ws.kept.find(BlockKind::Isobar, p);
    const Isobar isobar = kept ? kept->isobar : isobarWithoutStates(p);
    if (!kept) ws.kept.keepForNext(BlockKind::Isobar, p, {0, isobar, false, {}, {}});
    ws.Option = kOptionTemperature;
    ws.Target[0] = p;
    ws.Target[1] = T;
    if (isobar.belowCritical) ws.TSat = isobar.tsat;
    if (isobar.line && T == isobar.tsat) raise(ErrorKind::SaturatedState);
    stateOn(ws, isobar, T, BranchOn(isobar, T));
    const std::int32_t region = RegionOn(isobar, T);
    ws.Region = region;
    ws.Result[kQuality] = std::numeric_limits<double>::quiet_NaN();
    return CollectStateWithoutLine(what, ws.Result, region);
}

std::optional<WaterState> StateWithEnthalpyAndEntropy(WorkingState& ws, const Computed& what,
                                                      double h, double s, double p, double T) {
    fp::begin();
    // h and s of the state at (p, T), with the isobar it lies on.
    struct Point {
        Isobar isobar;
        ld h, s;
    };
    const auto at = [&ws](double p, double T) {
        const Isobar isobar = SolveIsobar(ws, p, kOptionEntropy);
        stateOn(ws, isobar, T, BranchOn(isobar, T));
        return Point{isobar, ws.Result[kEnthalpy], ws.Result[kEntropy]};
    };
    const auto inRange = [](double p, double T) {
        return p > kHighestPressure && p <= kHighestToolPressure && T >= kLowestSolvedTemperature &&
               T <= kHighestSolvedTemperature;
    };
    // The derivatives are differences of the solved states: the analytic
    // ones lack the guard's bend that puts the search here.
    const double dT = 1e-6, dp = 1e-8 * p;
    for (int i = 0; i < 20; ++i) {
        if (!inRange(p, T) || !inRange(p + dp, T + dT)) return std::nullopt;
        const Point hotter = at(p, T + dT), higher = at(p + dp, T), here = at(p, T);
        const ld rh = h - here.h, rs = s - here.s;
        if (std::fabs(rh) <= 1e-10L * std::fmax(1, std::fabs(h)) &&
            std::fabs(rs) <= 1e-12L * std::fmax(1, std::fabs(s))) {
            ws.Target[1] = s;
            return FinishAbove(ws, what, here.isobar, RegionOn(here.isobar, T));
        }
        const ld hT = (hotter.h - here.h) / dT, hp = (higher.h - here.h) / dp;
        const ld sT = (hotter.s - here.s) / dT, sp = (higher.s - here.s) / dp;
        const ld det = hT * sp - hp * sT;
        if (!(std::fabs(det) > 0)) return std::nullopt;
        T = store(T + (rh * sp - hp * rs) / det);
        p = store(p + (hT * rs - sT * rh) / det);
    }
    return std::nullopt;
}

WaterState SolveVolumeAbove(WorkingState& ws, const Computed& what, double p, double v) {
    fp::begin();
    const Isobar isobar = SolveIsobar(ws, p, kOptionPressureVolume);
    return matchOnIsobar(ws, what, isobar, Matched::Volume, v, nullptr);
}

} // namespace aqualis
