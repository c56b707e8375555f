// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChartScale.h"

#include <algorithm>
#include <cmath>

namespace aqualis {

namespace {
// A product of the binary representation (0.1 * 3 is 0.30000000000000004)
// is still the round value it stands for.
constexpr double kSlack = 1e-9;
} // namespace

double TickStep(double span, int most) {
    if (!(span > 0)) return 1;
    const double raw = span / std::max(1, most);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw * (1 - kSlack)) return m * power;
    return 10 * power;
}

double NextTickStep(double step) {
    const double power = std::pow(10.0, std::floor(std::log10(step) + kSlack));
    const double m = step / power;
    if (m < 1.5) return 2 * power;
    if (m < 3.5) return 5 * power;
    return 10 * power;
}

int TickDecimals(double step) {
    return std::max(0, static_cast<int>(-std::floor(std::log10(step) + kSlack)));
}

Range RoundedOut(double low, double high, double step) {
    return {std::floor(low / step + kSlack) * step, std::ceil(high / step - kSlack) * step};
}

} // namespace aqualis
