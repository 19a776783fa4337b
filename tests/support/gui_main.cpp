// main() of the GUI test program: the editor's application object, offscreen,
// around GoogleTest.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <cstdlib>

#include "app/EditorApplication.h"
#include "support/GuardReports.h"

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    corvane::EditorApplication app(argc, argv, &corvane::test::ReportToTheRunningTest);
    // Windows keep their recovery copies in a test folder, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
