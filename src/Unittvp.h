// The main window: the help text, the option box, the input and output
// boxes and the button PROP, whose click runs one property request.
//
// The window is built from its stored description (Unittvp.ui). Apart from
// PROPClick it is a static layout: a content area of 625 x 450 pixels that
// scrolls inside the window, with Panel3 along its bottom edge.
#pragma once

#include "Quantities.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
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
    QWidget* content() const;

  public slots:
    // One property request from the boxes (the sender is not used).
    void PROPClick(QObject* Sender);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void placeBottomPanel();
    void fitOuterSizeAndCentre();

    Ui::TFAQUALIS* ui;
    bool placed_ = false;
};

// The one instance, created at start-up.
extern TFAQUALIS* FAQUALIS;
