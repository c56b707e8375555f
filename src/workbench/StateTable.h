// SPDX-License-Identifier: GPL-3.0-or-later
// The table of states: rows of states a user keeps (the states of a cycle),
// each with a label, the inputs it was found from and its state. Rows come
// from the window's requests or from the table's own inputs (any input
// pair, in any units); they can be labelled, deleted, reordered, and their
// inputs edited, after which the row is found again. Every row holds a
// state: inputs that give none are refused and change nothing.
//
// The table is written and read as CSV (RFC 4180, "." as the decimal
// separator, UTF-8): the rows' inputs exactly, and their states for the
// reader's eyes; what is read is found again from its inputs, never taken
// on trust. The same text is the table's saved file, which every change
// rewrites whole, through a temporary file renamed over it, so that a crash
// or a full disk leaves either the old table or the new one.
#pragma once

#include "state/InputPairs.h"
#include "state/Record.h"
#include "state/Units.h"
#include "state/WaterState.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace aqualis {

// How a row's state was asked for: a pair and its two values in their
// units, or the window's request (its option, 1 to 4, with the pressure in
// MPa and the option's second value in the calculation's unit, exactly as
// the window solved them, found again as the window finds them).
struct RowInputs {
    std::int32_t windowOption = 0;
    InputPair pair = InputPair::pT;
    GivenValue first{0, nullptr}, second{0, nullptr};

    bool fromWindow() const { return windowOption != 0; }
    const GivenValue& given(int which) const { return which == 1 ? first : second; }
};

// The inputs of the window's request that gave `result` (its option and the
// request vector it solved: pressure, and T, h, s or x).
RowInputs WindowInputs(std::int32_t option, const TStateVector& request);
// The inputs of a pair, each value in its unit (nullptr: the window's).
RowInputs PairInputs(InputPair pair, GivenValue first, GivenValue second);

struct TableRow {
    std::string label;
    RowInputs inputs;
    WaterState state;
};

// The state that inputs give; raises the program's Error where they give
// none.
WaterState SolveRow(const RowInputs& inputs);

class StateTable {
  public:
    const std::vector<TableRow>& rows() const { return rows_; }
    const TableRow& row(std::size_t i) const { return rows_.at(i); }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

    // A row found from its inputs; where they give no state the program's
    // Error is raised and nothing is appended.
    void append(const RowInputs& inputs, std::string label = "");
    // A row whose state is already found (the window's, just answered).
    void append(TableRow row) { rows_.push_back(std::move(row)); }
    // The rows of another table after these.
    void append(const StateTable& other);

    void remove(std::size_t row);
    // Moves a row to another place; the rows between shift by one.
    void move(std::size_t from, std::size_t to);
    void setLabel(std::size_t row, std::string label);
    // New inputs for a row, found again; refused (Error) leaves it as it was.
    void setInputs(std::size_t row, const RowInputs& inputs);

    // The whole table as CSV: every row with its inputs and the columns
    // shown by default, numbers at full precision in `units`.
    std::string toCsv(const Units& units) const;
    // A table read from such a text, its rows found again from their
    // inputs. A text that is no table of states, or a row whose inputs give
    // no state, raises Error (TableFile) saying what and on which line.
    static StateTable fromCsv(std::string_view text);

    // The saved file: written whole through a temporary file and a rename;
    // raises the program's I/O error where the system refuses.
    void save(const std::string& path) const;

  private:
    std::vector<TableRow> rows_;
};

// The table in the saved file at `path` (an empty one where there is none).
// A damaged or foreign file is renamed beside itself, never overwritten nor
// dropped, and `message` says so; it is empty when all went well.
struct LoadedTable {
    StateTable table;
    std::string message;
    std::string setAsidePath; // where a damaged file went
    // The file could be neither read nor set aside: saving would overwrite
    // it, so the table is not saved this session.
    bool saveRefused = false;
};
LoadedTable LoadTable(const std::string& path);

// The table's columns: the state's number, its label, its inputs and its
// region, then a column for each number of the record (Record.h), in the
// record's order.
struct TableColumn {
    enum Kind { Number, Label, Input, Given1, Given2, Region, Value } kind;
    const RecordField* field = nullptr; // of a Value column

    // The header a user reads ("T (°C)", "Entrada", "h líquido (kJ/kg)"),
    // and the CSV's ("T [degC]", "input", "sat.liquid.h [kJ/kg]").
    std::string header(const Units& units) const;
    std::string csvHeader(const Units& units) const;
    // Whether it shows until the user chooses otherwise (and is written to
    // the CSV): all but the record's numbers beyond kDefaultQuantities.
    bool shownByDefault() const;
    bool operator==(const TableColumn&) const = default;
};
const std::vector<TableColumn>& TableColumns();
// The index in TableColumns() of the column of a quantity of the state.
std::size_t TableColumnOf(Quantity q);

// The state's quantities the table shows unless the user chooses others, in
// the record's order: the window's eight, and rho, cp, cv and w.
inline constexpr std::array<Quantity, 12> kDefaultQuantities = {
    Quantity::v,  Quantity::T, Quantity::p,   Quantity::u,  Quantity::h,  Quantity::s,
    Quantity::ex, Quantity::x, Quantity::rho, Quantity::cp, Quantity::cv, Quantity::w};

// A cell's text with the decimal separator: numbers to `digits`
// significant digits as the window writes them ("8.0000E+001" at five; in
// the window's units exactly the window's box), or at full precision
// (digits 0: the shortest text that reads back as the same double).
// `number` is the row's number (from 1). Inputs read as given ("14.7
// psia"); the window's in its units ("8 bar").
std::string CellText(const TableRow& row, std::size_t number, const TableColumn& column,
                     const Units& units, char separator, int digits);

// The name of a row's inputs as the CSV writes it: the pair ("p-T"), or
// "window 1" to "window 4"; and as the table shows it ("p-T", "janela 1").
std::string InputName(const RowInputs& inputs);
std::string InputLabel(const RowInputs& inputs);
// One of a row's two inputs as the CSV writes it, at full precision with
// its unit's name ("8 bar", "480 degC", "0.9" for a quality).
std::string InputText(const RowInputs& inputs, int which);

// Selected cells as tab-separated text with a header row, numbers at full
// precision with the decimal separator: what copying puts on the clipboard,
// which a spreadsheet reads as numbers. `columns` index TableColumns().
std::string TableSelectionText(const StateTable& table, const std::vector<std::size_t>& rows,
                               const std::vector<std::size_t>& columns, const Units& units,
                               char separator);

} // namespace aqualis
