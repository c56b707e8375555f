// SPDX-License-Identifier: GPL-3.0-or-later
// The fundamental equation of state, the saturation-pressure equation and
// the flow exergy.
#include "digits.h"
#include "equation/TH2O_1.h"
#include "platform/fpu.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace aqualis {
namespace {

struct Props {
    double p, u, h, s;
};

Props evaluate(double v, double t) {
    Props r{};
    StateFromVT(v, t, r.p, r.u, r.h, r.s);
    return r;
}

// --- Worked examples -------------------------------------------------------

struct Example {
    double v, t;
    const char *p, *u, *h, *s;
};

void PrintTo(const Example& e, std::ostream* os) {
    *os << "v " << e.v << " cm3/g, t " << e.t << " C";
}

class WorkedExample : public ::testing::TestWithParam<Example> {};

TEST_P(WorkedExample, AgreesToEveryDigitShown) {
    const Example& ex = GetParam();
    const Props r = evaluate(ex.v, ex.t);
    EXPECT_DIGITS(r.p, ex.p);
    EXPECT_DIGITS(r.u, ex.u);
    EXPECT_DIGITS(r.h, ex.h);
    EXPECT_DIGITS(r.s, ex.s);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkedExample,
    ::testing::Values(
        Example{1.0435, 100, "0.1188103240", "418.9234883", "419.0474669", "1.306815932"},
        Example{1672.9, 100, "0.1013491201", "2506.512995", "2676.059938", "7.354855181"},
        Example{10, 500, "27.07678756", "2858.514520", "3129.282396", "5.888037940"},
        Example{1, 126.85, "147.9559703", "490.6893382", "638.6453085", "1.484871341"},
        Example{1.00021, 0.01, "0.031141896", "0.015049868", "0.046198304", "0.000055193022"},
        Example{3.155, 374.136, "22.14085276", "2029.656148", "2099.510538", "4.429484292"},
        Example{3.155, 374.13, "22.08824848", "2029.631195", "2099.319619", "4.429807977"}),
    [](const auto& info) { return "row" + std::to_string(info.index + 1); });

TEST(StateFromVT, EnthalpyIsInternalEnergyPlusFlowWork) {
    for (double v : {1.0435, 1672.9, 10.0, 3.155})
        for (double t : {0.01, 100.0, 374.136, 800.0}) {
            const Props r = evaluate(v, t);
            EXPECT_NEAR(r.h, r.u + r.p * v, 1e-9 * std::fabs(r.h) + 1e-9) << v << " " << t;
        }
}

// t = 126.85 degC is T = 400 K and tau = 2.5 exactly: every eps_j but the
// first is zero, and with v = 1 every delta_j but the first too.
TEST(StateFromVT, TauTwoAndAHalfIsContinuous) {
    const Props at = evaluate(1, 126.85);
    for (double t : {126.8499999, 126.8500001}) {
        const Props near = evaluate(1, t);
        EXPECT_NEAR(near.p, at.p, 1e-6 * at.p);
        EXPECT_NEAR(near.u, at.u, 1e-6 * at.u);
        EXPECT_NEAR(near.h, at.h, 1e-6 * at.h);
        EXPECT_NEAR(near.s, at.s, 1e-6 * at.s);
    }
}

// Near the critical temperature the first column enters with the factor
// eps1 / (eps1 + 1e-10): 374.136 degC lies 0.053 MPa above 374.13 degC at
// 3.155 cm3/g, of which the temperature step explains only 0.002 MPa.
TEST(StateFromVT, GuardedFirstColumnShowsNearTheCriticalPoint) {
    const double p136 = evaluate(3.155, 374.136).p;
    const double p130 = evaluate(3.155, 374.13).p;
    EXPECT_NEAR(p136 - p130, 0.0526, 0.0005);
    // Away from the critical temperature the guard is invisible at this scale.
    const double pFar1 = evaluate(3.155, 380).p;
    const double pFar2 = evaluate(3.155, 380.006).p;
    EXPECT_LT(std::fabs(pFar2 - pFar1), 0.005);
}

// Liquid at the triple point: no offset is applied to the formulation's zero.
TEST(StateFromVT, TriplePointLiquidIsNearTheFormulationsZero) {
    const Props r = evaluate(1.00021, 0.01);
    EXPECT_LT(std::fabs(r.u), 0.02);
    EXPECT_LT(std::fabs(r.h), 0.05);
    EXPECT_LT(std::fabs(r.s), 1e-4);
}

// --- Failures: which error, and which outputs were written before it -------

constexpr double kUnwritten = -12345.0;

struct FailureCase {
    const char* what;
    double v, t;
    ErrorKind error;
    bool pAndUWritten;
};

void PrintTo(const FailureCase& f, std::ostream* os) {
    *os << f.what;
}

class Failure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failure, RaisesTheFirstErrorAndWritesOnlyWhatCameBefore) {
    const FailureCase& fc = GetParam();
    double p = kUnwritten, u = kUnwritten, h = kUnwritten, s = kUnwritten;
    try {
        StateFromVT(fc.v, fc.t, p, u, h, s);
        FAIL() << fc.what << ": no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), fc.error) << fc.what << ": " << e.what();
    }
    if (fc.pAndUWritten) {
        EXPECT_NE(p, kUnwritten) << fc.what;
        EXPECT_NE(u, kUnwritten) << fc.what;
    } else {
        EXPECT_EQ(p, kUnwritten) << fc.what;
        EXPECT_EQ(u, kUnwritten) << fc.what;
    }
    EXPECT_EQ(s, kUnwritten) << fc.what;
    EXPECT_EQ(h, kUnwritten) << fc.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Failure,
    ::testing::Values(
        FailureCase{"v = 0", 0.0, 100, ErrorKind::DivisionByZero, false},
        FailureCase{"v = -0", -0.0, 100, ErrorKind::DivisionByZero, false},
        FailureCase{"v slightly below 0 (exp overflows)", -0.001, 100, ErrorKind::Overflow, false},
        FailureCase{"v just above -0.0067626", -0.00676, 100, ErrorKind::Overflow, false},
        FailureCase{"v between -0.0070944 and -0.0067626 (X_j overflows)", -0.0069, 100,
                    ErrorKind::Overflow, false},
        FailureCase{"v near -0.0070944 (p overflows)", -0.00709, 100, ErrorKind::Overflow, false},
        FailureCase{"v below -0.0070944 (ln of negative density)", -0.0071, 100,
                    ErrorKind::InvalidOperation, true},
        FailureCase{"v well below 0", -1.0, 100, ErrorKind::InvalidOperation, true},
        FailureCase{"v = -1e300", -1e300, 100, ErrorKind::InvalidOperation, true},
        FailureCase{"v tiny positive (powers overflow)", 1e-45, 100, ErrorKind::Overflow, false},
        FailureCase{"v positive, p overflows in step 17", 1e-40, 100, ErrorKind::Overflow, false},
        FailureCase{"v positive, p overflows near 2.2e-34", 2.2e-34, 100, ErrorKind::Overflow,
                    false},
        FailureCase{"v denormal (1/v overflows)", 1e-310, 100, ErrorKind::Overflow, false},
        FailureCase{"t below -273.15", 1.0, -274, ErrorKind::InvalidOperation, false},
        FailureCase{"t below -273.15 and v = 0", 0.0, -274, ErrorKind::DivisionByZero, false}),
    [](const auto& info) { return "case" + std::to_string(info.index + 1); });

