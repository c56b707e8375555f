// SPDX-License-Identifier: GPL-3.0-or-later
// The order in which rows made from other rows are found: each after every
// row it is made from, a loop (a row made, through others, from itself)
// refused. The table's edits walk it from the changed rows to those made
// from them, its reader from each row read to those it is made from.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace aqualis {

// A depth-first walk from each place of `starts` in turn along `next` (the
// places a place leads to), telling `closed` of each place once every
// place it leads to is closed, and never walking a closed place again: led
// from a row to the rows it is made from, each place is closed after those;
// led the other way, before them. A place reached again while it is still
// open would lead to itself: `loop` is told the walk's start and the place
// it was reached from, and raises the refusal.
void WalkDependencies(const std::vector<std::size_t>& starts,
                      const std::function<std::vector<std::size_t>(std::size_t)>& next,
                      const std::function<void(std::size_t)>& closed,
                      const std::function<void(std::size_t start, std::size_t at)>& loop);

} // namespace aqualis
