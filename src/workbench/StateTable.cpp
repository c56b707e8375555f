// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateTable.h"

#include "TableReader.h"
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

constexpr std::string_view kWindowInput = "window ";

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

void CheckLabel(std::string_view label) {
    // Characters, not bytes: every byte but the continuation bytes of UTF-8
    // begins one.
    const auto characters =
        static_cast<std::size_t>(std::count_if(label.begin(), label.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    if (characters > kMostLabelCharacters) raise(ErrorKind::LabelTooLong);
}

void StateTable::append(const RowInputs& inputs, std::string label) {
    CheckLabel(label);
    append(TableRow{std::move(label), inputs, SolveRow(inputs)});
}

void StateTable::append(TableRow row) {
    rows_.push_back(std::make_shared<const TableRow>(std::move(row)));
}

void StateTable::append(const StateTable& other) {
    rows_.insert(rows_.end(), other.rows_.begin(), other.rows_.end());
}

void StateTable::remove(std::size_t row) {
    if (row >= rows_.size()) throw std::out_of_range("no such row");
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
    CheckLabel(label);
    TableRow changed = this->row(row);
    changed.label = std::move(label);
    rows_[row] = std::make_shared<const TableRow>(std::move(changed));
}

void StateTable::setInputs(std::size_t row, const RowInputs& inputs) {
    TableRow changed = this->row(row);
    changed.state = SolveRow(inputs); // raises before anything changes
    changed.inputs = inputs;
    rows_[row] = std::make_shared<const TableRow>(std::move(changed));
}

// --- Changes -------------------------------------------------------------------

TableChange TableChange::appending(std::size_t size, std::vector<RowPointer> rows) {
    TableChange c;
    c.kind = Insert;
    c.at.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        c.at[i] = size + i;
    c.rows = std::move(rows);
    return c;
}

TableChange TableChange::removing(std::vector<std::size_t> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    TableChange c;
    c.kind = Remove;
    c.at = std::move(rows);
    return c;
}

TableChange TableChange::replacing(std::size_t row, TableRow with) {
    TableChange c;
    c.kind = Replace;
    c.at = {row};
    c.rows = {std::make_shared<const TableRow>(std::move(with))};
    return c;
}

TableChange TableChange::moving(std::size_t from, std::size_t to) {
    TableChange c;
    c.kind = Move;
    c.from = from;
    c.to = to;
    return c;
}

namespace {

// Places ascending, each once, each below `size`.
void checkPlaces(const std::vector<std::size_t>& at, std::size_t size) {
    for (std::size_t i = 0; i < at.size(); ++i)
        if (at[i] >= size || (i > 0 && at[i] <= at[i - 1]))
            throw std::out_of_range("no such row, or a row twice");
}

} // namespace

TableChange StateTable::apply(TableChange change) {
    TableChange back;
    switch (change.kind) {
    case TableChange::Insert: {
        if (change.rows.size() != change.at.size()) throw std::logic_error("a row for each place");
        checkPlaces(change.at, rows_.size() + change.at.size());
        // One pass: the old rows fill the places that no new row takes.
        std::vector<RowPointer> merged;
        merged.reserve(rows_.size() + change.rows.size());
        std::size_t old = 0, added = 0;
        for (std::size_t place = 0; place < rows_.size() + change.rows.size(); ++place) {
            if (added < change.at.size() && change.at[added] == place)
                merged.push_back(std::move(change.rows[added++]));
            else
                merged.push_back(std::move(rows_[old++]));
        }
        rows_ = std::move(merged);
        back.kind = TableChange::Remove;
        back.at = std::move(change.at);
        break;
    }
    case TableChange::Remove: {
        checkPlaces(change.at, rows_.size());
        back.kind = TableChange::Insert;
        back.rows.reserve(change.at.size());
        std::size_t kept = 0, removed = 0;
        for (std::size_t place = 0; place < rows_.size(); ++place) {
            if (removed < change.at.size() && change.at[removed] == place) {
                back.rows.push_back(std::move(rows_[place]));
                ++removed;
            } else {
                rows_[kept++] = std::move(rows_[place]);
            }
        }
        rows_.resize(kept);
        back.at = std::move(change.at);
        break;
    }
    case TableChange::Replace:
        if (change.rows.size() != change.at.size()) throw std::logic_error("a row for each place");
        checkPlaces(change.at, rows_.size());
        for (std::size_t i = 0; i < change.at.size(); ++i)
            std::swap(rows_[change.at[i]], change.rows[i]);
        back = std::move(change); // now holding the rows replaced
        break;
    case TableChange::Move:
        move(change.from, change.to);
        back = TableChange::moving(change.to, change.from);
        break;
    }
    return back;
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

// The Greek letters that keys spell out, written as letters.
std::string_view symbolOf(Quantity q) {
    switch (q) {
    case Quantity::rho:
        return "ρ";
    case Quantity::mu:
        return "μ";
    case Quantity::nu:
        return "ν";
    case Quantity::alpha:
        return "α";
    default:
        return info(q).key;
    }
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
                                      {TableColumn::Given2}, {TableColumn::Region},
                                      {TableColumn::Phase}};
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
    case Phase:
        return "Fase";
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
        return std::string(kCsvLeadingHeader[kind]);
    case Region:
        return "region";
    case Phase:
        return std::string(record::kPhaseKey);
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
    case TableColumn::Phase:
        return PhaseNamePortuguese(PhaseOf(row.state));
    case TableColumn::Value:
        break;
    }
    return valueText(row.state, *column.field, units, separator, digits);
}

namespace {

// A cell as a spreadsheet reads it: a text that could be taken for a
// formula as text; a number as it is.
std::string spreadsheetCell(const TableRow& row, std::size_t number, const TableColumn& column,
                            const Units& units, char separator) {
    std::string text = CellText(row, number, column, units, separator, 0);
    switch (column.kind) {
    case TableColumn::Label:
    case TableColumn::Given1:
    case TableColumn::Given2:
        return SpreadsheetText(text);
    default:
        return text;
    }
}

} // namespace

std::string TableSelectionText(const StateTable& table, const std::vector<std::size_t>& rows,
                               const std::vector<std::size_t>& columns, const Units& units,
                               char separator) {
    const auto& all = TableColumns();
    const auto cell = [&](std::size_t r, const TableColumn& c) {
        // A tab or a line end inside a label would split the cell.
        std::string text = spreadsheetCell(table.row(r), r + 1, c, units, separator);
        std::replace_if(
            text.begin(), text.end(),
            [](char ch) { return ch == '\t' || ch == '\n' || ch == '\r'; }, ' ');
        return text;
    };
    // One cell is a value to paste into a box: no header, no line end.
    if (rows.size() == 1 && columns.size() == 1) return cell(rows[0], all.at(columns[0]));
    const auto line = [&](auto text) {
        std::string out;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0) out += '\t';
            out += text(all.at(columns[i]));
        }
        return out + "\n";
    };
    std::string out = line([&](const TableColumn& c) { return c.header(units); });
    for (std::size_t r : rows)
        out += line([&](const TableColumn& c) { return cell(r, c); });
    return out;
}

