// SPDX-License-Identifier: GPL-3.0-or-later
// The program's help and the toolkit's texts, on Qt's offscreen platform
// under pt_BR (the test's environment, CMakeLists.txt): Ajuda > Manual (F1)
// shows the README's sections on the windows, pictures and all, from the
// manual made at build time; the file dialogs, standard buttons and the
// boxes' context menus speak Portuguese.
#include "Application.h"
#include "CompanionWindows.h"
#include "DiagramWindow.h"
#include "ManualWindow.h"
#include "Unittvp.h"
#include "companions_fixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace aqualis;

class HelpTest : public QObject, testing::CompanionsFixture {
    Q_OBJECT

    // The pictures the manual shows, each as the browser loads it.
    static QStringList missingPictures(QTextBrowser* browser) {
        QStringList missing;
        int pictures = 0;
        for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isImageFormat()) continue;
                ++pictures;
                const QString name = f.toImageFormat().name();
                // (The browser hands a file's bytes to the document, which
                // reads the picture from them.)
                const QVariant loaded =
                    browser->loadResource(QTextDocument::ImageResource, QUrl(name));
                if (QImage::fromData(loaded.toByteArray()).isNull()) missing << name;
            }
        if (pictures == 0) missing << "(no picture at all)";
        return missing;
    }

  private slots:
    void init() { QVERIFY(openWindows(true)); }
    void cleanup() { closeWindows(); }

    // F1 in the classic window opens the manual: the README's sections on
    // the windows with their pictures; Ajuda holds it before Sobre.
    void f1OpensTheManual() {
        const QList<QAction*> help = classic->helpMenu()->actions();
        QCOMPARE(help.size(), 2);
        QCOMPARE(help[0]->text(), QString("&Manual"));
        QCOMPARE(help[1], classic->aboutAction());
        QTest::keyClick(classic.get(), Qt::Key_F1);
        ManualWindow& manual = companions->manual();
        QTRY_VERIFY(manual.isVisible());
        QCOMPARE(manual.windowTitle(), QString("AQUALIS - Manual"));
        QVERIFY(!ManualWindow::path().isEmpty());
        const QString text = manual.browser()->document()->toPlainText();
        for (const char* section :
             {"The window", "The table of states and the diagrams", "Type the option",
              "Exibir › Tabela de estados", "Exportar imagem"})
            QVERIFY2(text.contains(QString::fromUtf8(section)), section);
        QCOMPARE(missingPictures(manual.browser()), QStringList());
        // And from a diagram window.
        manual.hide();
        DiagramWindow& d = companions->diagram(DiagramWindow::TS);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(&d, Qt::Key_F1);
        QTRY_VERIFY(manual.isVisible());
    }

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
