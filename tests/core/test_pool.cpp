// SPDX-License-Identifier: GPL-3.0-or-later
// The ordered pool: results and failures reach the owner in the order of
// the items, whichever thread finished first, and a pool destroyed with
// items in flight (as when a failure unwinds its owner) ends without a
// hang, finishes what it began and frees every item.
#include "platform/OrderedPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace aqualis {
namespace {

// A door that work waits at until it is opened.
class Door {
  public:
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [&] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

bool fails(int item) {
    return item % 7 == 3;
}

TEST(OrderedPool, ResultsAndFailuresComeInTheOrderOfTheItems) {
    constexpr int kItems = 100;
    for (unsigned threads : {0u, 1u, 4u}) {
        // With threads to spare, the first item waits until every other one
        // is done: it finishes last and must still come first.
        const bool firstLast = threads > 1;
        std::atomic<int> done{0};
        Door othersDone;
        OrderedPool<int, int> pool(threads, [&](const int& item) {
            if (item == 0 && firstLast) othersDone.pass();
            const auto finished = [&] {
                if (++done == kItems - 1 && firstLast) othersDone.open();
            };
            if (fails(item)) {
                finished();
                throw std::runtime_error("item " + std::to_string(item));
            }
            finished();
            return item * item;
        });
        for (int i = 0; i < kItems; ++i)
            pool.submit(i);
        for (int i = 0; i < kItems; ++i) {
            if (fails(i)) {
                try {
                    pool.next();
                    ADD_FAILURE() << "item " << i << " did not fail, threads " << threads;
                } catch (const std::runtime_error& e) {
                    EXPECT_EQ(std::string(e.what()), "item " + std::to_string(i));
                }
                continue;
            }
            const auto next = pool.next();
            ASSERT_TRUE(next) << "threads " << threads;
            EXPECT_EQ(next->first, i) << "threads " << threads;
            EXPECT_EQ(next->second, i * i);
        }
        EXPECT_FALSE(pool.next());
        EXPECT_EQ(pool.inFlight(), 0u);
    }
}

TEST(OrderedPool, DestroyedWithItemsInFlightAfterAFailure) {
    using namespace std::chrono_literals;
    constexpr int kItems = 50;
    for (unsigned threads : {0u, 1u, 4u}) {
        // The first item fails; every other holds `item`. Which item fails
        // is the item's, not the order the threads begin in: next() waits for
        // the first item, so it must not be one that waits at the door.
        const auto failing = std::make_shared<int>(1);
        const auto item = std::make_shared<int>(0);
        std::atomic<int> begun{0}, ended{0};
        Door door;
        {
            // Opens the door a moment after the pool's destruction has begun,
            // while its threads wait at it with their items; joined last.
            std::jthread opener;
            OrderedPool<std::shared_ptr<int>, int> pool(
                threads, [&](const std::shared_ptr<int>& p) {
                    const int n = begun++;
                    if (*p == 1) throw std::runtime_error("the first fails");
                    if (threads > 0) door.pass();
                    ++ended;
                    return n;
                });
            pool.submit(failing);
            for (int i = 1; i < kItems; ++i)
                pool.submit(item);
            EXPECT_THROW(pool.next(), std::runtime_error);
            opener = std::jthread([&] {
                std::this_thread::sleep_for(20ms);
                door.open();
            });
        }
        EXPECT_EQ(ended, begun - 1) << "an item was left half done, threads " << threads;
        EXPECT_LE(begun, kItems);
        EXPECT_EQ(item.use_count(), 1) << "an item outlived its pool, threads " << threads;
        EXPECT_EQ(failing.use_count(), 1)
            << "the failed item outlived its pool, threads " << threads;
    }
}

} // namespace
} // namespace aqualis
