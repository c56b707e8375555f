// SPDX-License-Identifier: GPL-3.0-or-later
// The eight pairs of given quantities a state of water is asked from.
#pragma once

#include "state/Quantities.h"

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

} // namespace aqualis
