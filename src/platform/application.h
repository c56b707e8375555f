// The application object: runs the event loop and turns every error that
// escapes an event into a modal error box, after which the program goes on
// with the next event.
#pragma once

#include <QApplication>

#include <functional>

namespace aqualis {

class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int& argc, char** argv);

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
};

} // namespace aqualis
