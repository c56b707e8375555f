// SPDX-License-Identifier: GPL-3.0-or-later
// Takes the README's pictures, under an X server (xvfb-run):
//   aqualis-screenshot OUTPUT.png             the window, enlarged so that
//                                             all three panels show, after
//                                             one press of PROP
//   aqualis-screenshot states OUTPUT.png      a Rankine cycle in the table
//   aqualis-screenshot ts-diagram OUTPUT.png  the same cycle on the T-s chart
//   aqualis-screenshot hs-diagram OUTPUT.png  and on the h-s chart
// The table is kept in a scratch folder, never in the user's.
#include "Application.h"
#include "CompanionWindows.h"
#include "DiagramWindow.h"
#include "StateTableModel.h"
#include "StateTableWindow.h"
#include "Unittvp.h"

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

namespace {

using namespace aqualis;

// The textbook cycle: 80 bar and 480 degC at the turbine, 0.08 bar in the
// condenser, ideal turbine and pump.
void rankineCycle(TFAQUALIS& window, StateTableModel& model) {
    window.Opcao->setText("1");
    window.Ep->setText("80");
    window.ET->setText("480");
    window.PROP->click(); // 1, from the classic window
    model.setData(model.index(0, TableColumn::Label), "entrada da turbina");
    const double s1 = model.table().row(0).state.vector[kEntropy];
    model.appendTyped(InputPair::ps, "0.08", QString::number(s1, 'g', 17), "saída da turbina");
    model.appendTyped(InputPair::px, "0.08", "0", "saída do condensador");
    const double s3 = model.table().row(2).state.vector[kEntropy];
    model.appendTyped(InputPair::ps, "80", QString::number(s3, 'g', 17), "saída da bomba");
}

} // namespace

int main(int argc, char** argv) {
    const bool classicOnly = argc == 2;
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s [states|ts-diagram|hs-diagram] OUTPUT.png\n", argv[0]);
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
        if (mode == "window") {
            window.resize(625 + 20, 450 + 20 + window.menuBar()->height());
            window.PROP->click();
            saveAndQuit(&window, 300);
            return;
        }
        rankineCycle(window, companions->model());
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
        DiagramWindow& d =
            companions->diagram(mode == "ts-diagram" ? DiagramWindow::TS : DiagramWindow::HS);
        d.resize(900, 640);
        d.show();
        QObject::connect(&d, &DiagramWindow::curvesDrawn, &window, [&] { saveAndQuit(&d, 500); });
        if (d.curvesShown()) saveAndQuit(&d, 500);
    });
    app.exec();
    FAQUALIS = nullptr;
    return status;
}
