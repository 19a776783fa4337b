// main() of the GUI test program: the editor's application object, offscreen,
// around GoogleTest.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>

#include "app/EditorApplication.h"
#include "support/GuardReports.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    corvane::EditorApplication app(argc, argv, &corvane::test::ReportToTheRunningTest);
    // Windows keep their recovery copies in a test folder, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    // The windows' layouts go to a test folder too, never the user's settings,
    // and so do those of the editors the tests run.
    const QString settings = QDir::tempPath() + QStringLiteral("/corvane-test-settings-%1").arg(QCoreApplication::applicationPid());
    setenv("XDG_CONFIG_HOME", QFile::encodeName(settings).constData(), 1);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
