// SPDX-License-Identifier: GPL-3.0-or-later
// One description of each quantity of a state: its key, its labels in
// Portuguese (the window's) and in English, its unit at the user's
// interfaces, the conversion to it from the calculation's unit, and which
// parts of a state's record carry it (Record.h builds the record's fields
// from that). The window, the property request's texts, the command-line
// tool, the table of states and the Python package all read this table, so
// that keys, labels, units and order are the same everywhere.
//
// The calculation's units are those of StateFromVT (v cm3/g, T degC, p MPa,
// u h f g kJ/kg, s kJ/(kg K), rho g/cm3, mu_jt K/MPa, kappa_t 1/MPa) and,
// for the transport properties, SI as their formulations give them (mu
// Pa s, nu and alpha m2/s, k W/(m K), sigma N/m); the user's are the
// window's (v m3/kg, p bar, rho kg/m3, mu_jt K/bar, kappa_t 1/bar, mu uPa s,
// nu and alpha mm2/s, k mW/(m K), sigma mN/m, the rest as calculated).
// Every conversion multiplies or divides by an exact integer, formed in
// extended precision.
#pragma once

#include "state/StateVector.h"
#include "state/UnitFactors.h"
#include "text/Label.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace aqualis {

enum class Quantity {
    v,       // specific volume
    T,       // temperature
    p,       // pressure
    u,       // specific internal energy
    h,       // specific enthalpy
    s,       // specific entropy
    ex,      // specific flow exergy
    x,       // quality or meta-quality
    rho,     // density
    cp,      // isobaric specific heat
    cv,      // isochoric specific heat
    w,       // speed of sound
    gamma,   // cp / cv
    mu_jt,   // Joule-Thomson coefficient
    kappa_t, // isothermal compressibility
    beta,    // isobaric expansion coefficient
    f,       // Helmholtz function u - Ts
    g,       // Gibbs function h - Ts
    mu,      // dynamic viscosity
    nu,      // kinematic viscosity
    k,       // thermal conductivity
    alpha,   // thermal diffusivity
    Pr,      // Prandtl number
    sigma,   // surface tension of the saturated liquid
};
inline constexpr int kQuantityCount = 24;

// What a quantity measures, for its units (Units.h).
enum class Dimension {
    Pressure,
    Temperature,
    SpecificEnergy,  // u, h, ex, f, g
    SpecificEntropy, // s, cp, cv: an energy per mass and temperature difference
    SpecificVolume,
    Density,
    Speed,
    PerPressure,           // kappa_t
    TemperatureByPressure, // mu_jt: a temperature difference per pressure
    PerTemperature,        // beta
    DynamicViscosity,      // mu
    Diffusivity,           // nu, alpha: an area per time
    ThermalConductivity,   // k
    SurfaceTension,        // sigma: a force per length
    None,                  // x, gamma, Pr
};

// From the calculation's unit to the user's: times or divided by an exact
// integer.
struct Scale {
    bool divide;
    long double factor;

    constexpr long double toWindow(long double x) const { return divide ? x / factor : x * factor; }
    constexpr long double fromWindow(long double x) const {
        return divide ? x * factor : x / factor;
    }
};

// Whether a part of a state's record (Record.h) carries a quantity: not at
// all, always, or where it is defined (null, None or an empty field
// elsewhere).
enum class Carried : std::uint8_t { No, Always, WhereDefined };

struct Carriers {
    Carried state;  // the state itself
    Carried phases; // each of the saturated liquid and vapour
    Carried line;   // the saturation line
};

struct QuantityInfo {
    Quantity id;
    std::string_view key;         // as in JSON, CSV and Python
    std::string_view unit;        // the window's unit, ASCII ("m3/kg", "kJ/(kg K)")
    Label label;                  // as the window labels its box, with the unit
    std::string_view description; // in English, for help texts and docstrings
    Scale scale;
    int element;          // the element of a TStateVector that holds it, or -1
    std::string_view box; // the window's box that shows it, or ""
    Dimension dimension;
    Label name; // the label without its unit, for labels in other units
    Carriers carried;
};

