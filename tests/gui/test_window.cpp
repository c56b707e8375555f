// SPDX-License-Identifier: GPL-3.0-or-later
// The window on Qt's offscreen platform: its controls as stored, focus and
// keys, layout and scrolling, requests through real clicks, the error boxes,
// and the end of the program.
#include "Application.h"
#include "Aqualis.h"
#include "Unittvp.h"
#include "Version.h"
#include "comma_locale.h"
#include "platform/decimal_separator.h"
#include "run_program.h"

#include <QAction>
#include <QClipboard>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <string>

namespace {

// The 56 lines the help box must hold, one per text block and in this order; helpTextLineByLine
// checks the block count first, so its index never runs past the end of this table.
const char* const kHelpLines[56] = {
    "AQUALIS - V.3.03",
    "",
    "Este programa determina ",
    "propriedades termodinâmicas da ",
    "água, a partir do ponto triplo até ",
    "190 bar e 1300°C.",
    "São possíveis quatro opções:",
    "",
    " 1    pressão e temperatura ;",
    " 2    pressão e entalpia;",
    " 3    pressão e entropia;",
    " 4    pressão e título.",
    "",
    "Depois de digitar a opção e as ",
    "correspondentes propriedades ",
    "conhecidas acione a tecla ",
    "<PROP>.",
    "A exergia física é calculada com ",
    "referência ao estado definido por ",
    "po=1.01325 bar e To=298.15 K.",
    "O metatítulo é definido pela ",
    "relação entre a diferença entre a ",
    "entalpia do fluido  e a entalpia do ",
    "líquido saturado na mesma ",
    "pressão, dividida pela entalpia ",
    "de ",
    "evaporação nessa mesma ",
    "pressão.",
    "Dessa forma, se o metatítulo é ",
    "menor do que zero o estado é de ",
    "água comprimida.",
    "Se o metatítulo é maior do que ",
    "um, ",
    "o estado é de vapor ",
    "superaquecido.",
    "Na faixa de saturação (entre 0 e ",
    "1) ",
    "o metatítulo é igual ao título.",
    "",
    "Referências:",
    "",
    "KEENAN, J. H.; KEYES, F. G.; ",
    "HILL, P. G.; MOORE, J. G. ",
    "Steam Tables. New York: ",
    "John Wiley & Sons, 1978.",
    "",
    "SZARGUT, J.; MORRIS, D. R.; ",
    "STEWARD, F. R. ",
    "Exergy Analysis of ",
    "Thermal, Chemical, and ",
    "Metallurgical Processes. ",
    "New York: ",
    "Hemisphere Publishing ",
    "Corporation, ",
    "1988.",
    "",
};

// Editar > Copiar resultados after the start values: label, tab, value at
// 17 significant digits; then the region.
const char* const kCopied480 = "Pressão (bar)\t79.99999999999946\n"
                               "Temperatura (°C)\t480\n"
                               "Entalpia (kJ/kg)\t3348.34679029986\n"
                               "Entropia (kJ/kg°C)\t6.6585304853830447\n"
                               "(Meta)Título\t1.4096017357725354\n"
                               "Vol. Esp. (m3/kg)\t0.040338447084043973\n"
                               "Energia Int. (kJ/kg)\t3025.6392136275103\n"
                               "Exergia de fluxo (kJ/kg)\t1367.6669761826729\n"
                               "Região\tacima da temperatura crítica\n";

// The same copied text as kCopied480 with the comma as the decimal separator; only the separator
// differs, the digits are the same, so the copy changes only how the numbers are written.
const char* const kCopied480Comma = "Pressão (bar)\t79,99999999999946\n"
                                    "Temperatura (°C)\t480\n"
                                    "Entalpia (kJ/kg)\t3348,34679029986\n"
                                    "Entropia (kJ/kg°C)\t6,6585304853830447\n"
                                    "(Meta)Título\t1,4096017357725354\n"
                                    "Vol. Esp. (m3/kg)\t0,040338447084043973\n"
                                    "Energia Int. (kJ/kg)\t3025,6392136275103\n"
                                    "Exergia de fluxo (kJ/kg)\t1367,6669761826729\n"
                                    "Região\tacima da temperatura crítica\n";

// What an error box showed.
struct Box {
    // Stays false when the timer finds no message box as the active modal widget, so a click that
    // showed nothing is told apart from one that did.
    bool shown = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // The defaults are values an error box of this program does not have (AutoText, NoIcon, no
    // buttons), so a Box that was never filled in fails every comparison in expectErrorBox.
    Qt::TextFormat format = Qt::AutoText;
};

// While it lives, the user's locale (LC_ALL) is `name` and the window has
// been told so, as Qt tells it of a change of settings; when it ends, LC_ALL
// is what it was and the window is told again. A failed comparison leaves
// the test at once, and a window left with the comma would fail the tests
// after it (or keep them waiting for an error box) until the timeout.
class UserLocale {
  public:
    // qgetenv returns a null QByteArray when LC_ALL is unset, and the destructor uses that to tell
    // an unset variable from one that was set.
    UserLocale(QWidget* window, const std::string& name)
        : window_(window), saved_(qgetenv("LC_ALL")) {
        qputenv("LC_ALL", name.c_str());
        announce();
    }
    // Restores LC_ALL exactly: unset if it was unset, else the saved bytes; then tells the window
    // again so its boxes and separator follow the restored locale.
    ~UserLocale() {
        if (saved_.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", saved_);
        announce();
    }
    // Copies are forbidden because each copy would restore LC_ALL and announce the change again.
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

  private:
    // sendEvent delivers the LocaleChange at once, not through the queue, so the window has
    // reacted before the constructor or destructor returns.
    void announce() {
        QEvent change(QEvent::LocaleChange);
        QApplication::sendEvent(window_, &change);
    }

    QWidget* window_;
    QByteArray saved_;
};

} // namespace

// Each slot gets a fresh window from init(), which also names it in the global FAQUALIS, and
// cleanup() deletes it; the QSettings paths set in main keep every window opening as on a first
// run.
class WindowTest : public QObject {
    Q_OBJECT

