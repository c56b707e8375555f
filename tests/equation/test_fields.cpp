// SPDX-License-Identifier: GPL-3.0-or-later
// A state computed with only some fields has each of them as the whole
// state has it, to the bit: above all the p-T state found without its
// saturated states, over the regression table's p-T requests and a random
// grid to 1000 bar; and what a choice of fields computes.
#include "capture.h"
#include "equation/tvp03.h"
#include "platform/diag.h"
#include "equation/Formulation1969.h"
#include "solve/InputPairs.h"
#include "solve/Record.h"
#include "text/errors.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace aqualis {
namespace {

// The working state of this thread, which the solvers here share with
// the state functions they are checked against.
WorkingState& ws = ThreadWorkingState();

struct Outcome {
    std::optional<WaterState> state;
    std::optional<Error> error;
};

Outcome solve(double pBar, double T, const Computed& what) {
    try {
        return {SolveStateInUnits(InputPair::pT, {pBar, nullptr}, {T, nullptr}, what), {}};
    } catch (const Error& e) {
        return {{}, e};
    }
}

FieldSet fieldsWithKeys(std::initializer_list<std::string_view> keys) {
    FieldSet out;
    for (std::string_view k : keys)
        out.set(FieldWithKey(k).value());
    return out;
}

bool sameValue(const FieldValue& a, const FieldValue& b) {
    if (a.index() != b.index()) return false;
    if (const double* x = std::get_if<double>(&a))
        return std::bit_cast<std::uint64_t>(*x) ==
               std::bit_cast<std::uint64_t>(std::get<double>(b));
    return a == b;
}

// Whether the saturated solves at p fail or write a line: then the whole
// request is refused, and one without them may be answered.
bool saturatedSolvesFail(double pBar) {
    if (pBar > 190) return false;
    diag::Silence quiet;
    const long before = diag::linesAsked();
    ws.Target[0] = text::storeDouble(pBar / 10.0L);
    Formulation1969().forgetKept();
    try {
        SolveSaturationBlock(ws, kOptionTemperature);
    } catch (const Error&) {
        return true;
    }
    return diag::linesAsked() != before;
}

// The fields of `chosen`, compared with the whole state's at (p, T): the
// names of those that differ, or the refusal that differs.
std::string differences(double pBar, double T, const FieldSet& chosen) {
    const Outcome whole = solve(pBar, T, Computed{});
    const Outcome part = solve(pBar, T, ComputedFor(chosen));
    std::ostringstream where;
    where << "p=" << pBar << " bar T=" << T << ": ";
    if (whole.error) {
        if (part.error && part.error->message() == whole.error->message()) return "";
        if (part.state && saturatedSolvesFail(pBar)) return "";
        return where.str() + "refused as " + whole.error->message() + ", but " +
               (part.error ? "as " + part.error->message() : std::string("answered"));
    }
    if (!part.state) return where.str() + "refused: " + part.error->message();
    std::string out;
    for (std::size_t i = 0; i < kRecordFields.size(); ++i)
        if (chosen[i] &&
            !sameValue(kRecordFields[i].value(*whole.state), kRecordFields[i].value(*part.state)))
            out += (out.empty() ? where.str() : ", ") + FieldKey(kRecordFields[i]);
    return out;
}

// The p-T requests of the regression table (option 1), in bar and degC.
std::vector<std::pair<double, double>> regressionRequests() {
    std::ifstream in(AQUALIS_REQUESTS);
    std::vector<std::pair<double, double>> out;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');)
            f.push_back(x);
        if (f.size() < 4 || f[1] != "1") continue;
        try {
            out.emplace_back(text::storeDouble(text::readNumber(f[2], f[0][0])),
                             text::storeDouble(text::readNumber(f[3], f[0][0])));
        } catch (const Error&) {
            // A text the window refuses is no request of a pair.
        }
    }
    return out;
}

// Random states over the tool's range, to 1000 bar, and a grid through it.
std::vector<std::pair<double, double>> spreadRequests() {
    std::mt19937_64 rng(26);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < 1500; ++i)
        out.emplace_back(0.006109 * std::pow(1000 / 0.006109, unit(rng)),
                         0.01 + 1299.99 * unit(rng));
    for (double p : {0.006109, 0.5, 1.01325, 10.0, 100.0, 189.99, 190.0, 195.0, 220.0, 220.47,
                     221.0, 250.0, 500.0, 1000.0})
        for (double T = 0.01; T <= 1300; T += 17.3)
            out.emplace_back(p, T);
    return out;
}

