// SPDX-License-Identifier: GPL-3.0-or-later
#include "DependencyOrder.h"

#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace aqualis {

void WalkDependencies(const std::vector<std::size_t>& starts,
                      const std::function<std::vector<std::size_t>(std::size_t)>& next,
                      const std::function<void(std::size_t)>& closed,
                      const std::function<void(std::size_t start, std::size_t at)>& loop) {
    enum Mark { Unseen, Open, Closed };
    std::unordered_map<std::size_t, Mark> mark;
    struct Step {
        std::size_t place;
        std::vector<std::size_t> next;
        std::size_t taken = 0;
    };
    for (std::size_t start : starts) {
        if (mark[start] == Closed) continue;
        std::vector<Step> path;
        path.push_back({start, next(start)});
        mark[start] = Open;
        while (!path.empty()) {
            Step& step = path.back();
            if (step.taken < step.next.size()) {
                const std::size_t to = step.next[step.taken++];
                Mark& m = mark[to];
                if (m == Open) {
                    loop(start, step.place);
                    throw std::logic_error("a loop of dependencies walked on");
                }
                if (m == Unseen) {
                    m = Open;
                    std::vector<std::size_t> after = next(to);
                    path.push_back({to, std::move(after)});
                }
                continue;
            }
            const std::size_t place = step.place;
            closed(place);
            mark[place] = Closed;
            path.pop_back();
        }
    }
}

} // namespace aqualis
