// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompanionWindows.h"

#include "CurveStore.h"
#include "CycleSummaryWindow.h"
#include "DiagramWindow.h"
#include "FramePlacement.h"
#include "ManualWindow.h"
#include "StateTableModel.h"
#include "StateTableWindow.h"
#include "Unittvp.h"
#include "WindowPlaces.h"
#include "platform/decimal_separator.h"
#include "text/errors.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace aqualis {

namespace {

// The least a window beside the classic one is made to fit beside it.
constexpr QSize kLeastBeside(480, 300);

Box boxOf(const QRect& r) {
    return {static_cast<double>(r.x()), static_cast<double>(r.y()), static_cast<double>(r.width()),
            static_cast<double>(r.height())};
}

QRect rectOf(const Box& b) {
    return QRect(static_cast<int>(std::lround(b.left)), static_cast<int>(std::lround(b.top)),
                 static_cast<int>(std::lround(b.width)), static_cast<int>(std::lround(b.height)));
}

} // namespace

namespace {
constexpr const char* kLastTableKey = "table/lastFile";
} // namespace

QString CompanionWindows::defaultTablePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/states.csv";
}

QString CompanionWindows::startTablePath(const QString& defaultPath, QString* message) {
    const QString last = QSettings().value(kLastTableKey).toString();
    if (last.isEmpty()) return defaultPath;
    const QFileInfo file(last);
    if (file.isFile() && file.isReadable()) return last;
    if (message) *message = last + ": " + QString::fromUtf8(messages::kLastTableMissing.data());
    return defaultPath;
}

CompanionWindows::CompanionWindows(TFAQUALIS& classic, QString tablePath, CurveStore* store)
    : QObject(&classic), classic_(classic) {
    model_ = std::make_unique<StateTableModel>(
        startTablePath(tablePath.isEmpty() ? defaultTablePath() : tablePath, &startMessage_),
        nullptr, StateTableWindow::savedFields());
    model_->setSeparator(locale::decimalSeparator());
    // The file a user chose is the one the next start opens.
    connect(model_.get(), &StateTableModel::fileChanged, this,
            [](const QString& path) { QSettings().setValue(kLastTableKey, path); });
    if (!store) {
        ownStore_ = std::make_unique<CurveStore>();
        store = ownStore_.get();
    }
    store_ = store;
    table_ = std::make_unique<StateTableWindow>(*model_, &classic_);
    // The classic window is the program: closing it ends it, whatever else is open.
    table_->setAttribute(Qt::WA_QuitOnClose, false);
    keepPlace(table_.get(), "table/geometry");
    // The program may end with its windows open: their places are kept too.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        for (QWidget* w : placeKeys_.keys())
            if (w->isVisible()) savePlace(w);
    });

    tableAction_ = new QAction("&Tabela de estados", this);
    tableAction_->setShortcut(QKeySequence(Qt::Key_F4));
    connect(tableAction_, &QAction::triggered, this, [this] { raise(table_.get()); });
    tsAction_ = new QAction("Diagrama &T-s", this);
    tsAction_->setShortcut(QKeySequence(Qt::Key_F5));
    connect(tsAction_, &QAction::triggered, this, [this] { raise(&diagram(DiagramWindow::TS)); });
    hsAction_ = new QAction("Diagrama &h-s", this);
    hsAction_->setShortcut(QKeySequence(Qt::Key_F6));
    connect(hsAction_, &QAction::triggered, this, [this] { raise(&diagram(DiagramWindow::HS)); });
    summaryAction_ = new QAction("&Resumo do ciclo", this);
    summaryAction_->setShortcut(QKeySequence(Qt::Key_F7));
    connect(summaryAction_, &QAction::triggered, this, [this] { raise(&summary()); });
    manualAction_ = new QAction("&Manual", this);
    manualAction_->setShortcut(QKeySequence(Qt::Key_F1));
    connect(manualAction_, &QAction::triggered, this, [this] { raise(&manual()); });
    for (QAction* a : {tableAction_, tsAction_, hsAction_, summaryAction_, manualAction_})
        a->setShortcutContext(Qt::WindowShortcut);

    addViewEntries(classic_.viewMenu());
    addViewEntries(table_->viewMenu());
    table_->viewMenu()->addAction(summaryAction_);
    classic_.helpMenu()->insertAction(classic_.aboutAction(), manualAction_);
    addHelpMenu(table_->menuBar());

    connect(&classic_, &TFAQUALIS::requestAnswered, model_.get(),
            &StateTableModel::appendWindowResult);
    // What reading the saved table said, once the window is up, without
    // stopping it.
    connect(model_.get(), &StateTableModel::loaded, this, [this] {
        // The last table gone: said once, with what loading said, if anything.
        QString said = std::exchange(startMessage_, {});
        if (!model_->loadMessage().isEmpty() && model_->loadMessage() != loadMessageShown_) {
            loadMessageShown_ = model_->loadMessage();
            said += (said.isEmpty() ? "" : "\n\n") + model_->loadMessage();
        }
        if (said.isEmpty()) return;
        auto* box =
            new QMessageBox(QMessageBox::Warning, "AQUALIS", said, QMessageBox::Ok, &classic_);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setObjectName("tableLoadMessage");
        box->open();
    });
}

