// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableCycle.h"

namespace aqualis {

std::vector<CyclePoint> TableCyclePoints(const StateTable& table) {
    std::vector<CyclePoint> points;
    points.reserve(table.size());
    for (const TableRow& row : table.rows())
        points.push_back(PointOf(row.state));
    return points;
}

} // namespace aqualis
