// SPDX-License-Identifier: GPL-3.0-or-later
// The density solve: each branch's root, found from its own side, against
// the roots that a fine scan of the isotherm brackets and bisects; the
// loop near the critical point, where one pressure has three roots; the
// liquid branch that ends before the pressure; cold liquid, whose
// isotherm has spurious roots inside the dome.
#include "equation/TH2O_1.h"
#include "equation/Density.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace aqualis {
namespace {

double pressureAt(double v, double T) {
    double p, u, h, s;
    StateFromVT(v, T, p, u, h, s);
    return p;
}

// Every root of p(v, T) = p between vLow and vHigh that a scan of n
// volumes, evenly in ln v, brackets, bisected to the double's resolution;
// in increasing volume.
std::vector<double> scannedRoots(double p, double T, double vLow, double vHigh, int n = 8000) {
    std::vector<double> roots;
    double a = vLow, fa = pressureAt(a, T) - p;
    for (int k = 1; k <= n; ++k) {
        const double b = vLow * std::pow(vHigh / vLow, static_cast<double>(k) / n);
        const double fb = pressureAt(b, T) - p;
        if ((fa < 0) != (fb < 0)) {
            double lo = a, hi = b, flo = fa;
            for (int i = 0; i < 80 && hi - lo > 2e-16 * hi; ++i) {
                const double mid = 0.5 * (lo + hi), fm = pressureAt(mid, T) - p;
                ((fm < 0) == (flo < 0) ? lo : hi) = mid;
                if ((fm < 0) == (flo < 0)) flo = fm;
            }
            roots.push_back(0.5 * (lo + hi));
        }
        a = b, fa = fb;
    }
    return roots;
}

bool stable(double v, double T) {
    return DerivedFromVT(v, T).dpdv < 0;
}

// Where the liquid branch ends: the first volume from the dense side at
// which the scan's pressure stops falling (the spinodal), or vHigh.
double liquidBranchEnd(double T, double vLow, double vHigh, int n = 8000) {
    double before = pressureAt(vLow, T);
    for (int k = 1; k <= n; ++k) {
        const double v = vLow * std::pow(vHigh / vLow, static_cast<double>(k) / n);
        const double p = pressureAt(v, T);
        if (p >= before) return v;
        before = p;
    }
    return vHigh;
}

// The same for the vapour branch, from the dilute side.
double vapourBranchEnd(double T, double vLow, double vHigh, int n = 8000) {
    double before = pressureAt(vHigh, T);
    for (int k = n - 1; k >= 0; --k) {
        const double v = vLow * std::pow(vHigh / vLow, static_cast<double>(k) / n);
        const double p = pressureAt(v, T);
        if (p <= before) return v;
        before = p;
    }
    return vLow;
}

// Agreement of two roots: the scan's bisection and the solve's Newton steps
// both end within the pressure's rounding over the slope.
void expectSameRoot(double solved, double scanned, double T, const std::string& where) {
    const double slope = std::fabs(DerivedFromVT(scanned, T).dpdv);
    const double noise = 1e-11 * pressureAt(scanned, T) / slope + 4e-16 * scanned;
    EXPECT_NEAR(solved, scanned, noise) << where;
}

std::string at(double p, double T) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "p %.6g MPa, T %.6g degC", p, T);
    return buf;
}

TEST(Density, EachBranchReachesTheScansRootFromItsOwnSide) {
    // The liquid's root is the scan's first from the dense side, the
    // vapour's its last, wherever the branch reaches the pressure before
    // it ends; where it does not, the solve finds nothing or (after a step
    // across the loop) the other branch's root, the only one.
    const double pressures[] = {19.5, 21, 21.6, 22.05, 22.1, 25, 40, 70, 100};
    const double temperatures[] = {0.01, 4,     50,    150, 250, 330, 360,  365, 370,
                                   372,  373.5, 374.2, 380, 400, 600, 1000, 1300};
    int compared = 0;
    // The branch's own root (its end beyond the root the scan finds on its
    // side), or nothing, or the only root.
    const auto check = [&](double p, double T, Branch branch, double root, bool reaches) {
        const auto solved = VolumeOnBranch(p, T, branch);
        const std::string where = at(p, T) + (branch == Branch::Liquid ? ", liquid" : ", vapour");
        if (reaches) {
            ASSERT_TRUE(solved.has_value()) << where;
            expectSameRoot(*solved, root, T, where);
            ++compared;
        } else if (solved) {
            expectSameRoot(*solved, root, T, where + ", across the loop");
        }
    };
    for (double p : pressures)
        for (double T : temperatures) {
            const std::vector<double> roots = scannedRoots(p, T, 0.86, 2000);
            ASSERT_FALSE(roots.empty()) << at(p, T);
            const bool liquid = roots.front() < liquidBranchEnd(T, 0.86, 2000);
            if (!liquid) {
                ASSERT_EQ(roots.size(), 1u) << at(p, T);
            }
            check(p, T, Branch::Liquid, roots.front(), liquid);
            // Below 300 degC the dome holds spurious roots of the equation;
            // vapour at these pressures lies above 361 degC.
            if (T < 360) continue;
            const bool vapour = roots.back() > vapourBranchEnd(T, 0.86, 2000);
            if (!vapour) {
                ASSERT_EQ(roots.size(), 1u) << at(p, T);
            }
            check(p, T, Branch::Vapour, roots.back(), vapour);
        }
    EXPECT_GT(compared, 150);
}

