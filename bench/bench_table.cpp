// SPDX-License-Identifier: GPL-3.0-or-later
// The table of states at size: finding its rows again from their inputs
// (what every start and import must do, the rows never taken on trust),
// reading its CSV around those solves, writing its saved text, and what an
// edit costs the window's thread (a row replaced, the rows made from it
// found again, the table handed to the saver: a pointer a row).
#include "StateTable.h"
#include "TableReader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace aqualis;

// The same rows as bench/large_table.sh: p-T states over the range.
std::vector<RowInputs> inputs(std::size_t n) {
    std::vector<RowInputs> out;
    for (std::size_t i = 1; i <= n; ++i)
        out.push_back(PairInputs(InputPair::pT, {1 + static_cast<double>(i % 1890) / 10, nullptr},
                                 {400 + static_cast<double>(i % 4001) / 10, nullptr}));
    return out;
}

StateTable table(std::size_t n) {
    StateTable t;
    for (const RowInputs& in : inputs(n))
        t.append(in, "s");
    return t;
}

constexpr std::size_t kRows = 2000;

void BM_SolveRows(benchmark::State& state) {
    const auto rows = inputs(kRows);
    for (auto _ : state)
        for (const RowInputs& in : rows)
            benchmark::DoNotOptimize(SolveRow(in));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_SolveRows)->Unit(benchmark::kMillisecond);

// The same rows computed with only what the default columns show (the
// saved file's): no transport properties, no saturated phases' properties
// nor surface tension, which a table shows only once its user asks.
void BM_SolveRowsForTheDefaultColumns(benchmark::State& state) {
    const auto rows = inputs(kRows);
    const Computed what = ComputedFor(TableFields());
    for (auto _ : state)
        for (const RowInputs& in : rows)
            benchmark::DoNotOptimize(SolveRow(in, what));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_SolveRowsForTheDefaultColumns)->Unit(benchmark::kMillisecond);

// On the caller's thread alone: the reading's cost beside the solves.
void BM_ReadCsv(benchmark::State& state) {
    const std::string csv = table(kRows).toCsv(Units());
    for (auto _ : state) {
        TableReader reader(0);
        reader.feed(csv);
        benchmark::DoNotOptimize(reader.finish());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * csv.size()));
}
BENCHMARK(BM_ReadCsv)->Unit(benchmark::kMillisecond);

// The same read for the default columns, as the window reads it unless
// its user shows more.
void BM_ReadCsvForTheDefaultColumns(benchmark::State& state) {
    const std::string csv = table(kRows).toCsv(Units());
    const FieldSet fields = TableFields();
    for (auto _ : state) {
        TableReader reader(0, fields);
        reader.feed(csv);
        benchmark::DoNotOptimize(reader.finish());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * csv.size()));
}
BENCHMARK(BM_ReadCsvForTheDefaultColumns)->Unit(benchmark::kMillisecond);

void BM_WriteCsv(benchmark::State& state) {
    const StateTable t = table(kRows);
    for (auto _ : state) {
        std::size_t bytes = 0;
        t.writeCsv(Units(), [&](std::string_view piece) { bytes += piece.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_WriteCsv)->Unit(benchmark::kMillisecond);

// What an edit of one label costs the window's thread in a table of 10^6
// rows: the row replaced, and the copy the saver gets. The rows are
// distinct, each in its own allocation as a read table has them: the copy
// touches each row's count, and that memory is what it costs.
void BM_EditOfALargeTable(benchmark::State& state) {
    StateTable t;
    {
        const StateTable some = table(1000);
        for (int i = 0; i < 1000; ++i)
            for (std::size_t r = 0; r < some.size(); ++r)
                t.append(TableRow(some.row(r)));
    }
    for (auto _ : state) {
        TableRow row = t.row(500000);
        row.label = "editado";
        t.apply(TableChange::replacing(500000, std::move(row)));
        StateTable copy = t;
        benchmark::DoNotOptimize(copy);
    }
    state.SetLabel(std::to_string(t.size()) + " rows");
}
BENCHMARK(BM_EditOfALargeTable)->Unit(benchmark::kMillisecond);

// An edit of a row's inputs in a table of 10^6 rows, three of them made
// from it by processes: the rows that follow it found (a pass over every
// row) and found again, the change applied, the saver's copy.
void BM_EditFollowedInALargeTable(benchmark::State& state) {
    StateTable t;
    {
        const StateTable some = table(1000);
        for (int i = 0; i < 1000; ++i)
            for (std::size_t r = 0; r < some.size(); ++r) {
                TableRow row = some.row(r);
                row.id = NewRowId();
                t.append(std::move(row));
            }
    }
    const std::size_t edited = 500000;
    t.setInputs(edited, PairInputs(InputPair::pT, {80, nullptr}, {480, nullptr}));
    RowInputs made;
    made.sourcesToChange() = {{{t.row(edited).id, 1}},
                              {ProcessKind::Expansion, Quantity::p, {0.08, nullptr}, 0.85, {}}};
    t.append(made);
    made.sourcesToChange() = {{{t.row(t.size() - 1).id, 1}},
                              {ProcessKind::Cooling, Quantity::x, {0, nullptr}, 1, {}}};
    t.append(made);
    made.sourcesToChange() = {{{t.row(t.size() - 1).id, 1}},
                              {ProcessKind::Compression, Quantity::p, {80, nullptr}, 0.85, {}}};
    t.append(made);
    TableRow hotter = t.row(edited), cooler = t.row(edited);
    hotter.inputs.second.value = 500;
    hotter.state = SolveRow(hotter.inputs);
    cooler.state = t.row(edited).state;
    bool hot = false;
    for (auto _ : state) {
        hot = !hot;
        t.apply(t.withDependents(TableChange::replacing(edited, hot ? hotter : cooler)));
        StateTable copy = t;
        benchmark::DoNotOptimize(copy);
    }
    state.SetLabel(std::to_string(t.size()) + " rows");
}
BENCHMARK(BM_EditFollowedInALargeTable)->Unit(benchmark::kMillisecond);

} // namespace
