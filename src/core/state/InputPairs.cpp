// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/InputPairs.h"

#include "equation/Constants.h"
#include "equation/TH2O_1.h"
#include "equation/tvp03.h"
#include "platform/diag.h"
#include "platform/fpu.h"
#include "text/errors.h"
#include "text/numtext.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace aqualis {

namespace {

using ld = long double;
using fp::store;
using namespace constants;

constexpr double kHighestSolvedTemperature = kHighestTemperature + kTemperatureMargin;
// Solved states may lie this far below the triple point (a volume copied
// from a state at 0.01 degC may solve to a hair below it).
constexpr double kLowestSolvedTemperature = 0; // degC
// And the pressure of a state found from other values may miss the range
// by this much (relative): a state the four options answer at 190 bar has
// the equation's pressure there, a hair above or below.
constexpr double kSolvedPressureMargin = 1e-4;

// Liquid water expands on cooling below about 4 degC, so at a given
// pressure one volume near 1 cm3/g can belong to two liquid states, or to a
// liquid state and a mixture of very low quality. Liquid at such
// temperatures is denser than this, at every admitted pressure.
constexpr double kAnomalyVolume = 1.001; // cm3/g

void requireFinite(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) raise(ErrorKind::NotFinite);
}

bool pressureInRange(double p) {
    return p <= kHighestPressure && static_cast<ld>(p) >= kLowestPressure;
}

bool solvedPressureInRange(double p) {
    return p <= kHighestPressure * (1 + kSolvedPressureMargin) &&
           static_cast<ld>(p) >= kLowestPressure * (1 - kSolvedPressureMargin);
}

// The lowest admitted pressure as a double that is admitted.
double lowestPressure() {
    double p = static_cast<double>(kLowestPressure);
    if (static_cast<ld>(p) < kLowestPressure) p = std::nextafter(p, 1.0);
    return p;
}

WaterState finish() {
    TStateVector v{};
    std::int32_t region = 0;
    FinishState(region, v);
    return CollectState(v, region);
}

// A state found by enthalpy or entropy, within the range from the triple
// point (the window answers liquid below it as well).
WaterState fromTheTriplePoint(WaterState w) {
    if (w.vector[kTemperature] < kLowestSolvedTemperature) raise(ErrorKind::TemperatureRangeTriple);
    return w;
}

// --- Saturation by temperature ---------------------------------------------------------

double saturationPressure(double T) {
    const double ratio = SatPressureRatio(T);
    double p = store(kCriticalPressure * ratio);
    fp::check(p);
    return p;
}

// The saturation temperature at 19 MPa, as the window's requests find it.
double highestSaturationTemperature() {
    static const double t = [] {
        double tsat = kSatStart;
        const double p = kHighestPressure;
        SolveSatTemperature(kSatIterations, tsat, p, kSatTolerance);
        return tsat;
    }();
    return t;
}

// Whether liquid and vapour coexist at T within the pressure range; if so,
// psat := their pressure.
bool saturationInRange(double T, double& psat) {
    if (!(T >= kTriplePointTemperature && T <= highestSaturationTemperature())) return false;
    psat = saturationPressure(T);
    return true;
}

// The saturated liquid and vapour at T and their pressure psat, into the
// working state.
void saturatedStatesAt(std::int32_t option, double T, double psat) {
    Option = option;
    Target[0] = psat;
    TSat = T;
    SolveSaturatedStates(option);
}

// The mixture of the saturated states in the working state with the
// volume v.
WaterState mixtureWithVolume(double v) {
    const double vf = SatLiquid[kVolume], vg = SatVapour[kVolume];
    double x = store((static_cast<ld>(v) - vf) / (static_cast<ld>(vg) - vf));
    fp::check(x);
    MixSaturatedStates(x);
    return finish();
}

WaterState temperatureQuality(double T, double x) {
    requireFinite(T, x);
    if (!(x >= 0 && x <= 1)) raise(ErrorKind::QualityRange);
    double psat = 0;
    if (!saturationInRange(T, psat)) raise(ErrorKind::SaturationTemperatureRange);
    saturatedStatesAt(kOptionTemperatureQuality, T, psat);
    Target[1] = x;
    MixSaturatedStates(x);
    return finish();
}

