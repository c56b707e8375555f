// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiagramWindow.h"

#include "CurveStore.h"
#include "Diagrams.h"
#include "StateTableModel.h"
#include "state/WaterState.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtCharts/QChart>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

namespace aqualis {

namespace {

constexpr const char* kCycleKey = "diagram/cycle";
constexpr const char* kNoLegend = "aqualisNoLegend"; // a series' property
constexpr double kWheelStep = 1.25;                  // the view's size per notch of the wheel

// The first view: the range a textbook chart of steam shows.
constexpr QRectF kHomeTS(0, 0, 10, 800);  // s, T
constexpr QRectF kHomeHS(0, 0, 10, 4200); // s, h

const QColor kDomeColour(0, 0, 0);
const QColor kIsobarColour(31, 94, 180);
const QColor kIsothermColour(200, 60, 40);
const QColor kQualityColour(60, 140, 60);
const QColor kStateColour(200, 0, 120);

QPen pen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
    QPen p(colour, width, style);
    p.setCosmetic(true);
    return p;
}

} // namespace

// --- The view ------------------------------------------------------------------

void DiagramView::resetView() {
    if (!chart() || home_.isEmpty()) return;
    const auto axes = chart()->axes();
    for (QAbstractAxis* a : axes) {
        auto* axis = qobject_cast<QValueAxis*>(a);
        if (!axis) continue;
        if (axis->orientation() == Qt::Horizontal)
            axis->setRange(home_.left(), home_.right());
        else
            axis->setRange(home_.top(), home_.bottom());
    }
}

void DiagramView::zoomAbout(QPointF pixel, double factor) {
    const QPointF centre = chart()->mapToValue(pixel);
    for (QAbstractAxis* a : chart()->axes()) {
        auto* axis = qobject_cast<QValueAxis*>(a);
        if (!axis) continue;
        const double c = axis->orientation() == Qt::Horizontal ? centre.x() : centre.y();
        axis->setRange(c - (c - axis->min()) * factor, c + (axis->max() - c) * factor);
    }
}

void DiagramView::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y();
    if (notches == 0) return;
    zoomAbout(mapToScene(event->position().toPoint()), notches > 0 ? 1 / kWheelStep : kWheelStep);
    event->accept();
}

void DiagramView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        dragFrom_ = event->position().toPoint();
        setCursor(Qt::ClosedHandCursor);
    }
    QChartView::mousePressEvent(event);
}

void DiagramView::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        const QPoint at = event->position().toPoint();
        const QPoint moved = at - dragFrom_;
        dragFrom_ = at;
        chart()->scroll(-moved.x(), moved.y());
    }
    QChartView::mouseMoveEvent(event);
}

void DiagramView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        unsetCursor();
    }
    QChartView::mouseReleaseEvent(event);
}

void DiagramView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_R:
        resetView();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAbout(chart()->plotArea().center(), 1 / kWheelStep);
        return;
    case Qt::Key_Minus:
        zoomAbout(chart()->plotArea().center(), kWheelStep);
        return;
    default:
        QChartView::keyPressEvent(event);
    }
}

void DiagramView::paintEvent(QPaintEvent* event) {
    QChartView::paintEvent(event);
    emit painted();
}

// --- The window ----------------------------------------------------------------

