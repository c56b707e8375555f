// SPDX-License-Identifier: GPL-3.0-or-later
// The table of states as the window toolkit's views see it: a row for each
// state, a column for each of TableColumns(), texts in the user's units,
// decimal separator and chosen precision. Every change is saved at once to
// the table's file; the rows, their recomputation and the file itself are
// StateTable's. What it refuses (inputs that give no state, a save the
// system refused) it says through one signal, refused().
#pragma once

#include "StateTable.h"
#include "state/PropRequest.h"

#include <QAbstractTableModel>
#include <QString>

namespace aqualis {

// Why the table did not change as asked, or was not saved: the program's
// message.
struct Refusal {
    enum Kind {
        NoState, // the inputs give no state (out of range, no number, a foreign unit)
        NotSaved // the system refused to write the file; the rows stay as they are
    } kind;
    QString message;
};

class StateTableModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // The table saved at `path` (empty: kept in memory only), loaded now.
    explicit StateTableModel(QString path, QObject* parent = nullptr);

    const StateTable& table() const { return table_; }
    const QString& path() const { return path_; }
    // What loading said (a damaged file set aside), or empty.
    const QString& loadMessage() const { return loadMessage_; }

    // The texts' settings.
    const Units& units() const { return units_; }
    void setUnits(const Units& units);
    int digits() const { return digits_; }
    void setDigits(int digits);
    char separator() const { return separator_; }
    void setSeparator(char separator);

    // The state of a request the window answered, as it found it (the
    // result's complete state, which it must carry).
    void appendWindowResult(const RequestResult& result);
    // A state from a pair and two typed values (numbers with the separator,
    // units optional); where they give no state, refused and nothing
    // appended. True when appended.
    bool appendTyped(InputPair pair, const QString& first, const QString& second,
                     const QString& label = {});
    // Another table's rows after these (an imported file).
    void appendTable(const StateTable& other);
    void removeStates(QList<int> rows);
    // Moves a row up (-1) or down (+1); false at the edge.
    bool moveState(int row, int by);
    // New inputs for a row: another pair, its givens taken from the row's
    // state; or a typed given. False when refused (the row stays as it was).
    bool changePair(int row, InputPair pair);
    bool changeGiven(int row, int which, const QString& text);

    // The selected cells as the clipboard takes them (TableSelectionText).
    QString selectionText(const QList<int>& rows, const QList<int>& columns) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  signals:
    // Every refusal, whoever asked (a view's edit, the input row, a save).
    void refused(const aqualis::Refusal& refusal);

  private:
    // Runs `change`; the program's Error it raises is refused, and false.
    template <class Change> bool unlessRefused(Change&& change);
    // `count` rows put at the end by `append`, shown and saved.
    template <class Append> void appendRows(std::size_t count, Append&& append);
    void rowChanged(int row); // shows it again and saves
    void changed();           // saves
    void everyCellChanged();  // the texts' settings changed
    const TableColumn& column(int section) const;

    StateTable table_;
    QString path_, loadMessage_;
    bool saveRefused_ = false;
    Units units_;
    int digits_ = 5;
    char separator_ = '.';
};

} // namespace aqualis
