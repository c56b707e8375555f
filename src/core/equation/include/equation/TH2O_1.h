// SPDX-License-Identifier: GPL-3.0-or-later
// Water formulation: the 1969 fundamental equation of state of water (a
// Helmholtz function of density and temperature), its saturation-pressure
// equation, and the flow exergy against a dead state.
//
// Units at these interfaces: v in cm3/g, t in degC, p in MPa, u and h in
// kJ/kg, s in kJ/(kg K). Every expression is formed in 80-bit extended
// precision and stored as a double where the formulation stores it; a
// floating-point failure raises an aqualis::Error (see platform/fpu.h).
#pragma once

#include "state/DerivedProperties.h"

#include <cstdint>

namespace aqualis {

// The coefficients of the fundamental equation, as data.
namespace coefficients {

// Ideal-gas coefficients C1..C8, kJ/kg (index 0 unused so that kC[i] is C_i).
inline constexpr double kC[9] = {0,        1857.065, 3229.12, -419.465, 36.6649,
                                 -20.5516, 4.85233,  46,      -1011.249};

inline constexpr int kRows = 10; // powers of (rho - rho_aj) for rows 1..8; exponential terms 9, 10
inline constexpr int kCols = 7;  // powers of (tau - tau_aj)

// The residual function's table A_ij, row by row: kA[i - 1][j - 1].
inline constexpr double kA[kRows][kCols] = {
    {29.492937, -5.198586, 6.8335354, -0.1564104, -6.3972405, -3.9661401, -0.69048554},
    {-132.13917, 7.7779182, -26.149751, -0.72546108, 26.409282, 15.453061, 2.7407416},
    {274.64632, -33.301902, 65.326396, -9.2734289, -47.740374, -29.14247, -5.102807},
    {-360.93828, -16.254622, -26.181978, 4.312584, 56.32313, 29.568796, 3.9636085},
    {342.18431, -177.31074, 0, 0, 0, 0, 0},
    {-244.50042, 127.48742, 0, 0, 0, 0, 0},
    {155.18535, 137.46153, 0, 0, 0, 0, 0},
    {5.9728487, 155.97836, 0, 0, 0, 0, 0},
    {-410.30848, 337.3118, -137.46618, 6.7874983, 136.87317, 79.84797, 13.041253},
    {-416.0586, -209.88866, -733.96848, 10.401717, 645.8188, 399.1757, 71.531353},
};

// 1000 / T at the critical point, also tau_a1.
inline constexpr double kTauC = 1.544912;

// Column constants rho_aj and tau_aj: the first column differs in both.
inline constexpr double kRhoA[kCols] = {0.634, 1, 1, 1, 1, 1, 1};
inline constexpr double kTauA[kCols] = {kTauC, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5};

} // namespace coefficients

// Pressure, internal energy, enthalpy and entropy at specific volume v and
// temperature t. v and t are read once, at the start; the outputs are
// written only at the end, in the order p, u, s, h, each after its value has
// been formed without error.
void StateFromVT(const double& v, const double& t, double& p, double& u, double& h, double& s);

// The properties that follow from the second derivatives of the Helmholtz
// function, at specific volume v (cm3/g) and temperature t (degC).

// Formed from the analytic first and second derivatives of the residual
// function Q and of the ideal-gas part psi0, in extended precision, each
// result stored once. T and rho are formed and stored as StateFromVT forms
// them. The first column of Q enters as in the equation itself, with the
// factor (tau - tauc)/(tau - tau_a1) equal to one; StateFromVT's guard
// against its zero divisor changes its pressure by about 1e-10 relative,
// which shows only in the cancelling sums of compressed liquid and within
// a few millikelvin of 1000/tauc. A state that is mechanically unstable
// ((dp/dv)_T > 0) has no speed of sound: "Invalid floating point operation".
DerivedProperties DerivedFromVT(double v, double t);

// DerivedFromVT(v, t) to the bit, and with it the slope of a second
// isotherm through the same volume, to the bit DerivedFromVT(v, t2).dpdv.
// The residual function's density terms are the same on both isotherms, so
// the second slope costs only their weights in tau (the transport
// properties' critical enhancements compare the compressibility at t with
// the one at their reference temperature).
struct DerivedWithSecondIsotherm {
    DerivedProperties derived; // at (v, t)
    double dpdv2;              // (dp/dv)_T at (v, t2), MPa/(cm3/g)
};
DerivedWithSecondIsotherm DerivedFromVT(double v, double t, double t2);

// The Helmholtz function u - T s and the Gibbs function h - T s, kJ/kg, with
// T = t + 273.15 K.
double HelmholtzFunction(double u, double t, double s);
double GibbsFunction(double h, double t, double s);

// x to the power n by n repeated multiplications, each product stored as a
// double; 1 for n <= 0.
double PowerN(std::int32_t n, double x);

// Saturation pressure divided by the critical pressure 22.088 MPa, at the
// temperature t in degC.
double SatPressureRatio(double t);

// Specific flow exergy (h - h0) - T0 (s - s0), in kJ/kg, with the dead-state
// temperature T0 in kelvin.
double FlowExergy(double h, double h0, double T0, double s, double s0);

} // namespace aqualis
