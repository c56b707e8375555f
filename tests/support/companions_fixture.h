// SPDX-License-Identifier: GPL-3.0-or-later
// The classic window and the windows beside it, as the program makes them,
// for an offscreen test: nothing remembered, the table in a scratch folder,
// the classic window shown. A test class derives from it (after QObject)
// and calls openWindows() from init() and closeWindows() from cleanup().
#pragma once

#include "CompanionWindows.h"
#include "StateTableModel.h"
#include "Unittvp.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

namespace aqualis::testing {

struct CompanionsFixture {
    QTemporaryDir dir;
    std::unique_ptr<TFAQUALIS> classic;
    CompanionWindows* companions = nullptr; // the classic window's child

    // Whether the classic window came up (and, if asked, took the focus).
    bool openWindows(bool active = false) {
        QSettings().clear();
        QFile::remove(dir.filePath("states.csv"));
        classic = std::make_unique<TFAQUALIS>();
        companions = new CompanionWindows(*classic, dir.filePath("states.csv"));
        // The saved table is read on a thread of its own: a test's states
        // come after it, as a user's do.
        if (!QTest::qWaitFor([this] { return !companions->model().loading(); }, 10000))
            return false;
        classic->show();
        if (!active) return QTest::qWaitForWindowExposed(classic.get());
        classic->activateWindow();
        return QTest::qWaitForWindowActive(classic.get());
    }
    void closeWindows() { classic.reset(); }
};

} // namespace aqualis::testing
