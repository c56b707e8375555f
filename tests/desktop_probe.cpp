// SPDX-License-Identifier: GPL-3.0-or-later
// The window program itself (AqualisMain, as its main() runs it), with a
// script that a test names in AQUALIS_PROBE and that starts once the
// application object exists: it reports on standard error what a user on a
// desktop would see, then closes the window.
//   geometry    the frame, the client area, the viewport, the screen
//   diagnostic  a request that writes a diagnostic line; the error box's text
//   options     the layout direction, title and style (Qt's own options)
//   screen      the whole screen into the PNG file AQUALIS_PROBE_OUT names
#include "Aqualis.h"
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

#include <cstdio>
#include <cstdlib>
#include <string>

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

void geometry() {
    whenShown(2500, [] {
        TFAQUALIS* w = FAQUALIS;
        report("frame " + rect(w->frameGeometry()));
        report("client " + rect(w->geometry()));
        report("viewport " + std::to_string(w->scrollArea()->width()) + " " +
               std::to_string(w->scrollArea()->height()));
        report("menubar " + std::to_string(w->menuBar()->height()));
        report("screen " + rect(w->screen()->availableGeometry()));
        w->close();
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

void start() {
    const char* probe = std::getenv("AQUALIS_PROBE");
    const std::string mode = probe ? probe : "";
    if (mode == "geometry") geometry();
    if (mode == "diagnostic") diagnostic();
    if (mode == "options") options();
    if (mode == "screen") screen();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(start)

int main(int argc, char** argv) {
    return AqualisMain(argc, argv);
}
