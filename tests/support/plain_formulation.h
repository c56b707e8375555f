// SPDX-License-Identifier: GPL-3.0-or-later
// A plain transcription of the fundamental equation's steps: every column,
// every row, PowerN calls, a volatile store at every assignment, the C
// library's extended logarithm. The tests compare the program's evaluation
// with it bit for bit; the benchmark measures what the program's saves.
#pragma once

#include "equation/TH2O_1.h"

#include <cmath>

namespace aqualis::testing {

using ld = long double;

using coefficients::kA;
using coefficients::kC;
using coefficients::kRhoA;
using coefficients::kTauA;

inline double st(ld x) {
    volatile double d = static_cast<double>(x);
    return d;
}

inline void plainStateFromVT(double v, double t, double& p, double& u, double& h, double& s) {
    const ld R = 0.46151L, E = 4.8L;
    double T = st(273.15L + t), RT = st(R * T), rho = st(1.0L / v), rhoRT = st((ld)RT * rho),
           tau = st(1000.0L / T);
    double a = kC[1], w = tau;
    for (int i = 3; i <= 6; ++i) {
        w = st((ld)w * tau);
        a = st(a - ((ld)(i - 2) * kC[i]) / w);
    }
    a = st(((std::log((ld)T) - 1) * kC[7]) + a);
    double u0 = st(a - kC[8] / (ld)tau);
    double b = kC[2], theta = st((ld)T / 1000);
    w = 1;
    for (int i = 3; i <= 6; ++i) {
        w = st((ld)w * theta);
        b = st(((ld)(i - 1) * kC[i]) * w + b);
    }
    b = st(kC[7] / (ld)T + b / 1000.0L);
    double dpsi0 = st(((std::log((ld)T) + 1) * kC[8]) / 1000 + b);
    // The exponential as 2^(x log2 e), like the program's.
    const ld y = (-E * rho) * 1.44269504088896340735992468100189213743L;
    const ld n = std::nearbyint(y);
    double e = st(std::exp2(y - n) * std::exp2(n));
    double eps[8], Qhat = 0, Qhr = 0, Qt = 0;
    for (int j = 1; j <= 7; ++j) {
        double delta = st((ld)rho - kRhoA[j - 1]);
        eps[j] = st((ld)tau - kTauA[j - 1]);
        double S = kA[0][j - 1], dS = 0;
        w = 1;
        for (int i = 2; i <= 8; ++i) {
            double g = st(((ld)kA[i - 1][j - 1] * w) * (ld)(i - 1));
            dS = st((ld)g + dS);
            w = st((ld)delta * w);
            g = st((ld)kA[i - 1][j - 1] * w);
            S = st((ld)g + S);
        }
        double X = st((((ld)kA[9][j - 1] * rho) + kA[8][j - 1]) * e);
        double Sj = st((ld)S + X);
        double dSj = st((dS - E * X) + (ld)e * kA[9][j - 1]);
        if (j == 1) {
            Qhat = st(Sj / (1e-10L + eps[1]));
            Qt = 0;
            Qhr = st(dSj / (1e-10L + eps[1]));
        } else if (j == 2) {
            Qt = Sj;
            double W = PowerN(0, eps[2]);
            Qhat = st((ld)Sj * W + Qhat);
            Qhr = st((ld)dSj * W + Qhr);
        } else {
            double F = st((ld)PowerN(j - 3, eps[j]) * (((ld)(j - 2) * eps[1]) + eps[j]));
            Qt = st((ld)Sj * F + Qt);
            double W = PowerN(j - 2, eps[j]);
            Qhat = st((ld)Sj * W + Qhat);
            Qhr = st((ld)dSj * W + Qhr);
        }
    }
    double Q = st((ld)eps[1] * Qhat), Qr = st((ld)eps[1] * Qhr);
    p = st(((((ld)rho * Qr) + Q) * rho + 1) * rhoRT);
    u = st((((ld)rhoRT * tau) * Qt) + u0);
    s = st(((std::log((ld)rho) + (((ld)Q - (ld)tau * Qt) * rho)) * (-R)) - dpsi0);
    h = st((((((ld)rho * tau) * Qt) + 1) + ((((ld)rho * Qr) + Q) * rho)) * RT + u0);
}

} // namespace aqualis::testing
