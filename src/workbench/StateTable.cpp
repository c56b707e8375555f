// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateTable.h"

#include "WindowTexts.h"
#include "platform/diag.h"
#include "platform/files.h"
#include "text/Csv.h"
#include "text/Utf8.h"
#include "text/errors.h"
#include "text/numtext.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <variant>

namespace aqualis {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kWindowInput = "window ";
// The CSV's first columns, which a table read back must begin with.
constexpr std::array<std::string_view, 5> kLeadingHeader = {"state", "label", "input", "given 1",
                                                            "given 2"};

Quantity quantityOf(const RowInputs& inputs, int which) {
    const PairInfo& i = pairInfo(inputs.pair);
    return which == 1 ? i.first : i.second;
}

// The unit the window solves a quantity in: MPa for the pressure, for the
// other givens of its options the window's own.
const Unit& calculationUnit(Quantity q) {
    static const Unit& megapascal = *UnitNamed("MPa");
    return q == Quantity::p ? megapascal : WindowUnit(q);
}

const Unit& unitOf(const RowInputs& inputs, int which) {
    const GivenValue& g = inputs.given(which);
    const Quantity q = quantityOf(inputs, which);
    if (inputs.fromWindow()) return calculationUnit(q);
    return g.unit ? *g.unit : WindowUnit(q);
}

std::string withUnit(const std::string& number, std::string_view unit) {
    return unit.empty() ? number : number + " " + std::string(unit);
}

} // namespace

RowInputs WindowInputs(std::int32_t option, const TStateVector& request) {
    if (option < 1 || option > 4) raise(ErrorKind::InvalidOption);
    RowInputs in;
    in.windowOption = option;
    in.pair = static_cast<InputPair>(option - 1); // p-T, p-h, p-s, p-x
    const Quantity second = pairInfo(in.pair).second;
    in.first = {request[kPressure], &calculationUnit(Quantity::p)};
    in.second = {request[info(second).element], &calculationUnit(second)};
    return in;
}

RowInputs PairInputs(InputPair pair, GivenValue first, GivenValue second) {
    RowInputs in;
    in.pair = pair;
    in.first = first;
    in.second = second;
    return in;
}

WaterState SolveRow(const RowInputs& inputs) {
    // The table finds its states again (at every start, at every import):
    // the lines its solvers may write were the window's to show when it
    // first asked, and would only repeat them.
    diag::Silence quiet;
    if (!inputs.fromWindow()) return SolveStateInUnits(inputs.pair, inputs.first, inputs.second);
    return SolveWindowOption(inputs.windowOption, inputs.first.value, inputs.second.value);
}

// --- The table -----------------------------------------------------------------

void StateTable::append(const RowInputs& inputs, std::string label) {
    rows_.push_back({std::move(label), inputs, SolveRow(inputs)});
}

void StateTable::append(const StateTable& other) {
    rows_.insert(rows_.end(), other.rows_.begin(), other.rows_.end());
}

void StateTable::remove(std::size_t row) {
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
}

void StateTable::move(std::size_t from, std::size_t to) {
    if (from >= rows_.size() || to >= rows_.size()) throw std::out_of_range("no such row");
    const auto begin = rows_.begin();
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else if (to < from)
        std::rotate(begin + to, begin + from, begin + from + 1);
}

void StateTable::setLabel(std::size_t row, std::string label) {
    rows_.at(row).label = std::move(label);
}

void StateTable::setInputs(std::size_t row, const RowInputs& inputs) {
    TableRow& r = rows_.at(row);
    WaterState state = SolveRow(inputs); // raises before anything changes
    r.inputs = inputs;
    r.state = state;
}

// --- Texts ---------------------------------------------------------------------

std::string InputName(const RowInputs& inputs) {
    if (inputs.fromWindow()) return std::string(kWindowInput) + std::to_string(inputs.windowOption);
    return std::string(pairInfo(inputs.pair).name);
}

std::string InputLabel(const RowInputs& inputs) {
    if (inputs.fromWindow()) return "janela " + std::to_string(inputs.windowOption);
    return std::string(pairInfo(inputs.pair).name);
}

std::string InputText(const RowInputs& inputs, int which) {
    const Unit& unit = unitOf(inputs, which);
    const std::string number = text::shortest(inputs.given(which).value, '.');
    return withUnit(number, unit.dimension == Dimension::None ? "" : unit.name);
}

