// A shown main window with scripted dialogs, and helpers that drive its real
// widgets by their names.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include "app/MainWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/FindWidget.h"

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace corvane::test {

class MainWindow : public testing::Test {
protected:
    MainWindow() : form(&dialogs) { form.show(); }

    template <class T = QWidget>
    T* get(const char* name) { return FindWidget<T>(form, name); }

    void click(const char* button) { QTest::mouseClick(get<QAbstractButton>(button), Qt::LeftButton); }

    // A mouse click on a row of a list, as the user makes it.
    void clickRow(const char* list, int row) {
        QListWidget* l = get<QListWidget>(list);
        ASSERT_LT(row, l->count()) << list;
        l->doItemsLayout();  // the view lays its items out lazily
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
        QCoreApplication::processEvents();  // the list's click handler runs from the event loop
    }

    void key(const char* list, Qt::Key key) {
        QTest::keyClick(get<QListWidget>(list), key);
        QCoreApplication::processEvents();
    }

    QString items(const char* list) {
        QStringList texts;
        QListWidget* l = get<QListWidget>(list);
        for (int i = 0; i < l->count(); ++i) texts << l->item(i)->text();
        return texts.join(QLatin1Char(','));
    }

    int selectedRow(const char* list) {
        const QList<QListWidgetItem*> selected = get<QListWidget>(list)->selectedItems();
        return selected.isEmpty() ? -1 : get<QListWidget>(list)->row(selected.first());
    }

    QString text(const char* label) { return get<QLabel>(label)->text(); }

    QString visibleTabs() {
        QStringList tabs;
        for (int i = 0; i < form.PageControl1->count(); ++i)
            if (form.PageControl1->isTabVisible(i)) tabs << form.PageControl1->tabText(i);
        return tabs.join(QLatin1Char(','));
    }

    // Shows a page of the page control (TabSheet1 to TabSheet5).
    void showPage(const char* sheet) {
        ASSERT_TRUE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(get(sheet)))) << sheet;
        form.PageControl1->setCurrentWidget(get(sheet));
        QCoreApplication::processEvents();
    }

    // Adds an episode with `levels` levels through the page and leaves it selected.
    void addEpisode(int levels) {
        click("EpBtn1");
        clickRow("EpList1", get<QListWidget>("EpList1")->count() - 1);
        for (int i = 0; i < levels; ++i) click("EpBtn8");
    }

    EditorModel& Model() { return form.Model(); }

    ScriptedDialogs dialogs;
    corvane::MainWindow form;
};

}  // namespace corvane::test
