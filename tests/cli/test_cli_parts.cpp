// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the command-line tool without running it: the command line,
// the values and ranges, and the records.
#include "options.h"
#include "records.h"
#include "solve/InputPairs.h"
#include "solve/Record.h"
#include "text/Csv.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace aqualis::cli {
namespace {

using Args = std::vector<std::string>;

TEST(CliOptions, ModesFormatsAndPairs) {
    Options o = parseOptions({"p=80", "T=480"});
    EXPECT_EQ(o.mode, Mode::OneState);
    EXPECT_EQ(o.format, Format::Text);
    EXPECT_EQ(o.request.pair, InputPair::pT);
    EXPECT_EQ(o.request.first, "80");
    EXPECT_EQ(o.request.second, "480");

    // Either order: the values come in the pair's order.
    o = parseOptions({"s=7", "--format=json", "h=3000"});
    EXPECT_EQ(o.request.pair, InputPair::hs);
    EXPECT_EQ(o.request.first, "3000");
    EXPECT_EQ(o.format, Format::Json);
    EXPECT_EQ(parseOptions({"v=0.5", "T=200"}).request.pair, InputPair::Tv);
    EXPECT_EQ(parseOptions({"x=1", "T=100"}).request.pair, InputPair::Tx);
    EXPECT_EQ(parseOptions({"p=10", "v=0.2"}).request.pair, InputPair::pv);
    EXPECT_EQ(parseOptions({"T=-5", "p=1"}).request.second, "-5");

    o = parseOptions({"--all", "table", "T=1:2:1", "x=0,1"});
    EXPECT_EQ(o.mode, Mode::Table);
    EXPECT_TRUE(o.all);
    EXPECT_EQ(o.request.pair, InputPair::Tx);

    EXPECT_EQ(parseOptions({"--lines"}).format, Format::Json); // its default
    EXPECT_EQ(parseOptions({"--lines", "--format", "csv"}).format, Format::Csv);
    EXPECT_EQ(parseOptions({"--batch", "--format", "full"}).mode, Mode::Batch);
    EXPECT_EQ(parseOptions({"p=1", "--help", "bogus"}).mode, Mode::Help);
    EXPECT_EQ(parseOptions({"--version"}).mode, Mode::Version);
}

TEST(CliOptions, ProcessesAndStatesOfAChain) {
    const Options o = parseOptions({"--mass-flow", "12.5", "cycle", "T=480", "p=80", "expand",
                                    "eta=0.9", "p=8kPa", "heat", "Tb=2000K", "T=500", "/", "p=1",
                                    "x=0", "throttle", "p=0.5", "cool", "h=100"});
    EXPECT_EQ(o.mode, Mode::Cycle);
    EXPECT_EQ(o.massFlow, 12.5);
    ASSERT_EQ(o.steps.size(), 6u);
    ASSERT_TRUE(o.steps[0].state);
    EXPECT_EQ(o.steps[0].state->pair, InputPair::pT);
    EXPECT_EQ(o.steps[0].state->first, "80");
    const ProcessRequest& expand = *o.steps[1].process;
    EXPECT_EQ(expand.kind, ProcessKind::Expansion);
    EXPECT_EQ(expand.quantity, Quantity::p);
    EXPECT_EQ(expand.value, "8kPa");
    EXPECT_EQ(expand.efficiency, "0.9");
    const ProcessRequest& heat = *o.steps[2].process;
    EXPECT_EQ(heat.kind, ProcessKind::Heating);
    EXPECT_EQ(heat.quantity, Quantity::T);
    EXPECT_EQ(heat.value, "500");
    EXPECT_EQ(heat.boundary, "2000K");
    EXPECT_EQ(o.steps[3].state->pair, InputPair::px);
    EXPECT_EQ(o.steps[4].process->kind, ProcessKind::Throttling);
    EXPECT_EQ(o.steps[5].process->quantity, Quantity::h);
    EXPECT_EQ(parseOptions({"process", "p=1", "x=1", "compress", "p=2"}).mode, Mode::Process);
    // The efficiency by the symbol the table shows it with, as the table
    // reads it.
    EXPECT_EQ(parseOptions({"process", "p=80", "T=480", "expand", "p=8kPa", "η=0.9"})
                  .steps[1]
                  .process->efficiency,
              "0.9");
}

TEST(CliOptions, UsageErrorsSayWhatIsWrong) {
    const struct {
        Args args;
        const char* says;
    } cases[] = {
        {{}, "nothing to calculate"},
        {{"p=80"}, "INFORME DUAS GRANDEZAS DE UM DOS PARES"},
        {{"p=80", "q=1"}, "GRANDEZA DESCONHECIDA 'q'"},
        {{"p=80", "rho=1"}, "GRANDEZA DESCONHECIDA 'rho'"},
        {{"T=80", "h=1"},
         "T E h NAO FORMAM UM PAR (OS PARES SAO p-T, p-h, p-s, p-x, T-x, T-v, p-v, h-s)"},
        {{"p=8", "p=9"}, "p E p NAO FORMAM UM PAR"},
        {{"80", "480"}, "DADO '80' FORA DA FORMA NOME=VALOR"},
        {{"--format", "xml", "p=80", "T=480"}, "unknown format 'xml'"},
        {{"--format"}, "--format needs"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--batch", "p=80"}, "--batch takes its requests from standard input"},
        {{"--batch", "--format", "json"}, "--batch writes box texts"},
        {{"--lines", "--format", "text"}, "--lines writes one record a line"},
        {{"--lines", "--batch"}, "choose one of"},
        // After "--", options are operands.
        {{"--", "--all", "p=80"}, "DADO '--all' FORA DA FORMA NOME=VALOR"},
        {{"--", "--help"}, "INFORME DUAS GRANDEZAS"},
        {{"--", "-h", "p=1"}, "DADO '-h' FORA DA FORMA"},
        {{"--lines", "--", "p=1"}, "--lines takes its requests from standard input"},
        {{"--", "--", "p=1"}, "DADO '--' FORA DA FORMA"},
        // An argument with "=" that no option takes is an operand.
        {{"--all=1", "p=80"}, "GRANDEZA DESCONHECIDA '--all'"},
        {{"-", "p=80", "T=1"}, "unknown option '-'"},
        {{"--jobs"}, "--jobs needs a number of threads"},
        {{"--jobs=0", "p=1", "T=1"}, "--jobs needs a number of threads from 1 to 1024, not '0'"},
        {{"--max-rows=0", "p=1", "T=1"}, "--max-rows needs a positive whole number, not '0'"},
        {{"--units"}, "--units needs a system"},
        {{"--unit"}, "--unit needs QUANTITY=UNIT"},
        {{"--unit=bar", "p=1", "T=1"}, "--unit needs QUANTITY=UNIT, not 'bar'"},
        {{"table", "--lines"}, "choose one of"},
        {{"cycle", "p=1", "x=0", "/", "/", "p=2", "x=1"}, "an empty step"},
        {{"cycle", "p=1", "x=0", "cool", "x=0", "x=1"}, "cool takes one outlet value"},
        {{"cycle", "p=1", "x=0", "heat", "p=3"}, "'p' is no value of heat (heat T=|h=|x= [Tb=T])"},
        {{"cycle", "p=1", "x=0", "expand", "p=0.5", "eta=1", "eta=0.5"}, "expand takes one eta"},
        {{"cycle", "p=1", "x=0", "compress", "2"}, "'2' is not NAME=VALUE (after compress)"},
        // What a process does not take, as the table file refuses it too.
        {{"cycle", "p=1", "x=0", "expand", "p=0.5", "Tb=900K"},
         "'Tb' is no value of expand (expand p=P [eta=E])"},
        {{"cycle", "p=1", "x=0", "throttle", "p=0.5", "η=0.9"},
         "'η' is no value of throttle (throttle p=P)"},
        {{"cycle", "p=1", "x=0", "heat", "T=200", "Tb=900K", "Tb=1000K"}, "heat takes one Tb"},
        {{"cycle", "p=1", "x=0", "cool", "eta=0.9"}, "'eta' is no value of cool"},
        {{"--mass-flow", "a", "cycle"}, "--mass-flow needs a mass flow in kg/s, not 'a'"},
    };
    for (const auto& c : cases) {
        try {
            parseOptions(c.args);
            ADD_FAILURE() << ::testing::PrintToString(c.args) << " parsed";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
                << e.what() << " for " << ::testing::PrintToString(c.args);
        }
    }
}

TEST(CliOptions, AnArgumentAfterEqualsOrAsTheNextOne) {
    const auto same = [](const Options& a, const Options& b) {
        return a.mode == b.mode && a.format == b.format && a.maxRows == b.maxRows &&
               a.jobs == b.jobs && &a.units.of(Quantity::p) == &b.units.of(Quantity::p) &&
               &a.units.of(Quantity::T) == &b.units.of(Quantity::T);
    };
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"--format", "csv"},
                                                          {"--max-rows", "7"},
                                                          {"--jobs", "3"},
                                                          {"--units", "us"},
                                                          {"--unit", "p=kPa"}}) {
        const Options joined = parseOptions({name + "=" + value, "p=1", "T=100"});
        EXPECT_TRUE(same(joined, parseOptions({name, value, "p=1", "T=100"}))) << name;
        EXPECT_FALSE(same(joined, parseOptions({"p=1", "T=100"}))) << name << " changed nothing";
    }
    // An argument is taken whatever it looks like.
    EXPECT_THROW(parseOptions({"--format", "--all", "p=1", "T=1"}), UsageError);
}

