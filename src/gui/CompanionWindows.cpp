// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompanionWindows.h"

#include "CurveStore.h"
#include "DiagramWindow.h"
#include "StateTableModel.h"
#include "StateTableWindow.h"
#include "Unittvp.h"
#include "platform/decimal_separator.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

namespace aqualis {

QString CompanionWindows::defaultTablePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/states.csv";
}

CompanionWindows::CompanionWindows(TFAQUALIS& classic, QString tablePath, CurveStore* store)
    : QObject(&classic), classic_(classic) {
    model_ =
        std::make_unique<StateTableModel>(tablePath.isEmpty() ? defaultTablePath() : tablePath);
    model_->setSeparator(locale::decimalSeparator());
    if (!store) {
        ownStore_ = std::make_unique<CurveStore>();
        store = ownStore_.get();
    }
    store_ = store;
    table_ = std::make_unique<StateTableWindow>(*model_, &classic_);
    // The classic window is the program: closing it ends it, whatever else is open.
    table_->setAttribute(Qt::WA_QuitOnClose, false);

    tableAction_ = new QAction("&Tabela de estados", this);
    tableAction_->setShortcut(QKeySequence(Qt::Key_F4));
    connect(tableAction_, &QAction::triggered, this, [this] { raise(table_.get()); });
    tsAction_ = new QAction("Diagrama &T-s", this);
    tsAction_->setShortcut(QKeySequence(Qt::Key_F5));
    connect(tsAction_, &QAction::triggered, this, [this] { raise(&diagram(DiagramWindow::TS)); });
    hsAction_ = new QAction("Diagrama &h-s", this);
    hsAction_->setShortcut(QKeySequence(Qt::Key_F6));
    connect(hsAction_, &QAction::triggered, this, [this] { raise(&diagram(DiagramWindow::HS)); });
    for (QAction* a : {tableAction_, tsAction_, hsAction_})
        a->setShortcutContext(Qt::WindowShortcut);

    addViewEntries(classic_.viewMenu());
    addViewEntries(table_->viewMenu());

    connect(&classic_, &TFAQUALIS::requestAnswered, model_.get(),
            &StateTableModel::appendWindowResult);
    if (!model_->loadMessage().isEmpty()) {
        // Once the window is up, without stopping it.
        QTimer::singleShot(0, this, [this] {
            auto* box = new QMessageBox(QMessageBox::Warning, "AQUALIS", model_->loadMessage(),
                                        QMessageBox::Ok, &classic_);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setObjectName("tableLoadMessage");
            box->open();
        });
    }
}

CompanionWindows::~CompanionWindows() = default;

const QString& CompanionWindows::loadMessage() const {
    return model_->loadMessage();
}

void CompanionWindows::addViewEntries(QMenu* menu) {
    menu->addAction(tableAction_);
    menu->addAction(tsAction_);
    menu->addAction(hsAction_);
}

DiagramWindow& CompanionWindows::diagram(int kind) {
    auto& slot = diagrams_[kind == DiagramWindow::TS ? 0 : 1];
    if (!slot) {
        slot = std::make_unique<DiagramWindow>(static_cast<DiagramWindow::Kind>(kind), *store_,
                                               *model_);
        slot->setAttribute(Qt::WA_QuitOnClose, false);
        addViewEntries(slot->viewMenu());
    }
    return *slot;
}

void CompanionWindows::raise(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace aqualis
