// SPDX-License-Identifier: GPL-3.0-or-later
#include "equation/SaturationCache.h"

#include <atomic>
#include <bit>

namespace aqualis {

namespace {
std::atomic<bool> reuseBlocks{true};
} // namespace

void SaturationCache::SetReuse(bool on) {
    reuseBlocks.store(on, std::memory_order_relaxed);
}

bool SaturationCache::Reuse() {
    return reuseBlocks.load(std::memory_order_relaxed);
}

SaturationCache::Key SaturationCache::keyOf(BlockKind kind, double p) {
    return {std::bit_cast<std::uint64_t>(p), kind};
}

const PressureBlock* SaturationCache::find(BlockKind kind, double p) {
    if (!Reuse()) return nullptr;
    const Key key = keyOf(kind, p);
    // A run of requests at one pressure (a table's rows, a sweep) finds
    // its block in front without hashing.
    if (!order_.empty() && order_.front().first == key) return &order_.front().second;
    if (hasNext_ && next_.first == key) return &next_.second;
    const auto at = index_.find(key);
    if (at == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, at->second);
    return &at->second->second;
}

void SaturationCache::keep(BlockKind kind, double p, const PressureBlock& block) {
    if (!Reuse()) return;
    const Key key = keyOf(kind, p);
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

void SaturationCache::keepForNext(BlockKind kind, double p, const PressureBlock& block) {
    if (!Reuse()) return;
    next_ = {keyOf(kind, p), block};
    hasNext_ = true;
}

void SaturationCache::forget() {
    index_.clear();
    order_.clear();
    hasNext_ = false;
}

} // namespace aqualis
