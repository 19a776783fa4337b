// The editor's entry point: the application object, the main window (which
// creates the hidden Image Editor), and the message loop until the main
// window closes. One optional argument: an episode file to open at start.
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/EditorApplication.h"
#include "app/MainWindow.h"

namespace {

constexpr const char* kUsage = "usage: corvane-editor [EPISODE-FILE]\n";
constexpr const char* kHowToRun =
    "Start it from a desktop session, or under a virtual X server:\n"
    "  xvfb-run -a scripts/run.sh\n";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

int NoDisplay(const std::string& what) {
    std::fprintf(stderr, "corvane-editor: %s\n%s", what.c_str(), kHowToRun);
    return 1;
}

// The window system the editor starts on. Qt aborts the program when none of
// the platforms it is asked to try starts; the editor asks it to fall back to
// "offscreen" instead, and ends with a message when that is what started.
struct Platforms {
    std::string tried;      // what QT_QPA_PLATFORM is set to for Qt
    std::string problem;    // why there is no display, known before Qt starts
    std::string failure;    // what to say when Qt falls back to "offscreen"; empty:
                            // the user asked for a platform without a screen
};

Platforms ChoosePlatforms() {
    Platforms p;
    const std::string asked = Environment("QT_QPA_PLATFORM");
    const std::string display = Environment("DISPLAY");
    const std::string unreachable = "the X display \"" + display + "\" (DISPLAY) cannot be reached.";
    if (!asked.empty()) {
        const QStringList names = QString::fromStdString(asked).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (names.contains(QLatin1String("offscreen")) || names.contains(QLatin1String("minimal"))) {
            p.tried = asked;
            return p;
        }
        p.tried = asked + ";offscreen";
        if (names != QStringList{QStringLiteral("xcb")})
            p.failure = "the window system \"" + asked + "\" (QT_QPA_PLATFORM) could not be started.";
        else if (display.empty())
            p.problem = "no display: QT_QPA_PLATFORM is xcb, but DISPLAY is not set.";
        else
            p.failure = unreachable;
        return p;
    }
    const std::string wayland = Environment("WAYLAND_DISPLAY");
    if (!display.empty()) {
        p.tried = "xcb;offscreen";
        p.failure = unreachable;
    } else if (!wayland.empty()) {
        p.tried = "wayland;offscreen";
        p.failure = "the Wayland display \"" + wayland + "\" (WAYLAND_DISPLAY) cannot be used, and DISPLAY is not set.";
    } else {
        p.problem = "no display: DISPLAY is not set.";
    }
    return p;
}

// What Qt says while it starts (the window system plugins, the runtime
// folder): kept back, and shown only when a display was found; otherwise the
// editor's own message says what is wrong.
QStringList gStartMessages;

void KeepStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    gStartMessages << qFormatLogMessage(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("corvane-editor %s\n", CORVANE_VERSION);
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc > 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    const Platforms platforms = ChoosePlatforms();
    if (!platforms.problem.empty()) return NoDisplay(platforms.problem);
    setenv("QT_QPA_PLATFORM", platforms.tried.c_str(), 1);

    const QtMessageHandler previous = qInstallMessageHandler(KeepStartMessage);
    corvane::EditorApplication app(argc, argv);
    qInstallMessageHandler(previous);
    if (!platforms.failure.empty() && QGuiApplication::platformName() == QLatin1String("offscreen"))
        return NoDisplay(platforms.failure);
    for (const QString& message : gStartMessages) std::fprintf(stderr, "%s\n", qPrintable(message));

    corvane::EditorApplication::UseLayoutFontSize();
    // The guard of the start-up and the message loop: what escapes is shown
    // and ends the program.
    const bool ok = corvane::DeliverGuarded(
        [&] {
            corvane::MainWindow window;
            window.RestoreLayout();
            window.show();
            window.OpenAtStartUp(argc == 2 ? QFile::decodeName(argv[1]) : QString());
            return QApplication::exec() == 0;
        },
        &corvane::EditorApplication::ShowError);
    return ok ? 0 : 1;
}
