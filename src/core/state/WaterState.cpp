// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/WaterState.h"

#include "platform/fpu.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace aqualis {

namespace {

std::optional<double> derivedValue(const DerivedProperties& d, Quantity q) {
    switch (q) {
    case Quantity::rho:
        return d.rho;
    case Quantity::cp:
        return d.cp;
    case Quantity::cv:
        return d.cv;
    case Quantity::w:
        return d.w;
    case Quantity::gamma:
        return d.gamma;
    case Quantity::mu_jt:
        return d.muJT;
    case Quantity::kappa_t:
        return d.kappaT;
    case Quantity::beta:
        return d.beta;
    default:
        return std::nullopt;
    }
}

SaturatedPhase phase(const TStateVector& s) {
    return {s[kVolume],  s[kEnergy], s[kEnthalpy],
            s[kEntropy], s[kExergy], DerivedFromVT(s[kVolume], s[kTemperature])};
}

[[noreturn]] void notCarried(Quantity q) {
    throw std::logic_error("a saturated phase carries no " + std::string(info(q).key));
}

} // namespace

double SaturatedPhase::value(Quantity q) const {
    switch (q) {
    case Quantity::v:
        return v;
    case Quantity::u:
        return u;
    case Quantity::h:
        return h;
    case Quantity::s:
        return s;
    case Quantity::ex:
        return ex;
    default:
        if (const auto d = derivedValue(derived, q)) return *d;
        notCarried(q);
    }
}

std::optional<double> WaterState::value(Quantity q) const {
    if (const int e = info(q).element; e >= 0) return vector[e];
    switch (q) {
    case Quantity::f:
        return f;
    case Quantity::g:
        return g;
    case Quantity::rho:
        // A mixture has a density, though no derivatives.
        if (!derived) return fp::store(1.0L / vector[kVolume]);
        return derived->rho;
    default:
        if (!derived) return std::nullopt;
        return derivedValue(*derived, q);
    }
}

double userValueOf(Quantity q, double calculated) {
    return fp::store(toUserUnit(q, calculated));
}

std::optional<double> WaterState::userValue(Quantity q) const {
    const auto v = value(q);
    if (!v) return std::nullopt;
    return userValueOf(q, *v);
}

namespace {
struct RegionNames {
    const char* english;
    const char* portuguese;
};

RegionNames regionNames(std::int32_t region) {
    switch (region) {
    case kRegionLiquid:
        return {"compressed liquid", "líquido comprimido"};
    case kRegionTwoPhase:
        return {"two-phase mixture", "mistura líquido-vapor"};
    case kRegionSuperheated:
        return {"superheated vapour", "vapor superaquecido"};
    case kRegionSupercritical:
        return {"above the critical temperature", "acima da temperatura crítica"};
    default:
        return {"unknown", "desconhecida"};
    }
}
} // namespace

const char* RegionName(std::int32_t region) {
    return regionNames(region).english;
}

const char* RegionNamePortuguese(std::int32_t region) {
    return regionNames(region).portuguese;
}

WaterState CollectState(const TStateVector& result, std::int32_t region) {
    WaterState w;
    w.vector = result;
    w.region = region;
    const double t = result[kTemperature];
    if (region != kRegionTwoPhase) w.derived = DerivedFromVT(result[kVolume], t);
    w.f = HelmholtzFunction(result[kEnergy], t, result[kEntropy]);
    w.g = GibbsFunction(result[kEnthalpy], t, result[kEntropy]);
    w.sat.T = TSat;
    w.sat.p = Target[0];
    w.sat.liquid = phase(SatLiquid);
    w.sat.vapour = phase(SatVapour);
    w.sat.hfg = fp::store(static_cast<long double>(SatVapour[kEnthalpy]) - SatLiquid[kEnthalpy]);
    return w;
}

// The bytes of a state: its blocks of doubles as they are, the region and
// whether it has derived properties. A member added to WaterState (or to
// the blocks) changes their sizes, and then these must learn it.
static_assert(sizeof(DerivedProperties) == 10 * sizeof(double));
static_assert(sizeof(SaturatedPhase) == 5 * sizeof(double) + sizeof(DerivedProperties));
static_assert(sizeof(SaturationLine) == 3 * sizeof(double) + 2 * sizeof(SaturatedPhase));
static_assert(sizeof(WaterState) == sizeof(TStateVector) + sizeof(double) +
                                        sizeof(std::optional<DerivedProperties>) +
                                        2 * sizeof(double) + sizeof(SaturationLine));
static_assert(std::is_trivially_copyable_v<WaterState>);

namespace {
template <typename Block> void putBlock(std::string& out, const Block& block) {
    out.append(reinterpret_cast<const char*>(&block), sizeof block);
}

template <typename Block> void takeBlock(std::string_view& in, Block& block) {
    std::memcpy(&block, in.data(), sizeof block);
    in.remove_prefix(sizeof block);
}

constexpr std::size_t kStateBytes = sizeof(TStateVector) + sizeof(std::int32_t) + 1 +
                                    sizeof(DerivedProperties) + 2 * sizeof(double) +
                                    sizeof(SaturationLine);
} // namespace

std::string StateBytes(const WaterState& w) {
    std::string out;
    out.reserve(kStateBytes);
    putBlock(out, w.vector);
    putBlock(out, w.region);
    out.push_back(w.derived ? 1 : 0);
    putBlock(out, w.derived.value_or(DerivedProperties{}));
    putBlock(out, w.f);
    putBlock(out, w.g);
    putBlock(out, w.sat);
    return out;
}

std::optional<WaterState> StateFromBytes(std::string_view bytes) {
    if (bytes.size() != kStateBytes) return std::nullopt;
    WaterState w;
    takeBlock(bytes, w.vector);
    takeBlock(bytes, w.region);
    const char hasDerived = bytes.front();
    bytes.remove_prefix(1);
    if (hasDerived != 0 && hasDerived != 1) return std::nullopt;
    DerivedProperties derived;
    takeBlock(bytes, derived);
    if (hasDerived) w.derived = derived;
    takeBlock(bytes, w.f);
    takeBlock(bytes, w.g);
    takeBlock(bytes, w.sat);
    return w;
}

} // namespace aqualis
