// SPDX-License-Identifier: GPL-3.0-or-later
// The saturation-temperature iteration, the Gauss elimination, the
// Newton-Raphson solver and the residual equations.
#include "capture.h"
#include "digits.h"
#include "equation/TH2O_1.h"
#include "equation/tvp03.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace aqualis {
namespace {

// The working state of this thread, which the solvers here share with
// the state functions they are checked against.
WorkingState& ws = ThreadWorkingState();

using testing::CapturedLines;
using Lines = std::vector<std::string>;

// --- Saturation temperature ---------------------------------------------------

struct SatCase {
    double p;
    const char* t;
    int passes;
};

void PrintTo(const SatCase& c, std::ostream* os) {
    *os << c.p << " MPa";
}

class SatTemperature : public ::testing::TestWithParam<SatCase> {};

TEST_P(SatTemperature, ConvergesFromTheStartValueInTheKnownPasses) {
    CapturedLines out;
    double t = 372.136;
    const double p = GetParam().p;
    const SolveOutcome o = SolveSatTemperature(20, t, p, 1e-5);
    EXPECT_DIGITS(t, GetParam().t);
    EXPECT_EQ(o.passes, GetParam().passes);
    EXPECT_TRUE(o.converged);
    EXPECT_EQ(p, GetParam().p); // passed by reference, never modified
    EXPECT_TRUE(out.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SatTemperature,
                         ::testing::Values(SatCase{0.1, "99.62650", 9}, SatCase{1, "179.90926", 7},
                                           SatCase{19, "361.54281", 3},
                                           SatCase{0.0006109, "0.00084358", 15}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(SatTemperatureLimits, OnePassFromFarAwayWritesTheLimitLine) {
    CapturedLines out;
    double t = 372.136;
    double expected = t; // the result of exactly one pass
    SolveSatTemperature(1, expected, 0.1, 1e6);
    const SolveOutcome o = SolveSatTemperature(1, t, 0.1, 1e-5);
    EXPECT_EQ(o.passes, 1);
    EXPECT_FALSE(o.converged);
    EXPECT_EQ(t, expected);
    EXPECT_NE(t, 372.136);
    EXPECT_EQ(out.lines, Lines{"ATINGIDO O MAXIMO DE ITERACOES = 1"});
}

TEST(SatTemperatureLimits, LimitBelowOneRunsNothing) {
    CapturedLines out;
    for (int limit : {0, -5}) {
        double t = 372.136;
        const SolveOutcome o = SolveSatTemperature(limit, t, 0.1, 1e-5);
        EXPECT_EQ(o.passes, 0);
        EXPECT_EQ(t, 372.136);
    }
    EXPECT_TRUE(out.lines.empty());
}

// Starting exactly on the root with tolerance 0 gives a zero correction and
// a convergence measure of exactly 0 in every pass: that is no convergence.
TEST(SatTemperatureLimits, MeasureExactlyZeroGoesOn) {
    CapturedLines out;
    const double root = 150;
    const double p = static_cast<double>(22.088L * SatPressureRatio(root));
    double r;
    SatResidual(root, p, r);
    ASSERT_EQ(r, 0.0);
    double t = root;
    const SolveOutcome o = SolveSatTemperature(4, t, p, 0.0);
    EXPECT_EQ(o.passes, 4);
    EXPECT_FALSE(o.converged);
    EXPECT_EQ(t, root);
    EXPECT_EQ(out.lines, Lines{"ATINGIDO O MAXIMO DE ITERACOES = 4"});
    // With any positive tolerance the same start converges in the first pass.
    t = root;
    EXPECT_EQ(SolveSatTemperature(4, t, p, 1e-300).passes, 1);
}

TEST(SatTemperatureLimits, ConvergenceOnTheLastPermittedPassWritesNothing) {
    CapturedLines out;
    double t = 372.136;
    const SolveOutcome o = SolveSatTemperature(9, t, 0.1, 1e-5);
    EXPECT_TRUE(o.converged);
    EXPECT_EQ(o.passes, 9);
    EXPECT_TRUE(out.lines.empty());
}

TEST(SatResidual, IsTheCriticalPressureTimesTheRatioLessP) {
    double r;
    SatResidual(374.136, 22.088, r);
    EXPECT_NEAR(r, 0, 1e-14);
    SatResidual(100, 0.1, r);
    EXPECT_NEAR(r, 0.0013432, 1e-7);
}

// --- Gauss elimination ----------------------------------------------------------

TMatrix2x3 rows(std::array<double, 3> a, std::array<double, 3> b) {
    return {a, b};
}

struct GaussCase {
    const char* what;
    TMatrix2x3 A;
    std::size_t smallLines;
};

void PrintTo(const GaussCase& c, std::ostream* os) {
    *os << c.what;
}

class Gauss : public ::testing::TestWithParam<GaussCase> {};

TEST_P(Gauss, SolvesToOneOne) {
    CapturedLines out;
    TVector2 x{};
    const TMatrix2x3 A = GetParam().A;
    const TMatrix2x3 copy = A;
    GaussSolve(2, A, x);
    EXPECT_NEAR(x[0], 1, 1e-12) << GetParam().what;
    EXPECT_NEAR(x[1], 1, 1e-12) << GetParam().what;
    EXPECT_EQ(A, copy); // the caller's matrix is not changed
    EXPECT_EQ(out.lines.size(), GetParam().smallLines);
    for (const auto& line : out.lines)
        EXPECT_EQ(line, "GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS");
}

INSTANTIATE_TEST_SUITE_P(Examples, Gauss,
                         ::testing::Values(
                             // Ratios 0.003 and 1: scaled pivoting takes the second row, where
                             // plain partial pivoting would take the first.
                             GaussCase{"scaled pivot", rows({3, 1000, 1003}, {2, 1, 3}), 0},
                             // Equal ratios 0.5: the first row stays the pivot.
                             GaussCase{"equal ratios", rows({2, 4, 6}, {-1, 2, 1}), 0},
                             GaussCase{"tiny first row", rows({1e-11, 2e-11, 3e-11}, {1, 1, 2}),
                                       1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The scaled pivot makes the difference with a pivot that plain partial
// pivoting would choose: the result is exact here.
TEST(GaussExamples, ScaledPivotGivesTheExactSolution) {
    TVector2 x{};
    GaussSolve(2, rows({3, 1000, 1003}, {2, 1, 3}), x);
    EXPECT_EQ(x, (TVector2{1, 1}));
}

TEST(GaussExamples, ZeroRowIsRedundant) {
    for (const TMatrix2x3& A : {rows({0, 0, 1}, {1, 1, 2}), rows({1, 1, 2}, {0, 0, 1})}) {
        CapturedLines out;
        TVector2 x{7, 7};
        try {
            GaussSolve(2, A, x);
            FAIL() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Redundant);
            EXPECT_STREQ(e.what(), "SISTEMA DE EQUACOES APRESENTA REDUNDANCIA");
        }
        EXPECT_EQ(out.lines,
                  (Lines{"GAUSS INFORMA: COEFICIENTES MUITO PEQUENOS",
                         "GAUSS INFORMA: SISTEMA DE EQUACOES APRESENTA REDUNDANCIA > HALT"}));
        EXPECT_EQ(x, (TVector2{7, 7}));
    }
}

TEST(GaussExamples, OneVariableIsOneDivisionWithoutRowTests) {
    CapturedLines out;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TVector2 x{0, 42};
    GaussSolve(1, rows({1e-20, 3e-20, nan}, {nan, nan, nan}), x);
    EXPECT_EQ(x[0], 3e-20 / 1e-20);
    EXPECT_EQ(x[1], 42); // left alone
    EXPECT_TRUE(out.lines.empty());
}

TEST(GaussExamples, SingularWithoutZeroRowFailsInTheDivision) {
    TVector2 x{};
    EXPECT_THROW(GaussSolve(2, rows({1, 2, 3}, {2, 4, 6}), x), Error);
    TVector2 y{};
    try {
        GaussSolve(1, rows({0, 1, 0}, {0, 0, 0}), y);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::DivisionByZero);
    }
}

// --- Residual equations and the Newton-Raphson solver -----------------------------

// Sets the working state as DetermineState would for a solve.
void select(std::int32_t option, double target0, double target1, double tsat = 0) {
    ws.Option = option;
    ws.Target = {target0, target1};
    ws.TSat = tsat;
}

TEST(Residuals, OptionsOneAndTwelveHoldTemperature) {
    TVector2 F{}, G{};
    select(kOptionTemperature, 1.0, 100);
    Residuals(ws, 1, {1.0435, 100}, F);
    Residuals(ws, 1, {1.0435, -999}, G);
    EXPECT_EQ(F, G);
    EXPECT_EQ(F[1], 0.0);
    EXPECT_DIGITS(F[0], "-0.8811896760"); // 0.1188103240 - 1

    select(kOptionSaturated, 1.0, -5, 100);
    Residuals(ws, 1, {1.0435, 12345}, G);
    EXPECT_EQ(F, G);
}

TEST(Residuals, OptionsTwoAndThreeAtTheirStateAreZero) {
    double p, u, h, s;
    StateFromVT(10, 500, p, u, h, s);
    TVector2 F{};
    select(kOptionEnthalpy, p, h);
    Residuals(ws, 2, {10, 500}, F);
    EXPECT_EQ(F, (TVector2{0, 0}));
    select(kOptionEntropy, p, s);
    Residuals(ws, 2, {10, 500}, F);
    EXPECT_EQ(F, (TVector2{0, 0}));
    // No scaling by the target: a mismatch gives the same residual anywhere.
    select(kOptionEnthalpy, p - 1, h + 2);
    Residuals(ws, 2, {10, 500}, F);
    EXPECT_NEAR(F[0], 1, 1e-12);
    EXPECT_NEAR(F[1], -2, 1e-12);
}

TEST(Residuals, OptionWithoutEquationsIsAnError) {
    TVector2 F{};
    select(kOptionQuality, 1, 0.5);
    EXPECT_THROW(Residuals(ws, 1, {1, 100}, F), Error);
}

TEST(NewtonSolve, SolvesOneVariableAndCarriesTheOtherAlong) {
    CapturedLines out;
    select(kOptionTemperature, 0.1188103240, 100);
    TVector2 x{0.99, 12.5};
    const SolveOutcome o = NewtonSolve(ws, 1, 40, x, 5e-6, 1e-5);
    EXPECT_TRUE(o.converged);
    EXPECT_NEAR(x[0], 1.0435, 1e-6);
    EXPECT_EQ(x[1], 12.5);
    EXPECT_TRUE(out.lines.empty());
}

TEST(NewtonSolve, SolvesTwoVariables) {
    double p, u, h, s;
    StateFromVT(10, 500, p, u, h, s);
    select(kOptionEnthalpy, p, h);
    TVector2 x{11, 520};
    EXPECT_TRUE(NewtonSolve(ws, 2, 40, x, 5e-6, 1e-5).converged);
    EXPECT_NEAR(x[0], 10, 1e-6);
    EXPECT_NEAR(x[1], 500, 1e-5);
}

TEST(NewtonSolve, ConvergedPassReturnsAtOnceWithItsCorrection) {
    select(kOptionTemperature, 0.1188103240, 100);
    TVector2 full{0.99, 0};
    const SolveOutcome o = NewtonSolve(ws, 1, 40, full, 5e-6, 1e-5);
    // Re-running with the limit equal to the passes used gives the same x.
    TVector2 limited{0.99, 0};
    CapturedLines out;
    const SolveOutcome o2 = NewtonSolve(ws, 1, o.passes, limited, 5e-6, 1e-5);
    EXPECT_TRUE(o2.converged);
    EXPECT_EQ(limited, full);
    EXPECT_TRUE(out.lines.empty());
}

TEST(NewtonSolve, LimitBelowOneWritesTheLineAndLeavesX) {
    CapturedLines out;
    select(kOptionTemperature, 0.1, 100);
    TVector2 x{0.99, 3};
    const SolveOutcome o = NewtonSolve(ws, 1, 0, x, 5e-6, 1e-5);
    EXPECT_FALSE(o.converged);
    EXPECT_EQ(x, (TVector2{0.99, 3}));
    EXPECT_EQ(out.lines, Lines{"SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO"});
}

// A zero correction with tolerance 0: the mean correction equals the
// tolerance, which is not convergence.
TEST(NewtonSolve, MeanCorrectionEqualToTolDoesNotStop) {
    CapturedLines out;
    double p, u, h, s;
    StateFromVT(1.0435, 100, p, u, h, s);
    select(kOptionTemperature, p, 100);
    TVector2 x{1.0435, 0};
    const SolveOutcome o = NewtonSolve(ws, 1, 3, x, 5e-6, 0.0);
    EXPECT_EQ(o.passes, 3);
    EXPECT_FALSE(o.converged);
    EXPECT_EQ(x[0], 1.0435);
    EXPECT_EQ(out.lines, Lines{"SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO"});
}

TEST(Jacobian, ForwardDifferencesAndRightHandSide) {
    double p0, p1, u, h0, h1, s;
    StateFromVT(10, 500, p0, u, h0, s);
    select(kOptionEnthalpy, 27, 3000);
    TMatrix2x3 A{};
    A[0][2] = A[1][2] = 99; // overwritten: n = 2 writes all six cells
    Jacobian(ws, 2, {10, 500}, A, 0.5);
    StateFromVT(10.5, 500, p1, u, h1, s);
    EXPECT_DOUBLE_EQ(A[0][0], (p1 - p0) / 0.5);
    EXPECT_DOUBLE_EQ(A[1][0], (h1 - h0) / 0.5);
    EXPECT_DOUBLE_EQ(A[0][2], -(p0 - 27));
    EXPECT_DOUBLE_EQ(A[1][2], -(h0 - 3000));
    // n = 1 writes row 0, columns 0 and 1 only.
    TMatrix2x3 B{};
    B[0][2] = B[1][0] = B[1][1] = 99;
    select(kOptionTemperature, 27, 500);
    Jacobian(ws, 1, {10, 500}, B, 0.5);
    EXPECT_DOUBLE_EQ(B[0][1], -(p0 - 27));
    EXPECT_EQ(B[0][2], 99);
    EXPECT_EQ(B[1][0], 99);
    EXPECT_EQ(B[1][1], 99);
}

} // namespace
} // namespace aqualis
