// SPDX-License-Identifier: GPL-3.0-or-later
// The windows "Diagrama T-s" and "Diagrama h-s": the saturation dome, the
// isobars (and on the h-s chart the isotherms and lines of constant
// quality), each labelled, and the states of the table as numbered points,
// optionally joined in the table's order. The wheel zooms about the
// pointer, a drag moves the view, Home (or R) brings back the first view;
// hovering a state's point shows the state. The curves come from a
// CurveStore; until they are there the window shows the states alone and
// says that it is computing.
#pragma once

#include <QWidget>

#include <QtCharts/QChartView>

class QAction;
class QLabel;
class QMenuBar;
class QMenu;
class QChart;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace aqualis {

class CurveStore;
class StateTableModel;
struct Curve;
struct CurvePoint;

// A chart view that zooms with the wheel, pans with a drag and goes back to
// its first view with a key.
class DiagramView : public QChartView {
    Q_OBJECT

  public:
    using QChartView::QChartView;
    // The view a reset goes back to.
    void setHome(const QRectF& home) { home_ = home; }
    void resetView();
    void zoomAbout(QPointF pixel, double factor);

  signals:
    void painted();

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QRectF home_;
    QPoint dragFrom_;
    bool dragging_ = false;
};

class DiagramWindow : public QWidget {
    Q_OBJECT

  public:
    enum Kind { TS, HS };
    DiagramWindow(Kind kind, CurveStore& store, StateTableModel& table, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    QChart* chart() const;
    DiagramView* view() const { return view_; }
    QMenuBar* menuBar() const { return menuBar_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QAction* cycleAction() const { return cycleAction_; }
    QLabel* statusLabel() const { return status_; }
    // Whether the curves are drawn (they may still be computing).
    bool curvesShown() const { return curvesShown_; }
    // The point each state of the table is drawn at, in table order.
    QList<QPointF> statePoints() const;
    // The value the y axis shows of a point (T or h).
    double yOf(const CurvePoint& p) const;

    // Writes the chart as PNG or SVG, by the name's suffix; false (and a
    // message) where it cannot.
    bool exportImage(const QString& path);

  signals:
    void curvesDrawn();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildMenus();
    void drawCurves();
    void drawStates();
    void addCurve(const Curve& curve, const QPen& pen, const QString& family, bool firstOfFamily);
    void addLabel(const Curve& curve, const QColor& color, bool fromEnd, double heightShare);
    void attach(QAbstractSeries* series);
    QRectF homeView() const;
    QString stateText(int row) const;

    Kind kind_;
    CurveStore& store_;
    StateTableModel& table_;
    DiagramView* view_ = nullptr;
    QValueAxis *x_ = nullptr, *y_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QAction* cycleAction_ = nullptr;
    QLabel* status_ = nullptr;
    QList<QAbstractSeries*> stateSeries_;
    QList<QPointF> statePoints_;
    bool curvesShown_ = false;
    bool placed_ = false;
};

} // namespace aqualis
