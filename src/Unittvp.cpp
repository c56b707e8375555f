#include "Unittvp.h"

#include "PropRequest.h"
#include "platform/application.h"
#include "platform/decimal_separator.h"
#include "ui_Unittvp.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <stdexcept>

TFAQUALIS* FAQUALIS = nullptr;

namespace {
// The quantity that a box shows, from its name.
const aqualis::QuantityInfo& quantityOfBox(const QWidget* box) {
    for (const aqualis::QuantityInfo& i : aqualis::quantities::kTable)
        if (!i.box.empty() && box->objectName() == QString::fromUtf8(i.box.data())) return i;
    throw std::logic_error("no quantity for the box " + box->objectName().toStdString());
}

// The window's outer size when it opens, frame included.
constexpr QSize kOuterSize(343, 276);
constexpr int kBottomPanelHeight = 41;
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
            label->setText(QString::fromUtf8(quantityOfBox(buddy).label.data()));

    // The click runs the request; an error that leaves it becomes an error
    // box and the window goes on.
    connect(PROP, &QPushButton::clicked, this,
            [this] { aqualis::Application::runGuarded([this] { PROPClick(PROP); }); });

    ui->Content->installEventFilter(this);
    resize(kOuterSize);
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
    const RequestTexts in{
        FAQUALIS->Opcao->text().toStdString(), FAQUALIS->Ep->text().toStdString(),
        FAQUALIS->ET->text().toStdString(),    FAQUALIS->Eh->text().toStdString(),
        FAQUALIS->Es->text().toStdString(),    FAQUALIS->ETit->text().toStdString()};
    const aqualis::ResultTexts out =
        aqualis::RunPropertyRequest(in, aqualis::locale::decimalSeparator()).texts;
    // In the window's writing order.
    for (aqualis::Quantity q : aqualis::quantities::kWindowResults)
        FAQUALIS->box(q)->setText(QString::fromStdString(out.of(q)));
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
    fitOuterSizeAndCentre();
    // The window manager reports its frame only once the window is mapped.
    QTimer::singleShot(0, this, [this] { fitOuterSizeAndCentre(); });
}

void TFAQUALIS::fitOuterSizeAndCentre() {
    if (isMaximized() || isFullScreen()) return;
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(kOuterSize - frame);
    if (const QScreen* s = screen()) {
        QRect outer(QPoint(0, 0), kOuterSize);
        outer.moveCenter(s->availableGeometry().center());
        move(outer.topLeft());
    }
}