// The choices: the commonest table, with derivatives or transport, the
// meta-quality, the line's parts each alone.
const std::vector<FieldSet>& choices() {
    static const std::vector<FieldSet> c = {
        fieldsWithKeys({"v", "h", "s"}),
        fieldsWithKeys({"T", "p", "region", "phase"}),
        fieldsWithKeys({"rho", "cp", "w", "f", "g"}),
        fieldsWithKeys({"mu", "k", "Pr"}),
        fieldsWithKeys({"x"}),
        fieldsWithKeys({"sat.T", "sat.hfg"}),
        fieldsWithKeys({"sat.liquid.cp", "sat.vapour.v"}),
        fieldsWithKeys({"sat.vapour.mu"}),
        fieldsWithKeys({"sat.sigma"}),
    };
    return c;
}

TEST(Fields, ThePTStateWithoutItsLineHasTheWholeStatesBits) {
    for (const auto& requests : {regressionRequests(), spreadRequests()}) {
        ASSERT_GT(requests.size(), 200u);
        for (const auto& [p, T] : requests)
            for (const FieldSet& chosen : choices())
                ASSERT_EQ(differences(p, T, chosen), "");
    }
}

TEST(Fields, EachFieldAloneHasTheWholeStatesBits) {
    const std::pair<double, double> states[] = {{1, 20},    {1, 300},   {80, 480},  {190, 365},
                                                {200, 300}, {221, 380}, {500, 600}, {1000, 25}};
    for (const auto& [p, T] : states)
        for (std::size_t i = 0; i < kRecordFields.size(); ++i)
            EXPECT_EQ(differences(p, T, FieldSet().set(i)), "") << FieldKey(kRecordFields[i]);
}

TEST(Fields, TheOtherPairsKeepTheirLineWithTheChosenFields) {
    const FieldSet vhs = fieldsWithKeys({"v", "h", "s", "phase"});
    struct Case {
        InputPair pair;
        double first, second;
    } cases[] = {{InputPair::px, 10, 0},     {InputPair::Tx, 100, 1},  {InputPair::ph, 10, 1500},
                 {InputPair::Tv, 200, 0.05}, {InputPair::hs, 3000, 7}, {InputPair::ph, 500, 2000}};
    for (const Case& c : cases) {
        const WaterState whole = SolveStateInUnits(c.pair, {c.first, nullptr}, {c.second, nullptr});
        const WaterState part =
            SolveStateInUnits(c.pair, {c.first, nullptr}, {c.second, nullptr}, ComputedFor(vhs));
        for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
            if (!vhs[i]) continue;
            EXPECT_TRUE(sameValue(kRecordFields[i].value(whole), kRecordFields[i].value(part)))
                << pairInfo(c.pair).name << " " << FieldKey(kRecordFields[i]);
        }
        // Saturated liquid and vapour are told apart by the line.
        EXPECT_EQ(part.sat.has_value(), whole.sat.has_value()) << pairInfo(c.pair).name;
        EXPECT_FALSE(part.derived.has_value());
    }
}

TEST(Fields, WhatAChoiceComputes) {
    const struct {
        std::initializer_list<std::string_view> keys;
        Computed computed;
    } cases[] = {
        {{"v", "h", "s", "phase", "region", "f"}, Computed::Nothing()},
        {{"x"}, {false, false, true, false, false, false}},
        {{"rho"}, {true, false, false, false, false, false}},
        {{"cp"}, {true, false, false, false, false, false}},
        {{"Pr"}, {false, true, false, false, false, false}},
        {{"sat.T"}, {false, false, true, false, false, false}},
        {{"sat.liquid.rho"}, {false, false, true, true, false, false}},
        {{"sat.vapour.k"}, {false, false, true, false, true, false}},
        {{"sat.sigma"}, {false, false, true, false, false, true}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(ComputedFor(fieldsWithKeys(c.keys)) == c.computed) << *c.keys.begin();
    EXPECT_TRUE(ComputedFor(AllFields()) == Computed{});
    EXPECT_FALSE(FieldWithKey("sat.liquid.sigma"));
    EXPECT_NE(FieldKeys().find("sat.vapour.Pr"), std::string::npos);
}

} // namespace
} // namespace aqualis
