// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks a thread has solved at its most recent pressures, each under
// the pressure's double to the bit: a file in random order, or an array
// that repeats its pressures, then pays the saturated solves once for
// each pressure instead of once for each request. The oldest used block
// goes when the cache is full, so its memory stays bounded.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

namespace aqualis {

// A few thousand pressures (a file's isobars, a grid's rows) fit; a block
// of saturated states is some two hundred bytes.
inline constexpr std::size_t kCachedPressures = 4096;

template <typename Block> class PressureCache {
  public:
    // The block kept for p, marked as the most recently used; null if none.
    const Block* find(double p) {
        const auto at = index_.find(bitsOf(p));
        if (at == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, at->second);
        return &at->second->second;
    }

    // Keeps `block` for p, in place of the least recently used one when
    // full.
    void keep(double p, const Block& block) {
        const std::uint64_t key = bitsOf(p);
        if (const auto at = index_.find(key); at != index_.end()) {
            at->second->second = block;
            order_.splice(order_.begin(), order_, at->second);
            return;
        }
        if (index_.size() == kCachedPressures) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(key, block);
        index_.emplace(key, order_.begin());
    }

    void clear() {
        index_.clear();
        order_.clear();
    }

    std::size_t size() const { return index_.size(); }

  private:
    static std::uint64_t bitsOf(double p) { return std::bit_cast<std::uint64_t>(p); }

    using Entry = std::pair<std::uint64_t, Block>;
    std::list<Entry> order_; // most recently used first
    std::unordered_map<std::uint64_t, typename std::list<Entry>::iterator> index_;
};

} // namespace aqualis
