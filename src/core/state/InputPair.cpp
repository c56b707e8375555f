// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/InputPair.h"

namespace aqualis {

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

} // namespace aqualis
