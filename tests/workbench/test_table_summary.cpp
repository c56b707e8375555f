// SPDX-License-Identifier: GPL-3.0-or-later
// The table's CSV export with the cycle's summary after its rows: the
// summary's cells read back as they were made, numbers as numbers, and the
// export read back (imported) is the table's rows alone.
#include "TableCycle.h"
#include "TableReader.h"
#include "TableSummary.h"
#include "text/Csv.h"
#include "text/errors.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace aqualis {
namespace {

// The textbook Rankine cycle: 80 bar 480 degC, 0.08 bar, an ideal turbine
// and pump; given by pairs as a user types them. The turbine's outlet
// carries a label that is also a figure's.
StateTable Rankine() {
    StateTable t;
    t.append(PairInputs(InputPair::pT, {80, nullptr}, {480, nullptr}), "entrada da turbina");
    const double s1 = t.row(0).state.vector[kEntropy];
    t.append(PairInputs(InputPair::ps, {0.08, nullptr}, {s1, nullptr}), "Trabalho líquido");
    t.append(PairInputs(InputPair::px, {0.08, nullptr}, {0, nullptr}), "=saída do condensador");
    const double s3 = t.row(2).state.vector[kEntropy];
    t.append(PairInputs(InputPair::ps, {80, nullptr}, {s3, nullptr}), "saída da bomba");
    return t;
}

std::string exported(const StateTable& t, std::optional<double> massFlow) {
    std::string out;
    WriteTableExport(t, Units(), massFlow, [&](std::string_view piece) { out += piece; });
    return out;
}

std::vector<std::vector<std::string>> recordsOf(std::string_view text) {
    CsvReader reader;
    std::vector<CsvRecord> records;
    reader.feed(text, records);
    reader.finish(records);
    EXPECT_EQ(reader.problem(), CsvProblem::None);
    std::vector<std::vector<std::string>> fields;
    for (CsvRecord& r : records)
        fields.push_back(std::move(r.fields));
    return fields;
}

TEST(TableExport, TheRowsThenAnEmptyLineAndTheSummary) {
    const StateTable t = Rankine();
    for (std::optional<double> flow : {std::optional<double>(), std::optional<double>(12.5)}) {
        const std::string text = exported(t, flow);
        const std::string rows = t.toCsv(Units());
        ASSERT_EQ(text.substr(0, rows.size()), rows);
        ASSERT_EQ(text.substr(rows.size(), 2), "\r\n");
        const CycleSummary summary = SummariseCycle(TableCyclePoints(t), flow);
        // The cells as the summary makes them, blank rows aside (a CSV
        // reader passes over a blank line).
        std::vector<std::vector<std::string>> cells;
        for (auto& row :
             CycleSummaryCells(summary, [](double x) { return text::shortest(x, '.'); }))
            if (!row.empty()) cells.push_back(row);
        EXPECT_EQ(recordsOf(text.substr(rows.size() + 2)), cells);
        // Every number reads back to its double: the pump's negative work
        // is a number, never guarded as a formula's text.
        const auto legs = recordsOf(text.substr(text.find("\r\n1 → 2,") + 2));
        ASSERT_EQ(legs.size(), 4u);
        EXPECT_EQ(legs[2][0], "3 → 4");
        EXPECT_EQ(text::readDouble(legs[2][2], '.'), summary.legs[2].balance.work);
        EXPECT_LT(summary.legs[2].balance.work, 0);
        EXPECT_NE(text.find(",Trabalho líquido,"), std::string::npos); // the row's label
        EXPECT_NE(text.find("\r\nTrabalho líquido," + text::shortest(summary.netWork, '.')),
                  std::string::npos);
        EXPECT_NE(text.find(",'=saída do condensador,"), std::string::npos);
        EXPECT_EQ(text.find("Potência") != std::string::npos, flow.has_value());
    }
}

TEST(TableExport, ReadBackItIsTheTablesRows) {
    const StateTable t = Rankine();
    const StateTable back = StateTable::fromCsv(exported(t, 2.0));
    ASSERT_EQ(back.size(), t.size());
    EXPECT_EQ(back.toCsv(Units()), t.toCsv(Units()));
    for (std::size_t i = 0; i < t.size(); ++i)
        EXPECT_EQ(back.row(i).label, t.row(i).label);
    // With its rows in the units of another system too.
    const std::optional<Units> us = Units::System("us");
    ASSERT_TRUE(us);
    std::string inUs;
    WriteTableExport(t, *us, {}, [&](std::string_view p) { inUs += p; });
    EXPECT_EQ(StateTable::fromCsv(inUs).toCsv(Units()), t.toCsv(Units()));
}

TEST(TableExport, WithoutACycleItIsTheTableAlone) {
    StateTable one;
    one.append(PairInputs(InputPair::pT, {80, nullptr}, {480, nullptr}));
    for (const StateTable& t : {StateTable(), one})
        EXPECT_EQ(exported(t, 1.0), t.toCsv(Units()));
    EXPECT_EQ(SummariseTable(one, {}).message, messages::kCycleStates);
}

TEST(TableSummary, TheMassFlowAsTyped) {
    EXPECT_EQ(ReadMassFlow("", ','), std::nullopt);
    EXPECT_EQ(ReadMassFlow("  ", ','), std::nullopt);
    EXPECT_EQ(ReadMassFlow("12,5", ','), 12.5);
    EXPECT_EQ(ReadMassFlow(" 0.25 ", '.'), 0.25);
    for (const char* refused : {"0", "-3", "1e999"}) {
        try {
            ReadMassFlow(refused, '.');
            ADD_FAILURE() << refused;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), messages::kMassFlowRange) << refused;
        }
    }
    EXPECT_THROW(ReadMassFlow("doze", '.'), Error);
}

TEST(TableSummary, CellsShownWithTheTablesDigitsAndSeparator) {
    const CycleSummary summary = SummariseCycle(TableCyclePoints(Rankine()));
    const auto cells = SummaryCellsShown(summary, 4, ',');
    const auto net = std::find_if(cells.begin(), cells.end(), [](const auto& row) {
        return !row.empty() && row[0] == "Trabalho líquido";
    });
    ASSERT_NE(net, cells.end());
    EXPECT_EQ((*net)[1], text::formatSignificant(summary.netWork, 4, ','));
    EXPECT_NE((*net)[1].find(','), std::string::npos);
}

} // namespace
} // namespace aqualis
