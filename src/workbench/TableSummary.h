// SPDX-License-Identifier: GPL-3.0-or-later
// The cycle's summary of the table's states, in the table's order and back
// to the first, as the window shows it and the CSV export writes it: the
// cells of CycleSummaryCells, or the program's message where the states
// make no cycle (fewer than two, a process that does not start from the
// state before it, a mass flow refused).
//
// The figures keep the summary's own units (kJ/kg, kW, kJ/kWh, kg/kWh,
// degC) whatever units the table shows its states in: most of them (a
// power, a heat rate, a steam rate) have no unit of the table's, and a
// summary half in one system and half in another would be misread.
#pragma once

#include "calculation/Cycle.h"
#include "StateTable.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aqualis {

struct TableSummary {
    std::optional<CycleSummary> summary; // none where refused
    std::string message;                 // why there is none
};
TableSummary SummariseTable(const StateTable& table, std::optional<double> massFlow);

// The summary's cells with the numbers as the table shows its cells: to
// `digits` significant digits with the decimal separator.
std::vector<std::vector<std::string>> SummaryCellsShown(const CycleSummary& summary, int digits,
                                                        char separator);

// A mass flow (kg/s) as typed in its box: none for an empty text; a number
// with the decimal separator, else the program's Error (BadNumber), and
// where it is not positive MassFlowRange.
std::optional<double> ReadMassFlow(std::string_view text, char separator);

// The summary's cells as CSV records: numbers at full precision with ".",
// the texts guarded as the table's labels are (SpreadsheetText).
std::string CycleSummaryCsv(const CycleSummary& summary);

// The table as the window exports it: its CSV (StateTable::writeCsv), and
// where its states make a cycle an empty line and the summary's records,
// which reading the file back passes over (TableReader).
void WriteTableExport(const StateTable& table, const Units& units, std::optional<double> massFlow,
                      const std::function<void(std::string_view)>& sink);

// Whether a record of a table's CSV begins the cycle's summary: its first
// field is one of the summary's labels.
bool BeginsCycleSummary(std::string_view firstField);

} // namespace aqualis