CompanionWindows::~CompanionWindows() {
    // Before the windows go (each says it hides as it goes).
    for (QWidget* w : placeKeys_.keys()) {
        if (w->isVisible()) savePlace(w);
        w->removeEventFilter(this);
    }
}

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
        addHelpMenu(slot->menuBar());
        keepPlace(slot.get(), slot->objectName() + "/geometry");
    }
    return *slot;
}

CycleSummaryWindow& CompanionWindows::summary() {
    if (!summary_) {
        summary_ = std::make_unique<CycleSummaryWindow>(*model_);
        summary_->setAttribute(Qt::WA_QuitOnClose, false);
        addViewEntries(summary_->viewMenu());
        summary_->viewMenu()->addAction(summaryAction_);
        addHelpMenu(summary_->menuBar());
        keepPlace(summary_.get(), "cycleSummary/geometry");
    }
    return *summary_;
}

ManualWindow& CompanionWindows::manual() {
    if (!manual_) {
        manual_ = std::make_unique<ManualWindow>();
        manual_->setAttribute(Qt::WA_QuitOnClose, false);
        keepPlace(manual_.get(), "manual/geometry");
    }
    return *manual_;
}

void CompanionWindows::addHelpMenu(QMenuBar* bar) {
    bar->addMenu("A&juda")->addAction(manualAction_);
}

void CompanionWindows::keepPlace(QWidget* window, const QString& key) {
    placeKeys_.insert(window, key);
    window->installEventFilter(this);
}

bool CompanionWindows::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWidget*>(watched);
    if (window && placeKeys_.contains(window)) {
        // Before the window is mapped: the window manager gets the place
        // with the window.
        if (event->type() == QEvent::Show && !placed_.contains(window)) {
            placed_.insert(window);
            const QByteArray remembered = QSettings().value(placeKeys_[window]).toByteArray();
            if (remembered.isEmpty() || !window->restoreGeometry(remembered)) placeBeside(window);
        } else if (event->type() == QEvent::Hide) {
            savePlace(window);
        }
    }
    return QObject::eventFilter(watched, event);
}

void CompanionWindows::savePlace(QWidget* window) {
    QSettings().setValue(placeKeys_[window], window->saveGeometry());
}

// Beside the classic window, from the frame it has (which the window
// manager draws round this window too), clear of the others open.
void CompanionWindows::placeBeside(QWidget* window) {
    const QScreen* screen = classic_.screen();
    if (!classic_.isVisible() || !screen) return;
    const QWindow* handle = classic_.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QRect main = FramePlacement::frameOf(&classic_);
    WindowBeside w;
    w.screen = boxOf(screen->availableGeometry());
    w.main = boxOf(main);
    w.mainMenuBottom = classic_.menuBar()->mapToGlobal(QPoint(0, classic_.menuBar()->height())).y();
    const QSize wanted = window->size().grownBy(frame);
    const QSize least = kLeastBeside.expandedTo(window->minimumSize())
                            .expandedTo(window->minimumSizeHint())
                            .grownBy(frame)
                            .boundedTo(wanted);
    w.wantedWidth = wanted.width();
    w.wantedHeight = wanted.height();
    w.leastWidth = least.width();
    w.leastHeight = least.height();
    for (QWidget* other : placeKeys_.keys())
        if (other != window && other->isVisible())
            w.others.push_back(boxOf(FramePlacement::frameOf(other)));
    FramePlacement::place(window, rectOf(PlaceBeside(w)), frame);
}

void CompanionWindows::raise(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace aqualis
