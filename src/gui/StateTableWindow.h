// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Tabela de estados": the states kept, one row each, with an
// input row that appends a state from any pair; rows are labelled, edited,
// deleted, moved, copied to the clipboard and exported or imported as CSV.
// It only shows: the rows, their texts and the file are StateTableModel's.
#pragma once

#include "state/InputPairs.h"

#include <QWidget>

class QAction;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;

namespace aqualis {

class StateTableModel;
struct Refusal;

class StateTableWindow : public QWidget {
    Q_OBJECT

  public:
    // The model's refusals show above the table; a failed save while this
    // window is hidden is said in a box over `hiddenOwner` as well (the
    // classic window, whose PROP saved).
    explicit StateTableWindow(StateTableModel& model, QWidget* hiddenOwner = nullptr,
                              QWidget* parent = nullptr);

    // The parts a user works with (and the tests).
    QComboBox* pairBox() const { return pairBox_; }
    QLineEdit* firstEdit() const { return firstEdit_; }
    QLineEdit* secondEdit() const { return secondEdit_; }
    QLineEdit* labelEdit() const { return labelEdit_; }
    QPushButton* appendButton() const { return appendButton_; }
    QTableView* view() const { return view_; }
    QLabel* messageLabel() const { return message_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QAction* copyAction() const { return copyAction_; }
    QAction* deleteAction() const { return deleteAction_; }
    QAction* upAction() const { return upAction_; }
    QAction* downAction() const { return downAction_; }

    // The state from the input row, appended (Enter in a box).
    void appendFromInputs();
    // The selection as the clipboard takes it, and on it (Ctrl+C).
    QString selectionText() const;
    void copySelection();
    void deleteSelection();
    void moveCurrent(int by);
    // Shows a message above the table (a refusal, a failed save); empty
    // hides it.
    void showMessage(const QString& text);
    // What the model refused, as showMessage shows it (and the box).
    void showRefusal(const Refusal& refusal);

    // Which columns show, how many digits, which units: remembered.
    void setColumnShown(int column, bool shown);
    bool columnShown(int column) const;
    void setDigits(int digits);
    void setUnitSystem(const QString& name);

    // CSV files, by name (the menu's dialogs ask for one).
    bool exportCsv(const QString& path);
    bool importCsv(const QString& path);

  private:
    void buildMenus();
    void buildInputRow(QHBoxLayout* row);
    void updatePlaceholders();
    void restoreSettings();

    StateTableModel& model_;
    QWidget* hiddenOwner_;
    QMenuBar* menuBar_ = nullptr;
    QMenu *viewMenu_ = nullptr, *columnsMenu_ = nullptr;
    QComboBox* pairBox_ = nullptr;
    QLineEdit *firstEdit_ = nullptr, *secondEdit_ = nullptr, *labelEdit_ = nullptr;
    QPushButton* appendButton_ = nullptr;
    QLabel* message_ = nullptr;
    QTableView* view_ = nullptr;
    QAction *copyAction_ = nullptr, *deleteAction_ = nullptr, *upAction_ = nullptr,
            *downAction_ = nullptr;
    QList<QAction*> columnActions_, digitActions_, unitActions_;
};

} // namespace aqualis
