// SPDX-License-Identifier: GPL-3.0-or-later
// The regression table: what the program answered when the table was made
// must be what every later build answers, byte for byte: the window's
// requests and the fundamental equation as the library answers them, every
// double in hexadecimal; the command-line tool's batch, its lines of
// requests over its eight pairs (once in the window's units, once in the
// calculation's own, where each number printed is the double held), its
// processes, cycles, states and tables; and tables of states read through
// the table's library, every row's whole state in hexadecimal. The requests
// are in tests/regression (made by make_requests.py); the answers there
// were written by tests/regression/update.sh from the build of that day.
#include "platform/diag.h"
#include "run_program.h"
#include "same_state.h"
#include "equation/Formulation1969.h"
#include "solve/InputPairs.h"
#include "equation/PropRequest.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using aqualis::testing::ProgramRun;
using aqualis::testing::runProgram;

const std::string kDir = AQUALIS_REGRESSION_DIR;

std::string fileText(const std::string& name) {
    std::ifstream in(kDir + "/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A line's tab-separated fields, empty ones included.
std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// What a line of an answer answers, for the message of one that differs
// (the line's number from 0): its request, or nothing to add.
using LineSource = std::function<std::string(std::size_t)>;

// Equal byte for byte; otherwise the first lines that differ, numbered, and
// how many differ.
::testing::AssertionResult sameText(const std::string& what, const std::string& expected,
                                    const std::string& actual, const LineSource& source = {}) {
    if (expected == actual) return ::testing::AssertionSuccess();
    const auto e = linesOf(expected), a = linesOf(actual);
    auto failure = ::testing::AssertionFailure();
    failure << what << " differs (" << e.size() << " lines expected, " << a.size() << " given)";
    int shown = 0, differing = 0;
    for (std::size_t i = 0; i < std::max(e.size(), a.size()); ++i) {
        const std::string want = i < e.size() ? e[i] : "(none)";
        const std::string got = i < a.size() ? a[i] : "(none)";
        if (want == got) continue;
        ++differing;
        if (shown == 5) continue;
        failure << "\n  line " << i + 1;
        if (source) failure << " (" << source(i) << ")";
        failure << "\n    expected: " << want << "\n    given:    " << got;
        ++shown;
    }
    return failure << "\n  " << differing << " lines differ";
}

TEST(Regression, PropertyRequestsGiveTheirCommittedAnswers) {
    const ProgramRun r = runProgram(AQUALIS_ANSWERS, {"requests", kDir + "/requests.tsv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sameText("answers.tsv", fileText("answers.tsv"), r.out));
}

TEST(Regression, FundamentalEquationGivesItsCommittedValues) {
    const ProgramRun r = runProgram(AQUALIS_ANSWERS, {"statefromvt", kDir + "/statefromvt.tsv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sameText("statefromvt.out", fileText("statefromvt.out"), r.out));
}

// The command-line tool's batch mode, in both formats: standard output,
// standard error (the diagnostic lines) and the exit status.
TEST(Regression, BatchModeGivesItsCommittedOutput) {
    const std::string input = fileText("batch.in");
    for (const auto& [format, name] :
         {std::pair<std::string, std::string>{"full", "batch_full"}, {"text", "batch_text"}}) {
        const ProgramRun r = runProgram(AQUALIS_CLI, {"--batch", "--format", format}, input);
        EXPECT_EQ(r.status, 1) << name; // the table holds failing requests
        EXPECT_TRUE(sameText(name + ".out", fileText(name + ".out"), r.out));
        EXPECT_TRUE(sameText(name + ".err", fileText(name + ".err"), r.err));
    }
}

// The command-line tool's lines of requests with every field of the record,
// as CSV: in the window's units, and in the calculation's own (the options
// in lines_exact.args), with standard error (the diagnostic lines) and the
// exit status.
TEST(Regression, ToolLinesGiveTheirCommittedAnswers) {
    const std::vector<std::string> lines = {"--lines", "--all", "--format", "csv", "--jobs", "2"};
    std::vector<std::string> exact = lines;
    for (const std::string& arg : linesOf(fileText("lines_exact.args")))
        exact.push_back(arg);
    ASSERT_GT(exact.size(), lines.size());
    for (const auto& [name, args] :
         {std::pair{std::string("lines"), lines}, {"lines_exact", exact}}) {
        const std::string input = fileText(name + ".in");
        const std::vector<std::string> requests = linesOf(input);
        ASSERT_GT(requests.size(), 1000u);
        const ProgramRun r = runProgram(AQUALIS_CLI, args, input);
        EXPECT_EQ(r.status, 1) << name; // the requests include refused ones
        // The first line is the header, each after it a request's answer.
        const LineSource request = [&](std::size_t i) {
            return i == 0 || i > requests.size() ? std::string("the header")
                                                 : "request " + requests[i - 1];
        };
        EXPECT_TRUE(sameText(name + ".csv", fileText(name + ".csv"), r.out, request));
        EXPECT_TRUE(sameText(name + ".err", fileText(name + ".err"), r.err));
    }
}

// Single states, tables, processes and cycles on the command line, in every
// format, and their refusals.
TEST(Regression, ToolRunsGiveTheirCommittedOutput) {
    const ProgramRun r =
        runProgram(AQUALIS_ANSWERS, {"runs", kDir + "/runs.txt", std::string(AQUALIS_CLI)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(sameText("runs.out", fileText("runs.out"), r.out));
}

// Tables of states read through the table's library: each row's inputs and
// whole state, the process that made it, and what the table saves and
// exports.
TEST(Regression, TablesOfStatesGiveTheirCommittedStates) {
    for (const std::string table : {"table_states", "table_cycle"}) {
        const ProgramRun r = runProgram(AQUALIS_ANSWERS, {"table", kDir + "/" + table + ".csv"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(sameText(table + ".out", fileText(table + ".out"), r.out));
        EXPECT_EQ(r.out.find("error\t"), std::string::npos) << table << " was not read";
    }
}

// The window hands its answer's complete state to the table of states,
// collected from the working state right after the solve: on every request
// of the table it is, to the bit, the state the table found before by
// solving the request again (as it did, at once and silenced), and asking
// for it changes nothing of the answer.
TEST(Regression, AnAnswersCompleteStateIsTheStateSolvedAgain) {
    using namespace aqualis;
    const diag::Silence quiet; // the requests' lines are PropertyRequests' to compare
    int compared = 0;
    for (const std::string& line : linesOf(fileText("requests.tsv"))) {
        const std::vector<std::string> f = tabFields(line);
        ASSERT_EQ(f.size(), 7u) << line;
        const RequestTexts in{f[1], f[2], f[3], f[4], f[5], f[6]};
        const char separator = f[0][0];
        RequestResult texts;
        try {
            texts = RunPropertyRequest(in, separator);
        } catch (const Error&) {
            EXPECT_THROW(RunPropertyRequest(in, separator, RequestDetail::CompleteState), Error)
                << line;
            continue;
        }
        EXPECT_FALSE(texts.complete.has_value());
        const RequestResult r = RunPropertyRequest(in, separator, RequestDetail::CompleteState);
        ASSERT_TRUE(r.complete.has_value()) << line;
        const WaterState again = SolveWindowOption(r.option, r.request[kPressure],
                                                   r.request[secondValueElement(r.option)]);
        EXPECT_EQ(aqualis::testing::DifferingFields(*r.complete, again), "") << line;
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(*r.texts.inOrder()[i], *texts.texts.inOrder()[i]) << line;
        EXPECT_EQ(std::memcmp(r.state.data(), texts.state.data(), sizeof r.state), 0) << line;
        EXPECT_EQ(std::memcmp(r.complete->vector.data(), r.state.data(), sizeof r.state), 0);
        EXPECT_EQ(r.region, texts.region);
        ++compared;
    }
    EXPECT_GT(compared, 1000); // the table's requests were read
}

} // namespace
