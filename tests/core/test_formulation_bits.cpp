// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation of the fundamental equation shares powers between columns
// and skips the zero coefficients of columns 3..7. This plain transcription
// of the steps (every column, every row, PowerN calls) must give the same
// bits everywhere (it uses the C library's logarithm, which agrees with the
// program's own to the last stored bit over this range).
#include "equation/TH2O_1.h"
#include "plain_formulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace aqualis {
namespace {

using testing::plainStateFromVT;

TEST(FormulationBits, FastEvaluationMatchesThePlainSteps) {
    std::mt19937_64 rng(1969);
    std::uniform_real_distribution<double> logv(std::log(0.9), std::log(1e6));
    std::uniform_real_distribution<double> temp(-20, 1300);
    for (int k = 0; k < 20000; ++k) {
        const double v = std::exp(logv(rng)), t = temp(rng);
        double p1, u1, h1, s1, p2, u2, h2, s2;
        StateFromVT(v, t, p1, u1, h1, s1);
        plainStateFromVT(v, t, p2, u2, h2, s2);
        ASSERT_EQ(p1, p2) << v << " " << t;
        ASSERT_EQ(u1, u2) << v << " " << t;
        ASSERT_EQ(h1, h2) << v << " " << t;
        ASSERT_EQ(s1, s2) << v << " " << t;
    }
}

} // namespace
} // namespace aqualis