DiagramWindow::DiagramWindow(Kind kind, CurveStore& store, StateTableModel& table, QWidget* parent)
    : QWidget(parent, Qt::Window), kind_(kind), store_(store), table_(table) {
    setObjectName(kind == TS ? "DiagramTs" : "DiagramHs");
    setWindowTitle(kind == TS ? "AQUALIS - Diagrama T-s" : "AQUALIS - Diagrama h-s");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);

    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    x_ = new QValueAxis;
    x_->setTitleText("s (kJ/(kg·K))");
    y_ = new QValueAxis;
    y_->setTitleText(kind == TS ? "T (°C)" : "h (kJ/kg)");
    for (QValueAxis* a : {x_, y_}) {
        a->setLabelFormat("%g");
        // Qt Charts elides the value labels of a short chart to "..." even
        // where they fit; numbers are never to be cut.
        a->setTruncateLabels(false);
        a->setTickCount(11);
        a->setMinorTickCount(1);
    }
    chart->addAxis(x_, Qt::AlignBottom);
    chart->addAxis(y_, Qt::AlignLeft);

    view_ = new DiagramView(chart, this);
    view_->setObjectName("chart");
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFocusPolicy(Qt::StrongFocus);
    view_->setToolTip("Roda do mouse: zoom; arrastar: mover; Home ou R: vista inicial");
    layout->addWidget(view_, 1);

    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setContentsMargins(6, 2, 6, 4);
    layout->addWidget(status_);

    buildMenus();
    drawStates();
    view_->resetView();

    // The states follow the table.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&table_, signal, this, [this] { drawStates(); });
    connect(&table_, &QAbstractItemModel::rowsMoved, this, [this] { drawStates(); });
    connect(&table_, &QAbstractItemModel::dataChanged, this, [this] { drawStates(); });
    connect(&table_, &QAbstractItemModel::modelReset, this, [this] { drawStates(); });

    connect(&store_, &CurveStore::progress, this, [this](int done, int total) {
        if (!curvesShown_)
            status_->setText(
                QString("Calculando as curvas... %1%").arg(100 * done / std::max(1, total)));
    });
    connect(&store_, &CurveStore::finished, this, &DiagramWindow::drawCurves);
    connect(&store_, &CurveStore::failed, this, [this](const QString& why) {
        status_->setText("As curvas não puderam ser calculadas: " + why);
    });
    if (store_.ready())
        drawCurves();
    else
        status_->setText("Calculando as curvas...");
    resize(760, 560);
}

QChart* DiagramWindow::chart() const {
    return view_->chart();
}

double DiagramWindow::yOf(const CurvePoint& p) const {
    return kind_ == TS ? p.T : p.h;
}

void DiagramWindow::buildMenus() {
    QMenu* file = menuBar_->addMenu("&Arquivo");
    QAction* exportAction = file->addAction("&Exportar imagem...");
    exportAction->setShortcut(QKeySequence::Save);
    connect(exportAction, &QAction::triggered, this, [this] {
        QString chosen;
        const QString path = QFileDialog::getSaveFileName(
            this, "Exportar imagem", kind_ == TS ? "diagrama-ts.png" : "diagrama-hs.png",
            "PNG (*.png);;SVG (*.svg)", &chosen);
        if (path.isEmpty()) return;
        QString named = path;
        if (QFileInfo(named).suffix().isEmpty())
            named += chosen.startsWith("SVG") ? ".svg" : ".png";
        exportImage(named);
    });
    file->addSeparator();
    QAction* close = file->addAction("&Fechar");
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);

    viewMenu_ = menuBar_->addMenu("E&xibir");
    cycleAction_ = viewMenu_->addAction("&Ligar os estados em ordem (ciclo)");
    cycleAction_->setCheckable(true);
    cycleAction_->setChecked(QSettings().value(kCycleKey, true).toBool());
    connect(cycleAction_, &QAction::toggled, this, [this](bool on) {
        QSettings().setValue(kCycleKey, on);
        drawStates();
    });
    QAction* home = viewMenu_->addAction("&Vista inicial");
    home->setShortcut(QKeySequence(Qt::Key_Home));
    connect(home, &QAction::triggered, view_, &DiagramView::resetView);
    viewMenu_->addSeparator();
}

void DiagramWindow::attach(QAbstractSeries* series) {
    // Attaching a series widens the axes to its data; the view stays where
    // the user has it.
    const double x0 = x_->min(), x1 = x_->max(), y0 = y_->min(), y1 = y_->max();
    chart()->addSeries(series);
    series->attachAxis(x_);
    series->attachAxis(y_);
    x_->setRange(x0, x1);
    y_->setRange(y0, y1);
    // A family of curves has one entry in the legend; labels have none.
    if (series->property(kNoLegend).toBool())
        for (QLegendMarker* m : chart()->legend()->markers(series))
            m->setVisible(false);
}