namespace {

// A given as the table shows it: as the user gave it, the window's in the
// window's units.
std::string givenShown(const RowInputs& inputs, int which, char separator) {
    const Quantity q = quantityOf(inputs, which);
    double value = inputs.given(which).value;
    const Unit* unit = &unitOf(inputs, which);
    if (inputs.fromWindow()) {
        value = userValueOf(q, value);
        unit = &WindowUnit(q);
    }
    return withUnit(text::shortest(value, separator), unit->symbol);
}

std::string valueText(const WaterState& state, const RecordField& f, const Units& units,
                      char separator, int digits) {
    const FieldValue held = f.value(state);
    const double* value = std::get_if<double>(&held);
    if (!value) return "";
    const Quantity q = f.quantity;
    if (digits == 0) return text::shortest(units.fromCalculation(q, *value), separator);
    // In the window's units from the extended value, as the window's boxes.
    const long double shown =
        units.isWindow(q) ? toUserUnit(q, *value) : units.fromCalculation(q, *value);
    return text::formatSignificant(shown, digits, separator);
}

std::string_view symbolOf(Quantity q) {
    return q == Quantity::rho ? std::string_view("ρ") : info(q).key;
}

// A number's name in a header: its symbol, with the saturated phase it is
// of; the saturation line's own in words.
std::string nameOf(const RecordField& f) {
    switch (f.part) {
    case Part::State:
        break;
    case Part::SaturationLine:
        return std::string(LabelOf(f));
    case Part::Liquid:
    case Part::Vapour:
        return std::string(symbolOf(f.quantity)) + " " + std::string(info(f.part).label);
    }
    return std::string(symbolOf(f.quantity));
}

} // namespace

const std::vector<TableColumn>& TableColumns() {
    static const std::vector<TableColumn> columns = [] {
        std::vector<TableColumn> c = {{TableColumn::Number}, {TableColumn::Label},
                                      {TableColumn::Input},  {TableColumn::Given1},
                                      {TableColumn::Given2}, {TableColumn::Region}};
        for (const RecordField& f : kRecordFields)
            if (f.kind == FieldKind::Number) c.push_back({TableColumn::Value, &f});
        return c;
    }();
    return columns;
}

std::size_t TableColumnOf(Quantity q) {
    const auto& all = TableColumns();
    const RecordField* field = &FieldOf(Part::State, q);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].field == field) return i;
    throw std::logic_error("the table has no column " + std::string(info(q).key));
}

bool TableColumn::shownByDefault() const {
    if (kind != Value) return true;
    return field->part == Part::State &&
           std::find(kDefaultQuantities.begin(), kDefaultQuantities.end(), field->quantity) !=
               kDefaultQuantities.end();
}

std::string TableColumn::header(const Units& units) const {
    switch (kind) {
    case Number:
        return "Estado";
    case Label:
        return "Rótulo";
    case Input:
        return "Entrada";
    case Given1:
        return "Dado 1";
    case Given2:
        return "Dado 2";
    case Region:
        return "Região";
    case Value:
        break;
    }
    std::string out = nameOf(*field);
    if (const Unit& unit = units.of(field->quantity); !unit.symbol.empty())
        out.append(" (").append(unit.symbol).append(")");
    return out;
}

std::string TableColumn::csvHeader(const Units& units) const {
    switch (kind) {
    case Number:
    case Label:
    case Input:
    case Given1:
    case Given2:
        return std::string(kLeadingHeader[kind]);
    case Region:
        return "region";
    case Value:
        break;
    }
    return ColumnName(FieldKey(*field), units.of(field->quantity));
}

std::string CellText(const TableRow& row, std::size_t number, const TableColumn& column,
                     const Units& units, char separator, int digits) {
    switch (column.kind) {
    case TableColumn::Number:
        return std::to_string(number);
    case TableColumn::Label:
        return row.label;
    case TableColumn::Input:
        return InputLabel(row.inputs);
    case TableColumn::Given1:
        return givenShown(row.inputs, 1, separator);
    case TableColumn::Given2:
        return givenShown(row.inputs, 2, separator);
    case TableColumn::Region:
        return RegionNamePortuguese(row.state.region);
    case TableColumn::Value:
        break;
    }
    return valueText(row.state, *column.field, units, separator, digits);
}

std::string TableSelectionText(const StateTable& table, const std::vector<std::size_t>& rows,
                               const std::vector<std::size_t>& columns, const Units& units,
                               char separator) {
    const auto& all = TableColumns();
    const auto line = [&](auto cell) {
        std::string out;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) out += '\t';
            out += cell(all.at(columns[i]));
        }
        return out + "\n";
    };
    std::string out = line([&](const TableColumn& c) { return c.header(units); });
    for (std::size_t r : rows)
        out += line([&](const TableColumn& c) {
            // A tab or a line end inside a label would split the cell.
            std::string text = CellText(table.row(r), r + 1, c, units, separator, 0);
            std::replace_if(
                text.begin(), text.end(),
                [](char ch) { return ch == '\t' || ch == '\n' || ch == '\r'; }, ' ');
            return text;
        });
    return out;
}