// --- Single-phase states at a known (v, T) ---------------------------------------------

// State := the state at (v, T) of the given region (liquid or vapour), with
// the saturation line at its pressure.
WaterState singlePhase(std::int32_t option, double v, double T, std::int32_t region) {
    FillState(v, T);
    const double p = State[kPressure];
    if (!solvedPressureInRange(p)) raise(ErrorKind::PressureRange);
    Option = option;
    Target[0] = p;
    SolveSaturationBlock(option);
    Region = region;
    return finish();
}

double pressureAt(double v, double T) {
    double p, u, h, s;
    StateFromVT(v, T, p, u, h, s);
    return p;
}

// The vapour volume at 19 MPa and T, for T above the saturation temperature
// there (the window's option 1 at 190 bar).
double vapourVolumeAtHighestPressure(double T) {
    TStateVector v{};
    v[kPressure] = kHighestPressure;
    v[kTemperature] = T;
    std::int32_t region = 0;
    DetermineState(kOptionTemperature, region, v);
    // T within a hair of the saturation temperature at 19 MPa.
    if (region == kRegionLiquid) return SatVapour[kVolume];
    return v[kVolume];
}

WaterState temperatureVolume(double T, double v) {
    requireFinite(T, v);
    if (!(v > 0)) raise(ErrorKind::VolumeRange);
    if (!(T >= kTriplePointTemperature) || T > kHighestTemperature)
        raise(ErrorKind::TemperatureRangeTriple);
    double psat = 0;
    if (saturationInRange(T, psat)) {
        saturatedStatesAt(kOptionTemperatureVolume, T, psat);
        if (v >= SatLiquid[kVolume] && v <= SatVapour[kVolume]) {
            Target[1] = v;
            return mixtureWithVolume(v);
        }
        const std::int32_t region = v < SatLiquid[kVolume] ? kRegionLiquid : kRegionSuperheated;
        return singlePhase(kOptionTemperatureVolume, v, T, region);
    }
    if (static_cast<ld>(T) <= kCriticalTemperature) {
        // Liquid and vapour coexist above 19 MPa: a state at or below that
        // pressure is vapour beyond the volume at 19 MPa. A smaller volume
        // is liquid, a mixture, or the unstable inside of the dome, where
        // the equation's pressure means nothing.
        if (!solvedPressureInRange(pressureAt(v, T)) || v < vapourVolumeAtHighestPressure(T))
            raise(ErrorKind::PressureRange);
    }
    return singlePhase(kOptionTemperatureVolume, v, T, kRegionSuperheated);
}

// --- Roots in one variable -------------------------------------------------------------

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

// The tolerance on a temperature in degC.
constexpr double kTemperatureTolerance = 1e-11;

// p(v, T) - p and its derivative in T.
Sample pressureResidual(double v, double T, double p) {
    const DerivedProperties d = DerivedFromVT(v, T);
    return {store(static_cast<ld>(pressureAt(v, T)) - p), d.dpdT};
}

// The vapour temperature at pressure p and volume v above the saturated
// vapour's: p(v, T) rises with T.
double vapourTemperature(double p, double v, double tsat) {
    const auto f = [&](double T) { return pressureResidual(v, T, p); };
    const double fa = f(tsat).f, fb = f(kHighestSolvedTemperature).f;
    if (fb < 0) raise(ErrorKind::TemperatureRangeTriple);
    const double idealGas =
        static_cast<double>(p * static_cast<ld>(v) / kGasConstant - kKelvinOffset);
    return findRoot(f, tsat, kHighestSolvedTemperature, fa, fb, idealGas, kTemperatureTolerance);
}