namespace quantities {

using units::kBarPerMPa;
using units::kCubicCmPerGramPerCubicMetrePerKg;
using units::kKgPerCubicMetrePerGramPerCubicCm;
using units::kMillionthsPerUnit;
using units::kThousandthsPerUnit;

inline constexpr Scale kSame{false, 1};

// Who carries a quantity: the state alone (T, p, f, g: the saturated
// phases share the line's T and p); the state and each saturated phase;
// the state only where it has derivatives (a two-phase mixture has none)
// and each saturated phase, which always has them.
inline constexpr Carriers kOfState{Carried::Always, Carried::No, Carried::No};
inline constexpr Carriers kOfStateAndPhases{Carried::Always, Carried::Always, Carried::No};
inline constexpr Carriers kDerivedOfEach{Carried::WhereDefined, Carried::Always, Carried::No};
// The transport properties: where the state has derivatives, as those, and
// each saturated phase where it has them. The surface tension: the
// saturation line, below the critical temperature.
inline constexpr Carriers kTransportOfEach{Carried::WhereDefined, Carried::WhereDefined,
                                           Carried::No};
inline constexpr Carriers kOfLine{Carried::No, Carried::No, Carried::WhereDefined};
// The meta-quality: the state's alone, and only where it has a saturation
// line.
inline constexpr Carriers kMetaQuality{Carried::WhereDefined, Carried::No, Carried::No};

inline constexpr std::array<QuantityInfo, kQuantityCount> kTable = {{
    {Quantity::v,
     "v",
     "m3/kg",
     {"Vol. Esp. (m3/kg)", "Specific volume (m3/kg)"},
     "specific volume",
     {true, kCubicCmPerGramPerCubicMetrePerKg},
     kVolume,
     "Ev",
     Dimension::SpecificVolume,
     {"Vol. Esp.", "Specific volume"},
     kOfStateAndPhases},
    {Quantity::T,
     "T",
     "degC",
     {"Temperatura (°C)", "Temperature (°C)"},
     "temperature",
     kSame,
     kTemperature,
     "ET",
     Dimension::Temperature,
     {"Temperatura", "Temperature"},
     kOfState},
    {Quantity::p,
     "p",
     "bar",
     {"Pressão (bar)", "Pressure (bar)"},
     "pressure",
     {false, kBarPerMPa},
     kPressure,
     "Ep",
     Dimension::Pressure,
     {"Pressão", "Pressure"},
     kOfState},
    {Quantity::u,
     "u",
     "kJ/kg",
     {"Energia Int. (kJ/kg)", "Internal energy (kJ/kg)"},
     "specific internal energy",
     kSame,
     kEnergy,
     "eu",
     Dimension::SpecificEnergy,
     {"Energia Int.", "Internal energy"},
     kOfStateAndPhases},
    {Quantity::h,
     "h",
     "kJ/kg",
     {"Entalpia (kJ/kg)", "Enthalpy (kJ/kg)"},
     "specific enthalpy",
     kSame,
     kEnthalpy,
     "Eh",
     Dimension::SpecificEnergy,
     {"Entalpia", "Enthalpy"},
     kOfStateAndPhases},
    {Quantity::s,
     "s",
     "kJ/(kg K)",
     {"Entropia (kJ/kg°C)", "Entropy (kJ/kg°C)"},
     "specific entropy",
     kSame,
     kEntropy,
     "Es",
     Dimension::SpecificEntropy,
     {"Entropia", "Entropy"},
     kOfStateAndPhases},
    {Quantity::ex,
     "ex",
     "kJ/kg",
     {"Exergia de fluxo (kJ/kg)", "Flow exergy (kJ/kg)"},
     "specific flow exergy (dead state 1.01325 bar, 298.15 K)",
     kSame,
     kExergy,
     "Eex",
     Dimension::SpecificEnergy,
     {"Exergia de fluxo", "Flow exergy"},
     kOfStateAndPhases},
    {Quantity::x,
     "x",
     "1",
     {"(Meta)Título", "(Meta)quality"},
     "quality, or meta-quality (h - hf)/(hg - hf) outside the two-phase range",
     kSame,
     kQuality,
     "ETit",
     Dimension::None,
     {"(Meta)Título", "(Meta)quality"},
     kMetaQuality},
    {Quantity::rho,
     "rho",
     "kg/m3",
     {"Massa específica (kg/m3)", "Density (kg/m3)"},
     "density",
     {false, kKgPerCubicMetrePerGramPerCubicCm},
     -1,
     "",
     Dimension::Density,
     {"Massa específica", "Density"},
     kOfStateAndPhases},
    {Quantity::cp,
     "cp",
     "kJ/(kg K)",
     {"Calor específico cp (kJ/kg°C)", "Specific heat cp (kJ/kg°C)"},
     "isobaric specific heat capacity",
     kSame,
     -1,
     "",
     Dimension::SpecificEntropy,
     {"Calor específico cp", "Specific heat cp"},
     kDerivedOfEach},
    {Quantity::cv,
     "cv",
     "kJ/(kg K)",
     {"Calor específico cv (kJ/kg°C)", "Specific heat cv (kJ/kg°C)"},
     "isochoric specific heat capacity",
     kSame,
     -1,
     "",
     Dimension::SpecificEntropy,
     {"Calor específico cv", "Specific heat cv"},
     kDerivedOfEach},
    {Quantity::w,
     "w",
     "m/s",
     {"Velocidade do som (m/s)", "Speed of sound (m/s)"},
     "speed of sound",
     kSame,
     -1,
     "",
     Dimension::Speed,
     {"Velocidade do som", "Speed of sound"},
     kDerivedOfEach},
    {Quantity::gamma,
     "gamma",
     "1",
     {"Razão cp/cv", "Ratio cp/cv"},
     "ratio of the specific heats cp/cv",
     kSame,
     -1,
     "",
     Dimension::None,
     {"Razão cp/cv", "Ratio cp/cv"},
     kDerivedOfEach},
    {Quantity::mu_jt,
     "mu_jt",
     "K/bar",
     {"Coef. Joule-Thomson (K/bar)", "Joule-Thomson coef. (K/bar)"},
     "Joule-Thomson coefficient (dT/dp at constant h)",
     {true, kBarPerMPa},
     -1,
     "",
     Dimension::TemperatureByPressure,
     {"Coef. Joule-Thomson", "Joule-Thomson coef."},
     kDerivedOfEach},
    {Quantity::kappa_t,
     "kappa_t",
     "1/bar",
     {"Compressibilidade isotérmica (1/bar)", "Isothermal compressibility (1/bar)"},
     "isothermal compressibility",
     {true, kBarPerMPa},
     -1,
     "",
     Dimension::PerPressure,
     {"Compressibilidade isotérmica", "Isothermal compressibility"},
     kDerivedOfEach},
    {Quantity::beta,
     "beta",
     "1/K",
     {"Coef. de expansão isobárica (1/K)", "Isobaric expansion coef. (1/K)"},
     "isobaric (volume) expansion coefficient",
     kSame,
     -1,
     "",
     Dimension::PerTemperature,
     {"Coef. de expansão isobárica", "Isobaric expansion coef."},
     kDerivedOfEach},
    {Quantity::f,
     "f",
     "kJ/kg",
     {"Função de Helmholtz (kJ/kg)", "Helmholtz function (kJ/kg)"},
     "Helmholtz function u - Ts",
     kSame,
     -1,
     "",
     Dimension::SpecificEnergy,
     {"Função de Helmholtz", "Helmholtz function"},
     kOfState},
    {Quantity::g,
     "g",
     "kJ/kg",
     {"Função de Gibbs (kJ/kg)", "Gibbs function (kJ/kg)"},
     "Gibbs function h - Ts",
     kSame,
     -1,
     "",
     Dimension::SpecificEnergy,
     {"Função de Gibbs", "Gibbs function"},
     kOfState},
    {Quantity::mu,
     "mu",
     "uPa s",
     {"Viscosidade dinâmica (µPa·s)", "Dynamic viscosity (µPa·s)"},
     "dynamic viscosity",
     {false, kMillionthsPerUnit},
     -1,
     "",
     Dimension::DynamicViscosity,
     {"Viscosidade dinâmica", "Dynamic viscosity"},
     kTransportOfEach},
    {Quantity::nu,
     "nu",
     "mm2/s",
     {"Viscosidade cinemática (mm2/s)", "Kinematic viscosity (mm2/s)"},
     "kinematic viscosity mu/rho",
     {false, kMillionthsPerUnit},
     -1,
     "",
     Dimension::Diffusivity,
     {"Viscosidade cinemática", "Kinematic viscosity"},
     kTransportOfEach},
    {Quantity::k,
     "k",
     "mW/(m K)",
     {"Condutividade térmica (mW/m°C)", "Thermal conductivity (mW/m°C)"},
     "thermal conductivity",
     {false, kThousandthsPerUnit},
     -1,
     "",
     Dimension::ThermalConductivity,
     {"Condutividade térmica", "Thermal conductivity"},
     kTransportOfEach},
    {Quantity::alpha,
     "alpha",
     "mm2/s",
     {"Difusividade térmica (mm2/s)", "Thermal diffusivity (mm2/s)"},
     "thermal diffusivity k/(rho cp)",
     {false, kMillionthsPerUnit},
     -1,
     "",
     Dimension::Diffusivity,
     {"Difusividade térmica", "Thermal diffusivity"},
     kTransportOfEach},
    {Quantity::Pr,
     "Pr",
     "1",
     {"Número de Prandtl", "Prandtl number"},
     "Prandtl number mu cp/k",
     kSame,
     -1,
     "",
     Dimension::None,
     {"Número de Prandtl", "Prandtl number"},
     kTransportOfEach},
    {Quantity::sigma,
     "sigma",
     "mN/m",
     {"Tensão superficial (mN/m)", "Surface tension (mN/m)"},
     "surface tension of the saturated liquid against its vapour",
     {false, kThousandthsPerUnit},
     -1,
     "",
     Dimension::SurfaceTension,
     {"Tensão superficial", "Surface tension"},
     kOfLine},
}};

// The table is in the order of the enumeration.
constexpr bool inEnumerationOrder() {
    for (int i = 0; i < kQuantityCount; ++i)
        if (static_cast<int>(kTable[i].id) != i) return false;
    return true;
}
static_assert(inEnumerationOrder());

// The eight results of a request in the order the window writes its boxes
// (Ev, ET, Ep, eu, Eh, Es, Eex, ETit): elements 0 to 6 and 10.
inline constexpr std::array<Quantity, 8> kWindowResults = {Quantity::v,  Quantity::T, Quantity::p,
                                                           Quantity::u,  Quantity::h, Quantity::s,
                                                           Quantity::ex, Quantity::x};

// The same eight, top to bottom as the window shows them.
inline constexpr std::array<Quantity, 8> kWindowRows = {Quantity::p, Quantity::T, Quantity::h,
                                                        Quantity::s, Quantity::x, Quantity::v,
                                                        Quantity::u, Quantity::ex};

} // namespace quantities

constexpr const QuantityInfo& info(Quantity q) {
    return quantities::kTable[static_cast<int>(q)];
}

// The quantity with this key ("v", "mu_jt"), if any.
constexpr std::optional<Quantity> quantityWithKey(std::string_view key) {
    for (const QuantityInfo& i : quantities::kTable)
        if (i.key == key) return i.id;
    return std::nullopt;
}

// A value between the calculation's unit and the window's, in extended
// precision (the caller stores it).
constexpr long double toWindowUnit(Quantity q, long double value) {
    return info(q).scale.toWindow(value);
}
constexpr long double fromWindowUnit(Quantity q, long double value) {
    return info(q).scale.fromWindow(value);
}

} // namespace aqualis
