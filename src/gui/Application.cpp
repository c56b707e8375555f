// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "platform/decimal_separator.h"
#include "platform/fpu.h"
#include "text/errors.h"

#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <exception>

namespace aqualis {

Application::Application(const char* program)
    : ProgramName(program), QApplication(ProgramName::argc, ProgramName::argv) {
    // Where the window keeps its size and position (~/.config/AQUALIS).
    setOrganizationName("AQUALIS");
    setApplicationName("aqualis");
    // The desktop entry it is started from (its icon and name on a panel).
    setDesktopFileName("aqualis");
    fp::initialise();
    locale::refreshDecimalSeparator();
    loadToolkitTranslation();
}

// The toolkit's own texts (the file dialogs, the standard buttons, the
// boxes' context menus) in the user's language, from the toolkit's
// translations where they are installed (Debian's qt6-translations-l10n);
// English without them.
void Application::loadToolkitTranslation() {
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
}

QString Application::title() {
    return titleFromPath(QCoreApplication::applicationFilePath());
}

QString Application::titleFromPath(const QString& path) {
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0) name.truncate(dot);
    if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString Application::boxText(const QString& message) {
    if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
    return message;
}

void Application::showError(const QString& message) {
    QMessageBox box(QMessageBox::Critical, title(), boxText(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Application::runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Error& e) {
        showError(QString::fromStdString(e.message()));
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
}

bool Application::notify(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::LocaleChange) locale::refreshDecimalSeparator();
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error& e) {
        showError(QString::fromStdString(e.message()));
        return true;
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return true;
    }
}

} // namespace aqualis
