// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: runs the event loop and turns every error that
// escapes an event into a modal error box, after which the program goes on
// with the next event; the toolkit's own texts speak the user's language.
#pragma once

#include <QApplication>

#include <functional>
#include <string>

namespace aqualis {

// The program reads no command line: the toolkit is given the program's
// name alone, so that its own options (-reverse, -style, ...) change
// nothing.
struct ProgramName {
    explicit ProgramName(const char* program) : name(program ? program : "aqualis") {}
    std::string name;
    int argc = 1;
    char* argv[2] = {name.data(), nullptr};
};

// (No Q_OBJECT: the name must come first, before the toolkit reads it, and
// the application object needs no signals of its own.)
class Application : private ProgramName, public QApplication {
  public:
    explicit Application(const char* program);

    // The title of every error box: the executable's file name without its
    // folder, cut before its first ".", all but the first character in
    // lower case.
    static QString title();
    static QString titleFromPath(const QString& path);

    // The error box's text: the message, with "." appended when its last
    // character sorts after ".".
    static QString boxText(const QString& message);

    // Shows the modal error box with the stop icon and one OK button. The
    // message is plain text: it may quote what the user typed.
    static void showError(const QString& message);

    // Runs `handler` (an event's work); an error that leaves it is shown.
    static void runGuarded(const std::function<void()>& handler);

    // Every event is dispatched through here: an error that escapes an
    // event handler is shown, and a locale change re-reads the decimal
    // separator.
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    void loadToolkitTranslation();
};

} // namespace aqualis