    TFAQUALIS* w = nullptr;

    // The option box, then the eight value boxes in panel order; comparing two of these lists
    // shows whether anything in the window changed.
    QStringList boxTexts() const {
        return {w->Opcao->text(), w->Ep->text(), w->ET->text(), w->Eh->text(), w->Es->text(),
                w->ETit->text(),  w->Ev->text(), w->eu->text(), w->Eex->text()};
    }

    // Writes only the option box and the five input boxes; the three read-only result boxes keep
    // what they show, and inputs not passed are "0".
    void setInputs(const QString& option, const QString& p, const QString& t,
                   const QString& h = "0", const QString& s = "0", const QString& q = "0") {
        w->Opcao->setText(option);
        w->Ep->setText(p);
        w->ET->setText(t);
        w->Eh->setText(h);
        w->Es->setText(s);
        w->ETit->setText(q);
    }

    // Clicks PROP and records the error box it shows, closing it.
    Box clickExpectingBox() {
        // Records the box without blocking the test. The timer is queued before the click; PROP's
        // box runs its own modal loop, and that loop fires the timer, which reads the box and
        // accepts it.
        Box box;
        QTimer::singleShot(0, this, [&box] {
            auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!m) return;
            box.shown = true;
            box.title = m->windowTitle();
            box.text = m->text();
            box.icon = m->icon();
            box.buttons = m->standardButtons();
            box.format = m->textFormat();
            // Accepting ends the box's modal loop, so mouseClick returns and the caller sees the
            // filled-in Box.
            m->accept();
        });
        QTest::mouseClick(w->PROP, Qt::LeftButton);
        return box;
    }

    // Checks every property of the box against what the program shows for an error, and that all
    // nine boxes hold the same texts as before the click.
    void expectErrorBox(const QString& message) {
        const QStringList before = boxTexts();
        const Box box = clickExpectingBox();
        QVERIFY2(box.shown, qPrintable("no error box for " + message));
        QCOMPARE(box.text, message);
        QCOMPARE(box.title, aqualis::Application::title());
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // Plain text keeps user input such as "<b>x</b>" from being shown as markup;
        // errorsShowABoxAndChangeNothing checks this.
        QCOMPARE(box.format, Qt::PlainText);
        QCOMPARE(boxTexts(), before); // no box changed
        QVERIFY(w->isVisible());
    }

