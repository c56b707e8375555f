// SPDX-License-Identifier: GPL-3.0-or-later
#include "equation/Formulation1969.h"

#include "equation/Constants.h"
#include "equation/HighPressure.h"
#include "equation/PairSolvers.h"
#include "equation/tvpglob.h"

namespace aqualis {

namespace {

using namespace constants;

class Equation1969 final : public Formulation {
  public:
    std::string_view key() const override { return "1969"; }
    FormulationKey id() const override { return FormulationKey::Equation1969; }

    WaterState solve(InputPair pair, double first, double second,
                     const Computed& what) const override {
        return SolveState(ThreadWorkingState(), what, pair, first, second);
    }

    FormulationRange range() const override {
        return {LowestAdmittedPressure(), kHighestToolPressure, kTriplePointTemperature,
                kHighestTemperature};
    }

    double saturationPressure(double T) const override { return SaturationPressure(T); }
    double highestSaturationPressure() const override { return HighestSaturationPressure(); }

    // Up to 190 bar as the window's option 4 finds it, from the lowest
    // pressure, where the input pairs refuse the state; above, the pair's.
    WaterState saturatedState(double p, double x) const override {
        if (p <= kHighestPressure) return SolveWindowOption(kOptionQuality, p, x);
        return solve(InputPair::px, p, x, Computed{});
    }

    DeadState deadState() const override { return {kDeadT0, kDeadP0, kDeadH0, kDeadS0}; }

    FormulationConstants constants() const override {
        return {kCriticalTemperature, kCriticalPressure, kTriplePointTemperature, kGasConstant};
    }

    void forgetKept() const override { ThreadWorkingState().kept.forget(); }
};

const Equation1969 equation1969;

} // namespace

const Formulation& Formulation1969() {
    return equation1969;
}

void SetSaturationReuse(bool on) {
    SaturationCache::SetReuse(on);
}

bool SaturationReuse() {
    return SaturationCache::Reuse();
}

long SaturationBlocksReused() {
    return ThreadWorkingState().kept.reused;
}

} // namespace aqualis