// --- CSV -----------------------------------------------------------------------

void StateTable::writeCsv(const Units& units,
                          const std::function<void(std::string_view)>& sink) const {
    std::vector<TableColumn> columns;
    std::copy_if(TableColumns().begin(), TableColumns().end(), std::back_inserter(columns),
                 [](const TableColumn& c) { return c.shownByDefault(); });
    std::vector<std::string> fields;
    for (const TableColumn& c : columns)
        fields.push_back(CsvField(c.csvHeader(units)));
    sink(CsvRecordText(fields));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const TableRow& row = *rows_[r];
        fields.clear();
        for (const TableColumn& c : columns) {
            switch (c.kind) {
            case TableColumn::Input:
                fields.push_back(InputName(row.inputs));
                break;
            case TableColumn::Given1:
            case TableColumn::Given2:
                fields.push_back(CsvField(
                    SpreadsheetText(InputText(row.inputs, c.kind == TableColumn::Given1 ? 1 : 2))));
                break;
            case TableColumn::Label:
                fields.push_back(CsvField(SpreadsheetText(row.label)));
                break;
            default:
                fields.push_back(CsvField(CellText(row, r + 1, c, units, '.', 0)));
            }
        }
        sink(CsvRecordText(fields));
    }
}

std::string StateTable::toCsv(const Units& units) const {
    std::string out;
    writeCsv(units, [&](std::string_view piece) { out.append(piece); });
    return out;
}

void StateTable::save(const std::string& path) const {
    platform::ReplaceFile(path, [this](const platform::TextSink& sink) {
        std::uint64_t written = 0;
        writeCsv(Units(), [&](std::string_view piece) {
            written += piece.size();
            if (written > kMostTableFileBytes)
                raise(ErrorKind::TableFile, messages::tableTooLarge(kMostTableFileBytes));
            sink(piece);
        });
    });
}

RowInputs InputsNamed(std::string_view name) {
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
GivenValue ReadInput(const RowInputs& in, int which, std::string_view text, char separator) {
    const Quantity q = quantityOf(in, which);
    const GivenValue g = ReadGiven(q, text, Units(), separator);
    if (!in.fromWindow()) return g;
    const Unit& calculation = calculationUnit(q);
    if (g.unit == &calculation) return g;
    const double window = Units::toWindow(q, g.value, *g.unit);
    return {text::storeDouble(fromUserUnit(q, window)), &calculation};
}

} // namespace aqualis