TEST(StateFromVT, CompletesJustOutsideTheOverflowBands) {
    EXPECT_NO_THROW(evaluate(2.3e-34, 100));
    EXPECT_NO_THROW(evaluate(1e-30, 100));
}

// 273.15 is held in extended precision, so t = -273.15 leaves T about
// 2.3e-14 K instead of zero: no error, meaningless values.
TEST(StateFromVT, MinusTwoSeventyThreeFifteenCompletes) {
    double p = kUnwritten, u = kUnwritten, h = kUnwritten, s = kUnwritten;
    EXPECT_NO_THROW(StateFromVT(1.0, -273.15, p, u, h, s));
    EXPECT_NE(s, kUnwritten);
    EXPECT_NE(h, kUnwritten);
}

// An error leaves nothing behind: the next evaluation succeeds exactly.
TEST(StateFromVT, AfterAnErrorTheNextCallIsClean) {
    const Props before = evaluate(1.0435, 100);
    EXPECT_THROW(evaluate(0.0, 100), Error);
    EXPECT_THROW(evaluate(-1.0, 100), Error);
    const Props after = evaluate(1.0435, 100);
    EXPECT_EQ(before.p, after.p);
    EXPECT_EQ(before.s, after.s);
}

TEST(StateFromVT, VeryDenseStateUnderflowsQuietly) {
    // e = exp(-4.8 rho) underflows to zero for large rho without error.
    EXPECT_NO_THROW(evaluate(1e-3, 100));
}