TEST(CliOptions, TwoDashesEndTheOptions) {
    Options o = parseOptions({"--format", "json", "--", "p=80", "T=480"});
    EXPECT_EQ(o.mode, Mode::OneState);
    EXPECT_EQ(o.format, Format::Json);
    EXPECT_EQ(parseOptions({"p=80", "--", "T=480"}).request.second, "480");
    EXPECT_EQ(parseOptions({"--", "table", "p=1,2", "T=100"}).mode, Mode::Table);
}

std::vector<double> range(const char* text, Quantity q = Quantity::p) {
    std::vector<double> out;
    for (const GivenValue& g : rangeValues(q, text, Units()))
        out.push_back(g.value);
    return out;
}

TEST(CliOptions, RangesAndValues) {
    EXPECT_EQ(range("10:190:20").size(), 10u);
    EXPECT_EQ(range("0:1:0.1").at(3), 0.3); // not 0.30000000000000004
    EXPECT_EQ(range("1,10,100"), (std::vector<double>{1, 10, 100}));
    EXPECT_EQ(range("80.,+90"), (std::vector<double>{80, 90}));
    for (const char* bad : {"1:2:0", "1:0:1", "a,b", "1:2", "1:2:3:4", "0:1e9:1e-3", "", "1,2psix"})
        EXPECT_THROW(range(bad), UsageError) << bad;
    const Units window;
    EXPECT_EQ(ReadGiven(Quantity::p, "80", window).value, 80);
    EXPECT_EQ(ReadGiven(Quantity::p, "0.1", window).value, 0.1); // correctly rounded
    EXPECT_EQ(ReadGiven(Quantity::p, "80", window).unit, &WindowUnit(Quantity::p));
    EXPECT_THROW(ReadGiven(Quantity::p, "80,0", window), Error);
    // Beyond the double range, infinite: the request refuses it by its range.
    EXPECT_EQ(ReadGiven(Quantity::p, "1E400", window).value, HUGE_VAL);
    // A unit after the number, or the one the units give.
    EXPECT_EQ(ReadGiven(Quantity::p, "14.7psia", window).unit->name, "psia");
    EXPECT_EQ(ReadGiven(Quantity::T, "212 F", window).unit->name, "degF");
    EXPECT_EQ(ReadGiven(Quantity::p, "1", *Units::System("us")).unit->name, "psia");
    const auto axis = rangeValues(Quantity::p, "10:30:10kPa", window);
    ASSERT_EQ(axis.size(), 3u);
    EXPECT_EQ(axis[2].value, 30);
    EXPECT_EQ(axis[2].unit->name, "kPa");
}

