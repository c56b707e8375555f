// SPDX-License-Identifier: GPL-3.0-or-later
// Work on every core, answered in order.
//
// An OrderedPool runs `work` on items that one thread (its owner) submits,
// on a number of threads of its own, and hands the results back to the
// owner in the order the items were submitted. Items in flight are bounded
// by the caller (inFlight()), so memory stays bounded however many come.
// With no threads of its own the owner does the work itself, at submit.
// Destroyed with items in flight, it lets the threads finish the items they
// have begun and drops the others.
//
// Each thread has its own working state of the calculation (tvpglob.h), so
// requests on different threads never meet; `threadStart` runs first on
// every thread of the pool (the floating-point setting of the program).
//
// Where the system refuses a thread (a process or thread limit, no memory
// for its stack), the pool works with the threads that started, and with
// none the owner works alone: the results are the same, only slower.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace aqualis {

// The most threads a pool is asked for by the program's interfaces
// (aqualis-cli --jobs, the Python package's workers). The work is bound by
// the cores, so threads beyond them only add stacks (8 MiB of address space
// each) and switches; 1024 is above the cores of the machines the program
// runs on and well below the usual limits of threads for a user.
inline constexpr unsigned kMostThreads = 1024;

template <class Item, class Result> class OrderedPool {
  public:
    using Work = std::function<Result(const Item&)>;

    OrderedPool(unsigned threads, Work work, const std::function<void()>& threadStart = {})
        : work_(std::move(work)) {
        for (unsigned i = 0; i < threads; ++i) {
            try {
                threads_.emplace_back([this, threadStart] {
                    if (threadStart) threadStart();
                    run();
                });
            } catch (const std::system_error&) {
                break; // refused by the system: the others do the work
            }
        }
    }

    ~OrderedPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        workAvailable_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    void submit(Item item) {
        if (threads_.empty()) {
            Slot slot{std::move(item)};
            finish(slot, perform(slot.item));
            slots_.push_back(std::move(slot));
            return;
        }
        {
            std::lock_guard lock(mutex_);
            slots_.push_back(Slot{std::move(item)});
        }
        workAvailable_.notify_one();
    }

    // The threads that started (fewer than asked where the system refused
    // some; none: the owner works at submit).
    std::size_t threads() const { return threads_.size(); }

    std::size_t inFlight() const {
        std::lock_guard lock(mutex_);
        return slots_.size();
    }

    // The oldest item and its result, waiting for it; empty when nothing is
    // in flight. An exception that left `work` leaves here.
    std::optional<std::pair<Item, Result>> next() {
        std::unique_lock lock(mutex_);
        if (slots_.empty()) return std::nullopt;
        resultReady_.wait(lock, [&] { return slots_.front().done; });
        Slot slot = std::move(slots_.front());
        slots_.pop_front();
        if (firstFree_ > 0) --firstFree_;
        if (slot.failure) std::rethrow_exception(slot.failure);
        return std::pair<Item, Result>{std::move(slot.item), std::move(*slot.result)};
    }

    // Whether the oldest result is there to take without waiting.
    bool oldestReady() const {
        std::lock_guard lock(mutex_);
        return !slots_.empty() && slots_.front().done;
    }

    // The same, waiting for it at most `timeout` (so that an owner that
    // waits can look at other things meanwhile, such as an interruption).
    template <class Rep, class Period> bool waitOldest(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(mutex_);
        return resultReady_.wait_for(lock, timeout,
                                     [&] { return !slots_.empty() && slots_.front().done; });
    }

  private:
    struct Slot {
        Item item;
        std::optional<Result> result{};
        bool done = false, claimed = false;
        std::exception_ptr failure{};
    };

    // The work's result, or the exception that left it: that reaches the
    // owner at next(), in the order of the items, however many threads.
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr failure;
    };
    Outcome perform(const Item& item) {
        try {
            return {work_(item), nullptr};
        } catch (...) {
            return {std::nullopt, std::current_exception()};
        }
    }
    static void finish(Slot& slot, Outcome outcome) {
        slot.result = std::move(outcome.result);
        slot.failure = outcome.failure;
        slot.done = true;
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            workAvailable_.wait(lock,
                                [&] { return stopping_ || firstUnclaimed() != slots_.end(); });
            if (stopping_) return;
            auto slot = firstUnclaimed();
            slot->claimed = true;
            Slot* s = &*slot; // a deque keeps its elements in place while it grows at the ends
            lock.unlock();
            Outcome outcome = perform(s->item);
            lock.lock();
            finish(*s, std::move(outcome));
            if (s == &slots_.front()) resultReady_.notify_one();
        }
    }

    typename std::deque<Slot>::iterator firstUnclaimed() {
        // Claimed slots are a prefix of the queue but for the owner's pops.
        while (firstFree_ < slots_.size() && slots_[firstFree_].claimed)
            ++firstFree_;
        return slots_.begin() + static_cast<std::ptrdiff_t>(firstFree_);
    }

    Work work_;
    mutable std::mutex mutex_;
    std::condition_variable workAvailable_, resultReady_;
    std::deque<Slot> slots_;
    std::size_t firstFree_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace aqualis
