// SPDX-License-Identifier: GPL-3.0-or-later
// An experiment kept for its figure: two independent evaluations of the
// fundamental equation in one routine, the same operations per evaluation
// (so the same bits), for the processor to overlap their latencies, against
// two calls one after the other. A Newton pass's Jacobian and the two
// saturated states could use it; the program does not, because the pair
// is only about 1.1 times faster than two calls (a request would gain
// less, against the 1.2 times that would be worth the complication).
//
// The routine reuses the formulation's own steps, so this file includes
// its source; it is built here and nowhere else.
#include "equation/TH2O_1.cpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace aqualis {
namespace {

// Steps A to E of both evaluations; the failure checks of StateFromVT left
// out (the experiment measures the arithmetic).
void twoStatesFromVT(const double* v, const double* t, double* p, double* u, double* h, double* s) {
    fp::begin();
    const Basic b[2] = {basicQuantities(v[0], t[0]), basicQuantities(v[1], t[1])};
    const ld lnT[2] = {fp::ln(static_cast<ld>(b[0].T)), fp::ln(static_cast<ld>(b[1].T))};
    const double u0[2] = {idealGasEnergy(b[0].tau, lnT[0]), idealGasEnergy(b[1].tau, lnT[1])};
    const double dpsi0[2] = {idealGasTemperatureDerivative(b[0].T, lnT[0]),
                             idealGasTemperatureDerivative(b[1].T, lnT[1])};
    const Residual r[2] = {residualFunction(b[0].rho, b[0].tau),
                           residualFunction(b[1].rho, b[1].tau)};
    for (int k = 0; k < 2; ++k) {
        const double rho = b[k].rho, rhoRT = b[k].rhoRT, tau = b[k].tau, RT = b[k].RT;
        const double Q = r[k].Q, Q_rho = r[k].Q_rho, Q_tau = r[k].Q_tau;
        p[k] = store(((((static_cast<ld>(rho) * Q_rho) + Q) * rho) + 1) * rhoRT);
        u[k] = store(((static_cast<ld>(rhoRT) * tau) * Q_tau) + u0[k]);
        const ld lnRho = fp::ln(static_cast<ld>(rho));
        s[k] =
            store(((lnRho + ((static_cast<ld>(Q) - static_cast<ld>(tau) * Q_tau) * rho)) * (-kR)) -
                  dpsi0[k]);
        h[k] = store((((((static_cast<ld>(rho) * tau) * Q_tau) + 1) +
                       (((static_cast<ld>(rho) * Q_rho) + Q) * rho)) *
                      RT) +
                     u0[k]);
    }
}

struct VT {
    double v, t;
};

std::vector<VT> states() {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> logv(std::log(0.95), std::log(1e5)), temp(0, 1300);
    std::vector<VT> out;
    for (int i = 0; i < 64; ++i)
        out.push_back({std::exp(logv(rng)), temp(rng)});
    return out;
}

void BM_TwoCalls(benchmark::State& state) {
    const auto s = states();
    std::size_t i = 0;
    double p[2], u[2], h[2], e[2];
    for (auto _ : state) {
        StateFromVT(s[i].v, s[i].t, p[0], u[0], h[0], e[0]);
        StateFromVT(s[i + 1].v, s[i + 1].t, p[1], u[1], h[1], e[1]);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(h);
        i = (i + 2) % s.size();
    }
}
BENCHMARK(BM_TwoCalls);

void BM_TwoInOneRoutine(benchmark::State& state) {
    const auto s = states();
    std::size_t i = 0;
    double p[2], u[2], h[2], e[2];
    for (auto _ : state) {
        const double v[2] = {s[i].v, s[i + 1].v}, t[2] = {s[i].t, s[i + 1].t};
        twoStatesFromVT(v, t, p, u, h, e);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(h);
        i = (i + 2) % s.size();
    }
}
BENCHMARK(BM_TwoInOneRoutine);

} // namespace
} // namespace aqualis

int main(int argc, char** argv) {
    using namespace aqualis;
    fp::initialise();
    // The same bits as StateFromVT, or the figure means nothing.
    const auto s = states();
    for (std::size_t i = 0; i < s.size(); i += 2) {
        double p[2], u[2], h[2], e[2];
        const double v[2] = {s[i].v, s[i + 1].v}, t[2] = {s[i].t, s[i + 1].t};
        twoStatesFromVT(v, t, p, u, h, e);
        for (int k = 0; k < 2; ++k) {
            double P, U, H, E;
            StateFromVT(v[k], t[k], P, U, H, E);
            if (P != p[k] || U != u[k] || H != h[k] || E != e[k]) {
                std::fprintf(stderr, "not the same bits at v %g, t %g\n", v[k], t[k]);
                return 1;
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
