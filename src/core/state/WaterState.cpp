// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/WaterState.h"

#include "platform/fpu.h"
#include "transport/StateTransport.h"

#include <stdexcept>
#include <string>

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

} // namespace aqualis
