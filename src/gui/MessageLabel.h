// SPDX-License-Identifier: GPL-3.0-or-later
// The line above a window's content where it says what it refused: in red,
// wrapped, selectable (to be copied into a report), hidden until there is
// something to say.
#pragma once

#include <QLabel>

namespace aqualis {

inline QLabel* NewMessageLabel(QWidget* parent, const QString& objectName, bool bold = false) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(bold ? "color: #b00000; font-weight: bold;" : "color: #b00000;");
    label->hide();
    return label;
}

} // namespace aqualis
