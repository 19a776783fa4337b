// The GUI test program runs under the editor's application object, so an
// exception that escapes an event handler reaches the application's guard
// (EditorApplication::notify), as it does in the editor. Here the guard's
// report fails the running test, unless the test expects reports: then it
// keeps them for the test to read.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace corvane::test {

struct GuardReports {
    QStringList texts;
    bool expected = false;
};

inline GuardReports& TheGuardReports() {
    static GuardReports reports;
    return reports;
}

// The report the GUI test program gives the application object.
inline void ReportToTheRunningTest(const QString& text) {
    GuardReports& reports = TheGuardReports();
    reports.texts << text;
    if (!reports.expected)
        ADD_FAILURE() << "an exception reached the application's guard: " << text.toStdString();
}

// While it lives, the guard's reports are kept instead of failing the test.
class ExpectGuardReports {
public:
    ExpectGuardReports() {
        TheGuardReports().texts.clear();
        TheGuardReports().expected = true;
    }
    ~ExpectGuardReports() {
        TheGuardReports().expected = false;
        TheGuardReports().texts.clear();
    }
    ExpectGuardReports(const ExpectGuardReports&) = delete;
    ExpectGuardReports& operator=(const ExpectGuardReports&) = delete;

    const QStringList& texts() const { return TheGuardReports().texts; }
};

}  // namespace corvane::test
