// SPDX-License-Identifier: GPL-3.0-or-later
// The window program itself (AqualisMain, as its main() runs it), with a
// script that a test names in AQUALIS_PROBE and that starts once the
// application object exists: it reports on standard error what a user on a
// desktop would see, then closes the window.
//   geometry    the frame, the client area, the viewport, the screen
//   diagnostic  a request that writes a diagnostic line; the error box's text
//   options     the layout direction, title and style (Qt's own options)
//   screen      the whole screen into the PNG file AQUALIS_PROBE_OUT names
//   windows     the same with a state answered, the table and the T-s
//               diagram open beside the window, once the curves are drawn
//   diagram     F5 while the curves are held back: whether the diagram shows
//               and the classic window answers meanwhile, then the curves
//   timing      F5 to the diagram's first paint and to its curves drawn, ms
//   change      a state typed into the table; "changed", then it waits to
//               be killed
//   rows        the rows of the table at start
//   tooltip     the pointer rested on a state's point of the T-s diagram:
//               the tooltip shown as time goes by, and once the pointer left
//   labels      a Rankine cycle on both diagrams at three sizes, as they open
//               and zoomed and moved: what a reader finds wrong with the labels,
//               the legend and the ticks (tests/support/diagram_checks.h)
//   companions  F4, F5 and F6: where the windows open beside the classic one;
//               with AQUALIS_PROBE_MOVE set, each is then moved elsewhere
//               before the program ends
#include "Aqualis.h"
#include "CompanionWindows.h"
#include "CurveStore.h"
#include "DiagramWindow.h"
#include "FramePlacement.h"
#include "StateTableModel.h"
#include "StateTableWindow.h"
#include "Unittvp.h"
#include "diagram_checks.h"
#include "rankine_cycle.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <QtCharts/QChart>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest/QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

void report(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

std::string rect(const QRect& r) {
    return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           " " + std::to_string(r.height());
}

// Runs `then` once the window is there and its frame settled.
void whenShown(int ms, const std::function<void()>& then) {
    QTimer::singleShot(ms, qApp, [then] {
        if (FAQUALIS && FAQUALIS->isVisible()) then();
    });
}

// Waits until the window manager has framed a window that is not being
// fitted (one put where it was left, by the toolkit): until then its frame
// is its inner rectangle.
void waitFramed(QWidget* window) {
    (void)QTest::qWaitFor(
        [window] {
            const QWindow* handle = window->windowHandle();
            return handle && !handle->frameMargins().isNull();
        },
        10000);
}

// Runs `then` once the window's frame has settled where it was put (or once
// it is framed when nothing is being fitted), and some time after, as a
// user looks.
void whenSettled(QWidget* window, const std::function<void()>& then) {
    const auto later = [then] { QTimer::singleShot(500, qApp, then); };
    if (auto* placement = aqualis::FramePlacement::of(window)) {
        QObject::connect(placement, &aqualis::FramePlacement::settled, qApp, later);
    } else {
        waitFramed(window);
        later();
    }
}

void geometry() {
    whenShown(300, [] {
        whenSettled(FAQUALIS, [] {
            TFAQUALIS* w = FAQUALIS;
            report("frame " + rect(aqualis::FramePlacement::frameOf(w)));
            report("client " + rect(w->geometry()));
            report("viewport " + std::to_string(w->scrollArea()->width()) + " " +
                   std::to_string(w->scrollArea()->height()));
            report("menubar " + std::to_string(w->menuBar()->height()));
            report("screen " + rect(w->screen()->availableGeometry()));
            w->close();
        });
    });
}

void diagnostic() {
    whenShown(1000, [] {
        TFAQUALIS* w = FAQUALIS;
        w->Opcao->setText("3");
        w->Ep->setText("190");
        w->Es->setText("9.8");
        auto* closer = new QTimer(qApp);
        QObject::connect(closer, &QTimer::timeout, qApp, [closer] {
            if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                report("box " + m->text().toStdString());
                closer->stop();
                m->accept();
                QTimer::singleShot(100, qApp, [] {
                    report("closing");
                    FAQUALIS->close();
                });
            }
        });
        closer->start(20);
        w->PROP->click();
    });
}

void options() {
    whenShown(1000, [] {
        TFAQUALIS* w = FAQUALIS;
        report(std::string("direction ") +
               (w->layoutDirection() == Qt::RightToLeft ? "rtl" : "ltr"));
        report("title " + w->windowTitle().toStdString());
        report("style " + QApplication::style()->name().toStdString());
        w->close();
    });
}

