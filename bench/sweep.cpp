// SPDX-License-Identifier: GPL-3.0-or-later
// Sweeps requests over the whole admitted range and counts the outcomes:
// solved (by region), each diagnostic line, each error. Prints a table and
// where the failures lie. Usage: sweep [points-per-axis]
#include "equation/tvp03.h"
#include "platform/diag.h"
#include "text/errors.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace aqualis;

namespace {

// The working state of this thread, which the solvers here share with
// the state functions they are checked against.
WorkingState& ws = ThreadWorkingState();

class CountingSink : public diag::Sink {
  public:
    void writeLine(std::string_view text) override { ++lines[std::string(text)]; }
    std::map<std::string, long> lines;
};

struct Span {
    double pMin = INFINITY, pMax = -INFINITY, vMin = INFINITY, vMax = -INFINITY;
    long count = 0;
    void add(double p, double v) {
        pMin = std::fmin(pMin, p), pMax = std::fmax(pMax, p);
        vMin = std::fmin(vMin, v), vMax = std::fmax(vMax, v);
        ++count;
    }
};

// The value of element `element` at pressure p and 1300 degC, the top of
// the admitted range.
double atTopTemperature(double p, int element) {
    TStateVector v{};
    v[kPressure] = p;
    v[kTemperature] = 1300;
    std::int32_t region = 0;
    DetermineState(ws, kOptionTemperature, region, v);
    return v[element];
}

struct Axis {
    int option;
    int element;
    const char* name;
    double lo, hi;
};

} // namespace

int main(int argc, char** argv) {
    const int points = argc > 1 ? std::atoi(argv[1]) : 80;
    CountingSink sink;
    diag::setSink(&sink);

    const Axis axes[] = {
        {kOptionTemperature, kTemperature, "T (degC)", -10, 1300},
        {kOptionEnthalpy, kEnthalpy, "h (kJ/kg)", -40, 5100},
        {kOptionEntropy, kEntropy, "s (kJ/kg K)", -0.15, 10.5},
        {kOptionQuality, kQuality, "quality", 0, 1},
    };
    const double pLo = 6.109e-4, pHi = 19;

    std::printf("%-12s %8s %8s %8s %8s %8s %8s\n", "option", "requests", "liquid", "2-phase",
                "vapour", ">crit", "errors");
    std::map<std::string, std::map<std::string, Span>> failures; // option -> message -> span
    for (const Axis& axis : axes) {
        long regions[5] = {}, errors = 0, total = 0, beyond = 0;
        for (int i = 0; i < points; ++i) {
            const double p = pLo * std::pow(pHi / pLo, i / double(points - 1));
            for (int k = 0; k < points; ++k) {
                const double value = axis.lo + (axis.hi - axis.lo) * k / double(points - 1);
                TStateVector v{};
                v[kPressure] = p;
                v[axis.element] = value;
                std::int32_t region = 0;
                ++total;
                try {
                    DetermineState(ws, axis.option, region, v);
                    ++regions[region];
                } catch (const Error& e) {
                    ++errors;
                    failures[axis.name][e.what()].add(p, value);
                    if (axis.option != kOptionTemperature && axis.option != kOptionQuality &&
                        value > atTopTemperature(p, axis.element))
                        ++beyond;
                }
            }
        }
        std::printf("%-12s %8ld %8ld %8ld %8ld %8ld %8ld", axis.name, total, regions[1], regions[2],
                    regions[3], regions[4], errors);
        if (errors) std::printf("  (%ld of them beyond 1300 degC)", beyond);
        std::printf("\n");
    }
    std::printf("\ndiagnostic lines:\n");
    if (sink.lines.empty()) std::printf("  none\n");
    for (const auto& [line, n] : sink.lines)
        std::printf("  %6ld  %s\n", n, line.c_str());
    std::printf("\nerrors and where they lie:\n");
    if (failures.empty()) std::printf("  none\n");
    for (const auto& [axis, byMessage] : failures)
        for (const auto& [message, span] : byMessage)
            std::printf("  %-12s %6ld  %s\n               p %.4g..%.4g MPa, value %.4g..%.4g\n",
                        axis.c_str(), span.count, message.c_str(), span.pMin, span.pMax, span.vMin,
                        span.vMax);
    diag::setSink(nullptr);
    return 0;
}
