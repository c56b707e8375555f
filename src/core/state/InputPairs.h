// SPDX-License-Identifier: GPL-3.0-or-later
// A state of water from any of eight pairs of given quantities: the
// window's four options (pressure with temperature, enthalpy, entropy or
// quality) and four more (temperature and quality, temperature and volume,
// pressure and volume, enthalpy and entropy).
//
// Up to 190 bar the four options are answered by DetermineState itself, so
// their results are exactly the window's; above it, up to the tool's 1000
// bar, by the states beyond the window's range (HighPressure.h). The
// others are found with the same formulation and the same saturated
// states, and carry the same region codes and meta-quality. Every state
// lies in the tool's range: pressure 0.006109 to 1000 bar, temperature up
// to 1300 degC (from the triple point, 0.01 degC, for the four new pairs);
// a request outside it is refused with the program's message, never
// answered by an extrapolated state.
#pragma once

#include "state/Quantities.h"
#include "state/Units.h"
#include "state/WaterState.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace aqualis {

enum class InputPair { pT, ph, ps, px, Tx, Tv, pv, hs };

struct PairInfo {
    InputPair pair;
    Quantity first, second;
    std::string_view name; // "p-T"
};

inline constexpr std::array<PairInfo, 8> kInputPairs = {{
    {InputPair::pT, Quantity::p, Quantity::T, "p-T"},
    {InputPair::ph, Quantity::p, Quantity::h, "p-h"},
    {InputPair::ps, Quantity::p, Quantity::s, "p-s"},
    {InputPair::px, Quantity::p, Quantity::x, "p-x"},
    {InputPair::Tx, Quantity::T, Quantity::x, "T-x"},
    {InputPair::Tv, Quantity::T, Quantity::v, "T-v"},
    {InputPair::pv, Quantity::p, Quantity::v, "p-v"},
    {InputPair::hs, Quantity::h, Quantity::s, "h-s"},
}};

constexpr const PairInfo& pairInfo(InputPair pair) {
    return kInputPairs[static_cast<int>(pair)];
}

// The pair that two quantities make, in either order; empty when they make
// none (T and h, p and p).
std::optional<InputPair> pairOf(Quantity a, Quantity b);

// "p-T, p-h, p-s, p-x, T-x, T-v, p-v, h-s": for messages that name them.
std::string PairNames();

// The state of the window's option (1 to 4) for the pressure (MPa) and the
// option's second value (degC, kJ/kg, kJ/(kg K) or the quality), found as
// the window finds it: DetermineState, with its range and nothing more.
WaterState SolveWindowOption(std::int32_t option, double p, double second);

// The state given by a pair, the two values in the pair's order and in the
// calculation's units (MPa, degC, kJ/kg, kJ/(kg K), cm3/g, quality).
// Raises the program's Error when the request has no state in the range.
WaterState SolveState(InputPair pair, double first, double second);

// The same from values in the window's units (bar, degC, kJ/kg, kJ/(kg K),
// m3/kg, quality), each converted in extended precision and stored.
WaterState SolveStateFromUser(InputPair pair, double first, double second);

// The same from values in any units. A pressure or temperature outside the
// admitted range in another unit than the window's is refused with a
// message in that unit ("pressure 20000 psia is above the admitted 14504
// psia (1000 bar)").
WaterState SolveStateInUnits(InputPair pair, GivenValue first, GivenValue second);

// A given value of q in the calculation's unit, converted and refused
// outside the range as SolveStateInUnits converts and refuses its givens
// (a unit of nullptr: the window's).
double CalculationValue(Quantity q, const GivenValue& given);

} // namespace aqualis
