// SPDX-License-Identifier: GPL-3.0-or-later
// The saturation block reused at the same pressure is the block a fresh
// solve gives, bit for bit, and the cache of recent pressures keeps the most
// recently used. (The command-line tool's answers with reuse on and off, on
// one thread or more, are tests/cli/test_cli_reuse.cpp's.)
#include "capture.h"
#include "equation/Formulation1969.h"
#include "equation/SaturationCache.h"
#include "equation/tvp03.h"
#include "text/errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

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
    return {v, ws.SatLiquid, ws.SatVapour, ws.Result, ws.TSat, region, ws.Option, ws.Target};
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
        cache.keep(BlockKind::Window, 1.0 + static_cast<double>(i),
                   blockWith(static_cast<double>(i)));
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

} // namespace
} // namespace aqualis
