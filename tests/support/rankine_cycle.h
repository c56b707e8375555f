// SPDX-License-Identifier: GPL-3.0-or-later
// The textbook Rankine cycle in the table of states, as the README's
// pictures and the desktop tests show it: 80 bar and 480 degC at the
// turbine (answered by the classic window), 0.08 bar in the condenser, an
// ideal turbine and pump. The condenser's outlet and the pump's lie within
// a pixel of each other on either chart.
#pragma once

#include "StateTableModel.h"
#include "Unittvp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>

namespace aqualis::testing {

// Numbers typed as the user types them, with the table's separator.
inline QString typed(double value, char separator) {
    return QString::number(value, 'g', 17).replace('.', QChar(separator));
}

// The turbine's inlet, 80 bar and 480 degC, answered by the classic window
// and labelled in the table, once the saved table has been read (on a
// thread of its own; until it is, the table takes no state). Its row, from 0.
inline int TurbineInlet(TFAQUALIS& window, StateTableModel& model) {
    const QDeadlineTimer deadline(10000);
    while (model.loading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    window.Opcao->setText("1");
    window.Ep->setText("80");
    window.ET->setText("480");
    window.PROP->click();
    const int row = model.rowCount() - 1;
    model.setData(model.index(row, TableColumn::Label), "entrada da turbina");
    return row;
}

inline void RankineCycle(TFAQUALIS& window, StateTableModel& model) {
    const int first = TurbineInlet(window, model);
    const char sep = model.separator();
    const double s1 = model.table().row(static_cast<std::size_t>(first)).state.vector[kEntropy];
    model.appendTyped(InputPair::ps, typed(0.08, sep), typed(s1, sep), "saída da turbina");
    model.appendTyped(InputPair::px, typed(0.08, sep), "0", "saída do condensador");
    const double s3 = model.table().row(static_cast<std::size_t>(first + 2)).state.vector[kEntropy];
    model.appendTyped(InputPair::ps, "80", typed(s3, sep), "saída da bomba");
}

// The same cycle with real machines, each state made from the one before
// it by its process as the table's input row makes it: the turbine and the
// pump with isentropic efficiency `eta`, the condenser to saturated liquid.
inline void RealRankineCycle(TFAQUALIS& window, StateTableModel& model, double eta) {
    const int first = TurbineInlet(window, model) + 1; // the state's number, from 1
    const char sep = model.separator();
    const QString efficiency = typed(eta, sep);
    model.appendProcess(first, ProcessKind::Expansion, Quantity::p, typed(0.08, sep), efficiency,
                        {}, "saída da turbina");
    model.appendProcess(first + 1, ProcessKind::Cooling, Quantity::x, "0", {}, {},
                        "saída do condensador");
    model.appendProcess(first + 2, ProcessKind::Compression, Quantity::p, "80", efficiency, {},
                        "saída da bomba");
}

} // namespace aqualis::testing
