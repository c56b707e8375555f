// SPDX-License-Identifier: GPL-3.0-or-later
// The properties from the second derivatives of the Helmholtz function
// against an independent evaluation: the Helmholtz function written out from
// its published form in quadruple precision, differentiated numerically,
// with the properties taken from its derivatives by the chain rule.
#include "digits.h"
#include "equation/TH2O_1.h"
#include "equation/tvp03.h"
#include "platform/diag.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <quadmath.h>

#include <cmath>
#include <string>
#include <vector>

namespace aqualis {
namespace {

// The working state of this thread, which the solvers here share with
// the state functions they are checked against.
WorkingState& ws = ThreadWorkingState();

using q128 = __float128;

// psi(rho, T) = psi0(T) + R T [ln rho + rho Q(rho, tau)], kJ/kg, with rho in
// g/cm3 and T in K, from the published form: every column of Q, the factor
// (tau - tauc)(tau - tau_aj)^(j - 2) as written.
q128 psi(q128 rho, q128 T) {
    using namespace coefficients;
    const q128 R = q128(46151) / 100000, E = q128(48) / 10;
    const q128 tau = 1000 / T;
    q128 psi0 = 0;
    for (int i = 1; i <= 6; ++i)
        psi0 += kC[i] / powq(tau, i - 1);
    psi0 += kC[7] * logq(T) + kC[8] * logq(T) / tau;
    const q128 e = expq(-E * rho);
    q128 Q = 0;
    for (int j = 1; j <= 7; ++j) {
        q128 sum = 0;
        for (int i = 1; i <= 8; ++i)
            sum += kA[i - 1][j - 1] * powq(rho - kRhoA[j - 1], i - 1);
        sum += e * (kA[8][j - 1] + kA[9][j - 1] * rho);
        Q += powq(tau - kTauA[j - 1], j - 2) * sum;
    }
    Q *= tau - kTauC;
    return psi0 + R * T * (logq(rho) + rho * Q);
}

// Central differences, first level: the pressure, entropy and enthalpy.
struct Basic {
    q128 p, s, h;
};

Basic basic(q128 rho, q128 T) {
    const q128 dr = rho / 1e10, dT = T / 1e8;
    const q128 psi_r = (psi(rho + dr, T) - psi(rho - dr, T)) / (2 * dr);
    const q128 psi_T = (psi(rho, T + dT) - psi(rho, T - dT)) / (2 * dT);
    const q128 p = rho * rho * psi_r, s = -psi_T;
    return {p, s, psi(rho, T) + T * s + p / rho};
}

// Second level: the partial derivatives of p, s and h in rho and T, and the
// properties from them by the chain rule.
struct Reference {
    double cv, cp, w, gamma, muJT, kappaT, beta;
};

Reference reference(double v, double t) {
    const q128 rho = 1 / q128(v), T = q128(t) + q128(27315) / 100;
    const q128 dr = rho / 1e6, dT = T / 1e5;
    const Basic r1 = basic(rho + dr, T), r0 = basic(rho - dr, T);
    const Basic t1 = basic(rho, T + dT), t0 = basic(rho, T - dT);
    const q128 p_r = (r1.p - r0.p) / (2 * dr), p_T = (t1.p - t0.p) / (2 * dT);
    const q128 s_r = (r1.s - r0.s) / (2 * dr), s_T = (t1.s - t0.s) / (2 * dT);
    const q128 h_r = (r1.h - r0.h) / (2 * dr), h_T = (t1.h - t0.h) / (2 * dT);
    const q128 cv = T * s_T;
    const q128 cp = h_T - h_r * p_T / p_r;          // (dh/dT)_p
    const q128 w2 = 1000 * (p_r - p_T * s_r / s_T); // (dp/drho)_s, m2/s2
    const q128 dhdp = h_r / p_r;                    // (dh/dp)_T
    const q128 kappaT = 1 / (rho * p_r);            // -(1/v)(dv/dp)_T
    const q128 beta = p_T / (rho * p_r);            // (1/v)(dv/dT)_p
    return {double(cv),         double(cp),     double(sqrtq(w2)), double(cp / cv),
            double(-dhdp / cp), double(kappaT), double(beta)};
}

void expectRelative(double value, double ref, double rel, const std::string& what) {
    EXPECT_LE(std::fabs(value - ref), rel * std::fabs(ref))
        << what << ": " << value << " against " << ref;
}

void expectAgrees(double v, double t, const std::string& where) {
    const DerivedProperties d = DerivedFromVT(v, t);
    const Reference r = reference(v, t);
    constexpr double kRel = 1e-6;
    expectRelative(d.cv, r.cv, kRel, where + " cv");
    expectRelative(d.cp, r.cp, kRel, where + " cp");
    expectRelative(d.w, r.w, kRel, where + " w");
    expectRelative(d.gamma, r.gamma, kRel, where + " gamma");
    expectRelative(d.muJT, r.muJT, kRel, where + " muJT");
    expectRelative(d.kappaT, r.kappaT, kRel, where + " kappaT");
    expectRelative(d.beta, r.beta, kRel, where + " beta");
    EXPECT_EQ(d.rho, 1 / v) << where;
}

// The state at pressure p (MPa) and temperature t, by the window's option 1.
TStateVector stateAt(double p, double t) {
    TStateVector s{};
    s[kPressure] = p;
    s[kTemperature] = t;
    std::int32_t region;
    DetermineState(ws, kOptionTemperature, region, s);
    return s;
}

struct Where {
    const char* name;
    double p, t; // MPa, degC
};

// Across the range: compressed liquid near 0 degC and near 190 bar,
// superheated vapour at low pressure and near saturation, 1300 degC.
TEST(DerivedProperties, AgreeWithTheNumericalDerivativesOfTheHelmholtzFunction) {
    const Where table[] = {
        {"liquid 1 bar 0.01 C", 0.1, 0.01},
        {"liquid 190 bar 0.01 C", 19, 0.01},
        {"liquid 1 bar 4 C", 0.1, 4},
        {"liquid 1 bar 20 C", 0.1, 20},
        {"liquid 190 bar 200 C", 19, 200},
        {"liquid 190 bar 360 C", 19, 360},
        {"liquid 80 bar 290 C", 8, 290},
        {"vapour 0.01 bar 10 C", 0.001, 10},
        {"vapour 0.06 bar 300 C", 0.006109, 300},
        {"vapour 1 bar 100 C", 0.1, 100},
        {"vapour 1 bar 200 C", 0.1, 200},
        {"vapour 80 bar 296 C", 8, 296},
        {"vapour 190 bar 362 C", 19, 362},
        {"above Tc 190 bar 400 C", 19, 400},
        {"1300 C at 0.06 bar", 0.006109, 1300},
        {"1300 C at 190 bar", 19, 1300},
    };
    for (const Where& w : table) {
        const TStateVector s = stateAt(w.p, w.t);
        expectAgrees(s[kVolume], s[kTemperature], w.name);
    }
}

TEST(DerivedProperties, AgreeForBothSaturatedPhases) {
    for (double p : {6.109e-4, 0.01, 0.1, 1.0, 5.0, 10.0, 15.0, 19.0}) {
        TStateVector s{};
        s[kPressure] = p;
        s[kQuality] = 0.5;
        std::int32_t region;
        DetermineState(ws, kOptionQuality, region, s);
        expectAgrees(ws.SatLiquid[kVolume], ws.TSat, "liquid at " + std::to_string(p) + " MPa");
        expectAgrees(ws.SatVapour[kVolume], ws.TSat, "vapour at " + std::to_string(p) + " MPa");
    }
}

// A grid of single-phase states over the admitted range, away from the
// critical temperature.
TEST(DerivedProperties, AgreeOverTheRange) {
    for (int i = 0; i < 12; ++i) {
        const double p = 6.109e-4 * std::pow(19 / 6.109e-4, i / 11.0);
        for (int k = 0; k < 14; ++k) {
            const double t = 0.01 + 1299.99 * k / 13.0;
            if (std::fabs(t - 374.136) < 1) continue;
            const TStateVector s = stateAt(p, t);
            expectAgrees(s[kVolume], s[kTemperature],
                         "p " + std::to_string(p) + " MPa, t " + std::to_string(t));
        }
    }
}

// Identities between the properties, in the calculation's units.
TEST(DerivedProperties, SatisfyTheThermodynamicIdentities) {
    for (const auto& [p, t] : std::vector<std::pair<double, double>>{
             {0.1, 20}, {19, 20}, {0.1, 200}, {8, 480}, {19, 1300}, {0.001, 50}}) {
        const TStateVector s = stateAt(p, t);
        const double v = s[kVolume], T = t + 273.15;
        const DerivedProperties d = DerivedFromVT(v, t);
        // cp - cv = T v beta^2 / kappa_T
        expectRelative(d.cp - d.cv, T * v * d.beta * d.beta / d.kappaT, 1e-12, "cp - cv");
        // w^2 = gamma / (rho kappa_T); MPa/(g/cm3) is 1000 m2/s2
        expectRelative(d.w * d.w, 1000 * d.gamma / (d.rho * d.kappaT), 1e-12, "w^2");
        // kappa_T = -(1/v)(dv/dp)_T and beta = kappa_T (dp/dT)_v
        expectRelative(d.kappaT, -1 / (v * d.dpdv), 1e-12, "kappa_T");
        expectRelative(d.beta, d.kappaT * d.dpdT, 1e-12, "beta");
    }
}

// The magnitudes every steam table prints, as this formulation gives them
// to five digits.
TEST(DerivedProperties, SensibleMagnitudes) {
    const TStateVector water = stateAt(0.1, 20);
    const DerivedProperties w = DerivedFromVT(water[kVolume], 20);
    EXPECT_DIGITS(w.cp, "4.1877"); // about 4.18 kJ/(kg K)
    EXPECT_DIGITS(w.cv, "4.1618");
    EXPECT_DIGITS(w.w, "1475.6"); // about 1480 m/s
    EXPECT_DIGITS(w.rho * 1000, "998.27");
    const TStateVector steam = stateAt(0.1, 200);
    const DerivedProperties st = DerivedFromVT(steam[kVolume], 200);
    EXPECT_DIGITS(st.cp, "1.9762"); // about 1.98 kJ/(kg K)
    EXPECT_DIGITS(st.w, "533.69");  // near the ideal gas's sqrt(gamma R T), 536 m/s
    EXPECT_DIGITS(st.gamma, "1.3181");
}

// The floating-point error model: a volume that the equation cannot take
// raises the program's error.
TEST(DerivedProperties, FailuresRaiseTheProgramsErrors) {
    EXPECT_THROW(DerivedFromVT(0, 100), Error);
    EXPECT_THROW(DerivedFromVT(-0.001, 100), Error);
}

} // namespace
} // namespace aqualis
