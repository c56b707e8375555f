// SPDX-License-Identifier: GPL-3.0-or-later
// The exact factors between the calculation's units and others, each once.
// "Extended" as in equation/Constants.h: the nearest 80-bit value.
#pragma once

namespace aqualis::units {

inline constexpr long double kKelvinOffset = 273.15L; // degC to K, extended

// --- Between the calculation's units and the window's ---------------------------------
inline constexpr long double kBarPerMPa = 10;
inline constexpr long double kCubicCmPerGramPerCubicMetrePerKg = 1000;
inline constexpr long double kKgPerCubicMetrePerGramPerCubicCm = 1000;
// The transport properties are calculated in SI and shown in the window's
// units: uPa s, mm2/s, mW/(m K) and mN/m.
inline constexpr long double kMillionthsPerUnit = 1000000; // uPa s per Pa s, mm2/s per m2/s
inline constexpr long double kThousandthsPerUnit = 1000;   // mW per W, mN per N

} // namespace aqualis::units
