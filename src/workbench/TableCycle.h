// SPDX-License-Identifier: GPL-3.0-or-later
// The table's rows as the states of a cycle, in the table's order: each row
// a CyclePoint, with the process that made it from the row before it where
// one did. What the cycle's summary and the diagrams' paths read.
#pragma once

#include "calculation/Cycle.h"
#include "StateTable.h"

#include <vector>

namespace aqualis {

std::vector<CyclePoint> TableCyclePoints(const StateTable& table);

} // namespace aqualis
