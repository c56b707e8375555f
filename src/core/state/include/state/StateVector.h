// SPDX-License-Identifier: GPL-3.0-or-later
// A state of water as the 1969 formulation's solvers hand it out: the
// eleven elements of its vector, the option codes of a request and the
// region codes of a result.
#pragma once

#include <array>
#include <cstdint>

namespace aqualis {

// One state of water. Units: v cm3/g, T degC, p MPa, u and h kJ/kg,
// s kJ/(kg K), flow exergy kJ/kg.
using TStateVector = std::array<double, 11>;

// Elements of a TStateVector.
enum StateElement : int {
    kVolume = 0,
    kTemperature = 1,
    kPressure = 2,
    kEnergy = 3,
    kEnthalpy = 4,
    kEntropy = 5,
    kExergy = 6,
    // 7, 8 and 9 hold no quantity and stay 0.0
    kQuality = 10, // quality (request, option 4) or meta-quality (result)
};

// Option codes.
inline constexpr std::int32_t kOptionTemperature = 1; // pressure and temperature
inline constexpr std::int32_t kOptionEnthalpy = 2;    // pressure and enthalpy
inline constexpr std::int32_t kOptionEntropy = 3;     // pressure and entropy
inline constexpr std::int32_t kOptionQuality = 4;     // pressure and quality
inline constexpr std::int32_t kOptionSaturated = 12; // saturated state (set by DetermineState only)
// The states given by other pairs (InputPairs.h) carry these codes in Option
// while they are found; DetermineState refuses them like any unknown code.
inline constexpr std::int32_t kOptionTemperatureQuality = 5;
inline constexpr std::int32_t kOptionTemperatureVolume = 6;
inline constexpr std::int32_t kOptionPressureVolume = 7;
inline constexpr std::int32_t kOptionEnthalpyEntropy = 8;

// The element of a request vector that holds the option's second value (T,
// h, s or quality), or -1 for a code that has none.
constexpr int secondValueElement(std::int32_t option) {
    switch (option) {
    case kOptionTemperature:
        return kTemperature;
    case kOptionEnthalpy:
        return kEnthalpy;
    case kOptionEntropy:
        return kEntropy;
    case kOptionQuality:
        return kQuality;
    default:
        return -1;
    }
}

// Region codes.
inline constexpr std::int32_t kRegionLiquid = 1;      // compressed liquid
inline constexpr std::int32_t kRegionTwoPhase = 2;    // two-phase mixture
inline constexpr std::int32_t kRegionSuperheated = 3; // superheated vapour
// Vapour above the critical temperature, 374.136 degC, below the critical
// pressure (the window calls it so).
inline constexpr std::int32_t kRegionAboveCriticalTemperature = 4;
// Above the critical pressure, 22.088 MPa, and the critical temperature:
// only the tool's own modes reach it (above 190 bar).
inline constexpr std::int32_t kRegionSupercriticalFluid = 5;

} // namespace aqualis