void screen() {
    whenShown(2500, [] {
        const char* out = std::getenv("AQUALIS_PROBE_OUT");
        const bool saved =
            out && FAQUALIS->screen()->grabWindow(0).save(QString::fromLocal8Bit(out));
        report(saved ? "saved" : "not saved");
        FAQUALIS->close();
    });
}

aqualis::CompanionWindows& companions() {
    return *FAQUALIS->findChild<aqualis::CompanionWindows*>();
}

void grabScreenAndClose() {
    const char* out = std::getenv("AQUALIS_PROBE_OUT");
    const bool saved = out && FAQUALIS->screen()->grabWindow(0).save(QString::fromLocal8Bit(out));
    report(saved ? "saved" : "not saved");
    FAQUALIS->close();
}

void windows() {
    whenShown(1500, [] {
        TFAQUALIS* w = FAQUALIS;
        w->Opcao->setText("1");
        w->Ep->setText("80");
        w->ET->setText("480");
        w->PROP->click();
        companions().tableAction()->trigger();
        companions().table().move(0, 330);
        companions().table().resize(1000, 260);
        aqualis::DiagramWindow& d = companions().diagram(aqualis::DiagramWindow::TS);
        d.move(360, 0);
        d.resize(660, 330);
        QObject::connect(&d, &aqualis::DiagramWindow::curvesDrawn, qApp,
                         [] { QTimer::singleShot(1500, qApp, grabScreenAndClose); });
        companions().tsAction()->trigger();
    });
}

void pressF5() {
    FAQUALIS->activateWindow();
    QTest::keyClick(FAQUALIS, Qt::Key_F5);
}

// The curves wait for `release`, so that what happens meanwhile is seen.
std::atomic<bool> release{false};
std::thread::id computedOn;