  private slots:
    // Waits until the window is exposed and active so key clicks and setFocus reach it on the
    // offscreen platform.
    void init() {
        w = new TFAQUALIS;
        FAQUALIS = w;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    // Clears the global before deleting, so FAQUALIS never names a destroyed window.
    void cleanup() {
        FAQUALIS = nullptr;
        delete w;
        w = nullptr;
    }

    void controlsAsStored() {
        QCOMPARE(w->windowTitle(), QString::fromUtf8("Propriedades Termodinâmicas da Água "));
        struct Control {
            QWidget* widget;
            const char* name;
            QWidget* parent;
            QRect geometry;
            const char* text;
        };
        // Geometry is relative to the parent named in each row; a null text skips the text check
        // for panels and the help box.
        const Control controls[] = {
            {w->Panel1, "Panel1", w->content(), {312, 16, 313, 393}, nullptr},
            {w->Label1, "Label1", w->Panel1, {16, 40, 82, 16}, "Pressão (bar)"},
            {w->Label2, "Label2", w->Panel1, {16, 80, 102, 16}, "Temperatura (°C)"},
            {w->Label3, "Label3", w->Panel1, {16, 120, 93, 16}, "Entalpia (kJ/kg)"},
            {w->Label4, "Label4", w->Panel1, {16, 160, 107, 16}, "Entropia (kJ/kg°C)"},
            {w->Label6, "Label6", w->Panel1, {16, 200, 71, 16}, "(Meta)Título"},
            {w->Label5, "Label5", w->Panel1, {16, 240, 101, 16}, "Vol. Esp. (m3/kg)"},
            {w->Label7, "Label7", w->Panel1, {16, 280, 110, 16}, "Energia Int. (kJ/kg)"},
            {w->Label8, "Label8", w->Panel1, {16, 320, 139, 16}, "Exergia de fluxo (kJ/kg)"},
            {w->Ep, "Ep", w->Panel1, {160, 32, 121, 24}, "80.0"},
            {w->ET, "ET", w->Panel1, {160, 72, 121, 24}, "480.0"},
            {w->Eh, "Eh", w->Panel1, {160, 112, 121, 24}, "0"},
            {w->Es, "Es", w->Panel1, {160, 152, 121, 24}, "0"},
            {w->ETit, "ETit", w->Panel1, {160, 192, 121, 24}, "0"},
            {w->Ev, "Ev", w->Panel1, {160, 232, 121, 24}, "0"},
            {w->eu, "eu", w->Panel1, {160, 272, 121, 24}, "0"},
            {w->Eex, "Eex", w->Panel1, {160, 312, 121, 24}, "0"},
            {w->Panel2, "Panel2", w->content(), {24, 16, 273, 393}, nullptr},
            {w->Label10, "Label10", w->Panel2, {64, 360, 41, 16}, "Opção"},
            {w->Opcao, "Opcao", w->Panel2, {112, 352, 25, 24}, "1"},
            {w->Memo1, "Memo1", w->Panel2, {25, 24, 224, 313}, nullptr},
            {w->PROP, "PROP", w->Panel2, {176, 352, 75, 25}, "PROP"},
        };
        for (const Control& c : controls) {
            QCOMPARE(c.widget->objectName(), QString(c.name));
            QCOMPARE(c.widget->parentWidget(), c.parent);
            QCOMPARE(c.widget->geometry(), c.geometry);
            // Only one of the three casts can match a widget; if none does, text stays empty and
            // the comparison fails.
            if (!c.text) continue;
            QString text;
            if (auto* l = qobject_cast<QLabel*>(c.widget)) text = l->text();
            if (auto* e = qobject_cast<QLineEdit*>(c.widget)) text = e->text();
            if (auto* b = qobject_cast<QPushButton*>(c.widget)) text = b->text();
            QCOMPARE(text, QString::fromUtf8(c.text));
        }
        QVERIFY(w->Label1->alignment() & Qt::AlignHCenter);
        // The five inputs and the option box take typing; the three result boxes are read-only.
        for (QLineEdit* e : {w->Ep, w->ET, w->Eh, w->Es, w->ETit, w->Opcao})
            QVERIFY(!e->isReadOnly());
        for (QLineEdit* e : {w->Ev, w->eu, w->Eex})
            QVERIFY(e->isReadOnly());

        // Panels: raised frames 5 pixels wide; Panel3 carries the credit line.
        for (QFrame* p : {w->Panel1, w->Panel2, static_cast<QFrame*>(w->Panel3)}) {
            QCOMPARE(p->frameShape(), QFrame::Panel);
            QCOMPARE(p->frameShadow(), QFrame::Raised);
            QCOMPARE(p->lineWidth(), 5);
        }
        QVERIFY(w->Panel3->text().contains("AQUALIS"));
        QVERIFY(w->Panel3->text().endsWith("2026    "));
        QVERIFY(w->Panel3->alignment() & Qt::AlignRight);

        // The button is neither default nor auto-default.
        QVERIFY(!w->PROP->isDefault());
        // Neither default nor auto-default, so Return in a box cannot press PROP;
        // enterStartsNoRequest relies on this.
        QVERIFY(!w->PROP->autoDefault());

        // Colours: teal window, menu-coloured read-only boxes, button-face help text.
        QCOMPARE(w->content()->palette().color(QPalette::Window), QColor(0, 128, 128));
        // Without automatic filling the content widget would not paint its palette's teal
        // background.
        QVERIFY(w->content()->autoFillBackground());
        for (QLineEdit* e : {w->Ev, w->eu, w->Eex})
            QCOMPARE(e->palette().color(QPalette::Base), QColor(240, 240, 240));
        QCOMPARE(w->Memo1->palette().color(QPalette::Base), QColor(240, 240, 240));
        QCOMPARE(w->Panel1->palette().color(QPalette::Window), QColor(240, 240, 240));

        // A sans-serif font at 13 pixels, used by every control.
        QCOMPARE(w->font().family(), QString("Liberation Sans"));
        // QFontInfo gives the font as resolved, so this checks the real pixel size, not only what
        // was asked for.
        QCOMPARE(QFontInfo(w->font()).pixelSize(), 13);
        QCOMPARE(w->Ep->font(), w->font());
        QVERIFY(!w->windowIcon().isNull());
    }

    // The help box is read-only, always shows its vertical scroll bar and wraps at the widget's
    // width.
    void helpTextLineByLine() {
        QVERIFY(w->Memo1->isReadOnly());
        QCOMPARE(w->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        const QTextDocument* doc = w->Memo1->document();
        QCOMPARE(doc->blockCount(), 56);
        int i = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++i)
            QCOMPARE(b.text(), QString::fromUtf8(kHelpLines[i]));
    }

    // Starts at Ep and presses Tab from whichever widget has focus; the read-only boxes, the help
    // box and the button are all in the chain, and the last entry, Ep again, shows that it wraps
    // round.
    void tabOrderRunsRoundTheBoxes() {
        w->Ep->setFocus();
        QTRY_VERIFY(w->Ep->hasFocus());
        const QList<QWidget*> order = {w->ET,  w->Eh,    w->Es,    w->ETit, w->Ev, w->eu,
                                       w->Eex, w->Opcao, w->Memo1, w->PROP, w->Ep};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // Both the main Return key and the keypad Enter key are pressed in each box, and none of them
    // starts a request.
    void enterStartsNoRequest() {
        const QStringList before = boxTexts();
        for (QLineEdit* e : {w->Ep, w->ET, w->Opcao}) {
            e->setFocus();
            QTest::keyClick(e, Qt::Key_Return);
            QTest::keyClick(e, Qt::Key_Enter);
        }
        QCOMPARE(boxTexts(), before);
    }

    // The result boxes take focus from Tab, but typed digits and Backspace leave their "0"; a key
    // in the help box adds no line to its 56.
    void readOnlyBoxesTakeFocusButRefuseTyping() {
        for (QLineEdit* e : {w->Ev, w->eu, w->Eex}) {
            e->setFocus();
            QTRY_VERIFY(e->hasFocus());
            QTest::keyClicks(e, "123");
            QTest::keyClick(e, Qt::Key_Backspace);
            QCOMPARE(e->text(), QString("0"));
        }
        w->Memo1->setFocus();
        QTest::keyClicks(w->Memo1, "x");
        QCOMPARE(w->Memo1->document()->blockCount(), 56);
    }

    // frame is the size of the window decorations. The outer frame is 343 x 276 plus the menu bar
    // height, so the scroll area's viewport is 343 x 276 minus the decorations.
    void opensAt343By276CentredWithScrollBars() {
        // 343 x 276 and the menu bar above the scroll area.
        const QSize frame = w->frameGeometry().size() - w->geometry().size();
        const QSize outer = QSize(343, 276) + QSize(0, w->menuBar()->height());
        QCOMPARE(w->frameGeometry().size(), outer);
        QCOMPARE(w->size(), outer - frame);
        QCOMPARE(w->scrollArea()->size(), QSize(343, 276) - frame);
        const QRect screen = w->screen()->availableGeometry();
        // Centred on the available screen within 2 pixels, summing the x and y offsets.
        QVERIFY((w->frameGeometry().center() - screen.center()).manhattanLength() <= 2);
        // The 625 x 450 content is larger than the viewport, so both scroll bars show and the view
        // starts at the top left.
        QCOMPARE(w->content()->size(), QSize(625, 450));
        QVERIFY(w->scrollArea()->horizontalScrollBar()->isVisible());
        QVERIFY(w->scrollArea()->verticalScrollBar()->isVisible());
        QCOMPARE(w->scrollArea()->verticalScrollBar()->value(), 0); // the top of the help text
        // Panel3 sits along the bottom of the content: 450 - 41 = 409.
        QCOMPARE(w->Panel3->geometry(), QRect(0, 409, 625, 41));
    }

    // The window is made just large enough for a 900 x 700 viewport; the content grows to fill it,
    // the scroll bars go, Panel3 moves to y = 700 - 41 = 659 at full width, and Panels 1 and 2
    // keep their places.
    void enlargedShowsEverythingWithPanel3AlongTheBottom() {
        w->resize(900, 700 + w->menuBar()->height());
        QTRY_COMPARE(w->content()->size(), QSize(900, 700));
        QTRY_VERIFY(!w->scrollArea()->horizontalScrollBar()->isVisible());
        QTRY_VERIFY(!w->scrollArea()->verticalScrollBar()->isVisible());
        QCOMPARE(w->Panel3->geometry(), QRect(0, 700 - 41, 900, 41));
        QCOMPARE(w->Panel1->geometry(), QRect(312, 16, 313, 393));
        QCOMPARE(w->Panel2->geometry(), QRect(24, 16, 273, 393));
    }

    // The start values, option 1 at 80.0 bar and 480.0 °C, give this state; every result is
    // written right-aligned with four decimals and a three-digit exponent.
    void onePressGivesThe480State() {
        QTest::mouseClick(w->PROP, Qt::LeftButton);
        const QStringList expected = {"1",
                                      "    8.0000E+001",
                                      "    4.8000E+002",
                                      "    3.3483E+003",
                                      "    6.6585E+000",
                                      "    1.4096E+000",
                                      "    4.0338E-002",
                                      "    3.0256E+003",
                                      "    1.3677E+003"};
        QCOMPARE(boxTexts(), expected);
        // Again with the written texts: the same state.
        QTest::mouseClick(w->PROP, Qt::LeftButton);
        QCOMPARE(boxTexts(), expected);
        // By enthalpy and by entropy: the same state back.
        for (const char* option : {"2", "3"}) {
            w->Opcao->setText(option);
            QTest::mouseClick(w->PROP, Qt::LeftButton);
            QCOMPARE(w->Ep->text(), expected[1]);
            QCOMPARE(w->Eh->text(), expected[3]);
            QCOMPARE(w->Es->text(), expected[4]);
            QVERIFY(qAbs(w->ET->text().toDouble() - 480) < 0.05);
        }
    }

    // PROP answers in the window it belongs to, whichever window the
    // program's one instance names, and with none named.
    void propAnswersInItsOwnWindow() {
        TFAQUALIS other;
        FAQUALIS = &other;
        setInputs("1", "10", "300");
        QTest::mouseClick(w->PROP, Qt::LeftButton);
        QCOMPARE(w->ET->text(), QString("    3.0000E+002"));
        QCOMPARE(w->Ep->text(), QString("    1.0000E+001"));
        QVERIFY(w->copyAction()->isEnabled());
        QCOMPARE(other.Ev->text(), QString("0"));
        QVERIFY(!other.copyAction()->isEnabled());
        QVERIFY(!other.lastResult());
        FAQUALIS = nullptr;
        setInputs("1", "80", "480");
        QTest::mouseClick(w->PROP, Qt::LeftButton);
        QCOMPARE(w->Ev->text(), QString("    4.0338E-002"));
        // Names w again before `other` goes out of scope at the end of the slot.
        FAQUALIS = w;
    }

    // Space on a focused push button clicks it, which runs the same request as the mouse.
    void spaceBarOnTheButtonRunsTheRequest() {
        w->PROP->setFocus();
        QTest::keyClick(w->PROP, Qt::Key_Space);
        QCOMPARE(w->Ev->text(), QString("    4.0338E-002"));
    }

    // A pressure of 250 comes back in its box as 190, and a temperature of 1500 as 1300; neither
    // shows an error box.
    void limitsShowInTheBoxes() {
        setInputs("1", "250", "480");
        QTest::mouseClick(w->PROP, Qt::LeftButton);
        QCOMPARE(w->Ep->text(), QString("    1.9000E+002"));
        setInputs("1", "80", "1500");
        QTest::mouseClick(w->PROP, Qt::LeftButton);
        QCOMPARE(w->ET->text(), QString("    1.3000E+003"));
    }

    // A blank before the option is accepted, while "2 " with a blank after it is refused in
    // errorsShowABoxAndChangeNothing.
    void optionWithLeadingBlankIsRead() {
        setInputs(" 2", "80", "480", "3348.3");
        QTest::mouseClick(w->PROP, Qt::LeftButton);
        QCOMPARE(w->Eh->text(), QString("    3.3483E+003"));
    }

    // Each bad input gives one error box with its exact message, and the boxes keep their texts;
    // the last request shows that the window still works afterwards.
    void errorsShowABoxAndChangeNothing() {
        setInputs("1", "80.0", "480.0", "abc");
        expectErrorBox("'abc' is not a valid floating point value.");
        setInputs("1", "", "480.0");
        expectErrorBox("'' is not a valid floating point value.");
        setInputs("2 ", "80.0", "480.0");
        expectErrorBox("'2 ' is not a valid integer value.");
        // 1E400 is beyond the range of a double, which gives the overflow message, not the one for
        // an unreadable number.
        setInputs("1", "80.0", "1E400");
        expectErrorBox("Floating point overflow.");
        setInputs("1", "0", "480.0");
        expectErrorBox("PRESSAO FORA DA FAIXA ADMITIDA (0.006109 A 190 BAR)");
        setInputs("5", "80.0", "480.0");
        expectErrorBox("OPCAO INVALIDA (USE 1, 2, 3 OU 4)");
        setInputs("4", "80.0", "480.0", "0", "0", "2");
        expectErrorBox("TITULO FORA DA FAIXA DE 0 A 1.");
        setInputs("3", "190", "0", "0", "9.8");
        expectErrorBox("SISTEMA INFORMA: NUMERO MAXIMO DE ITERACOES EXCEDIDO.");
        // A state beyond 1300 degC, and a solve that does not answer.
        setInputs("2", "10", "0", "7000");
        expectErrorBox("TEMPERATURA FORA DA FAIXA ADMITIDA (ATE 1300 C)");
        setInputs("1", "80", "-200");
        expectErrorBox("SOLUCAO NAO ENCONTRADA PARA OS DADOS INFORMADOS.");
        // What the user typed is shown as typed, never as markup.
        setInputs("1", "80.0", "480.0", "<b>x</b>");
        expectErrorBox("'<b>x</b>' is not a valid floating point value.");
        // The window still works afterwards.
        setInputs("1", "80.0", "480.0");
        QTest::mouseClick(w->PROP, Qt::LeftButton);
        QCOMPARE(w->Ev->text(), QString("    4.0338E-002"));
    }

    // commaLocale builds a locale with the comma under the scratch directory and returns an empty
    // name when that fails, which skips the test.
    void commaLocaleRefusesThePoint() {
        QTemporaryDir scratch;
        const std::string name = aqualis::testing::commaLocale(scratch.path().toStdString());
        if (name.empty()) QSKIP("no comma locale can be made here");
        {
            const UserLocale comma(w, name);
            QCOMPARE(aqualis::locale::decimalSeparator(), ',');
            setInputs("1", "80.0", "480.0");
            // Under the comma, "80.0" is refused as unreadable, "80,0" is read, and results are
            // written with the comma.
            expectErrorBox("'80.0' is not a valid floating point value.");
            setInputs("1", "80,0", "480,0");
            QTest::mouseClick(w->PROP, Qt::LeftButton);
            QCOMPARE(w->Ev->text(), QString("    4,0338E-002"));
        }
        // When the UserLocale ends, LC_ALL is restored and the separator is the point again.
        QCOMPARE(aqualis::locale::decimalSeparator(), '.');
    }

    // The window's own start values are numbers in the user's separator: in
    // a window told of a change to the comma, and in one that opens under
    // it, PROP takes them as they stand. A box the user wrote in keeps its
    // text; back with the point, the start values are as stored.
    void startValuesInTheUsersSeparator() {
        QTemporaryDir scratch;
        const std::string name = aqualis::testing::commaLocale(scratch.path().toStdString());
        if (name.empty()) QSKIP("no comma locale can be made here");
        w->ET->setText("500.0");
        {
            const UserLocale comma(w, name);
            QCOMPARE(w->Ep->text(), QString("80,0"));
            QCOMPARE(w->ET->text(), QString("500.0"));
        }
        QCOMPARE(w->Ep->text(), QString("80.0"));
        QCOMPARE(w->ET->text(), QString("500.0"));
        // Writing ET back to "480.0", which matches its start text, makes it follow the separator
        // again: it shows "480,0" under the comma.
        w->ET->setText("480.0");
        {
            const UserLocale comma(w, name);
            QCOMPARE(w->ET->text(), QString("480,0"));
            QVERIFY(!clickExpectingBox().shown);
            QCOMPARE(w->Ev->text(), QString("    4,0338E-002"));
            // A window opened while the comma is in force starts with comma texts. PROPClick is
            // called directly here, with no mouse event, and any exception it throws becomes a
            // test failure.
            TFAQUALIS opened;
            QCOMPARE(opened.Ep->text(), QString("80,0"));
            QCOMPARE(opened.ET->text(), QString("480,0"));
            try {
                opened.PROPClick(nullptr);
            } catch (const std::exception& e) {
                QFAIL(e.what());
            }
            QCOMPARE(opened.Ev->text(), QString("    4,0338E-002"));
        }
    }

    // The command-line tool's batch mode answers the same six texts with
    // exactly the texts the window shows.
    void batchModeShowsWhatTheWindowShows() {
        // Each request lists the option and the five inputs in setInputs order; the last one has a
        // blank before its option.
        const QList<QStringList> requests = {
            {"1", "80.0", "480.0", "0", "0", "0"},     {"2", "80", "0", "500", "0", "0"},
            {"3", "80", "0", "0", "6.5", "0"},         {"4", "80", "0", "0", "0", "0.5"},
            {"1", "0.006109", "25", "0", "0", "0"},    {"1", "250", "1500", "0", "0", "0"},
            {" 2", "1.01325", "0", "104.97", "0", "7"}};
        for (const QStringList& in : requests) {
            setInputs(in[0], in[1], in[2], in[3], in[4], in[5]);
            QTest::mouseClick(w->PROP, Qt::LeftButton);
            const QStringList window = {w->Ev->text(),  w->ET->text(),  w->Ep->text(),
                                        w->eu->text(),  w->Eh->text(),  w->Es->text(),
                                        w->Eex->text(), w->ETit->text()};
            // The six texts go on standard input joined by tabs and ended by a newline, one
            // request per line.
            const auto run = aqualis::testing::runProgram(AQUALIS_CLI, {"--batch"},
                                                          in.join('\t').toStdString() + "\n");
            QCOMPARE(run.status, 0);
            // The reply must be a single line ending in a newline; chopped(1) drops that newline
            // before the line is split on tabs.
            QVERIFY(run.out.size() > 1 && run.out.back() == '\n');
            QStringList batch = QString::fromStdString(run.out).chopped(1).split('\t');
            // Ten fields: "ok", the region, then the eight results in the order Ev, ET, Ep, eu,
            // Eh, Es, Eex, ETit, the order in which `window` is built.
            QCOMPARE(batch.size(), 10);
            QCOMPARE(batch.takeFirst(), QString("ok"));
            batch.removeFirst(); // the region, which the window does not show
            QCOMPARE(batch, window);
        }
    }

    // Menu titles carry their & mnemonics, and the shortcut of each action is checked.
    void menusInTheWindowsPortuguese() {
        QStringList titles;
        for (QAction* a : w->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, QStringList({"&Arquivo", "&Editar", "A&juda"}));
        QCOMPARE(w->quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(w->copyAction()->text(), QString("&Copiar resultados"));
        QCOMPARE(w->copyAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
        QCOMPARE(w->aboutAction()->text(), QString("&Sobre o AQUALIS"));
        // The About box names the version, the formulation and the licence.
        QString about;
        // Queued before trigger() so it runs inside the About box's modal loop, reads its text and
        // closes it.
        QTimer::singleShot(0, this, [&about] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                about = m->text();
                m->accept();
            }
        });
        w->aboutAction()->trigger();
        QVERIFY(about.contains(QString("AQUALIS ") + aqualis::kVersion));
        QVERIFY(about.contains("1969"));
        QVERIFY(about.contains("GPL-3.0-or-later"));
        // Sair closes the window.
        w->quitAction()->trigger();
        QVERIFY(!w->isVisible());
    }

    // Before the first request the copy action is disabled, and triggering it leaves the
    // clipboard's "before" untouched.
    void copyGivesTheLastResultsAsTwoColumns() {
        QVERIFY(!w->copyAction()->isEnabled()); // nothing before the first request
        QGuiApplication::clipboard()->setText("before");
        w->copyAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
        QTest::mouseClick(w->PROP, Qt::LeftButton);
        QVERIFY(w->copyAction()->isEnabled());
        w->copyAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(kCopied480));
        // A failed request leaves the last results to copy.
        setInputs("1", "abc", "480");
        expectErrorBox("'abc' is not a valid floating point value.");
        w->copyAction()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(kCopied480));
    }

