// A shown main window with scripted dialogs, driven through its real widgets,
// and the checks that every robustness test applies to what it holds.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <sstream>
#include <string>

#include "app/MainWindow.h"
#include "cli/Commands.h"
#include "model/EpisodeCodec.h"
#include "support/ScriptedDialogs.h"

namespace corvane::test {

class MainWindowDriver {
public:
    MainWindowDriver() : form(&dialogs) { form.show(); }

    template <class T = QWidget>
    T* find(const char* name) {
        return form.findChild<T*>(QLatin1String(name));
    }

    void click(const char* button) {
        QAbstractButton* b = find<QAbstractButton>(button);
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // A mouse click on a row of a list, as the user makes it.
    void clickRow(const char* list, int row) {
        QListWidget* l = find<QListWidget>(list);
        ASSERT_NE(l, nullptr) << list;
        ASSERT_LT(row, l->count()) << list;
        l->doItemsLayout();
        l->scrollToItem(l->item(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
        QCoreApplication::processEvents();
    }

    int rows(const char* list) {
        QListWidget* l = find<QListWidget>(list);
        return l != nullptr ? l->count() : -1;
    }

    // Shows the tab with this caption (if visible) and paints the whole window.
    bool showTab(const QString& caption) {
        QTabWidget* tabs = form.PageControl1;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption && tabs->isTabVisible(i)) {
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                (void)form.grab();
                return true;
            }
        return false;
    }

    EditorModel& Model() { return form.Model(); }

    ScriptedDialogs dialogs;
    corvane::MainWindow form;
};

// What `corvane-ep check FILE` says: its exit code and its output.
struct CheckResult {
    int exitCode;
    std::string output;
};
inline CheckResult CheckFile(const std::string& path) {
    std::ostringstream out, err;
    const int code = cli::RunCli({"check", path}, out, err);
    return {code, out.str() + err.str()};
}

}  // namespace corvane::test