// The liquid temperatures below tsat at pressure p and volume v. At a fixed
// volume the liquid's pressure rises with temperature, but for the densest
// liquid below about 4 degC, where it falls: so there are at most two, and
// two only for volumes that liquid has near 4 degC.
std::vector<double> liquidTemperatures(double p, double v, double tsat) {
    const auto f = [&](double T) { return pressureResidual(v, T, p); };
    const double lowest = kLowestSolvedTemperature;
    if (v > kAnomalyVolume) {
        // Down from the saturation temperature, where the liquid is less
        // dense than v. Below the answer (v, T) soon leaves the liquid for
        // the inside of the dome, where the equation's pressure means
        // nothing, so the search never goes below a point where p(v, T) < p:
        // Newton's steps on the convex rise of the pressure approach the
        // answer from above.
        double T = tsat, above = tsat;
        Sample s = f(T);
        for (int i = 0; i < 100; ++i) {
            if (s.f <= 0) return {findRoot(f, T, above, s.f, f(above).f, T, kTemperatureTolerance)};
            if (!(s.dfdx > 0)) break;
            double next = T - s.f / s.dfdx;
            if (next < lowest) {
                const Sample atLowest = f(lowest);
                if (atLowest.f > 0) break;
                return {findRoot(f, lowest, T, atLowest.f, s.f, 0.5 * (lowest + T),
                                 kTemperatureTolerance)};
            }
            if (std::fabs(next - T) <= kTemperatureTolerance) return {next};
            above = T;
            T = next;
            s = f(T);
        }
        return {};
    }
    const Sample atLowest = f(lowest), atSat = f(tsat);
    // The density maximum: where (dp/dT)_v changes sign.
    double tm = lowest;
    if (atLowest.dfdx < 0) {
        const auto slope = [&](double T) { return Sample{DerivedFromVT(v, T).dpdT, std::nan("")}; };
        tm = atSat.dfdx <= 0 ? tsat
                             : findRoot(slope, lowest, tsat, atLowest.dfdx, atSat.dfdx, 4,
                                        kTemperatureTolerance);
    }
    std::vector<double> roots;
    const double fm = tm == lowest ? atLowest.f : f(tm).f;
    if (fm > 0) return roots;
    if (tm > lowest && atLowest.f >= 0)
        roots.push_back(findRoot(f, lowest, tm, atLowest.f, fm, 0.5 * tm, kTemperatureTolerance));
    if (tm < tsat && atSat.f >= 0)
        roots.push_back(findRoot(f, tm, tsat, fm, atSat.f, tsat, kTemperatureTolerance));
    return roots;
}

WaterState pressureVolume(double p, double v) {
    requireFinite(p, v);
    if (!(v > 0)) raise(ErrorKind::VolumeRange);
    if (!pressureInRange(p)) raise(ErrorKind::PressureRange);
    Option = kOptionPressureVolume;
    Target[0] = p;
    Target[1] = v;
    SolveSaturationBlock(kOptionPressureVolume);
    const double vf = SatLiquid[kVolume], vg = SatVapour[kVolume], tsat = TSat;
    if (v > vg) {
        const double T = vapourTemperature(p, v, tsat);
        FillState(v, T);
        Region = kRegionSuperheated;
        return finish();
    }
    const std::vector<double> liquid =
        v < vf || v <= kAnomalyVolume ? liquidTemperatures(p, v, tsat) : std::vector<double>{};
    const bool mixture = v >= vf;
    if (liquid.empty() && !mixture) raise(ErrorKind::NoStateInRange);
    if (liquid.size() + mixture > 1)
        raise(ErrorKind::TwoStates, messages::twoStates(liquid[0], mixture ? tsat : liquid[1]));
    if (mixture) return mixtureWithVolume(v);
    FillState(v, liquid[0]);
    Region = kRegionLiquid;
    return finish();
}

// --- Enthalpy and entropy --------------------------------------------------------------

// At a fixed entropy the enthalpy rises with the pressure ((dh/dp)_s = v),
// through the two-phase range as well: so one pressure at most has the
// given enthalpy, and it is found along the window's option 3.
struct Probe {
    bool ok = false;
    bool beyond = false; // refused for its temperature above the range
    double p = 0;
    TStateVector vector{};
    std::int32_t region = 0;
};

