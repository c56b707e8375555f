// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's texts, on Qt's offscreen platform under pt_BR (the test's
// environment, CMakeLists.txt): the file dialogs, standard buttons and the
// boxes' context menus speak Portuguese.
#include "Application.h"
#include "Unittvp.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace aqualis;

class HelpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TFAQUALIS> classic;

  private slots:
    void init() {
        QSettings().clear();
        classic = std::make_unique<TFAQUALIS>();
        classic->show();
    }
    void cleanup() { classic.reset(); }

    // The toolkit's own texts are Portuguese, as the windows are.
    void theToolkitSpeaksPortuguese() {
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString("Cancelar"));
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QString("Salvar"));
        std::unique_ptr<QMenu> menu(classic->Ep->createStandardContextMenu());
        QStringList actions;
        for (QAction* a : menu->actions())
            actions << a->text().section('\t', 0, 0);
        QVERIFY2(actions.contains("&Copiar") && actions.contains("C&olar"),
                 qPrintable(actions.join(", ")));
        QFileDialog dialog(classic.get());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dialog.findChild<QLabel*>("lookInLabel")->text(), QString("Procurar em:"));
    }
};

int main(int argc, char** argv) {
    aqualis::Application app(argv[0]);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    HelpTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_help.moc"
