// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableCycle.h"

namespace aqualis {

std::vector<CyclePoint> TableCyclePoints(const StateTable& table) {
    std::vector<CyclePoint> points;
    points.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TableRow& row = table.row(i);
        // The state before the first is the last: a cycle closes on itself.
        const std::size_t before = i == 0 ? table.size() - 1 : i - 1;
        const bool fromBefore = row.made && row.inputs.inlet() == table.row(before).id;
        points.push_back(fromBefore ? PointOf(*row.made) : PointOf(row.state));
    }
    return points;
}

} // namespace aqualis
