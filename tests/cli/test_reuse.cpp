// SPDX-License-Identifier: GPL-3.0-or-later
// The saturation block reused at the same pressure is the block a fresh
// solve gives, bit for bit; and the command-line tool's answers are the same
// with reuse on and off, on one thread or two, and on as many as the system
// lets it start.
#include "capture.h"
#include "equation/SaturationCache.h"
#include "equation/tvp03.h"
#include "equation/Formulation1969.h"
#include "run_program.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <string>

#include <unistd.h>

namespace aqualis {
namespace {

WorkingState& ws = ThreadWorkingState();

struct Snapshot {
    TStateVector result, satLiquid, satVapour, state;
    double tsat;
    std::int32_t region, option;
    std::array<double, 2> target;
    bool operator==(const Snapshot&) const = default;
};

Snapshot determine(std::int32_t option, double p, double value) {
    TStateVector v{};
    v[kPressure] = p;
    v[secondValueElement(option)] = value;
    std::int32_t region = 0;
    DetermineState(ws, option, region, v);
    return {v, ws.SatLiquid, ws.SatVapour, ws.State, ws.TSat, region, ws.Option, ws.Target};
}

class Reuse : public ::testing::Test {
  protected:
    void TearDown() override { SetSaturationReuse(true); }
};

TEST_F(Reuse, AReusedBlockIsTheFreshOne) {
    const struct {
        std::int32_t option;
        double first, second;
    } pairs[] = {{kOptionTemperature, 100, 480},
                 {kOptionEnthalpy, 500, 2900},
                 {kOptionEntropy, 1.2, 7.1},
                 {kOptionQuality, 0.2, 0.9},
                 {kOptionTemperature, 25, 5}};
    for (double p : {6.109e-4, 0.1, 1.0, 8.0, 19.0})
        for (const auto& pair : pairs) {
            SetSaturationReuse(true);
            determine(pair.option, p, pair.first);
            const long before = SaturationBlocksReused();
            const Snapshot reused = determine(pair.option, p, pair.second);
            EXPECT_EQ(SaturationBlocksReused(), before + 1);
            SetSaturationReuse(false);
            determine(kOptionQuality, 0.5, 0.5); // another pressure in between
            const Snapshot fresh = determine(pair.option, p, pair.second);
            EXPECT_TRUE(reused == fresh) << "option " << pair.option << " at " << p << " MPa";
        }
}

TEST_F(Reuse, OnlyTheSamePressureToTheBit) {
    determine(kOptionTemperature, 8, 480);
    const long before = SaturationBlocksReused();
    determine(kOptionTemperature, std::nextafter(8.0, 9.0), 480);
    EXPECT_EQ(SaturationBlocksReused(), before);
}

// A block whose solves wrote a line is solved again, so that the line is
// written again (here far above the critical pressure, where the
// saturation temperature runs out of passes).
TEST_F(Reuse, ABlockThatWroteALineIsNotReused) {
    Formulation1969().forgetKept(); // the 19 MPa block of the tests before
    testing::CapturedLines lines;
    for (int i = 0; i < 2; ++i) {
        ws.Target[0] = 100;
        EXPECT_THROW(SolveSaturationBlock(ws, kOptionTemperature), Error);
    }
    EXPECT_EQ(lines.lines.size(), 2u);
    const long before = SaturationBlocksReused();
    EXPECT_THROW(determine(kOptionEntropy, 19, 9.8), Error);
    EXPECT_EQ(SaturationBlocksReused(), before);
}

// A block kept among the recent pressures, with other pressures solved
// since, is the fresh one too; and the cache keeps its most recent
// pressures, forgetting the least recently used.
TEST_F(Reuse, ABlockOfARecentPressureIsTheFreshOne) {
    Formulation1969().forgetKept();
    const double pressures[] = {0.01, 2.5, 12.0, 18.9};
    for (double p : pressures)
        determine(kOptionTemperature, p, 300);
    for (double p : pressures) {
        const long before = SaturationBlocksReused();
        const Snapshot kept = determine(kOptionEntropy, p, 6.5);
        EXPECT_EQ(SaturationBlocksReused(), before + 1) << p;
        SetSaturationReuse(false);
        const Snapshot fresh = determine(kOptionEntropy, p, 6.5);
        SetSaturationReuse(true);
        EXPECT_TRUE(kept == fresh) << p << " MPa";
    }
}

PressureBlock blockWith(double tsat) {
    PressureBlock b;
    b.tsat = tsat;
    return b;
}

TEST(SaturationCache, KeepsTheMostRecentlyUsed) {
    SaturationCache cache;
    const auto tsatAt = [&](BlockKind kind, double p) {
        const PressureBlock* b = cache.find(kind, p);
        return b ? b->tsat : std::nan("");
    };
    for (std::size_t i = 0; i < kCachedPressures; ++i)
        cache.keep(BlockKind::Window, 1.0 + static_cast<double>(i), blockWith(static_cast<double>(i)));
    ASSERT_NE(cache.find(BlockKind::Window, 1.0), nullptr); // now the most recent
    cache.keep(BlockKind::Window, -1.0, blockWith(-1));     // the first full: 2.0 goes
    EXPECT_EQ(cache.size(), kCachedPressures);
    EXPECT_EQ(cache.find(BlockKind::Window, 2.0), nullptr);
    EXPECT_EQ(tsatAt(BlockKind::Window, 1.0), 0);
    EXPECT_EQ(tsatAt(BlockKind::Window, 3.0), 2);
    EXPECT_EQ(tsatAt(BlockKind::Window, -1.0), -1);
    EXPECT_EQ(cache.find(BlockKind::Window, -0.0), nullptr);
    cache.keep(BlockKind::Window, 0.0, blockWith(7));
    EXPECT_EQ(cache.find(BlockKind::Window, -0.0), nullptr); // the pressure to the bit
    // One pressure just above 19 MPa can hold both kinds, apart.
    EXPECT_EQ(cache.find(BlockKind::Isobar, 3.0), nullptr);
    cache.keep(BlockKind::Isobar, 3.0, blockWith(30));
    EXPECT_EQ(tsatAt(BlockKind::Window, 3.0), 2);
    EXPECT_EQ(tsatAt(BlockKind::Isobar, 3.0), 30);
    cache.forget();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.find(BlockKind::Window, 3.0), nullptr);
}

// --- The command-line tool ------------------------------------------------------------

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