void diagram() {
    whenShown(1500, [] {
        companions().store().setCompute(
            [](const aqualis::CurveProgress& p, const std::atomic<bool>* c) {
                computedOn = std::this_thread::get_id();
                for (int i = 0; i < 3000 && !release; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return aqualis::ComputeCurves(p, c);
            });
        pressF5();
        QTimer::singleShot(500, qApp, [] {
            aqualis::DiagramWindow& d = companions().diagram(aqualis::DiagramWindow::TS);
            report(
                std::string("diagram shown ") +
                (d.isVisible() && d.windowHandle() && d.windowHandle()->isExposed() ? "1" : "0"));
            report(std::string("curves drawn ") + (d.curvesShown() ? "1" : "0"));
            report("status " + d.statusLabel()->text().toStdString());
            TFAQUALIS* w = FAQUALIS;
            w->Opcao->setText("1");
            w->Ep->setText("80");
            w->ET->setText("480");
            w->PROP->click();
            report("answered " + w->Ev->text().trimmed().toStdString());
            report("rows " + std::to_string(companions().model().rowCount()));
            QObject::connect(&d, &aqualis::DiagramWindow::curvesDrawn, qApp, [&d] {
                report(std::string("curves drawn ") + (d.curvesShown() ? "1" : "0"));
                report(std::string("off the window's thread ") +
                       (computedOn != std::thread::id() && computedOn != std::this_thread::get_id()
                            ? "1"
                            : "0"));
                report("points " + std::to_string(d.statePoints().size()));
                FAQUALIS->close();
            });
            release = true;
        });
    });
}

void timing() {
    whenShown(1500, [] {
        auto* clock = new QElapsedTimer;
        auto& store = companions().store();
        QObject::connect(&store, &aqualis::CurveStore::finished, qApp, [clock] {
            report("computed " + std::to_string(clock->nsecsElapsed() / 1e6));
        });
        clock->start();
        pressF5();
        aqualis::DiagramWindow& d = companions().diagram(aqualis::DiagramWindow::TS);
        auto painted = std::make_shared<bool>(false);
        QObject::connect(d.view(), &aqualis::DiagramView::painted, qApp, [clock, painted, &d] {
            if (!*painted) {
                *painted = true;
                report("first paint " + std::to_string(clock->nsecsElapsed() / 1e6));
            }
            if (d.curvesShown()) {
                report("curves painted " + std::to_string(clock->nsecsElapsed() / 1e6));
                QObject::disconnect(d.view(), &aqualis::DiagramView::painted, qApp, nullptr);
                QTimer::singleShot(0, qApp, [] { FAQUALIS->close(); });
            }
        });
    });
}

void change() {
    whenShown(1000, [] {
        aqualis::StateTableWindow& t = companions().table();
        t.show();
        t.pairBox()->setCurrentIndex(static_cast<int>(aqualis::InputPair::pT));
        t.firstEdit()->setText("80");
        t.secondEdit()->setText("480");
        t.labelEdit()->setText("antes do fim");
        QTest::keyClick(t.secondEdit(), Qt::Key_Return);
        report("changed " + std::to_string(companions().model().rowCount()));
    });
}

void rows() {
    whenShown(1000, [] {
        const aqualis::StateTable& table = companions().model().table();
        report("rows " + std::to_string(table.size()));
        for (const aqualis::TableRow& r : table.rows())
            report("label " + r.label);
        FAQUALIS->close();
    });
}

void waitForCurves(aqualis::DiagramWindow& d) {
    if (!QTest::qWaitFor([&d] { return d.curvesShown(); }, 30000)) report("curves not drawn");
}

// Waits until the window's frame is where it was put (or 10 s).
void waitSettled(QWidget* window) {
    if (auto* placement = aqualis::FramePlacement::of(window)) {
        bool settled = false;
        QObject::connect(placement, &aqualis::FramePlacement::settled, qApp,
                         [&settled] { settled = true; });
        if (!QTest::qWaitFor([&settled] { return settled; }, 10000))
            report("unsettled " + window->objectName().toStdString() + " wanted " +
                   rect(placement->wanted()) + " frame " +
                   rect(aqualis::FramePlacement::frameOf(window)) + " client " +
                   rect(window->geometry()));
    } else {
        waitFramed(window);
    }
    QTest::qWait(300);
}

QPoint globalOfState(aqualis::DiagramWindow& d, int row) {
    QChart* chart = d.chart();
    const QPointF scene = chart->mapToPosition(d.statePoints()[row], chart->series().last());
    return d.view()->viewport()->mapToGlobal(d.view()->mapFromScene(scene));
}

std::string oneLine(QString text) {
    return text.replace('\n', '|').toStdString();
}

void tooltip() {
    whenShown(1000, [] {
        TFAQUALIS* w = FAQUALIS;
        w->Opcao->setText("1");
        w->Ep->setText("80");
        w->ET->setText("480");
        w->PROP->click();
        pressF5();
        aqualis::DiagramWindow& d = companions().diagram(aqualis::DiagramWindow::TS);
        waitForCurves(d);
        waitSettled(&d);
        d.activateWindow();
        QTest::qWait(500);
        const QPoint on = globalOfState(d, 0);
        QCursor::setPos(on - QPoint(1, 0));
        QTest::qWait(50);
        QCursor::setPos(on);
        QElapsedTimer clock;
        clock.start();
        for (int at : {300, 1000, 2000, 4000, 8000, 13000}) {
            QTest::qWait(static_cast<int>(std::max<qint64>(0, at - clock.elapsed())));
            report("tip " + std::to_string(at) + " " + (QToolTip::isVisible() ? "1" : "0") + " " +
                   oneLine(QToolTip::text()));
        }
        QCursor::setPos(on + QPoint(60, 60));
        QTest::qWait(2500);
        report(std::string("away ") + (QToolTip::isVisible() ? "1" : "0") + " " +
               oneLine(QToolTip::text()));
        FAQUALIS->close();
    });
}

void reportFaults(aqualis::DiagramWindow& d, const std::string& what) {
    aqualis::testing::RunLayout(400); // the layout, the ticks, a repaint
    const QStringList faults = aqualis::testing::LabelFaults(d, companions().model().separator());
    int curveNames = 0;
    for (const aqualis::ChartLabel& l : d.labels())
        if (l.kind == aqualis::ChartLabel::CurveName) ++curveNames;
    report("labels " + what + " names " + std::to_string(curveNames) + " faults " +
           std::to_string(faults.size()));
    for (const QString& f : faults)
        report("  " + f.toStdString());
}

// The texts as drawn: the curves' names and the axes' numbers.
void reportTexts(aqualis::DiagramWindow& d, const std::string& what) {
    QStringList names, numbers;
    for (const aqualis::ChartLabel& l : d.labels())
        if (l.kind == aqualis::ChartLabel::CurveName) names << l.text;
    for (QGraphicsItem* item : d.chart()->scene()->items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible())
            numbers << t->toPlainText();
    report("names " + what + " " + names.join(';').toStdString());
    report("texts " + what + " " + numbers.join(';').toStdString());
}

void labels() {
    whenShown(1000, [] {
        aqualis::testing::RankineCycle(*FAQUALIS, companions().model());
        for (int kind : {aqualis::DiagramWindow::TS, aqualis::DiagramWindow::HS}) {
            aqualis::DiagramWindow& d = companions().diagram(kind);
            const std::string name = kind == aqualis::DiagramWindow::TS ? "ts" : "hs";
            d.show();
            waitForCurves(d);
            waitSettled(&d);
            for (const QSize size : {QSize(480, 360), QSize(760, 560), QSize(1400, 900)}) {
                d.resize(size);
                (void)QTest::qWaitFor([&] { return d.size() == size; }, 3000);
                d.view()->resetView();
                const std::string at =
                    name + " " + std::to_string(d.width()) + "x" + std::to_string(d.height());
                reportFaults(d, at);
                if (size.width() == 760) reportTexts(d, name);
                // Zoomed in about the middle, then moved.
                d.view()->zoomAbout(d.chart()->plotArea().center(), 0.37);
                reportFaults(d, at + " zoomed");
                if (size.width() == 760) reportTexts(d, name + "-zoomed");
                d.view()->dragBy(QPoint(45, -30));
                reportFaults(d, at + " moved");
            }
            d.close();
        }
        FAQUALIS->close();
    });
}

// "name x y w h" of a window's frame.
void reportFrame(const std::string& name, QWidget* w) {
    report(name + " " + rect(aqualis::FramePlacement::frameOf(w)));
}

void companionsPlaced() {
    whenShown(300, [] {
        TFAQUALIS* w = FAQUALIS;
        whenSettled(w, [w] {
            const bool move = std::getenv("AQUALIS_PROBE_MOVE") != nullptr;
            reportFrame("classic", w);
            const QRect menu = w->menuBar()->geometry();
            report("menubottom " +
                   std::to_string(w->menuBar()->mapToGlobal(QPoint(0, menu.height())).y()));
            report("screen " + rect(w->screen()->availableGeometry()));
            aqualis::CompanionWindows& c = companions();
            const std::pair<const char*, QAction*> opened[] = {
                {"table", c.tableAction()}, {"ts", c.tsAction()}, {"hs", c.hsAction()}};
            QWidget* windows[3] = {&c.table(), nullptr, nullptr};
            for (int i = 0; i < 3; ++i) {
                w->activateWindow();
                QTest::qWait(200);
                QTest::keyClick(w, i == 0 ? Qt::Key_F4 : i == 1 ? Qt::Key_F5 : Qt::Key_F6);
                if (i > 0)
                    windows[i] = &c.diagram(i == 1 ? aqualis::DiagramWindow::TS
                                                   : aqualis::DiagramWindow::HS);
                waitSettled(windows[i]);
                reportFrame(opened[i].first, windows[i]);
                report(std::string("title ") + opened[i].first + " " +
                       windows[i]->windowTitle().toStdString());
            }
            if (move) {
                // Where a user might drag them.
                const QPoint to[3] = {{10, 20}, {40, 300}, {600, 60}};
                for (int i = 0; i < 3; ++i) {
                    windows[i]->windowHandle()->setFramePosition(to[i]);
                    (void)QTest::qWaitFor(
                        [&] {
                            return aqualis::FramePlacement::frameOf(windows[i]).topLeft() == to[i];
                        },
                        3000);
                    reportFrame(std::string("moved ") + opened[i].first, windows[i]);
                }
                QTest::qWait(300);
            }
            const char* out = std::getenv("AQUALIS_PROBE_OUT");
            if (out) w->screen()->grabWindow(0).save(QString::fromLocal8Bit(out));
            w->close();
        });
    });
}

void start() {
    const char* probe = std::getenv("AQUALIS_PROBE");
    const std::string mode = probe ? probe : "";
    if (mode == "geometry") geometry();
    if (mode == "diagnostic") diagnostic();
    if (mode == "options") options();
    if (mode == "screen") screen();
    if (mode == "diagram") diagram();
    if (mode == "timing") timing();
    if (mode == "change") change();
    if (mode == "rows") rows();
    if (mode == "windows") windows();
    if (mode == "tooltip") tooltip();
    if (mode == "labels") labels();
    if (mode == "companions") companionsPlaced();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)

int main(int argc, char** argv) {
    return AqualisMain(argc, argv);
}
