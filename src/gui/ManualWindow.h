// SPDX-License-Identifier: GPL-3.0-or-later
// The window "AQUALIS - Manual" (Ajuda > Manual, F1): the program's own
// help, the README's sections on the windows as installed with the program
// (share/aqualis/manual/manual.md), shown offline with its pictures.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QTextBrowser;

namespace aqualis {

class ManualWindow : public QWidget {
    Q_OBJECT

  public:
    explicit ManualWindow(QWidget* parent = nullptr);

    QTextBrowser* browser() const { return browser_; }

    // Where the manual is looked for, in order: beside the program in the
    // build folder, below the prefix it is installed in, in the data
    // folders of the desktop (XDG_DATA_DIRS).
    static QStringList places();
    // The first of them that holds it; empty when none does.
    static QString path();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fitPictures();

    QTextBrowser* browser_ = nullptr;
};

} // namespace aqualis