// --- CSV -----------------------------------------------------------------------

std::string StateTable::toCsv(const Units& units) const {
    std::vector<TableColumn> columns;
    std::copy_if(TableColumns().begin(), TableColumns().end(), std::back_inserter(columns),
                 [](const TableColumn& c) { return c.shownByDefault(); });
    std::vector<std::string> fields;
    for (const TableColumn& c : columns)
        fields.push_back(CsvField(c.csvHeader(units)));
    std::string out = CsvRecordText(fields);
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const TableRow& row = rows_[r];
        fields.clear();
        for (const TableColumn& c : columns) {
            switch (c.kind) {
            case TableColumn::Input:
                fields.push_back(InputName(row.inputs));
                break;
            case TableColumn::Given1:
            case TableColumn::Given2:
                fields.push_back(
                    CsvField(InputText(row.inputs, c.kind == TableColumn::Given1 ? 1 : 2)));
                break;
            case TableColumn::Region:
                fields.push_back(CsvField(RegionNamePortuguese(row.state.region)));
                break;
            default:
                fields.push_back(CsvField(CellText(row, r + 1, c, units, '.', 0)));
            }
        }
        out += CsvRecordText(fields);
    }
    return out;
}

namespace {

[[noreturn]] void tableError(std::size_t line, std::string_view what) {
    raise(ErrorKind::TableFile, messages::tableFile(line, what));
}

RowInputs inputsNamed(std::string_view name) {
    RowInputs in;
    if (name.substr(0, kWindowInput.size()) == kWindowInput) {
        const std::string_view option = name.substr(kWindowInput.size());
        if (option.size() == 1 && option[0] >= '1' && option[0] <= '4') {
            in.windowOption = option[0] - '0';
            in.pair = static_cast<InputPair>(in.windowOption - 1);
            return in;
        }
    }
    for (const PairInfo& p : kInputPairs)
        if (p.name == name) {
            in.pair = p.pair;
            return in;
        }
    raise(ErrorKind::TableFile, messages::tableUnknownInput(name));
}

// A given read back: in its unit (the window's where it names none); the
// window's request in the unit it solved it in, converted where the file
// names another.
GivenValue givenRead(const RowInputs& in, int which, std::string_view text) {
    const Quantity q = quantityOf(in, which);
    const GivenValue g = ReadGiven(q, text, Units(), '.');
    if (!in.fromWindow()) return g;
    const Unit& calculation = calculationUnit(q);
    if (g.unit == &calculation) return g;
    const double window = Units::toWindow(q, g.value, *g.unit);
    return {text::storeDouble(fromUserUnit(q, window)), &calculation};
}

TableRow rowRead(const CsvRecord& record) {
    RowInputs in = inputsNamed(record.fields[2]);
    in.first = givenRead(in, 1, record.fields[3]);
    in.second = givenRead(in, 2, record.fields[4]);
    return {record.fields[1], in, SolveRow(in)};
}

} // namespace

StateTable StateTable::fromCsv(std::string_view text) {
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    if (!IsUtf8(text)) tableError(1, messages::kTableEncoding);
    const CsvText csv = ReadCsv(text);
    if (csv.unclosedQuoteAt != 0) tableError(csv.unclosedQuoteAt, messages::kTableQuote);
    if (csv.records.empty()) tableError(1, messages::kTableEmpty);
    const CsvRecord& header = csv.records.front();
    if (header.fields.size() < kLeadingHeader.size() ||
        !std::equal(kLeadingHeader.begin(), kLeadingHeader.end(), header.fields.begin()))
        tableError(header.line, messages::kTableHeader);
    StateTable table;
    for (std::size_t i = 1; i < csv.records.size(); ++i) {
        const CsvRecord& record = csv.records[i];
        if (record.fields.size() != header.fields.size())
            tableError(record.line, messages::kTableFields);
        try {
            table.rows_.push_back(rowRead(record));
        } catch (const Error& e) {
            tableError(record.line, e.message());
        }
    }
    return table;
}

void StateTable::save(const std::string& path) const {
    platform::ReplaceFile(path, toCsv(Units()));
}

LoadedTable LoadTable(const std::string& path) {
    LoadedTable out;
    try {
        const auto text = platform::ReadWholeFile(path);
        if (!text) return out;
        out.table = StateTable::fromCsv(*text);
    } catch (const Error& e) {
        // Kept for the user to look at, and out of the way of the next save.
        out.table = StateTable();
        try {
            out.setAsidePath = platform::SetFileAside(path, "damaged");
            out.message = window::TableSetAside(path, e.message(), out.setAsidePath);
        } catch (const Error& aside) {
            out.message = window::TableNotSetAside(path, e.message(), aside.message());
            out.saveRefused = true;
        }
    }
    return out;
}

} // namespace aqualis
