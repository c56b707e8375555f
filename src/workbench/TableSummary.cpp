// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableSummary.h"

#include "TableCycle.h"
#include "text/Csv.h"
#include "text/errors.h"
#include "platform/numtext.h"

#include <cmath>

namespace aqualis {

TableSummary SummariseTable(const StateTable& table, std::optional<double> massFlow) {
    TableSummary out;
    try {
        out.summary = SummariseCycle(TableCyclePoints(table), massFlow);
    } catch (const Error& e) {
        out.message = e.message();
    }
    return out;
}

std::vector<std::vector<std::string>> SummaryCellsShown(const CycleSummary& summary, int digits,
                                                        char separator) {
    return CycleSummaryCells(summary, [digits, separator](double x) {
        return text::formatSignificant(x, digits, separator);
    });
}

std::optional<double> ReadMassFlow(std::string_view text, char separator) {
    const auto blank = text.find_first_not_of(" \t");
    if (blank == std::string_view::npos) return std::nullopt;
    const double flow = text::readDouble(text, separator);
    if (!(flow > 0 && std::isfinite(flow))) raise(ErrorKind::MassFlowRange);
    return flow;
}

namespace {
// Marks a number among the cells: no label of the summary begins with it.
constexpr char kNumberMark = '\x01';
} // namespace

std::string CycleSummaryCsv(const CycleSummary& summary) {
    const auto cells =
        CycleSummaryCells(summary, [](double x) { return kNumberMark + text::shortest(x, '.'); });
    std::string out;
    for (const auto& row : cells) {
        std::vector<std::string> fields;
        for (const std::string& cell : row)
            fields.push_back(!cell.empty() && cell.front() == kNumberMark
                                 ? cell.substr(1)
                                 : CsvField(SpreadsheetText(cell)));
        out += CsvRecordText(fields);
    }
    return out;
}

void WriteTableExport(const StateTable& table, const Units& units, std::optional<double> massFlow,
                      const std::function<void(std::string_view)>& sink) {
    table.writeCsv(units, sink);
    const TableSummary s = SummariseTable(table, massFlow);
    if (!s.summary) return;
    sink("\r\n");
    sink(CycleSummaryCsv(*s.summary));
}

bool BeginsCycleSummary(std::string_view firstField) {
    for (const CycleFigure& f : CycleFigures())
        if (firstField == f.label || (!f.powerLabel.empty() && firstField == f.powerLabel))
            return true;
    return false;
}

} // namespace aqualis
