// SPDX-License-Identifier: GPL-3.0-or-later
// The C++ request loop over a file of states, for the Python package's
// benchmark (bench/python_states.py) to compare against: each state
// solved by SolveStateInWindowUnits, in the file's order, on one thread; the
// median of five passes, per state.
//   request_loop PAIR FILE       PAIR as in kInputPairs (0: p-T), FILE of
//                                (first, second) doubles in native order
#include "platform/fpu.h"
#include "solve/InputPairs.h"
#include "text/errors.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    using namespace aqualis;
    fp::initialise();
    if (argc != 3) {
        std::fprintf(stderr, "usage: request_loop PAIR FILE\n");
        return 2;
    }
    const auto pair = static_cast<InputPair>(std::atoi(argv[1]));
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<double> values;
    for (double v; in.read(reinterpret_cast<char*>(&v), sizeof v);)
        values.push_back(v);
    const std::size_t n = values.size() / 2;
    std::vector<double> passes;
    long failed = 0;
    for (int pass = 0; pass < 5; ++pass) {
        failed = 0;
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < n; ++i) {
            try {
                const WaterState w =
                    SolveStateInWindowUnits(pair, values[2 * i], values[2 * i + 1]);
                if (w.region == 0) std::abort();
            } catch (const Error&) {
                ++failed;
            }
        }
        passes.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count() /
            static_cast<double>(n));
    }
    std::sort(passes.begin(), passes.end());
    std::printf("%.1f ns per state (median of 5), %zu states, %ld refused\n", passes[2], n, failed);
    return 0;
}