void DiagramWindow::addCurve(const Curve& curve, const QPen& p, const QString& family,
                             bool firstOfFamily) {
    auto* series = new QLineSeries;
    series->setName(family);
    series->setPen(p);
    QList<QPointF> points;
    points.reserve(static_cast<int>(curve.points.size()));
    for (const CurvePoint& c : curve.points)
        points.append(QPointF(c.s, yOf(c)));
    series->replace(points);
    series->setProperty(kNoLegend, !firstOfFamily);
    attach(series);
}

// A curve's name at its last point well inside the first view (where the
// label still shows whole), from its start or from its end.
void DiagramWindow::addLabel(const Curve& curve, const QColor& colour, bool fromEnd,
                             double heightShare) {
    const QRectF view = homeView();
    const QRectF home(view.left(), view.top(), view.width() * 0.94, view.height() * heightShare);
    const auto inside = [&](const CurvePoint& c) {
        return c.s >= home.left() && c.s <= home.right() && yOf(c) >= home.top() &&
               yOf(c) <= home.bottom();
    };
    const CurvePoint* at = nullptr;
    if (fromEnd) {
        for (auto it = curve.points.rbegin(); it != curve.points.rend() && !at; ++it)
            if (inside(*it)) at = &*it;
    } else {
        for (auto it = curve.points.begin(); it != curve.points.end() && !at; ++it)
            if (inside(*it)) at = &*it;
    }
    if (!at) return;
    auto* label = new QScatterSeries;
    label->setMarkerSize(1);
    label->setColor(Qt::transparent);
    label->setBorderColor(Qt::transparent);
    label->append(at->s, yOf(*at));
    label->setPointLabelsFormat(QString::fromStdString(curve.label));
    label->setPointLabelsColor(colour);
    label->setPointLabelsClipping(true);
    label->setPointLabelsVisible(true);
    label->setProperty(kNoLegend, true);
    attach(label);
}

void DiagramWindow::drawCurves() {
    const DiagramCurves* curves = store_.curves();
    if (!curves || curvesShown_) return;
    // Beneath the states: the states' series go after the curves.
    for (QAbstractSeries* s : stateSeries_)
        chart()->removeSeries(s);
    addCurve(curves->liquid, pen(kDomeColour, 2), "Saturação", true);
    addCurve(curves->vapour, pen(kDomeColour, 2), "Saturação", false);
    addCurve(curves->beyond, pen(kDomeColour, 1.5, Qt::DashLine),
             "Saturação perto do ponto crítico", true);
    bool first = true;
    for (std::size_t i = 0; i < curves->isobars.size(); ++i) {
        const Curve& c = curves->isobars[i];
        addCurve(c, pen(kIsobarColour, 1), "Isóbaras", first);
        // Neighbours' labels one above the other, where the curves crowd.
        addLabel(c, kIsobarColour, true, i % 2 ? 0.86 : 0.93);
        first = false;
    }
    if (kind_ == HS) {
        first = true;
        for (const Curve& c : curves->isotherms) {
            addCurve(c, pen(kIsothermColour, 1), "Isotermas", first);
            addLabel(c, kIsothermColour, false, 0.93);
            first = false;
        }
        first = true;
        for (const Curve& c : curves->qualityLines) {
            addCurve(c, pen(kQualityColour, 1, Qt::DashDotLine), "Título constante", first);
            addLabel(c, kQualityColour, false, 0.93);
            first = false;
        }
    }
    for (QAbstractSeries* s : stateSeries_)
        attach(s);
    curvesShown_ = true;
    status_->setText({});
    status_->hide();
    emit curvesDrawn();
}

QString DiagramWindow::stateText(int row) const {
    const TableRow& r = table_.table().row(static_cast<std::size_t>(row));
    QString text = QString::number(row + 1);
    if (!r.label.empty()) text += " " + QString::fromStdString(r.label);
    text += "\n" + QString::fromUtf8(RegionNamePortuguese(r.state.region));
    for (Quantity q :
         {Quantity::p, Quantity::T, Quantity::h, Quantity::s, Quantity::x, Quantity::v}) {
        const TableColumn& column = TableColumns()[TableColumnOf(q)];
        text += "\n" + QString::fromStdString(column.header(table_.units())) + " = " +
                QString::fromStdString(CellText(r, row + 1, column, table_.units(),
                                                table_.separator(), table_.digits()));
    }
    return text;
}

