// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool's answers are the same with the reuse of the
// saturation block on and off, on one thread or two, and on as many as the
// system lets it start. (The reused block itself is
// tests/equation/test_reuse.cpp's.)
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace aqualis {
namespace {

using aqualis::testing::ProgramRun;

ProgramRun cli(const std::vector<std::string>& args, const std::string& input) {
    return aqualis::testing::runProgram(AQUALIS_CLI, args, input);
}

// 100,000 window requests of every option, good and bad, some writing
// diagnostic lines, in runs of one pressure and then shuffled.
std::string mixedRequests(bool shuffled) {
    std::mt19937_64 rng(1717);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::string> lines;
    for (int run = 0; run < 2000; ++run) {
        char p[32];
        std::snprintf(p, sizeof p, "%.6g", 0.006109 * std::pow(190 / 0.006109, unit(rng)));
        for (int k = 0; k < 50; ++k) {
            char line[160];
            const double u = unit(rng);
            switch ((run + k) % 9) {
            case 0:
            case 1:
            case 2:
                std::snprintf(line, sizeof line, "1\t%s\t%.6g\t0\t0\t0", p, -20 + 1340 * u);
                break;
            case 3:
                std::snprintf(line, sizeof line, "2\t%s\t0\t%.6g\t0\t0", p, -50 + 7000 * u);
                break;
            case 4:
                std::snprintf(line, sizeof line, "3\t%s\t0\t0\t%.6g\t0", p, -0.2 + 10.5 * u);
                break;
            case 5:
                std::snprintf(line, sizeof line, "4\t%s\t0\t0\t0\t%.6g", p, -0.1 + 1.2 * u);
                break;
            case 6:
                std::snprintf(line, sizeof line, "%d\t%s\t480\t0\t0\t0", int(u * 7), p);
                break;
            case 7:
                // A diagnostic line, now and then (its solve runs to its limit).
                if (k == 7)
                    std::snprintf(line, sizeof line, "3\t190\t0\t0\t9.8\t0");
                else
                    std::snprintf(line, sizeof line, "4\t%s\t0\t0\t0\t0.5", p);
                break;
            default:
                std::snprintf(line, sizeof line, "1\t%s\tabc\t0\t0\t0", p);
            }
            lines.emplace_back(line);
        }
    }
    if (shuffled) std::shuffle(lines.begin(), lines.end(), rng);
    std::string input;
    for (const std::string& l : lines)
        input += l + "\n";
    return input;
}

TEST(ReuseAndThreads, TheSameBytesWithReuseOnAndOffAndOnOneThreadOrTwo) {
    for (bool shuffled : {false, true}) {
        const std::string input = mixedRequests(shuffled);
        const ProgramRun base = cli({"--batch", "--format", "full", "--jobs", "1"}, input);
        ASSERT_EQ(base.status, 1);
        ASSERT_FALSE(base.err.empty());
        for (const std::vector<std::string>& variant : std::vector<std::vector<std::string>>{
                 {"--jobs", "1", "--no-reuse"}, {"--jobs", "2"}, {"--jobs", "2", "--no-reuse"}}) {
            std::vector<std::string> args = {"--batch", "--format", "full"};
            args.insert(args.end(), variant.begin(), variant.end());
            const ProgramRun r = cli(args, input);
            EXPECT_EQ(r.status, base.status);
            EXPECT_TRUE(r.out == base.out)
                << ::testing::PrintToString(variant) << " shuffled " << shuffled;
            EXPECT_TRUE(r.err == base.err) << ::testing::PrintToString(variant);
        }
    }
}

TEST(ReuseAndThreads, TablesAndLinesOnOneThreadOrTwo) {
    const std::vector<std::string> table = {"table", "p=1:190:7.9", "T=0:1300:26"};
    std::vector<std::string> one = table, two = table;
    one.insert(one.begin(), {"--jobs", "1"});
    two.insert(two.begin(), {"--jobs", "2"});
    const ProgramRun a = cli(one, ""), b = cli(two, "");
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    std::string lines;
    for (int i = 0; i < 3000; ++i)
        lines += (i % 5 == 4 ? "p=" + std::to_string(i) + " h=1\n"
                             : "p=" + std::to_string(1 + i % 189) +
                                   " T=" + std::to_string(i % 1300) + "\n");
    const ProgramRun c = cli({"--lines", "--jobs", "1"}, lines),
                     d = cli({"--lines", "--jobs", "2"}, lines);
    EXPECT_EQ(c.status, d.status);
    EXPECT_EQ(c.out, d.out);
}

// p-T requests at 300 pressures to 1000 bar (some below the triple point,
// refused), in runs of one pressure; the answers of the same lines
// shuffled, put back in the runs' order, are the runs' answers byte for
// byte, with the blocks kept and without, with every field and with a few.
TEST(ReuseAndThreads, AShuffledFileIsAnsweredAsItsLinesSorted) {
    std::mt19937_64 rng(2626);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::string> requests;
    for (int i = 0; i < 300; ++i) {
        char p[32];
        std::snprintf(p, sizeof p, "%.9g", 0.006109 * std::pow(1000 / 0.006109, unit(rng)));
        for (int k = 0; k < 20; ++k) {
            char line[96];
            std::snprintf(line, sizeof line, "p=%s T=%.6g", p, -5 + 1310 * unit(rng));
            requests.emplace_back(line);
        }
    }
    std::vector<std::size_t> order(requests.size());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    std::string sorted, shuffled;
    for (const std::string& r : requests)
        sorted += r + "\n";
    for (std::size_t i : order)
        shuffled += requests[i] + "\n";
    for (const std::vector<std::string>& fields :
         std::vector<std::vector<std::string>>{{}, {"--fields", "v,h,s,x,sat.liquid.cp"}}) {
        std::vector<std::string> base = {"--lines", "--jobs", "1"};
        base.insert(base.end(), fields.begin(), fields.end());
        const ProgramRun inOrder = cli(base, sorted);
        ASSERT_EQ(inOrder.status, 1) << inOrder.err; // the states below the triple point
        const auto answers = testing::lines(inOrder.out);
        ASSERT_EQ(answers.size(), requests.size());
        for (const std::vector<std::string>& variant :
             std::vector<std::vector<std::string>>{{}, {"--no-reuse"}, {"--jobs", "2"}}) {
            std::vector<std::string> args = base;
            args.insert(args.end(), variant.begin(), variant.end());
            const ProgramRun r = cli(args, shuffled);
            EXPECT_EQ(r.status, inOrder.status);
            const auto got = testing::lines(r.out);
            ASSERT_EQ(got.size(), requests.size());
            std::vector<std::string> inSortedOrder(requests.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                inSortedOrder[order[i]] = got[i];
            EXPECT_TRUE(inSortedOrder == answers) << ::testing::PrintToString(args);
            EXPECT_EQ(r.err, inOrder.err);
        }
        std::vector<std::string> fresh = base;
        fresh.push_back("--no-reuse");
        EXPECT_TRUE(cli(fresh, sorted).out == inOrder.out);
    }
}

// --jobs 1024 under a limit of a few threads for the user (prlimit; the
// superuser, whom the limit does not hold, runs it as nobody): the tool
// works on the threads that started and answers as on one thread.
TEST(ReuseAndThreads, MoreJobsThanTheSystemAllowsAnswerAsOne) {
    const std::string prlimit = "/usr/bin/prlimit", setpriv = "/usr/bin/setpriv";
    if (access(prlimit.c_str(), X_OK) != 0) GTEST_SKIP() << "no prlimit";
    std::vector<std::string> args = {"--nproc=6", AQUALIS_CLI,   "--jobs",     "1024",
                                     "table",     "p=1:190:7.9", "T=0:1300:26"};
    std::string program = prlimit;
    if (geteuid() == 0) {
        if (access(setpriv.c_str(), X_OK) != 0) GTEST_SKIP() << "no setpriv";
        args.insert(args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", prlimit});
        program = setpriv;
    }
    const ProgramRun limited = testing::runProgram(program, args);
    if (limited.status == 126 || limited.status == 127)
        GTEST_SKIP() << "the tool cannot be run with the limit here: " << limited.err;
    const ProgramRun one = cli({"--jobs", "1", "table", "p=1:190:7.9", "T=0:1300:26"}, "");
    EXPECT_EQ(limited.status, one.status) << limited.err;
    EXPECT_EQ(limited.err, one.err);
    EXPECT_TRUE(limited.out == one.out);
}

} // namespace
} // namespace aqualis
