// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers along a chart's axes: ticks at round values (1, 2 or 5 times
// a power of ten) at any zoom, and the decimals their labels need.
#pragma once

namespace aqualis {

// The step between ticks: the smallest 1, 2 or 5 times a power of ten
// that makes at most `most` steps over `span` (at least one step).
double TickStep(double span, int most);

// The next larger round step after `step` (1 -> 2 -> 5 -> 10).
double NextTickStep(double step);

// The decimals that tick labels at `step` need to tell the ticks apart
// (none for steps of 1 and more).
int TickDecimals(double step);

// The range [low, high] widened to multiples of `step`.
struct Range {
    double low, high;
};
Range RoundedOut(double low, double high, double step);

} // namespace aqualis
