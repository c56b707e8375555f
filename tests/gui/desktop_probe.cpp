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
#include "Aqualis.h"
#include "CompanionWindows.h"
#include "CurveStore.h"
#include "DiagramWindow.h"
#include "FramePlacement.h"
#include "StateTableModel.h"
#include "StateTableWindow.h"
#include "Unittvp.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWindow>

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

// Runs `then` once the window's frame has settled where it was put (or at
// once when nothing is being fitted), and some time after, as a user looks.
void whenSettled(QWidget* window, const std::function<void()>& then) {
    const auto later = [then] { QTimer::singleShot(500, qApp, then); };
    if (auto* placement = aqualis::FramePlacement::of(window))
        QObject::connect(placement, &aqualis::FramePlacement::settled, qApp, later);
    else
        later();
}

void geometry() {
    whenShown(300, [] {
        whenSettled(FAQUALIS, [] {
            TFAQUALIS* w = FAQUALIS;
            report("frame " + rect(w->frameGeometry()));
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
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)

int main(int argc, char** argv) {
    return AqualisMain(argc, argv);
}
