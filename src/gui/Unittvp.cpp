// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unittvp.h"
#include "Version.h"

#include "Application.h"
#include "FramePlacement.h"
#include "WindowTexts.h"
#include "platform/decimal_separator.h"
#include "equation/PropRequest.h"
#include "ui_Unittvp.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QShortcut>

#include <stdexcept>

TFAQUALIS* FAQUALIS = nullptr;

namespace {
// The quantity that a box shows, from its name.
const aqualis::QuantityInfo& quantityOfBox(const QWidget* box) {
    for (const aqualis::QuantityInfo& i : aqualis::quantities::kTable)
        if (!i.box.empty() && box->objectName() == QString::fromUtf8(i.box.data())) return i;
    throw std::logic_error("no quantity for the box " + box->objectName().toStdString());
}

// The window's outer size when it opens, frame included, without the menu
// bar.
constexpr QSize kClassicOuterSize(343, 276);
constexpr int kBottomPanelHeight = 41;
// Where the window's size and position are kept between runs.
constexpr const char* kGeometryKey = "window/geometry";
} // namespace

TFAQUALIS::TFAQUALIS(QWidget* parent) : QWidget(parent), ui(new Ui::TFAQUALIS) {
    Q_INIT_RESOURCE(aqualis); // the icon, from a static library
    ui->setupUi(this);
    Panel1 = ui->Panel1;
    Ep = ui->Ep;
    Label1 = ui->Label1;
    ET = ui->ET;
    Label2 = ui->Label2;
    Eh = ui->Eh;
    Es = ui->Es;
    ETit = ui->ETit;
    Ev = ui->Ev;
    eu = ui->eu;
    Label3 = ui->Label3;
    Label4 = ui->Label4;
    Label5 = ui->Label5;
    Label6 = ui->Label6;
    Label7 = ui->Label7;
    Eex = ui->Eex;
    Label8 = ui->Label8;
    Panel2 = ui->Panel2;
    Opcao = ui->Opcao;
    Label10 = ui->Label10;
    Memo1 = ui->Memo1;
    PROP = ui->PROP;
    Panel3 = ui->Panel3;

    // Each label names the quantity of its box, as the quantity table
    // describes it.
    for (QLabel* label : ui->Content->findChildren<QLabel*>())
        if (QWidget* buddy = label->buddy())
            label->setText(QString::fromUtf8(quantityOfBox(buddy).label.portuguese.data()));

    alignCentredLabels();

    for (QLineEdit* input : {Opcao, Ep, ET, Eh, Es, ETit})
        startTexts_.append({input, input->text()});
    writeStartTexts();

    // The click runs the request; an error that leaves it becomes an error
    // box and the window goes on. Ctrl+Enter in any box does the same
    // (plain Enter still starts nothing).
    const auto request = [this] { aqualis::Application::runGuarded([this] { PROPClick(PROP); }); };
    connect(PROP, &QPushButton::clicked, this, request);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, request);
    }

    buildMenus();
    setToolTips();
    ui->Content->installEventFilter(this);
    resize(openingOuterSize());
}

QSize TFAQUALIS::openingOuterSize() const {
    return kClassicOuterSize + QSize(0, menuBar_->sizeHint().height());
}

void TFAQUALIS::buildMenus() {
    menuBar_ = new QMenuBar(this);
    ui->WindowLayout->setMenuBar(menuBar_);
    QMenu* file = menuBar_->addMenu("&Arquivo");
    quitAction_ = file->addAction("Sai&r", this, &QWidget::close);
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QMenu* edit = menuBar_->addMenu("&Editar");
    copyAction_ = edit->addAction("&Copiar resultados", this, &TFAQUALIS::copyResults);
    copyAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    copyAction_->setEnabled(false); // nothing to copy before a request succeeds
    helpMenu_ = menuBar_->addMenu("A&juda");
    aboutAction_ = helpMenu_->addAction("&Sobre o AQUALIS", this, [this] {
        QMessageBox::about(this, "Sobre o AQUALIS",
                           QString::fromStdString(aqualis::window::AboutText(aqualis::kVersion)));
    });
}

QMenu* TFAQUALIS::viewMenu() {
    if (!viewMenu_) {
        viewMenu_ = new QMenu("E&xibir", menuBar_);
        menuBar_->insertMenu(menuBar_->actions().at(2), viewMenu_); // before Ajuda
    }
    return viewMenu_;
}

