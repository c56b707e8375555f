// SPDX-License-Identifier: GPL-3.0-or-later
// A state for each of the eight input pairs as a user types it: in the
// window's units, or with a unit after the number.
#pragma once

#include "solve/InputPairs.h"

namespace aqualis::testing {

struct TypedPair {
    InputPair pair;
    const char *first, *second;
};

inline constexpr TypedPair kTypedPairs[] = {
    {InputPair::pT, "80", "480"},       {InputPair::ph, "1", "2675"},
    {InputPair::ps, "0.08", "6.5"},     {InputPair::px, "14.7 psia", "0.9"},
    {InputPair::Tx, "373.15 K", "0.5"}, {InputPair::Tv, "200", "0.1"},
    {InputPair::pv, "1 MPa", "0.2"},    {InputPair::hs, "3000 kJ/kg", "7"},
};

} // namespace aqualis::testing