// --- PowerN ------------------------------------------------------------------

TEST(PowerN, RepeatedMultiplication) {
    for (double x : {0.0, -0.0, 2.5, -3.0, 1e300}) {
        EXPECT_EQ(PowerN(0, x), 1.0) << x;
        EXPECT_EQ(PowerN(-3, x), 1.0) << x;
        EXPECT_EQ(PowerN(1, x), x) << x;
    }
    EXPECT_EQ(PowerN(3, 0.0), 0.0);
    EXPECT_EQ(PowerN(5, -2.0), -32.0);
    EXPECT_THROW(PowerN(2, 1e300), Error);
}

// --- Saturation pressure -----------------------------------------------------

constexpr double kCriticalPressure = 22.088;

TEST(SatPressureRatio, PublishedFigures) {
    EXPECT_DIGITS(SatPressureRatio(100), "0.00458816");
    EXPECT_DIGITS(kCriticalPressure * SatPressureRatio(100), "0.1013432");
    EXPECT_DIGITS(kCriticalPressure * SatPressureRatio(0.01), "0.000611307");
    EXPECT_DIGITS(kCriticalPressure * SatPressureRatio(0), "0.000610863");
    EXPECT_DIGITS(kCriticalPressure * SatPressureRatio(361.54281), "19.0000");
}

// 374.136 arrives as a double and the constant is extended, so the exponent
// is zero only up to rounding.
TEST(SatPressureRatio, CriticalTemperatureGivesOne) {
    const double r = SatPressureRatio(374.136);
    EXPECT_LE(std::fabs(r - 1.0), std::numeric_limits<double>::epsilon());
}

TEST(SatPressureRatio, NoRangeCheckAboveTheCriticalPoint) {
    EXPECT_GT(SatPressureRatio(400), 1.0);
}

// --- Flow exergy -------------------------------------------------------------

TEST(FlowExergy, Definition) {
    EXPECT_DOUBLE_EQ(FlowExergy(1000, 100, 300, 2, 1), 900 - 300);
    EXPECT_EQ(FlowExergy(104.971920046949, 104.971920046949, 298.15, 0.367375382011459,
                         0.367375382011459),
              0.0);
}

// The dead state (1.01325 bar, 298.15 K) solved on the fundamental equation
// has next to no flow exergy against the program's constants.
TEST(FlowExergy, DeadStateIsNearZero) {
    const double t = 25, target = 0.101325;
    double v = 1.003; // Newton on p(v) at fixed t
    for (int k = 0; k < 50; ++k) {
        const double dv = 1e-7;
        const double f = evaluate(v, t).p - target;
        const double df = (evaluate(v + dv, t).p - evaluate(v, t).p) / dv;
        v -= f / df;
    }
    const Props r = evaluate(v, t);
    EXPECT_NEAR(r.p, target, 1e-9);
    EXPECT_DIGITS(r.h, "104.971920");
    EXPECT_NEAR(FlowExergy(r.h, 104.971920046949, 298.15, r.s, 0.367375382011459), 0, 1e-6);
}

} // namespace
} // namespace aqualis

namespace aqualis {
namespace {

// Whatever the x87 unit was set to, the program's start sets extended
// precision: a 53-bit precision control would change the stored results.
TEST(FloatingPointControl, InitialiseRestoresExtendedPrecision) {
    double p0, u, h, s;
    StateFromVT(1.0435, 100, p0, u, h, s);
    const unsigned short doublePrecision = 0x027F;
    asm volatile("fldcw %0" : : "m"(doublePrecision));
    fp::initialise();
    double p1;
    StateFromVT(1.0435, 100, p1, u, h, s);
    EXPECT_EQ(p0, p1);
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    EXPECT_EQ(control & 0x0F3F, 0x033F);
}

} // namespace
} // namespace aqualis
