// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the evaluations of the fundamental equation per request, for each
// option over the benchmark's spread. Built with the linker's --wrap, so
// the library itself carries no counter.
#include "equation/TH2O_1.h"
#include "equation/tvp03.h"
#include "requests.h"
#include "text/errors.h"

#include <algorithm>
#include <cstdio>

namespace {
long evaluations = 0;
}

extern "C" void __real__ZN7aqualis11StateFromVTERKdS1_RdS2_S2_S2_(const double&, const double&,
                                                                  double&, double&, double&,
                                                                  double&);
extern "C" void __wrap__ZN7aqualis11StateFromVTERKdS1_RdS2_S2_S2_(const double& v, const double& t,
                                                                  double& p, double& u, double& h,
                                                                  double& s) {
    ++evaluations;
    __real__ZN7aqualis11StateFromVTERKdS1_RdS2_S2_S2_(v, t, p, u, h, s);
}

int main() {
    using namespace aqualis;
    std::printf("option  requests  evaluations per request: mean  min  max\n");
    for (std::int32_t option = 1; option <= 4; ++option) {
        long total = 0, lo = 1 << 30, hi = 0, n = 0;
        for (const auto& r : bench::spread(option)) {
            TStateVector v = bench::vectorFor(r);
            std::int32_t region;
            evaluations = 0;
            try {
                DetermineState(option, region, v);
            } catch (const Error&) {
                continue;
            }
            total += evaluations, ++n;
            lo = std::min(lo, evaluations), hi = std::max(hi, evaluations);
        }
        std::printf("%6d  %8ld  %31.1f  %3ld  %3ld\n", option, n, double(total) / n, lo, hi);
    }
}
