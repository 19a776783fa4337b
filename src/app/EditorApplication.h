// The application object of the editor: an exception that escapes an event
// handler is shown in an error box and the program goes on.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>

namespace corvane {

// Runs `deliver`; an exception escaping it goes to `report` as a text, and the
// result is then false.
template <class Deliver, class Report>
bool DeliverGuarded(Deliver&& deliver, Report&& report) {
    try {
        return deliver();
    } catch (const std::exception& e) {
        report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("An unknown error occurred."));
    }
    return false;
}


class EditorApplication : public QApplication {
public:
    using ErrorReport = void (*)(const QString& text);

    // `report` receives the text of every exception that escapes an event
    // handler; the editor shows it in its error box.
    EditorApplication(int& argc, char** argv, ErrorReport report = &EditorApplication::ShowError);
    // The application is named too (SetApplicationTitle).
    bool notify(QObject* receiver, QEvent* event) override;

    // The application's title, "Corvane Episode Editor", is set as its name,
    // which is also its display name. It is not set as a display name of its
    // own: Qt appends such a name to every window title on X11 and Windows
    // ("Delete object - Corvane Episode Editor"), while each window and box
    // carries exactly its own title.
    static void SetApplicationTitle();

    // The standard error box of the editor.
    static void ShowError(const QString& text);

    // The windows are laid out for a narrow 8-point UI font. The system's
    // font family is kept, at a size whose captions fit their controls.
    static void UseLayoutFontSize();

private:
    ErrorReport report_;
};

}  // namespace corvane