// The help lists the record's fields as the record holds them: each of
// the state's in order, the line's, and the saturated phases' keys, in
// lines that fit the help's width and never split a unit.
TEST(CliHelp, ListsEveryFieldOfTheRecord) {
    const std::string list = recordFieldsHelp();
    EXPECT_NE(helpText().find("with every quantity:\n" + list + "  The transport properties"),
              std::string::npos);
    std::string flat;
    std::size_t begin = 0;
    while (begin < list.size()) {
        const std::size_t end = list.find('\n', begin);
        const std::string line = list.substr(begin, end - begin);
        EXPECT_LE(line.size(), 70u) << line;
        EXPECT_EQ(line.rfind("    ", 0), 0u) << line;
        EXPECT_NE(line[4], ' ') << line;
        for (const std::string broken : {"(kg", "uPa", "(m"})
            EXPECT_NE(line.substr(line.size() - broken.size()), broken) << line;
        if (!flat.empty()) flat += ' ';
        flat += line.substr(4);
        begin = end + 1;
    }
    // Each of the state's keys as an item of its own, after the one before.
    const auto endsWith = [&](std::size_t at, const std::string& tail) {
        return at >= tail.size() && flat.compare(at - tail.size(), tail.size(), tail) == 0;
    };
    std::size_t at = 0;
    for (const RecordField& f : FieldsOf(Part::State)) {
        const std::string key(f.name);
        std::size_t found = at;
        for (; (found = flat.find(key, found)) != std::string::npos; ++found)
            if ((found == 0 || endsWith(found, ", ") || endsWith(found, " and ")) &&
                (flat[found + key.size()] == ' ' || flat[found + key.size()] == ','))
                break;
        ASSERT_NE(found, std::string::npos) << key;
        at = found + key.size();
    }
    EXPECT_NE(flat.find(", and sat: T, hfg, sigma (surface tension, mN/m), and liquid and vapour "
                        "with ",
                        at),
              std::string::npos);
    std::string phase;
    for (const RecordField& f : FieldsOf(Part::Liquid)) {
        if (!phase.empty()) phase += ", ";
        phase += f.name;
    }
    EXPECT_EQ(flat.substr(flat.size() - phase.size() - 1), phase + ".");
}