// The state at pressure p and entropy s. At a fixed entropy the temperature
// rises with the pressure (but for liquid below 4 degC, which lies far
// from where a request fails), so a request the window's option 3 refuses
// there (beyond 1300 degC, or a solve that found no state) tells the search
// that the pressure is too high; the search handles it, so its error is
// not the answer.
Probe probe(double p, double s) {
    Probe out;
    out.p = p;
    out.vector[kPressure] = p;
    out.vector[kEntropy] = s;
    try {
        DetermineState(kOptionEntropy, out.region, out.vector);
        out.ok = true;
    } catch (const Error& e) {
        out.beyond = e.kind() == ErrorKind::TemperatureRange;
        return out;
    }
    return out;
}

WaterState enthalpyEntropy(double h, double s) {
    requireFinite(h, s);
    diag::Silence quiet; // the probes' diagnostic lines would only mislead
    const double pLow = lowestPressure(), pHigh = kHighestPressure;
    // How near the enthalpy must come; a state just beyond either end of
    // the pressure range within it is the state at that end.
    const double accepted = 1e-7 * std::fmax(1, std::fabs(h));
    const auto answer = [&](const Probe& pr) {
        Option = kOptionEntropy;
        return CollectState(pr.vector, pr.region);
    };
    Probe best = probe(pLow, s);
    if (best.beyond) raise(ErrorKind::TemperatureRangeTriple);
    if (!best.ok) raise(ErrorKind::NoStateInRange);
    if (best.vector[kEnthalpy] > h) {
        if (best.vector[kEnthalpy] - h <= accepted) return answer(best);
        raise(ErrorKind::NoStateInRange);
    }
    const Probe top = probe(pHigh, s);
    if (top.ok && top.vector[kEnthalpy] < h) {
        if (h - top.vector[kEnthalpy] <= accepted) return answer(top);
        raise(ErrorKind::NoStateInRange);
    }

    // Newton's method in ln p from the best state so far, with a bracket.
    double lo = std::log(pLow), hi = std::log(pHigh);
    const auto residual = [&](const Probe& pr) { return pr.vector[kEnthalpy] - h; };
    Probe current = best;
    bool beyond = top.beyond;
    for (int i = 0; i < 100 && residual(best) != 0; ++i) {
        const double y = std::log(current.p);
        // dh/d(ln p) = p v, kJ/kg (MPa cm3/g = kJ/kg).
        const double slope = current.p * current.vector[kVolume];
        double next = y - residual(current) / slope;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        const Probe pr = probe(std::exp(next), s);
        if (!pr.ok) {
            hi = next;
            beyond = beyond || pr.beyond;
        } else {
            (residual(pr) < 0 ? lo : hi) = next;
            current = pr;
            if (std::fabs(residual(pr)) <= std::fabs(residual(best))) best = pr;
        }
        if (hi - lo <= 1e-15 || std::fabs(residual(best)) <= 1e-10 * std::fmax(1, std::fabs(h)))
            break;
    }
    if (!(std::fabs(residual(best)) <= accepted))
        raise(beyond ? ErrorKind::TemperatureRangeTriple : ErrorKind::NoSolution);
    if (best.p != current.p) best = probe(best.p, s); // the working state of that state
    return answer(best);
}

} // namespace

WaterState SolveWindowOption(std::int32_t option, double p, double second) {
    TStateVector v{};
    v[kPressure] = p;
    v[secondValueElement(option)] = second;
    std::int32_t region = 0;
    DetermineState(option, region, v);
    return CollectState(v, region);
}

std::optional<InputPair> pairOf(Quantity a, Quantity b) {
    for (const PairInfo& i : kInputPairs)
        if ((i.first == a && i.second == b) || (i.first == b && i.second == a)) return i.pair;
    return std::nullopt;
}

std::string PairNames() {
    std::string out;
    for (const PairInfo& i : kInputPairs) {
        if (!out.empty()) out += ", ";
        out += i.name;
    }
    return out;
}

