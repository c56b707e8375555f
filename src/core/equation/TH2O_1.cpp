// SPDX-License-Identifier: GPL-3.0-or-later
#include "equation/TH2O_1.h"

#include "equation/Constants.h"
#include "platform/fpu.h"
#include "text/errors.h"

#include <cmath>
#include <utility>

namespace aqualis {

namespace {

using ld = long double;
using fp::store;

// ---------------------------------------------------------------------------
// Constants of the fundamental equation.

constexpr ld kR = constants::kGasConstant;
constexpr ld kKelvin = constants::kKelvinOffset;
constexpr ld kE = 4.8L;       // density factor of the exponential terms, cm3/g, extended
constexpr ld kGuard = 1e-10L; // added to tau - tauc before the first column's division

using coefficients::kA;
using coefficients::kC;
using coefficients::kCols;
using coefficients::kRhoA;
using coefficients::kRows;
using coefficients::kTauA;

// Columns 2..7 share rho_aj and tau_aj, so their powers of (rho - 1) and of
// (tau - 2.5) are one sequence; each power is formed by the same repeated
// multiplication as in the column loop, so sharing them changes no bit.
static_assert(kRhoA[1] == 1 && kRhoA[6] == 1 && kTauA[1] == 2.5 && kTauA[6] == 2.5);

// Powers w_k = delta^k, k = 0..7, by w := delta * w, each stored.
struct Powers {
    double w[8];
    explicit Powers(double delta) {
        w[0] = 1;
        for (int k = 1; k < 8; ++k)
            w[k] = store(static_cast<ld>(delta) * w[k - 1]);
    }
};

// Rows 1..8 of a column up to its last non-zero coefficient. A term with a
// zero coefficient adds exactly zero to a non-zero sum, so skipping the
// trailing zeros of columns 3..7 changes no bit of S or S'.
constexpr int polynomialRows(int col) {
    int n = 8;
    while (n > 1 && kA[n - 1][col] == 0)
        --n;
    return n;
}

// The seven column polynomials S = sum A_ij delta^(i-1) and their
// derivatives S' = sum (i-1) A_ij delta^(i-2), by ascending powers, each
// term stored before it is added. The columns are independent, so they are
// advanced together, one power at a time, for the processor to overlap.
struct Columns {
    double S[kCols], dS[kCols];
};

template <int i, int col> inline void addTerm(Columns& c, const Powers& pw) {
    if constexpr (i <= polynomialRows(col)) {
        constexpr double a = kA[i - 1][col];
        double g = store((static_cast<ld>(a) * pw.w[i - 2]) * static_cast<ld>(i - 1));
        c.dS[col] = store(static_cast<ld>(g) + c.dS[col]);
        g = store(static_cast<ld>(a) * pw.w[i - 1]);
        c.S[col] = store(static_cast<ld>(g) + c.S[col]);
    }
}

template <int i> inline void addRow(Columns& c, const Powers& pw1, const Powers& pw2) {
    addTerm<i, 0>(c, pw1);
    addTerm<i, 1>(c, pw2);
    addTerm<i, 2>(c, pw2);
    addTerm<i, 3>(c, pw2);
    addTerm<i, 4>(c, pw2);
    addTerm<i, 5>(c, pw2);
    addTerm<i, 6>(c, pw2);
}

inline Columns columnPolynomials(const Powers& pw1, const Powers& pw2) {
    Columns c;
    for (int col = 0; col < kCols; ++col)
        c.S[col] = kA[0][col], c.dS[col] = 0;
    addRow<2>(c, pw1, pw2);
    addRow<3>(c, pw1, pw2);
    addRow<4>(c, pw1, pw2);
    addRow<5>(c, pw1, pw2);
    addRow<6>(c, pw1, pw2);
    addRow<7>(c, pw1, pw2);
    addRow<8>(c, pw1, pw2);
    return c;
}

// One column's contribution: S_j = S + X_j and S'_j, with the exponential
// terms X_j = (A_10j rho + A_9j) e.
struct Column {
    double S, dS;
};

inline Column column(int col, const Columns& c, double rho, double e) {
    const double A9 = kA[8][col], A10 = kA[9][col];
    const double X = store(((static_cast<ld>(A10) * rho) + A9) * e);
    return {store(static_cast<ld>(c.S[col]) + X),
            store((c.dS[col] - kE * X) + static_cast<ld>(e) * A10)};
}

// Which failure came first, once the flags show that steps 1 to 16 failed.
// Division by zero and overflow of steps 3 and 4 come before the logarithm
// of step 8; an invalid operation in steps 9 to 16 can only follow an
// overflow there (all their inputs are finite once steps 1 to 8 passed).
[[noreturn]] void raiseFirstError(double v, double T, double rho, double rhoRT) {
    fp::clear();
    if (v == 0) raise(ErrorKind::DivisionByZero);
    if (std::isinf(rho) || std::isinf(rhoRT)) raise(ErrorKind::Overflow);
    if (T < 0) raise(ErrorKind::InvalidOperation);
    raise(ErrorKind::Overflow);
}

[[noreturn]] void raiseClean(ErrorKind kind) {
    fp::clear();
    raise(kind);
}

} // namespace

double PowerN(std::int32_t n, double x) {
    double r = 1;
    for (std::int32_t k = 0; k < n; ++k)
        r = store(static_cast<ld>(x) * r);
    fp::check(r);
    return r;
}

namespace {

// Step A: the basic quantities at (v, t).
struct Basic {
    double T, RT, rho, rhoRT, tau;
};

inline Basic basicQuantities(double v, double t) {
    Basic b;
    b.T = store(kKelvin + t);
    b.RT = store(kR * b.T);
    b.rho = store(1.0L / v);
    b.rhoRT = store(static_cast<ld>(b.RT) * b.rho);
    b.tau = store(1000.0L / b.T);
    return b;
}

// Step B: the ideal-gas internal energy u0 = d(psi0 tau)/dtau.
inline double idealGasEnergy(double tau, ld lnT) {
    double a = kC[1];
    double w = tau;
    for (int i = 3; i <= 6; ++i) {
        w = store(static_cast<ld>(w) * tau);
        a = store(a - (static_cast<ld>(i - 2) * kC[i]) / w);
    }
    a = store(((lnT - 1) * kC[7]) + a);
    return store(a - kC[8] / static_cast<ld>(tau));
}

// Step C: the ideal-gas temperature derivative psi0' = dpsi0/dT.
inline double idealGasTemperatureDerivative(double T, ld lnT) {
    double b = kC[2];
    const double theta = store(static_cast<ld>(T) / 1000);
    double w = 1;
    for (int i = 3; i <= 6; ++i) {
        w = store(static_cast<ld>(w) * theta);
        b = store((static_cast<ld>(i - 1) * kC[i]) * w + b);
    }
    b = store(kC[7] / static_cast<ld>(T) + b / 1000.0L);
    return store(((lnT + 1) * kC[8]) / 1000 + b);
}

// Step D: the residual function Q and its derivatives Q_rho and Q_tau,
// with the first column divided by the guarded eps1.
struct Residual {
    double Q, Q_rho, Q_tau;
};

inline Residual residualFunction(double rho, double tau) {
    const double e = store(fp::exp(-kE * rho));
    const double eps1 = store(static_cast<ld>(tau) - kTauA[0]);
    const double eps2 = store(static_cast<ld>(tau) - kTauA[1]); // eps_j for j = 2..7
    const Powers pw1(store(static_cast<ld>(rho) - kRhoA[0]));
    const Powers pw2(store(static_cast<ld>(rho) - kRhoA[1])); // delta_j for j = 2..7
    const Powers epsPow(eps2);                                // PowerN(n, eps_j)

    const Columns polys = columnPolynomials(pw1, pw2);
    const Column c1 = column(0, polys, rho, e);
    const Column c2 = column(1, polys, rho, e);
    const Column cj[5] = {column(2, polys, rho, e), column(3, polys, rho, e),
                          column(4, polys, rho, e), column(5, polys, rho, e),
                          column(6, polys, rho, e)};

    // j = 1: divided by the guarded eps1; no contribution to Q_tau.
    double Qhat = store(c1.S / (kGuard + eps1));
    double Qhat_rho = store(c1.dS / (kGuard + eps1));
    // j = 2: W = PowerN(0, eps2) = 1.
    double Q_tau = c2.S;
    Qhat = store(static_cast<ld>(c2.S) * epsPow.w[0] + Qhat);
    Qhat_rho = store(static_cast<ld>(c2.dS) * epsPow.w[0] + Qhat_rho);
    // j = 3..7: F = PowerN(j - 3, eps_j) ((j - 2) eps1 + eps_j), W = PowerN(j - 2, eps_j).
    for (int j = 3; j <= kCols; ++j) {
        const Column& c = cj[j - 3];
        const double F =
            store(static_cast<ld>(epsPow.w[j - 3]) * ((static_cast<ld>(j - 2) * eps1) + eps2));
        Q_tau = store(static_cast<ld>(c.S) * F + Q_tau);
        const double W = epsPow.w[j - 2];
        Qhat = store(static_cast<ld>(c.S) * W + Qhat);
        Qhat_rho = store(static_cast<ld>(c.dS) * W + Qhat_rho);
    }
    return {store(static_cast<ld>(eps1) * Qhat), store(static_cast<ld>(eps1) * Qhat_rho), Q_tau};
}

} // namespace

void StateFromVT(const double& v, const double& t, double& p, double& u, double& h, double& s) {
    fp::begin();
    const double vIn = v, tIn = t; // each read once

    Basic b = basicQuantities(vIn, tIn);
    const ld lnT = fp::ln(static_cast<ld>(b.T)); // needed by steps B and C, formed once
    double u0 = idealGasEnergy(b.tau, lnT);
    double dpsi0 = idealGasTemperatureDerivative(b.T, lnT);
    Residual r = residualFunction(b.rho, b.tau);

    // Checkpoint: nothing has been written yet.
    fp::pin(r.Q, r.Q_rho, r.Q_tau, b.rho, b.rhoRT, b.tau, u0, dpsi0);
    if (__builtin_expect((fp::raisedFlags() & fp::kErrors) != 0, 0))
        raiseFirstError(vIn, b.T, b.rho, b.rhoRT);

    // Step E: the properties, each written once it is formed without error.
    // All their inputs are finite now, so a failing step shows in its own
    // result: an overflow as an infinity, ln of a negative density as NaN,
    // ln of a zero density (v infinite) as an infinite entropy.
    const double rho = b.rho, rhoRT = b.rhoRT, tau = b.tau, RT = b.RT;
    const double Q = r.Q, Q_rho = r.Q_rho, Q_tau = r.Q_tau;
    const double pv = store(((((static_cast<ld>(rho) * Q_rho) + Q) * rho) + 1) * rhoRT);
    const double uv = store(((static_cast<ld>(rhoRT) * tau) * Q_tau) + u0);
    const ld lnRho = fp::ln(static_cast<ld>(rho));
    const double sv = store(
        ((lnRho + ((static_cast<ld>(Q) - static_cast<ld>(tau) * Q_tau) * rho)) * (-kR)) - dpsi0);
    const double hv = store((((((static_cast<ld>(rho) * tau) * Q_tau) + 1) +
                              (((static_cast<ld>(rho) * Q_rho) + Q) * rho)) *
                             RT) +
                            u0);
    if (!std::isfinite(pv)) raiseClean(ErrorKind::Overflow);
    p = pv;
    if (!std::isfinite(uv)) raiseClean(ErrorKind::Overflow);
    u = uv;
    if (std::isnan(sv)) raiseClean(ErrorKind::InvalidOperation);
    if (std::isinf(sv)) raiseClean(rho == 0 ? ErrorKind::DivisionByZero : ErrorKind::Overflow);
    s = sv;
    if (!std::isfinite(hv)) raiseClean(ErrorKind::Overflow);
    h = hv;
}

namespace {

// A column polynomial sum a_k d^k, k = 0..n, with its first and second
// derivatives, by Horner's rule in extended precision.
struct Polynomial {
    ld P, P1, P2;
};

template <int col> inline Polynomial columnPolynomial(ld delta) {
    constexpr int n = polynomialRows(col) - 1; // the highest power
    ld P2 = 0, P1 = 0, P = kA[n][col];
    for (int k = n - 1; k >= 0; --k) {
        P2 = P2 * delta + P1;
        P1 = P1 * delta + P;
        P = P * delta + kA[k][col];
    }
    return {P, P1, 2 * P2};
}

// The column functions of rho, S_j = P_j + X_j with the exponential terms
// X_j = e (A9 + A10 rho), and their first and second density derivatives:
// what the residual function's derivatives take from the density. They are
// the same on every isotherm through one density.
struct DensityTerms {
    ld S[kCols], S1[kCols], S2[kCols];
};

template <int col> inline void addDensityTerms(DensityTerms& c, ld rho, ld delta, ld e) {
    const Polynomial p = columnPolynomial<col>(delta);
    constexpr ld A9 = kA[8][col], A10 = kA[9][col];
    const ld X = e * (A9 + A10 * rho);
    c.S[col] = p.P + X;
    c.S1[col] = p.P1 + e * A10 - kE * X;
    c.S2[col] = p.P2 + kE * kE * X - 2 * kE * e * A10;
}

template <int... col> inline DensityTerms densityTerms(ld rho, std::integer_sequence<int, col...>) {
    const ld e = fp::exp(-kE * rho);
    const ld delta1 = rho - kRhoA[0], delta2 = rho - kRhoA[1];
    DensityTerms c;
    (addDensityTerms<col>(c, rho, col == 0 ? delta1 : delta2, e), ...);
    return c;
}

DensityTerms densityTerms(ld rho) {
    return densityTerms(rho, std::make_integer_sequence<int, kCols>());
}

// Q and its first and second derivatives in rho and tau, as sums over the
// seven columns of (column weight in tau) x (column function of rho).
// Without withTau only Q, Qr and Qrr: all that the slope of an isotherm
// needs.
struct ResidualDerivatives {
    ld Q, Qr, Qrr, Qt, Qrt, Qtt;
};

template <bool withTau, int col>
inline void addColumn(ResidualDerivatives& d, const DensityTerms& c, const ld (&eps2Pow)[6],
                      ld eps1) {
    const ld S = c.S[col], S1 = c.S1[col], S2 = c.S2[col];
    if constexpr (col == 0) {
        // (tau - tauc) (tau - tau_a1)^-1 = 1: no dependence on tau.
        d.Q += S, d.Qr += S1, d.Qrr += S2;
    } else {
        // W = eps1 eps2^n with n = j - 2, and its derivatives in tau.
        constexpr int n = col - 1;
        const ld W = eps1 * eps2Pow[n];
        d.Q += W * S, d.Qr += W * S1, d.Qrr += W * S2;
        if constexpr (withTau) {
            const ld W1 = eps2Pow[n] + (n >= 1 ? n * eps1 * eps2Pow[n - 1] : 0);
            const ld W2 = (n >= 1 ? 2 * n * eps2Pow[n - 1] : 0) +
                          (n >= 2 ? n * (n - 1) * eps1 * eps2Pow[n - 2] : 0);
            d.Qt += W1 * S, d.Qrt += W1 * S1, d.Qtt += W2 * S;
        }
    }
}

// The columns in order, as the sums have always been formed.
template <bool withTau, int... col>
inline ResidualDerivatives residualDerivatives(const DensityTerms& c, ld tau,
                                               std::integer_sequence<int, col...>) {
    const ld eps1 = tau - kTauA[0], eps2 = tau - kTauA[1];
    ld eps2Pow[6] = {1};
    for (int k = 1; k < 6; ++k)
        eps2Pow[k] = eps2Pow[k - 1] * eps2;
    ResidualDerivatives d{};
    (addColumn<withTau, col>(d, c, eps2Pow, eps1), ...);
    return d;
}

template <bool withTau = true>
ResidualDerivatives residualDerivatives(const DensityTerms& c, ld tau) {
    return residualDerivatives<withTau>(c, tau, std::make_integer_sequence<int, kCols>());
}

// The ideal-gas isochoric specific heat cv0 = du0/dT, kJ/(kg K):
// C7/T - C8/1000 - sum (i-2)(i-1) C_i theta^(i-2) / 1000, theta = T/1000.
ld idealGasHeatCapacity(ld T) {
    const ld theta = T / 1000;
    ld sum = 0, w = theta; // theta^(i-2)
    for (int i = 3; i <= 6; ++i) {
        sum += static_cast<ld>((i - 2) * (i - 1)) * kC[i] * w;
        w *= theta;
    }
    return kC[7] / T - kC[8] / 1000 - sum / 1000;
}

// (dp/drho)_T from p = rho R T (1 + rho Q + rho^2 Q_rho).
inline ld densitySlope(ld T, ld rho, const ResidualDerivatives& d) {
    return kR * T * (1 + 2 * rho * d.Q + 4 * rho * rho * d.Qr + rho * rho * rho * d.Qrr);
}

// The derived properties, each stored once; checked by the caller.
DerivedProperties derivedProperties(const Basic& b, const ResidualDerivatives& d) {
    const ld T = b.T, rho = b.rho, tau = b.tau;
    const ld cv = idealGasHeatCapacity(T) - kR * rho * tau * tau * d.Qtt;
    const ld dpdrho = densitySlope(T, rho, d);
    // (dp/dT)_rho from the same p.
    const ld dpdT =
        rho * kR * (1 + rho * d.Q + rho * rho * d.Qr - rho * tau * d.Qt - rho * rho * tau * d.Qrt);
    const ld cp = cv + T * dpdT * dpdT / (rho * rho * dpdrho);
    const ld gamma = cp / cv;
    const ld kappaT = 1 / (rho * dpdrho);
    const ld beta = dpdT * kappaT;
    // MPa / (g/cm3) = 1000 m2/s2.
    const ld w2 = 1000 * gamma * dpdrho;

    DerivedProperties out;
    out.rho = b.rho;
    out.cv = store(cv);
    out.cp = store(cp);
    out.w = store(std::sqrt(w2));
    out.gamma = store(gamma);
    out.muJT = store((T * beta - 1) / (rho * cp));
    out.kappaT = store(kappaT);
    out.beta = store(beta);
    out.dpdT = store(dpdT);
    out.dpdv = store(-rho * rho * dpdrho);
    return out;
}

void checkDerived(DerivedProperties& d) {
    fp::check(d.cv, d.cp, d.w, d.gamma, d.muJT, d.kappaT, d.beta, d.dpdT, d.dpdv);
}

} // namespace

DerivedProperties DerivedFromVT(double v, double t) {
    fp::begin();
    const Basic b = basicQuantities(v, t);
    DerivedProperties out = derivedProperties(b, residualDerivatives(densityTerms(b.rho), b.tau));
    checkDerived(out);
    return out;
}

DerivedWithSecondIsotherm DerivedFromVT(double v, double t, double t2) {
    fp::begin();
    const Basic b = basicQuantities(v, t);
    const DensityTerms terms = densityTerms(b.rho);
    DerivedWithSecondIsotherm out{derivedProperties(b, residualDerivatives(terms, b.tau)), 0};
    const Basic b2 = basicQuantities(v, t2);
    const ld rho = b2.rho;
    out.dpdv2 =
        store(-rho * rho * densitySlope(b2.T, rho, residualDerivatives<false>(terms, b2.tau)));
    checkDerived(out.derived);
    fp::check(out.dpdv2);
    return out;
}

double HelmholtzFunction(double u, double t, double s) {
    fp::begin();
    double f = store(u - (kKelvin + t) * static_cast<ld>(s));
    fp::check(f);
    return f;
}

double GibbsFunction(double h, double t, double s) {
    fp::begin();
    double g = store(h - (kKelvin + t) * static_cast<ld>(s));
    fp::check(g);
    return g;
}

double SatPressureRatio(double t) {
    // F1..F8 (index 0 unused).
    static constexpr double kF[9] = {0,         -741.9242, -29.721,   -11.55286, -0.8685635,
                                     0.1094098, 0.439993,  0.2520658, 0.05218684};
    fp::begin();
    const double TK = store(t + kKelvin);
    const double tau = store(1000.0L / TK);
    const double w = store(0.65L - 0.01L * t);
    const double a = store((1e-5L * tau) * (constants::kCriticalTemperature - t));
    double sum = kF[1];
    double q = w;
    for (int i = 2; i <= 8; ++i) {
        const double term = store(static_cast<ld>(kF[i]) * q);
        q = store(static_cast<ld>(q) * w);
        sum = store(static_cast<ld>(sum) + term);
    }
    double ratio = store(fp::exp(static_cast<ld>(a) * sum));
    fp::check(ratio);
    return ratio;
}

double FlowExergy(double h, double h0, double T0, double s, double s0) {
    fp::begin();
    double x = store((static_cast<ld>(h) - h0) - static_cast<ld>(T0) * (static_cast<ld>(s) - s0));
    fp::check(x);
    return x;
}

} // namespace aqualis
