// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's pictures, under an X server (xvfb-run):
//   aqualis-screenshot OUTPUT.png             the window, enlarged so that
//                                             all three panels show, after
//                                             one press of PROP
//   aqualis-screenshot states OUTPUT.png      a Rankine cycle in the table, its turbine and pump at
//   85 % aqualis-screenshot ts-diagram OUTPUT.png  the same cycle on the T-s chart
//   aqualis-screenshot hs-diagram OUTPUT.png  and on the h-s chart
//   aqualis-screenshot cycle-summary OUTPUT.png  the same cycle's summary
//                                             (Exibir > Resumo do ciclo)
//   aqualis-screenshot manual OUTPUT.png      the manual's window (Ajuda >
//                                             Manual)
//   aqualis-screenshot ts-export OUTPUT.png   the T-s chart as Exportar
//                                             imagem writes it (hs-export
//                                             the h-s chart)
// The table is kept in a scratch folder, never in the user's.
#include "Application.h"
#include "CompanionWindows.h"
#include "CycleSummaryWindow.h"
#include "DiagramWindow.h"
#include "FramePlacement.h"
#include "ManualWindow.h"
#include "StateTableModel.h"
#include "StateTableWindow.h"
#include "Unittvp.h"
#include "rankine_cycle.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace aqualis;

int main(int argc, char** argv) {
    const bool classicOnly = argc == 2;
    if (argc != 2 && argc != 3) {
        std::fprintf(
            stderr,
            "usage: %s [states|ts-diagram|hs-diagram|ts-export|hs-export|cycle-summary|manual] "
            "OUTPUT.png\n",
            argv[0]);
        return 2;
    }
    const std::string mode = classicOnly ? "window" : argv[1];
    const QString output = QString::fromLocal8Bit(argv[argc - 1]);
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", scratch.filePath("config").toLocal8Bit());
    aqualis::Application app(argv[0]);
    TFAQUALIS window;
    FAQUALIS = &window;
    auto* companions = new CompanionWindows(window, scratch.filePath("states.csv"));
    window.show();
    int status = 1;
    const auto saveAndQuit = [&](QWidget* shown, int afterMs) {
        QTimer::singleShot(afterMs, &window, [&, shown] {
            status = shown->grab().save(output) ? 0 : 1;
            app.quit();
        });
    };
    QTimer::singleShot(300, &window, [&] {
        if (mode == "manual") {
            companions->action(Companion::Manual, window)->trigger();
            saveAndQuit(&companions->manual(), 500);
            return;
        }
        if (mode == "window") {
            window.resize(625 + 20, 450 + 20 + window.menuBar()->height());
            window.PROP->click();
            saveAndQuit(&window, 300);
            return;
        }
        aqualis::testing::RealRankineCycle(window, companions->model(), 0.85);
        if (mode == "states") {
            StateTableWindow& table = companions->table();
            // The columns a cycle is read by.
            for (Quantity q : {Quantity::u, Quantity::ex, Quantity::rho, Quantity::cp, Quantity::cv,
                               Quantity::w})
                table.setColumnShown(static_cast<int>(TableColumnOf(q)), false);
            table.pairBox()->setCurrentIndex(static_cast<int>(InputPair::hs));
            table.show();
            table.view()->resizeColumnsToContents();
            table.resize(1270, 250);
            saveAndQuit(&table, 500);
            return;
        }
        if (mode == "cycle-summary") {
            CycleSummaryWindow& summary = companions->summary();
            summary.massFlowEdit()->setText("100");
            summary.show();
            delete FramePlacement::of(&summary);
            summary.resize(940, 700);
            saveAndQuit(&summary, 500);
            return;
        }
        const bool exported = mode.ends_with("-export");
        DiagramWindow& d =
            companions->diagram(mode.starts_with("ts-") ? DiagramWindow::TS : DiagramWindow::HS);
        d.show();
        // The picture's size, not the place beside the classic window.
        delete FramePlacement::of(&d);
        d.resize(900, 640);
        // Called after this function has returned: what it needs by value.
        const auto take = [&, exported, diagram = &d] {
            if (!exported) return saveAndQuit(diagram, 500);
            QTimer::singleShot(500, &window, [&, diagram] {
                status = diagram->exportImage(output) ? 0 : 1;
                app.quit();
            });
        };
        QObject::connect(&d, &DiagramWindow::curvesDrawn, &window, take);
        if (d.curvesShown()) take();
    });
    app.exec();
    FAQUALIS = nullptr;
    return status;
}
