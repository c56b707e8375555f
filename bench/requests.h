// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed spread of requests for each option, across compressed liquid,
// two-phase mixture, superheated vapour and above the critical temperature.
#pragma once

#include "equation/tvpglob.h"

#include <vector>

namespace aqualis::bench {

struct Request {
    std::int32_t option;
    double p;     // MPa
    double value; // T, h, s or quality
};

inline std::vector<Request> spread(std::int32_t option) {
    const double pressures[] = {0.001, 0.01, 0.101325, 1, 8, 15, 19};
    std::vector<double> values;
    switch (option) {
    case kOptionTemperature:
        values = {5, 25, 90, 150, 250, 350, 480, 800, 1300};
        break;
    case kOptionEnthalpy:
        values = {20, 300, 900, 1500, 2200, 2700, 3000, 3500, 4500};
        break;
    case kOptionEntropy:
        values = {0.1, 1.0, 2.5, 4.0, 5.5, 6.5, 7.5, 8.5, 9.2};
        break;
    default:
        values = {0, 0.1, 0.25, 0.5, 0.75, 0.9, 1};
    }
    std::vector<Request> out;
    for (double p : pressures)
        for (double v : values)
            out.push_back({option, p, v});
    return out;
}

inline TStateVector vectorFor(const Request& r) {
    TStateVector v{};
    v[kPressure] = r.p;
    v[secondValueElement(r.option)] = r.value;
    return v;
}

} // namespace aqualis::bench