void DiagramWindow::drawStates() {
    for (QAbstractSeries* s : stateSeries_) {
        chart()->removeSeries(s);
        delete s;
    }
    stateSeries_.clear();
    statePoints_.clear();
    const auto& rows = table_.table().rows();
    for (const TableRow& r : rows) {
        const CurvePoint p{r.state.vector[kEntropy], r.state.vector[kTemperature],
                           r.state.vector[kEnthalpy], 0};
        statePoints_.append(QPointF(p.s, yOf(p)));
    }
    if (cycleAction_->isChecked() && rows.size() > 1) {
        // In the table's order, and back to the first from the last when
        // there are three or more: a cycle.
        auto* cycle = new QLineSeries;
        cycle->setName("Ciclo (estados em ordem)");
        cycle->setPen(pen(kStateColour, 1.5));
        QList<QPointF> path;
        const std::size_t legs = rows.size() > 2 ? rows.size() : rows.size() - 1;
        for (std::size_t i = 0; i < legs; ++i)
            for (const CurvePoint& c :
                 PathBetween(rows[i].state, rows[(i + 1) % rows.size()].state))
                path.append(QPointF(c.s, yOf(c)));
        cycle->replace(path);
        attach(cycle);
        stateSeries_.append(cycle);
    }
    for (int i = 0; i < statePoints_.size(); ++i) {
        auto* point = new QScatterSeries;
        point->setName("Estados");
        point->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        point->setMarkerSize(9);
        point->setColor(kStateColour);
        point->setBorderColor(Qt::white);
        point->append(statePoints_[i]);
        point->setPointLabelsFormat(QString::number(i + 1));
        point->setPointLabelsColor(kStateColour);
        point->setPointLabelsVisible(true);
        point->setPointLabelsClipping(true);
        QFont bold = point->pointLabelsFont();
        bold.setBold(true);
        point->setPointLabelsFont(bold);
        point->setProperty(kNoLegend, i > 0);
        attach(point);
        stateSeries_.append(point);
        connect(point, &QScatterSeries::hovered, this, [this, i](const QPointF&, bool on) {
            if (on)
                QToolTip::showText(QCursor::pos(), stateText(i), view_);
            else
                QToolTip::hideText();
        });
    }
    view_->setHome(homeView());
}

QList<QPointF> DiagramWindow::statePoints() const {
    return statePoints_;
}

// The textbook range, widened to take in every state.
QRectF DiagramWindow::homeView() const {
    QRectF home = kind_ == TS ? kHomeTS : kHomeHS;
    double left = home.left(), right = home.right(), bottom = home.top(), top = home.bottom();
    for (const QPointF& p : statePoints_) {
        left = std::min(left, p.x());
        right = std::max(right, p.x() * 1.05);
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y() * 1.05);
    }
    return QRectF(QPointF(left, bottom), QPointF(right, top));
}

bool DiagramWindow::exportImage(const QString& path) {
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written && QFileInfo(path).suffix().compare("svg", Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(view_->size());
        svg.setViewBox(QRect(QPoint(0, 0), view_->size()));
        svg.setTitle(windowTitle());
        QPainter painter(&svg);
        view_->render(&painter);
        written = painter.end();
    } else if (written) {
        // At twice the screen's pixels, for print.
        QImage image(view_->size() * 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        image.setDevicePixelRatio(2);
        QPainter painter(&image);
        view_->render(&painter);
        painter.end();
        written = image.save(&file, "PNG");
    }
    if (!written || !file.commit()) {
        status_->setText("A imagem não pôde ser escrita em " + path + ": " + file.errorString());
        status_->show();
        return false;
    }
    return true;
}

void DiagramWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    store_.request();
    if (placed_) return;
    placed_ = true;
    const QByteArray remembered = QSettings().value(objectName() + "/geometry").toByteArray();
    if (!remembered.isEmpty()) restoreGeometry(remembered);
}

void DiagramWindow::closeEvent(QCloseEvent* event) {
    QSettings().setValue(objectName() + "/geometry", saveGeometry());
    QWidget::closeEvent(event);
}

} // namespace aqualis