TEST(Density, InTheLoopEachBranchHasItsOwnRootAndTheUnstableOneIsNeither) {
    // At 370 degC the isotherm falls to 20.81 MPa, rises to 21.13 MPa and
    // falls again: 21 MPa has three roots.
    const double p = 21, T = 370;
    const std::vector<double> roots = scannedRoots(p, T, 0.86, 2000);
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_FALSE(stable(roots[1], T));
    const auto liquid = VolumeOnBranch(p, T, Branch::Liquid);
    const auto vapour = VolumeOnBranch(p, T, Branch::Vapour);
    ASSERT_TRUE(liquid && vapour);
    expectSameRoot(*liquid, roots[0], T, "liquid");
    expectSameRoot(*vapour, roots[2], T, "vapour");
    EXPECT_EQ(VolumeAt(p, T, Branch::Liquid), *liquid);
    EXPECT_EQ(VolumeAt(p, T, Branch::Vapour), *vapour);
}

TEST(Density, WhereTheLiquidBranchEndsAboveThePressureTheOnlyRootIsTheAnswer) {
    // At 374 degC the liquid branch ends at its spinodal, 22.05247 MPa;
    // below it the isotherm has one root, on the vapour's side of the loop.
    const double p = 22.0523, T = 374;
    const std::vector<double> roots = scannedRoots(p, T, 0.86, 2000);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_GT(roots[0], 3.3);
    const auto liquid = VolumeOnBranch(p, T, Branch::Liquid);
    if (liquid) expectSameRoot(*liquid, roots[0], T, "a step across the loop");
    expectSameRoot(VolumeAt(p, T, Branch::Liquid), roots[0], T, "liquid wanted");
    // Nor does the vapour's reach one above its maximum, 22.05368 MPa.
    const std::vector<double> above = scannedRoots(22.06, T, 0.86, 2000);
    ASSERT_EQ(above.size(), 1u);
    EXPECT_LT(above[0], 3);
    expectSameRoot(VolumeAt(22.06, T, Branch::Vapour), above[0], T, "vapour wanted");
}

TEST(Density, ColdLiquidIsTheDensestRootNotTheDomesSpuriousOnes) {
    // At 20 degC the equation's pressure inside the dome rises to 584 MPa
    // near 1.8 cm3/g: 50 MPa has a stable-looking root there too.
    const double p = 50, T = 20;
    const std::vector<double> roots = scannedRoots(p, T, 0.86, 20);
    ASSERT_GE(roots.size(), 3u);
    EXPECT_TRUE(stable(roots.back(), T));
    expectSameRoot(VolumeAt(p, T, Branch::Liquid), roots.front(), T, "liquid");
    EXPECT_LT(roots.front(), 1);
}

TEST(Density, ThePressureAtTheVolumeIsTheAskedOne) {
    double worst = 0;
    for (int i = 0; i <= 40; ++i)
        for (int k = 0; k <= 130; ++k) {
            const double p = 19 + 81.0 * i / 40, T = 0.01 + 10 * k;
            const Branch b = T < 370 ? Branch::Liquid : Branch::Vapour;
            const double v = VolumeAt(p, T, b);
            worst = std::fmax(worst, std::fabs(pressureAt(v, T) - p) / p);
        }
    std::printf("largest relative miss of the pressure: %.2g\n", worst);
    EXPECT_LT(worst, 1e-12);
}

} // namespace
} // namespace aqualis
