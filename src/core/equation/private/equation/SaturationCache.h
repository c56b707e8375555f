// SPDX-License-Identifier: GPL-3.0-or-later
// What a thread has solved at its most recent pressures that depends on
// the pressure alone: the saturation temperature and the saturated liquid
// and vapour up to 19 MPa, and above it the isobar with its saturated
// states, each under the pressure's double to the bit. A file in random
// order, or an array that repeats its pressures, then pays the saturated
// solves once for each pressure instead of once for each request; a block
// kept is the solve's, bit for bit. The least recently used block goes
// when the cache is full, so its memory stays bounded.
#pragma once

#include "state/StateVector.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <utility>

namespace aqualis {

// What the saturation line is at a pressure above 19 MPa.
struct Isobar {
    double p = 0;
    bool belowCritical = false; // p below 22.088 MPa: a saturation temperature
    bool line = false;          // the saturated liquid and vapour exist
    double tsat = 0;            // degC, where belowCritical
};

// Up to 19 MPa the window's saturated solves; above it the isobar's. A
// pressure just above 19 MPa can have both.
enum class BlockKind : std::uint8_t { Window, Isobar };

struct PressureBlock {
    double tsat = 0;     // Window: the saturation temperature, degC
    Isobar isobar;       // Isobar: what the line is at the pressure
    bool states = false; // the saturated liquid and vapour below are solved
    TStateVector liquid{}, vapour{};
};

// A few thousand pressures (a file's isobars, a grid's rows) fit; a block
// is some two hundred bytes.
inline constexpr std::size_t kCachedPressures = 4096;

class SaturationCache {
  public:
    // The block kept for p, marked as the most recently used; null where
    // none is or reuse is off.
    const PressureBlock* find(BlockKind kind, double p);
    // Keeps `block` for p (in place of the least recently used one when
    // full), if reuse is on.
    void keep(BlockKind kind, double p, const PressureBlock& block);
    // Keeps a block without its saturated states for the next request
    // alone (a run of p-T states at one pressure): such a block is cheap to
    // solve again, and a file of random pressures would only churn the
    // recent ones with it.
    void keepForNext(BlockKind kind, double p, const PressureBlock& block);
    // Forgets every block (for measurements and tests that start cold).
    void forget();
    std::size_t size() const { return index_.size(); }

    // How many of the window's blocks this cache has handed out again.
    long reused = 0;

    // Whether blocks are kept and reused, for every thread (on unless
    // switched off, for comparisons).
    static void SetReuse(bool on);
    static bool Reuse();

  private:
    using Key = std::pair<std::uint64_t, BlockKind>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return std::hash<std::uint64_t>{}(k.first) ^ static_cast<std::size_t>(k.second);
        }
    };
    static Key keyOf(BlockKind kind, double p);

    using Entry = std::pair<Key, PressureBlock>;
    std::list<Entry> order_; // most recently used first
    bool hasNext_ = false;
    Entry next_; // keepForNext's block
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

} // namespace aqualis
