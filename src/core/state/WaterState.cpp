// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/WaterState.h"

#include "platform/fpu.h"
#include "transport/StateTransport.h"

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

// The member of the transport properties that holds q, if any.
double transport::TransportProperties::*transportMember(Quantity q) {
    using T = transport::TransportProperties;
    switch (q) {
    case Quantity::mu:
        return &T::mu;
    case Quantity::nu:
        return &T::nu;
    case Quantity::k:
        return &T::k;
    case Quantity::alpha:
        return &T::alpha;
    case Quantity::Pr:
        return &T::Pr;
    default:
        return nullptr;
    }
}

std::optional<double> transportValue(const std::optional<transport::TransportProperties>& t,
                                     double transport::TransportProperties::*member) {
    if (!t) return std::nullopt;
    return (*t).*member;
}

SaturatedPhase phase(const TStateVector& s) {
    const DerivedWithTransport d = DerivedWithTransportFromVT(s[kVolume], s[kTemperature]);
    return {s[kVolume], s[kEnergy], s[kEnthalpy], s[kEntropy], s[kExergy], d.derived, d.transport};
}

[[noreturn]] void notCarried(std::string_view part, Quantity q) {
    throw std::logic_error(std::string(part) + " carries no " + std::string(info(q).key));
}

} // namespace

std::optional<double> SaturatedPhase::value(Quantity q) const {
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
        if (const auto member = transportMember(q)) return transportValue(transport, member);
        if (const auto d = derivedValue(derived, q)) return *d;
        notCarried("a saturated phase", q);
    }
}

std::optional<double> SaturationLine::value(Quantity q) const {
    if (q == Quantity::sigma) return sigma;
    notCarried("the saturation line", q);
}

std::optional<double> WaterState::value(Quantity q) const {
    if (q == Quantity::x && !sat) return std::nullopt;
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
        if (const auto member = transportMember(q)) return transportValue(transport, member);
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
    case kRegionSupercriticalFluid:
        return {"supercritical fluid", "fluido supercrítico"};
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

namespace {
WaterState collectPoint(const TStateVector& result, std::int32_t region) {
    WaterState w;
    w.vector = result;
    w.region = region;
    const double t = result[kTemperature];
    if (region != kRegionTwoPhase) {
        const DerivedWithTransport d = DerivedWithTransportFromVT(result[kVolume], t);
        w.derived = d.derived;
        w.transport = d.transport;
    }
    w.f = HelmholtzFunction(result[kEnergy], t, result[kEntropy]);
    w.g = GibbsFunction(result[kEnthalpy], t, result[kEntropy]);
    return w;
}
} // namespace

WaterState CollectStateWithoutLine(const TStateVector& result, std::int32_t region) {
    return collectPoint(result, region);
}

WaterState CollectState(const TStateVector& result, std::int32_t region) {
    WaterState w = collectPoint(result, region);
    SaturationLine line;
    line.T = TSat;
    line.p = Target[0];
    line.liquid = phase(SatLiquid);
    line.vapour = phase(SatVapour);
    line.hfg = fp::store(static_cast<long double>(SatVapour[kEnthalpy]) - SatLiquid[kEnthalpy]);
    line.sigma = SurfaceTensionAt(TSat);
    w.sat = line;
    return w;
}

// The bytes of a state: its blocks of doubles as they are, the region, and
// whether it has derived properties and a saturation line. A member added to WaterState (or to
// the blocks) changes their sizes, and then these must learn it.
static_assert(sizeof(DerivedProperties) == 10 * sizeof(double));
static_assert(sizeof(SaturatedPhase) == 5 * sizeof(double) + sizeof(DerivedProperties));
static_assert(sizeof(SaturationLine) == 3 * sizeof(double) + 2 * sizeof(SaturatedPhase));
static_assert(sizeof(WaterState) == sizeof(TStateVector) + sizeof(double) +
                                        sizeof(std::optional<DerivedProperties>) +
                                        2 * sizeof(double) + sizeof(std::optional<SaturationLine>));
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
                                    sizeof(DerivedProperties) + 2 * sizeof(double) + 1 +
                                    sizeof(SaturationLine);

// A flag byte for an optional block: 0 or 1, else no state's bytes.
std::optional<bool> takeFlag(std::string_view& in) {
    const char flag = in.front();
    in.remove_prefix(1);
    if (flag != 0 && flag != 1) return std::nullopt;
    return flag == 1;
}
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
    out.push_back(w.sat ? 1 : 0);
    putBlock(out, w.sat.value_or(SaturationLine{}));
    return out;
}

std::optional<WaterState> StateFromBytes(std::string_view bytes) {
    if (bytes.size() != kStateBytes) return std::nullopt;
    WaterState w;
    takeBlock(bytes, w.vector);
    takeBlock(bytes, w.region);
    const std::optional<bool> hasDerived = takeFlag(bytes);
    if (!hasDerived) return std::nullopt;
    DerivedProperties derived;
    takeBlock(bytes, derived);
    if (*hasDerived) w.derived = derived;
    takeBlock(bytes, w.f);
    takeBlock(bytes, w.g);
    const std::optional<bool> hasLine = takeFlag(bytes);
    if (!hasLine) return std::nullopt;
    SaturationLine line;
    takeBlock(bytes, line);
    if (*hasLine) w.sat = line;
    return w;
}

} // namespace aqualis