    // The copied numbers and Ep's tooltip range both follow the user's separator; the tooltip goes
    // back to the point when the comma is dropped.
    void copyUsesTheUsersDecimalSeparator() {
        QTemporaryDir scratch;
        const std::string name = aqualis::testing::commaLocale(scratch.path().toStdString());
        if (name.empty()) QSKIP("no comma locale can be made here");
        {
            const UserLocale comma(w, name);
            setInputs("1", "80,0", "480,0");
            QTest::mouseClick(w->PROP, Qt::LeftButton);
            w->copyAction()->trigger();
            QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromUtf8(kCopied480Comma));
            QCOMPARE(w->Ep->toolTip(), QString("Pressão em bar, de 0,006109 a 190"));
        }
        QCOMPARE(w->Ep->toolTip(), QString("Pressão em bar, de 0.006109 a 190"));
    }

    // Plain Return in a box does nothing; Return or keypad Enter with Control runs the request.
    void controlEnterRunsTheRequest() {
        const QStringList before = boxTexts();
        for (QLineEdit* e : {w->Ep, w->Eh, w->Opcao}) {
            e->setFocus();
            QTest::keyClick(e, Qt::Key_Return);
            QCOMPARE(boxTexts(), before); // plain Enter: nothing
        }
        w->ET->setFocus();
        QTest::keyClick(w->ET, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(w->Ev->text(), QString("    4.0338E-002"));
        // Ev is set back to "0" so the second shortcut must write the result again for the
        // comparison to pass.
        w->Ev->setText("0");
        QTest::keyClick(w->Ep, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(w->Ev->text(), QString("    4.0338E-002"));
        // An error from the keys is an error box too.
        setInputs("1", "x", "480");
        w->Ep->setFocus();
        Box box;
        // The box opens only once the key event is handled, so a timer that repeats every 10 ms
        // waits for it, stops once it is seen, and accepts it.
        QTimer closer; // until the box is there
        connect(&closer, &QTimer::timeout, this, [&box, &closer] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box.shown = true;
                box.text = m->text();
                closer.stop();
                m->accept();
            }
        });
        closer.start(10);
        QTest::keyClick(w->Ep, Qt::Key_Return, Qt::ControlModifier);
        // QTRY_VERIFY keeps the event loop running until the closer has seen the box.
        QTRY_VERIFY(box.shown);
        QCOMPARE(box.text, QString("'x' is not a valid floating point value."));
    }

    // Each input's tooltip names its unit, and its range or its option where it has them.
    void tooltipsNameUnitAndRange() {
        QCOMPARE(w->Ep->toolTip(), QString("Pressão em bar, de 0.006109 a 190"));
        QCOMPARE(w->ET->toolTip(), QString("Temperatura em °C, até 1300 (opção 1)"));
        QCOMPARE(w->Eh->toolTip(), QString("Entalpia em kJ/kg (opção 2)"));
        QCOMPARE(w->Es->toolTip(), QString("Entropia em kJ/(kg·°C) (opção 3)"));
        QCOMPARE(w->ETit->toolTip(), QString("Título, de 0 a 1 (opção 4)"));
        QVERIFY(w->Opcao->toolTip().startsWith("Opção: 1 pressão e temperatura"));
    }

    void labelsStartAtTheirLeftEdges() {
        // Every label's text begins at x = 16 of its panel, as labels that
        // size themselves to their text show it.
        for (QLabel* l : {w->Label1, w->Label2, w->Label3, w->Label4, w->Label5, w->Label6,
                          w->Label7, w->Label8}) {
            // alignedRect puts a rectangle the size of the text inside the label's contents by its
            // alignment; its left edge plus the label's x is where the text begins in the panel,
            // even for the centred Label1.
            const QRect text = QStyle::alignedRect(
                l->layoutDirection(), l->alignment(),
                QSize(l->fontMetrics().horizontalAdvance(l->text()), l->fontMetrics().height()),
                l->contentsRect());
            QCOMPARE(l->x() + text.left(), 16);
        }
    }

    // Closing stores the window's geometry in QSettings, and the next window opens with exactly
    // that geometry.
    void remembersItsSizeAndPlace() {
        w->move(40, 50);
        w->resize(500, 400);
        QTRY_COMPARE(w->size(), QSize(500, 400));
        const QRect where = w->geometry();
        w->close();
        TFAQUALIS next;
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QCOMPARE(next.geometry(), where);
        next.close();
        // Clearing the settings keeps this geometry from reaching the windows of later tests.
        QSettings().clear(); // the next window opens as on a first run
    }

    void titleFromTheExecutablesName() {
        using aqualis::Application;
        // The title is the file name up to its first dot. An all-lower-case name stays as it is;
        // any other becomes a capital followed by lower case, as "AQUALIS.EXE" and
        // "AqUaLiS.tar.gz" become "Aqualis".
        QCOMPARE(Application::titleFromPath("/usr/bin/aqualis"), QString("aqualis"));
        QCOMPARE(Application::titleFromPath("C:/Programs/AQUALIS.EXE"), QString("Aqualis"));
        QCOMPARE(Application::titleFromPath("/opt/AqUaLiS.tar.gz"), QString("Aqualis"));
        // boxText adds a full stop to "I/O error 105" but leaves "done." and "(x)" as they are.
        QCOMPARE(Application::boxText("I/O error 105"), QString("I/O error 105."));
        QCOMPARE(Application::boxText("done."), QString("done."));
        QCOMPARE(Application::boxText("(x)"), QString("(x)"));
    }
};

