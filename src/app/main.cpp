// The editor's entry point: the application object, the main window Form1
// (which creates the hidden Image Editor Form2), and the message loop until
// Form1 closes. One optional argument: an episode file to open at start.
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/EditorApplication.h"
#include "app/TForm1.h"

namespace {

// Without a display a Qt program aborts at start with a terse message; say
// how to run the editor instead.
bool DisplayAvailable() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fputs("corvane-editor: no display (DISPLAY is not set).\n"
                   "Start it from a desktop session, or under a virtual X server:\n"
                   "  xvfb-run -a scripts/run.sh\n",
                   stderr);
        return 1;
    }
    if (argc > 2) {
        std::fputs("usage: corvane-editor [EPISODE-FILE]\n", stderr);
        return 2;
    }

    corvane::EditorApplication app(argc, argv);
    corvane::EditorApplication::UseLayoutFontSize();
    // The guard of the start-up and the message loop: what escapes is shown
    // and ends the program.
    const bool ok = corvane::DeliverGuarded(
        [&] {
            QApplication::setApplicationDisplayName(QStringLiteral("Corvane Episode Editor"));
            corvane::TForm1 form1;
            form1.show();
            if (argc == 2) form1.OpenEpisodeFile(QFile::decodeName(argv[1]));
            return QApplication::exec() == 0;
        },
        &corvane::EditorApplication::ShowError);
    return ok ? 0 : 1;
}