WaterState SolveState(InputPair pair, double first, double second) {
    fp::begin();
    switch (pair) {
    case InputPair::pT:
        requireFinite(first, second);
        // The window limits the temperature to 1300 degC and takes any below
        // the triple point; here both are refused.
        if (!(second >= kTriplePointTemperature && second <= kHighestTemperature))
            raise(ErrorKind::TemperatureRangeTriple);
        return SolveWindowOption(kOptionTemperature, first, second);
    case InputPair::ph:
        requireFinite(first, second);
        return fromTheTriplePoint(SolveWindowOption(kOptionEnthalpy, first, second));
    case InputPair::ps:
        requireFinite(first, second);
        return fromTheTriplePoint(SolveWindowOption(kOptionEntropy, first, second));
    case InputPair::px:
        requireFinite(first, second);
        return SolveWindowOption(kOptionQuality, first, second);
    case InputPair::Tx:
        return temperatureQuality(first, second);
    case InputPair::Tv:
        return temperatureVolume(first, second);
    case InputPair::pv:
        return pressureVolume(first, second);
    case InputPair::hs:
        return enthalpyEntropy(first, second);
    }
    raise(ErrorKind::InvalidOption);
}

namespace {

// A value in the user's unit in the calculation's. The lowest pressure,
// 0.006109 bar, is a double a hair below 6.109e-4 MPa once divided by 10;
// a pressure the user gives at or above the bound as written in the user's
// unit is admitted.
double fromUser(Quantity q, double value) {
    const double converted = text::storeDouble(fromUserUnit(q, value));
    if (q == Quantity::p && static_cast<ld>(converted) < kLowestPressure &&
        value >= store(toUserUnit(q, kLowestPressure)))
        return lowestPressure();
    return converted;
}

} // namespace

WaterState SolveStateFromUser(InputPair pair, double first, double second) {
    const PairInfo& i = pairInfo(pair);
    return SolveState(pair, fromUser(i.first, first), fromUser(i.second, second));
}

namespace {

// The range of a given pressure or temperature, in the window's units.
struct Range {
    double lowest, highest;
};

std::optional<Range> rangeOf(Quantity q) {
    if (q == Quantity::p)
        return Range{store(toUserUnit(q, kLowestPressure)), store(toUserUnit(q, kHighestPressure))};
    if (q == Quantity::T) return Range{kTriplePointTemperature, kHighestTemperature};
    return std::nullopt;
}

// A value given in another unit than the window's, in the window's unit;
// outside the range, refused in the unit it was given in.
double inWindowUnit(Quantity q, const GivenValue& g) {
    const Unit& window = WindowUnit(q);
    if (g.unit == nullptr || g.unit == &window) return g.value;
    requireFinite(g.value, 0);
    double value = Units::toWindow(q, g.value, *g.unit);
    if (const auto range = rangeOf(q)) {
        // The bounds in the given unit, as the user reads them; a value
        // within them is within the range, however its conversion rounds.
        const double lowest = Units::fromWindow(q, range->lowest, *g.unit);
        const double highest = Units::fromWindow(q, range->highest, *g.unit);
        if (g.value < lowest || g.value > highest) {
            const bool above = g.value > highest;
            raise(ErrorKind::OutOfRangeInUnit,
                  messages::outOfRangeInUnit(info(q).description, g.value, g.unit->name, above,
                                             above ? highest : lowest,
                                             above ? range->highest : range->lowest, window.name));
        }
        value = std::clamp(value, range->lowest, range->highest);
    }
    return value;
}

} // namespace

WaterState SolveStateInUnits(InputPair pair, GivenValue first, GivenValue second) {
    const PairInfo& i = pairInfo(pair);
    return SolveStateFromUser(pair, inWindowUnit(i.first, first), inWindowUnit(i.second, second));
}

double CalculationValue(Quantity q, const GivenValue& given) {
    return fromUser(q, inWindowUnit(q, given));
}

} // namespace aqualis
