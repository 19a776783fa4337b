/*
 * Passes each event Qt delivers through DeliverGuarded with the constructor's report function, and
 * supplies the default error box, application name and font size.
 */
#include "app/EditorApplication.h"

#include <QFont>
#include <QMessageBox>

namespace corvane {

EditorApplication::EditorApplication(int& argc, char** argv, ErrorReport report)
    : QApplication(argc, argv), report_(report) {
    SetApplicationTitle();
}

void EditorApplication::SetApplicationTitle() {
    QApplication::setApplicationName(QStringLiteral("Corvane Episode Editor"));
}

bool EditorApplication::notify(QObject* receiver, QEvent* event) {
    // The base class is named because a plain notify would call this override again without end.
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); }, report_);
}

void EditorApplication::ShowError(const QString& text) {
    // With no active window the parent is null and the box stands alone.
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Corvane Episode Editor"), text);
}

void EditorApplication::UseLayoutFontSize() {
    QFont font = QApplication::font();
    // Pixels, unlike points, do not follow the logical DPI, so text keeps step with pixel-sized
    // layouts.
    font.setPixelSize(10);
    QApplication::setFont(font);
}

}  // namespace corvane
