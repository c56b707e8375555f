// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's picture of the window: enlarged so that all three
// panels show, after one press of PROP with the start values.
// Usage (under an X server, e.g. xvfb-run): aqualis-screenshot OUTPUT.png
#include "Application.h"
#include "Unittvp.h"

#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    aqualis::Application app(argv[0]);
    TFAQUALIS window;
    FAQUALIS = &window;
    window.show();
    int status = 1;
    QTimer::singleShot(300, &window, [&] {
        window.resize(625 + 20, 450 + 20 + window.menuBar()->height());
        window.PROP->click();
        QTimer::singleShot(300, &window, [&] {
            status = window.grab().save(output) ? 0 : 1;
            app.quit();
        });
    });
    app.exec();
    FAQUALIS = nullptr;
    return status;
}
