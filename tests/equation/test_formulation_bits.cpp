// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation of the fundamental equation shares powers between columns
// and skips the zero coefficients of columns 3..7. This plain transcription
// of the steps (every column, every row, PowerN calls) must give the same
// bits everywhere (it uses the C library's logarithm, which agrees with the
// program's own to the last stored bit over this range).
#include "equation/TH2O_1.h"
#include "plain_formulation.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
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

// The derived properties with a second isotherm's slope share the density
// terms of the residual function between the two temperatures: each result
// must be the bits that DerivedFromVT gives at its own temperature, and a
// state DerivedFromVT refuses is refused with the same error.
TEST(FormulationBits, ASecondIsothermChangesNoBit) {
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    const auto fields = [](const DerivedProperties& d) {
        return std::array{d.rho,  d.cv,     d.cp,   d.w,    d.gamma,
                          d.muJT, d.kappaT, d.beta, d.dpdT, d.dpdv};
    };
    std::mt19937_64 rng(1970);
    std::uniform_real_distribution<double> logv(std::log(0.9), std::log(1e6));
    std::uniform_real_distribution<double> temp(-20, 1300);
    for (int k = 0; k < 20000; ++k) {
        const double v = std::exp(logv(rng)), t = temp(rng), t2 = k % 2 ? 697.494 : temp(rng);
        const DerivedWithSecondIsotherm both = DerivedFromVT(v, t, t2);
        const auto a = fields(DerivedFromVT(v, t)), b = fields(both.derived);
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(bits(a[i]), bits(b[i])) << "field " << i << " at " << v << " " << t;
        ASSERT_EQ(bits(both.dpdv2), bits(DerivedFromVT(v, t2).dpdv)) << v << " " << t2;
    }
    for (double v : {0.0, -0.001}) {
        try {
            DerivedFromVT(v, 100);
            ADD_FAILURE() << v;
        } catch (const Error& e) {
            try {
                DerivedFromVT(v, 100, 697.494);
                ADD_FAILURE() << v;
            } catch (const Error& again) {
                EXPECT_EQ(again.kind(), e.kind()) << v;
            }
        }
    }
}

} // namespace
} // namespace aqualis