// The program's own start-up and end: the loop runs until the window is
// closed, then the exit code is 0.
class StartUpTest : public QObject {
    Q_OBJECT
  private slots:
    // The 200 ms timer fires inside the loop that RunAqualis runs. It records that the window was
    // shown and closes it; RunAqualis must then return 0 and clear FAQUALIS.
    void closingTheWindowEndsWithZero() {
        auto* app = static_cast<aqualis::Application*>(QCoreApplication::instance());
        bool sawWindow = false;
        QTimer::singleShot(200, app, [&] {
            sawWindow = FAQUALIS && FAQUALIS->isVisible();
            if (FAQUALIS) FAQUALIS->close();
        });
        QCOMPARE(RunAqualis(*app), 0);
        QVERIFY(sawWindow);
        QVERIFY(FAQUALIS == nullptr);
    }
};

int main(int argc, char** argv) {
    // The application's title comes from argv[0], which expectErrorBox compares against every
    // error box's title.
    aqualis::Application app(argv[0]);
    // The tests' own settings, never the user's: every window opens as on
    // a first run.
    QTemporaryDir settings;
    // Settings go to a temporary directory that is deleted when main ends, so no test reads or
    // writes the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // And their own table of states, which the program's start loads.
    qputenv("XDG_DATA_HOME", settings.filePath("data").toLocal8Bit());
    // Results are ORed together so that a failure in either test class makes the exit status
    // nonzero.
    int status = 0;
    {
        // Each test object lives in its own scope and is destroyed before the next one runs, under
        // the same application object.
        WindowTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        StartUpTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "test_window.moc"
