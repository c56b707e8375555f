// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the help text, the option box, the input and output
// boxes and the button PROP, whose click runs one property request.
//
// The window is built from its stored description (Unittvp.ui). Apart from
// PROPClick it is a static layout: a content area of 625 x 450 pixels that
// scrolls inside the window, with Panel3 along its bottom edge. Above it a
// menu bar (Arquivo, Editar, Ajuda) holds what the window does beyond its
// boxes; the window remembers its size and position between runs.
#pragma once

#include "equation/PropRequest.h"
#include "state/Quantities.h"

#include <QWidget>

#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace Ui {
class TFAQUALIS;
}

class TFAQUALIS : public QWidget {
    Q_OBJECT

  public:
    explicit TFAQUALIS(QWidget* parent = nullptr);
    ~TFAQUALIS() override;

    // The components, in their order of declaration.
    QFrame* Panel1;
    QLineEdit* Ep;
    QLabel* Label1;
    QLineEdit* ET;
    QLabel* Label2;
    QLineEdit* Eh;
    QLineEdit* Es;
    QLineEdit* ETit;
    QLineEdit* Ev;
    QLineEdit* eu;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLineEdit* Eex;
    QLabel* Label8;
    QFrame* Panel2;
    QLineEdit* Opcao;
    QLabel* Label10;
    QPlainTextEdit* Memo1;
    QPushButton* PROP;
    QLabel* Panel3; // a raised panel with a right-aligned caption

    QScrollArea* scrollArea() const;
    // The box that shows one of the eight results.
    QLineEdit* box(aqualis::Quantity q) const;

    // The menu bar above the content, and its actions.
    QMenuBar* menuBar() const { return menuBar_; }
    QAction* copyAction() const { return copyAction_; }
    QAction* quitAction() const { return quitAction_; }
    QAction* aboutAction() const { return aboutAction_; }
    // The menu that windows beside this one add their entries to.
    QMenu* viewMenu();
    // The menu Ajuda, where the manual is added before Sobre.
    QMenu* helpMenu() const { return helpMenu_; }

    // The outer size it opens at when no size was remembered: 343 x 276
    // and the menu bar's height, frame included.
    QSize openingOuterSize() const;

    // The last request that succeeded, if any.
    const std::optional<aqualis::RequestResult>& lastResult() const { return last_; }

    // Puts the last results on the clipboard (Editar > Copiar resultados).
    void copyResults();
    QWidget* content() const;

  public slots:
    // One property request from this window's boxes into them (the sender
    // is not used).
    void PROPClick(QObject* Sender);

  signals:
    // A request succeeded (PROP, or Ctrl+Enter in a box).
    void requestAnswered(const aqualis::RequestResult& result);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildMenus();
    void setToolTips();
    void writeStartTexts();
    void alignCentredLabels();
    void placeBottomPanel();

    Ui::TFAQUALIS* ui;
    QMenuBar* menuBar_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction *copyAction_ = nullptr, *quitAction_ = nullptr, *aboutAction_ = nullptr;
    std::optional<aqualis::RequestResult> last_;
    bool placed_ = false;
    // The boxes' texts as the window's description has them (with a
    // point), and the separator they are written with now.
    QList<QPair<QLineEdit*, QString>> startTexts_;
    char startSeparator_ = '.';
};

// The one instance, created at start-up.
extern TFAQUALIS* FAQUALIS;
