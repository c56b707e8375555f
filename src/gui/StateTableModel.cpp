// SPDX-License-Identifier: GPL-3.0-or-later
#include "StateTableModel.h"

#include "text/errors.h"
#include "text/numtext.h"

#include <algorithm>
#include <stdexcept>

namespace aqualis {

namespace {
QString qt(const std::string& s) {
    return QString::fromStdString(s);
}
std::string utf8(const QString& s) {
    return s.toStdString();
}
} // namespace

StateTableModel::StateTableModel(QString path, QObject* parent)
    : QAbstractTableModel(parent), path_(std::move(path)) {
    if (path_.isEmpty()) return;
    LoadedTable loaded = LoadTable(utf8(path_));
    table_ = std::move(loaded.table);
    loadMessage_ = qt(loaded.message);
    saveRefused_ = loaded.saveRefused;
}

void StateTableModel::changed() {
    if (path_.isEmpty() || saveRefused_) return;
    try {
        table_.save(utf8(path_));
    } catch (const Error& e) {
        emit refused({Refusal::NotSaved, qt(e.message())});
    }
}

template <class Change> bool StateTableModel::unlessRefused(Change&& change) {
    try {
        change();
    } catch (const Error& e) {
        emit refused({Refusal::NoState, qt(e.message())});
        return false;
    }
    return true;
}

template <class Append> void StateTableModel::appendRows(std::size_t count, Append&& append) {
    if (count == 0) return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(count) - 1);
    append();
    endInsertRows();
    changed();
}

void StateTableModel::rowChanged(int row) {
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    changed();
}

const TableColumn& StateTableModel::column(int section) const {
    return TableColumns().at(static_cast<std::size_t>(section));
}

void StateTableModel::everyCellChanged() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void StateTableModel::setUnits(const Units& units) {
    units_ = units;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    everyCellChanged();
}

void StateTableModel::setDigits(int digits) {
    digits_ = std::clamp(digits, 1, text::kMostSignificantDigits);
    everyCellChanged();
}

void StateTableModel::setSeparator(char separator) {
    separator_ = separator;
    everyCellChanged();
}

void StateTableModel::appendWindowResult(const RequestResult& result) {
    // The state the window found, as it found it: solving the request again
    // would give the same bits for the cost of a second solve.
    if (!result.complete) throw std::logic_error("a window's answer without its complete state");
    TableRow row{{}, WindowInputs(result.option, result.request), *result.complete};
    appendRows(1, [&] { table_.append(std::move(row)); });
}

bool StateTableModel::appendTyped(InputPair pair, const QString& first, const QString& second,
                                  const QString& label) {
    const PairInfo& info = pairInfo(pair);
    return unlessRefused([&] {
        StateTable one;
        one.append(PairInputs(pair, ReadGiven(info.first, utf8(first), units_, separator_),
                              ReadGiven(info.second, utf8(second), units_, separator_)),
                   utf8(label));
        appendTable(one);
    });
}

void StateTableModel::appendTable(const StateTable& other) {
    appendRows(other.size(), [&] { table_.append(other); });
}

void StateTableModel::removeStates(QList<int> rows) {
    if (rows.isEmpty()) return;
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
        if (r < 0 || r >= rowCount()) continue;
        beginRemoveRows({}, r, r);
        table_.remove(static_cast<std::size_t>(r));
        endRemoveRows();
    }
    // The numbers of the rows after the first removed change.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    changed();
}

bool StateTableModel::moveState(int row, int by) {
    const int to = row + by;
    if (row < 0 || row >= rowCount() || to < 0 || to >= rowCount() || by == 0) return false;
    // beginMoveRows takes the place before which the row goes.
    if (!beginMoveRows({}, row, row, {}, by > 0 ? to + 1 : to)) return false;
    table_.move(static_cast<std::size_t>(row), static_cast<std::size_t>(to));
    endMoveRows();
    emit dataChanged(index(std::min(row, to), 0), index(std::max(row, to), 0));
    changed();
    return true;
}

bool StateTableModel::changePair(int row, InputPair pair) {
    const TableRow& r = table_.row(static_cast<std::size_t>(row));
    if (!r.inputs.fromWindow() && r.inputs.pair == pair) return true;
    const PairInfo& info = pairInfo(pair);
    // The row's own state in the new pair's quantities, in the window's
    // units: the same state, asked for another way.
    const auto given = [&](Quantity q) {
        return GivenValue{r.state.userValue(q).value_or(0), &WindowUnit(q)};
    };
    if (!unlessRefused([&] {
            table_.setInputs(static_cast<std::size_t>(row),
                             PairInputs(pair, given(info.first), given(info.second)));
        }))
        return false;
    rowChanged(row);
    return true;
}

bool StateTableModel::changeGiven(int row, int which, const QString& text) {
    RowInputs in = table_.row(static_cast<std::size_t>(row)).inputs;
    in.windowOption = 0; // typed by the user now: a pair like any other
    const PairInfo& info = pairInfo(in.pair);
    if (!unlessRefused([&] {
            (which == 1 ? in.first : in.second) =
                ReadGiven(which == 1 ? info.first : info.second, utf8(text), units_, separator_);
            table_.setInputs(static_cast<std::size_t>(row), in);
        }))
        return false;
    rowChanged(row);
    return true;
}

QString StateTableModel::selectionText(const QList<int>& rows, const QList<int>& columns) const {
    std::vector<std::size_t> r(rows.begin(), rows.end()), c(columns.begin(), columns.end());
    return qt(TableSelectionText(table_, r, c, units_, separator_));
}

int StateTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.size());
}

int StateTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(TableColumns().size());
}

QVariant StateTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TableRow& row = table_.row(static_cast<std::size_t>(index.row()));
    const TableColumn& c = column(index.column());
    const auto number = static_cast<std::size_t>(index.row()) + 1;
    switch (role) {
    case Qt::DisplayRole:
        return qt(CellText(row, number, c, units_, separator_, digits_));
    case Qt::EditRole:
        return qt(CellText(row, number, c, units_, separator_, 0));
    case Qt::ToolTipRole:
        if (c.kind == TableColumn::Value)
            return qt(CellText(row, number, c, units_, separator_, 0));
        return {};
    case Qt::TextAlignmentRole:
        if (c.kind == TableColumn::Value || c.kind == TableColumn::Number)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant StateTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return qt(column(section).header(units_));
}

Qt::ItemFlags StateTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid()) return f;
    switch (column(index.column()).kind) {
    case TableColumn::Label:
    case TableColumn::Input:
    case TableColumn::Given1:
    case TableColumn::Given2:
        return f | Qt::ItemIsEditable;
    default:
        return f;
    }
}

bool StateTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const int row = index.row();
    switch (column(index.column()).kind) {
    case TableColumn::Label:
        table_.setLabel(static_cast<std::size_t>(row), utf8(value.toString()));
        emit dataChanged(index, index);
        changed();
        return true;
    case TableColumn::Input: {
        // The pair's name as the table shows it ("p-T").
        const std::string name = utf8(value.toString());
        for (const PairInfo& p : kInputPairs)
            if (p.name == name) return changePair(row, p.pair);
        return true;
    }
    case TableColumn::Given1:
    case TableColumn::Given2:
        if (value.toString() == data(index, Qt::EditRole).toString()) return false;
        return changeGiven(row, column(index.column()).kind == TableColumn::Given1 ? 1 : 2,
                           value.toString());
    default:
        return false;
    }
}

} // namespace aqualis