// The tooltips name what each input box takes, numbers with the user's
// decimal separator.
void TFAQUALIS::setToolTips() {
    const char separator = aqualis::locale::decimalSeparator();
    for (QLineEdit* box : {Opcao, Ep, ET, Eh, Es, ETit})
        box->setToolTip(QString::fromStdString(
            aqualis::window::InputTooltip(box->objectName().toStdString(), separator)));
}

// The start values are numbers the window itself offers: written with the
// user's decimal separator, which PROP reads them with. A box the user has
// written in, or that shows a result, keeps its text.
void TFAQUALIS::writeStartTexts() {
    const char separator = aqualis::locale::decimalSeparator();
    for (const auto& [input, text] : std::as_const(startTexts_)) {
        const QString before = QString(text).replace('.', QChar(startSeparator_));
        if (input->text() == before) input->setText(QString(text).replace('.', QChar(separator)));
    }
    startSeparator_ = separator;
}

// A label centred in a box wider than its text shows its text where a
// label that sizes itself to its text would: at the box's left edge.
void TFAQUALIS::alignCentredLabels() {
    for (QLabel* label : ui->Content->findChildren<QLabel*>()) {
        if (!(label->alignment() & Qt::AlignHCenter) || label == Panel3) continue;
        const int surplus = label->width() - label->fontMetrics().horizontalAdvance(label->text());
        if (surplus > 0) label->setContentsMargins(0, 0, surplus, 0);
    }
}

void TFAQUALIS::copyResults() {
    if (!last_) return;
    QGuiApplication::clipboard()->setText(QString::fromStdString(aqualis::window::CopiedResults(
        last_->state, last_->region, aqualis::locale::decimalSeparator())));
}

void TFAQUALIS::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        setToolTips();
        writeStartTexts();
    }
}

void TFAQUALIS::closeEvent(QCloseEvent* event) {
    QSettings().setValue(kGeometryKey, saveGeometry());
    QWidget::closeEvent(event);
}

TFAQUALIS::~TFAQUALIS() {
    delete ui;
}

QScrollArea* TFAQUALIS::scrollArea() const {
    return ui->ScrollArea;
}
QWidget* TFAQUALIS::content() const {
    return ui->Content;
}

void TFAQUALIS::PROPClick(QObject* /*Sender*/) {
    using aqualis::RequestTexts;
    const RequestTexts in{Opcao->text().toStdString(), Ep->text().toStdString(),
                          ET->text().toStdString(),    Eh->text().toStdString(),
                          Es->text().toStdString(),    ETit->text().toStdString()};
    // With the complete state, which the table of states keeps as it is.
    const aqualis::RequestResult result = aqualis::RunPropertyRequest(
        in, aqualis::locale::decimalSeparator(), aqualis::RequestDetail::CompleteState);
    // In the window's writing order.
    for (aqualis::Quantity q : aqualis::quantities::kWindowResults)
        box(q)->setText(QString::fromStdString(result.texts.of(q)));
    last_ = result;
    copyAction_->setEnabled(true);
    emit requestAnswered(result);
}

QLineEdit* TFAQUALIS::box(aqualis::Quantity q) const {
    return ui->Content->findChild<QLineEdit*>(QString::fromUtf8(aqualis::info(q).box.data()));
}

// Panel3 follows the bottom edge and the full width of the content area.
bool TFAQUALIS::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->Content && event->type() == QEvent::Resize) placeBottomPanel();
    return QWidget::eventFilter(watched, event);
}

void TFAQUALIS::placeBottomPanel() {
    const QSize area = ui->Content->size();
    Panel3->setGeometry(0, area.height() - kBottomPanelHeight, area.width(), kBottomPanelHeight);
}

void TFAQUALIS::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placed_) return;
    placed_ = true;
    // Where the user left it, if the window was here before.
    const QByteArray remembered = QSettings().value(kGeometryKey).toByteArray();
    if (!remembered.isEmpty() && restoreGeometry(remembered)) return;
    if (isMaximized() || isFullScreen() || !screen()) return;
    // Centred, frame included; the frame is fitted again once the window
    // manager has told it.
    QRect outer(QPoint(0, 0), openingOuterSize());
    outer.moveCenter(screen()->availableGeometry().center());
    aqualis::FramePlacement::place(this, outer);
}