TEST(CliRecords, NumbersInEachFormat) {
    EXPECT_EQ(numberText(80, Format::Text), "8.0000E+001");
    EXPECT_EQ(numberText(0.1, Format::Full), "0.10000000000000001");
    EXPECT_EQ(numberText(0.1, Format::Json), "0.1");
    EXPECT_EQ(numberText(1e-300, Format::Csv), "1e-300");
}

TEST(CliRecords, JsonStringsAreValidWhateverTheyHold) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {std::string("nul\0cr\r", 7), "\"nul\\u0000cr\\u000d\""},
        {"Press\xC3\xA3o", "\"Press\xC3\xA3o\""},      // UTF-8 passes
        {"\xFF\xC3", "\"\\u00ff\\u00c3\""},            // not UTF-8
        {"\xC0\xAF", "\"\\u00c0\\u00af\""},            // an overlong form
        {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""}, // a surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonString(c.in), c.out);
        EXPECT_TRUE(nlohmann::json::accept(jsonString(c.in))) << c.out;
    }
    EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("plain"), "plain");
}

TEST(CliRecords, JsonRecordHasEveryQuantity) {
    const auto json =
        nlohmann::json::parse(jsonRecord(SolveStateInWindowUnits(InputPair::pT, 80, 480), Style{}));
    for (const char* key :
         {"v",           "T",   "p",  "u",  "h", "s",     "ex",    "x",       "region",
          "region_name", "rho", "cp", "cv", "w", "gamma", "mu_jt", "kappa_t", "beta",
          "f",           "g",   "mu", "nu", "k", "alpha", "Pr",    "sat"})
        EXPECT_TRUE(json.contains(key)) << key;
    for (const char* phase : {"liquid", "vapour"})
        for (const char* key : {"v", "u", "h", "s", "ex", "rho", "cp", "cv", "w", "gamma", "mu_jt",
                                "kappa_t", "beta", "mu", "nu", "k", "alpha", "Pr"})
            EXPECT_TRUE(json["sat"][phase].contains(key)) << phase << " " << key;
    EXPECT_EQ(json["T"], 480);
    EXPECT_EQ(json["region"], 4);
    EXPECT_EQ(json["region_name"], "above the critical temperature");
    EXPECT_TRUE(json["sat"].contains("T") && json["sat"].contains("hfg"));
    EXPECT_TRUE(json["sat"].contains("sigma"));

    const auto mixture =
        nlohmann::json::parse(jsonRecord(SolveStateInWindowUnits(InputPair::px, 80, 0.5), Style{}));
    EXPECT_TRUE(mixture["cp"].is_null());
    EXPECT_TRUE(mixture["w"].is_null());
    EXPECT_TRUE(mixture["rho"].is_number());
}

TEST(CliRecords, CsvHeaderAndRowsAgree) {
    const WaterState w = SolveStateInWindowUnits(InputPair::pT, 80, 480);
    const auto count = [](const std::string& row) {
        return std::count(row.begin(), row.end(), ',') + 1;
    };
    EXPECT_EQ(csvHeader({}, Style{}, false), "v [m3/kg],T [degC],p [bar],u [kJ/kg],h [kJ/kg],"
                                             "s [kJ/(kg K)],ex [kJ/kg],x,region,phase");
    for (bool all : {false, true}) {
        const Style style{Format::Csv, all, Units(), {}};
        const std::string header = csvHeader({Quantity::p, Quantity::T}, style, true);
        const std::vector<AxisValue> given = {{Quantity::p, 80}, {Quantity::T, 480}};
        EXPECT_EQ(count(csvRow(w, style, given, true)), count(header));
        const std::string refused = csvErrorRow(Error(ErrorKind::QualityRange, "NO"), style, given);
        EXPECT_EQ(count(refused), count(header));
        // The message and its code in the two last columns.
        EXPECT_EQ(refused.substr(refused.size() - 18), "\"NO\",quality_range");
    }
    EXPECT_EQ(csvHeader({}, Style{}, true).substr(csvHeader({}, Style{}, false).size()),
              ",error,code");
}

} // namespace
} // namespace aqualis::cli
