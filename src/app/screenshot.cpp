// corvane-screenshot: starts the main window offscreen on an episode file,
// optionally selects an episode, a level and a page, and saves the window as
// a PNG. Without an output file it prints "shown" once the window has been
// shown and painted, and exits (the start-up benchmark waits for that line).
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/EditorApplication.h"
#include "app/MainWindow.h"
#include "widgets/DialogService.h"

namespace {

// Nobody can answer a box here: messages go to standard error, questions are
// answered No or Cancel. An error ends the program with status 1.
class StderrDialogs : public corvane::DialogService {
public:
    bool confirm(const QString&, const QString&) override { return false; }
    QString inputText(const QString&, const QString&, const QString& preset) override { return preset; }
    QString openFileName() override { return {}; }
    QString saveFileName() override { return {}; }
    QString openImageFileName(const QString&) override { return {}; }
    QString saveImageFileName(const QString&, const QString&) override { return {}; }
    std::optional<int> inputNumber(const QString&, const QString&, int, int, int) override { return std::nullopt; }
    int choose(const QString&, const QString&, const QStringList&) override { return -1; }
    void error(const QString& caption, const QString& text) override {
        print("error", caption, text);
        failed = true;
    }
    void warning(const QString& caption, const QString& text) override { print("warning", caption, text); }

    bool failed = false;

private:
    static void print(const char* kind, const QString& caption, const QString& text) {
        std::fprintf(stderr, "corvane-screenshot: %s: %s: %s\n", kind, qPrintable(caption), qPrintable(text));
    }
};

int Usage() {
    std::fputs("usage: corvane-screenshot [--episode N] [--level N] [--page CAPTION] FILE.ep [OUT.png]\n", stderr);
    return 2;
}

// Clicks a row of one of the Episodes page lists, as the user would.
bool ClickRow(corvane::MainWindow& form, const char* list, int row) {
    auto* widget = form.findChild<QListWidget*>(QLatin1String(list));
    if (widget == nullptr || row < 0 || row >= widget->count()) return false;
    widget->doItemsLayout();
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(widget->item(row)).center());
    QCoreApplication::processEvents();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int episode = -1, level = -1;
    const char* page = nullptr;
    const char* files[2] = {nullptr, nullptr};
    int fileCount = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--episode") == 0 && i + 1 < argc) {
            episode = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
            level = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--page") == 0 && i + 1 < argc) {
            page = argv[++i];
        } else if (argv[i][0] != '-' && fileCount < 2) {
            files[fileCount++] = argv[i];
        } else {
            return Usage();
        }
    }
    if (fileCount == 0) return Usage();

    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    corvane::EditorApplication::UseLayoutFontSize();
    StderrDialogs dialogs;
    corvane::MainWindow form(&dialogs);
    form.show();
    form.OpenEpisodeFile(QFile::decodeName(files[0]));
    if (dialogs.failed) return 1;
    if (episode >= 0 && !ClickRow(form, "EpList1", episode)) {
        std::fprintf(stderr, "corvane-screenshot: no episode %d\n", episode);
        return 1;
    }
    if (dialogs.failed) return 1;
    if (level >= 0 && !ClickRow(form, "EpList2", level)) {
        std::fprintf(stderr, "corvane-screenshot: no level %d\n", level);
        return 1;
    }
    if (page != nullptr) {
        int found = -1;
        for (int i = 0; i < form.PageControl1->count(); ++i)
            if (form.PageControl1->isTabVisible(i) && form.PageControl1->tabText(i) == QLatin1String(page)) found = i;
        if (found < 0) {
            std::fprintf(stderr, "corvane-screenshot: no visible page \"%s\"\n", page);
            return 1;
        }
        form.PageControl1->setCurrentIndex(found);
    }
    QCoreApplication::processEvents();

    if (fileCount == 1) {
        std::puts("shown");
        std::fflush(stdout);
        return 0;
    }
    if (!form.grab().save(QFile::decodeName(files[1]), "PNG")) {
        std::fprintf(stderr, "corvane-screenshot: cannot write %s\n", files[1]);
        return 1;
    }
    return 0;
}
