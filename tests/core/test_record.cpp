// SPDX-License-Identifier: GPL-3.0-or-later
// The description of a state's record: every field found once, under one
// key, in its part; and the value each field reads is the one its part
// holds, checked by identities between the parts rather than by the
// readers themselves.
#include "solve/Formulations.h"
#include "solve/InputPairs.h"
#include "solve/Record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <variant>

namespace aqualis {
namespace {

double number(const RecordField& f, const WaterState& w) {
    return std::get<double>(f.value(w));
}

const RecordField& named(Part part, std::string_view name) {
    for (const RecordField& f : FieldsOf(part))
        if (f.name == name) return f;
    throw std::logic_error("no such field");
}

TEST(Record, EveryFieldHasOneKeyAndOnePlace) {
    std::set<std::string> keys;
    std::size_t inParts = 0;
    for (const PartInfo& p : kParts) {
        for (const RecordField& f : FieldsOf(p.id)) {
            EXPECT_EQ(f.part, p.id) << f.name;
            EXPECT_TRUE(keys.insert(FieldKey(f)).second) << FieldKey(f);
        }
        inParts += FieldsOf(p.id).size();
    }
    EXPECT_EQ(inParts, kRecordFields.size());
    // The flat keys name the parts they are nested in.
    EXPECT_EQ(FieldKey(FieldOf(Part::Liquid, Quantity::cp)), "sat.liquid.cp");
    EXPECT_EQ(FieldKey(named(Part::SaturationLine, "hfg")), "sat.hfg");
    EXPECT_EQ(FieldKey(named(Part::State, "region_name")), "region_name");
    // The region follows x, and the parts nest as the JSON nests them.
    const auto state = FieldsOf(Part::State);
    for (std::size_t i = 1; i < state.size(); ++i) {
        if (state[i].kind == FieldKind::Code) {
            EXPECT_EQ(state[i - 1].quantity, Quantity::x);
        }
    }
    ASSERT_EQ(PartsIn(Part::State).size(), 1u);
    EXPECT_EQ(PartsIn(Part::State)[0].id, Part::SaturationLine);
    ASSERT_EQ(PartsIn(Part::SaturationLine).size(), 2u);
    EXPECT_TRUE(PartsIn(Part::Liquid).empty());
}

// Every label in both languages, each concept's names apart from each
// other: a row added with one language only, or two names alike, fails.
TEST(Record, EveryLabelInBothLanguages) {
    const auto both = [](const Label& l, std::string_view what) {
        EXPECT_FALSE(l.portuguese.empty()) << what;
        EXPECT_FALSE(l.english.empty()) << what;
    };
    for (const QuantityInfo& q : quantities::kTable) {
        both(q.label, q.key);
        both(q.name, q.key);
    }
    for (const RecordField& f : kRecordFields)
        both(LabelOf(f), FieldKey(f));
    for (const PartInfo& p : PartsIn(Part::State))
        both(p.label, p.key);
    for (const PartInfo& p : PartsIn(Part::SaturationLine))
        both(p.label, p.key);
    std::set<std::string_view> regions[2], phases[2];
    for (const RegionNames& r : Regions()) {
        both(r.name, "region " + std::to_string(r.code));
        regions[0].insert(r.name.portuguese);
        regions[1].insert(r.name.english);
    }
    for (const Label& phase : PhaseNames()) {
        both(phase, phase.english);
        phases[0].insert(phase.portuguese);
        phases[1].insert(phase.english);
    }
    for (int language : {0, 1}) {
        EXPECT_EQ(regions[language].size(), Regions().size());
        EXPECT_EQ(phases[language].size(), PhaseNames().size());
    }
}

// A choice of fields reaches a part when it holds a field of the part or
// of a part inside it: a saturated phase's field reaches the line and the
// state, not the other phase.
TEST(Record, AChosenFieldReachesItsPartAndThePartsAroundIt) {
    const auto chosen = [](std::initializer_list<std::string_view> keys) {
        FieldSet out;
        for (std::string_view key : keys)
            out.set(FieldWithKey(key).value());
        return out;
    };
    const struct {
        FieldSet fields;
        bool state, line, liquid, vapour;
    } cases[] = {
        {FieldSet(), false, false, false, false},
        {chosen({"v", "phase"}), true, false, false, false},
        {chosen({"sat.T"}), true, true, false, false},
        {chosen({"sat.liquid.h"}), true, true, true, false},
        {chosen({"h", "sat.vapour.Pr"}), true, true, false, true},
        {AllFields(), true, true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChosenIn(Part::State, c.fields), c.state) << c.fields;
        EXPECT_EQ(ChosenIn(Part::SaturationLine, c.fields), c.line) << c.fields;
        EXPECT_EQ(ChosenIn(Part::Liquid, c.fields), c.liquid) << c.fields;
        EXPECT_EQ(ChosenIn(Part::Vapour, c.fields), c.vapour) << c.fields;
    }
    for (std::size_t i = 0; i < kRecordFields.size(); ++i)
        EXPECT_EQ(FieldPlace(kRecordFields[i]), i);
}

class RecordOfState : public testing::TestWithParam<std::pair<double, double>> {};

// Each region: compressed liquid, two-phase, superheated, above the
// critical temperature; compressed liquid and supercritical fluid above
// the last saturated states (p in bar, h in kJ/kg).
INSTANTIATE_TEST_SUITE_P(Regions, RecordOfState,
                         testing::Values(std::pair{80.0, 400.0}, std::pair{1.0, 1500.0},
                                         std::pair{1.0, 3000.0}, std::pair{150.0, 3500.0},
                                         std::pair{300.0, 1500.0}, std::pair{300.0, 3000.0}));

TEST_P(RecordOfState, FieldsReadWhatTheirPartsHold) {
    const auto [p, h] = GetParam();
    const WaterState w = SolveStateInWindowUnits(InputPair::ph, p, h);
    const bool mixture = w.region == kRegionTwoPhase, line = w.sat.has_value();
    EXPECT_EQ(line, p < 220);
    for (const RecordField& f : kRecordFields) {
        const bool empty = std::holds_alternative<std::monostate>(f.value(w));
        const bool inLine = f.part != Part::State;
        // The meta-quality needs the line; the derived properties, a
        // single phase.
        const bool lacking = inLine || f.name == "x" ? !line : f.nullable && mixture;
        EXPECT_EQ(empty, lacking) << FieldKey(f);
        EXPECT_EQ(HasPart(w, f.part), !inLine || line) << FieldKey(f);
    }
    // The state's given values come back.
    EXPECT_NEAR(number(FieldOf(Part::State, Quantity::h), w), h, 1e-6 * h);
    // In MPa; a mixture's is the saturation pressure of its temperature.
    EXPECT_NEAR(number(FieldOf(Part::State, Quantity::p), w) * 10, p, 1e-6 * p);
    EXPECT_EQ(std::get<std::int32_t>(named(Part::State, "region").value(w)), w.region);
    EXPECT_EQ(std::get<Label>(named(Part::State, "region_name").value(w)), RegionName(w.region));
    if (!line) return;
    // The line: the evaporation is hg - hf; each phase's density is 1/v.
    const double hf = number(FieldOf(Part::Liquid, Quantity::h), w);
    const double hg = number(FieldOf(Part::Vapour, Quantity::h), w);
    EXPECT_NEAR(number(named(Part::SaturationLine, "hfg"), w), hg - hf, 1e-9 * hg);
    EXPECT_GT(hg, hf);
    for (Part part : {Part::Liquid, Part::Vapour})
        EXPECT_NEAR(number(FieldOf(part, Quantity::rho), w) * number(FieldOf(part, Quantity::v), w),
                    1, 1e-12);
    // Between the phases for a mixture, the saturation temperature its own.
    if (mixture) {
        EXPECT_EQ(number(named(Part::SaturationLine, "T"), w),
                  number(FieldOf(Part::State, Quantity::T), w));
    }
}

// The phase beside the region: the region's words, but a two-phase state
// of quality exactly 0 or 1 is the saturated phase, and the window's region
// 4 is superheated vapour below the critical pressure.
TEST(Phase, OfStatesFromEveryKindOfPair) {
    const struct {
        InputPair pair;
        double first, second; // the window's units
        FluidPhase phase;
    } cases[] = {
        {InputPair::pT, 80, 200, FluidPhase::CompressedLiquid},
        {InputPair::px, 80, 0, FluidPhase::SaturatedLiquid},
        {InputPair::Tx, 100, 0, FluidPhase::SaturatedLiquid},
        {InputPair::px, 80, 0.5, FluidPhase::TwoPhaseMixture},
        {InputPair::px, 80, 1e-12, FluidPhase::TwoPhaseMixture},
        {InputPair::px, 80, 1, FluidPhase::SaturatedVapour},
        {InputPair::Tx, 100, 1, FluidPhase::SaturatedVapour},
        {InputPair::pT, 80, 300, FluidPhase::SuperheatedVapour},
        {InputPair::pT, 80, 480, FluidPhase::SuperheatedVapour},   // region 4
        {InputPair::pT, 190, 1300, FluidPhase::SuperheatedVapour}, // below 220.88 bar
    };
    for (const auto& c : cases) {
        const WaterState w = SolveStateInWindowUnits(c.pair, c.first, c.second);
        EXPECT_EQ(PhaseOf(w), c.phase)
            << pairInfo(c.pair).name << " " << c.first << " " << c.second;
        EXPECT_EQ(std::get<Label>(named(Part::State, "phase").value(w)), PhaseName(c.phase));
    }
    // The saturated vapour by its volume, as p-x gives it.
    const WaterState vapour = SolveStateInWindowUnits(InputPair::px, 80, 1);
    EXPECT_EQ(PhaseOf(SolveStateInWindowUnits(InputPair::pv, 80, vapour.vector[kVolume] / 1000)),
              FluidPhase::SaturatedVapour);
}

TEST(Phase, SupercriticalAboveBothCriticalPressureAndTemperature) {
    // States beyond the admitted pressure, made by hand: p in MPa, T in degC.
    const struct {
        double p, T;
        std::int32_t region;
        FluidPhase phase;
    } cases[] = {
        {25, 400, kRegionAboveCriticalTemperature, FluidPhase::SupercriticalFluid},
        {25, 300, kRegionLiquid, FluidPhase::CompressedLiquid},
        {22.05, 400, kRegionAboveCriticalTemperature, FluidPhase::SuperheatedVapour},
        {22.1, 374.1, kRegionLiquid, FluidPhase::CompressedLiquid},
        {22.1, 374.2, kRegionAboveCriticalTemperature, FluidPhase::SupercriticalFluid},
    };
    for (const auto& c : cases) {
        WaterState w;
        w.vector[kPressure] = c.p;
        w.vector[kTemperature] = c.T;
        w.region = c.region;
        EXPECT_EQ(PhaseOf(w), c.phase) << c.p << " MPa " << c.T << " C";
    }
}

} // namespace
} // namespace aqualis
