/*
 * Builds the editor's main window: five tab pages over one document, a status line, and tool
 * windows created when first asked for. Pages and tool windows work on the same model, so changes
 * meet in one place: the document's listener calls HistoryChanged, which schedules a refresh of
 * the following windows and updates the title, the actions and the recovery copy.
 * RefreshEpisodesPage decides from the selection which tabs are visible, so code that moves the
 * selection to another level calls it before it turns to a page. Undo, redo and script runs end in
 * ShowStepPage, which does this and falls back to the Episodes page.
 */
#include "model/InputFile.h"
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include "checks/ui/CheckWindow.h"
#include "episodes/ui/EpisodeOverview.h"
#include "find/ui/FindWindow.h"
#include "episodes/ui/EpisodesPage.h"
#include "objects/ObjectCommands.h"
#include "app/QtDialogService.h"
#include "app/CheckScripts.h"
#include "app/RecoveryKeeper.h"
#include "app/ScriptWindow.h"
#include "map/ui/MapPage.h"
#include "map/ui/MapWindow.h"
#include "widgets/GridView.h"
#include "story/ui/StoryTextPage.h"
#include "objects/ui/ObjectsPage.h"
#include "imageeditor/ui/ImageEditorWindow.h"
#include "walls/ui/WallsPage.h"
#include "preview/ui/PreviewWindow.h"
#include "widgets/Action.h"
#include "widgets/DocumentCommands.h"
#include "widgets/Latin1.h"

namespace corvane {

namespace {
// The values serve directly as tab positions in setCurrentIndex and setTabVisible, and a step's
// page number is compared with them too, so they have to agree with the order of the addTab calls
// in the constructor.
enum TabIndex { kEpisodesTab = kEpisodesPage, kMapTab = kMapPage, kStoryTextTab = kStoryTextPage,
                kWallsTab = kWallsPage, kObjectsTab = kObjectsPage };

// The status line below the pages.
constexpr int kStatusHeight = 20;
constexpr int kStatusMargin = 8;

// The whole combination is compared, so Ctrl+Alt+Z does not match. These are the keys given to
// UndoAction and RedoAction; a key added there also has to be added here, or the text fields of
// the window may keep it for themselves.
bool IsHistoryKey(const QKeyEvent& key) {
    const QKeyCombination combination = key.keyCombination();
    return combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Z) ||
           combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}
}

// The order matters towards the end: the document's listener is set after the recovery keeper
// exists, because HistoryChanged and ShowDocumentState use it without a null check.
MainWindow::MainWindow(DialogService* dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      document_() {
    // A service passed in stays the caller's and is kept as a plain pointer, so it has to outlive
    // the window. Without one the window makes and owns its own. From here on dialogs_ is not
    // null, and the code below dereferences it freely.
    if (dialogs == nullptr) {
        ownDialogs_ = std::make_unique<QtDialogService>(this);
        dialogs = ownDialogs_.get();
    }
    dialogs_ = dialogs;

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Corvane Episode Editor"));
    // The pages keep their layout's size; the status line comes below them.
    setFixedSize(792, 566 + kStatusHeight);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    statusLine = new QLabel(this);
    statusLine->setObjectName(QStringLiteral("StatusLine"));
    statusLine->setContentsMargins(kStatusMargin, 0, kStatusMargin, 0);
    statusLine->setFixedHeight(kStatusHeight);
    // A long step name gives way to the recovery note.
    statusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    recoveryNote = new QLabel(this);
    recoveryNote->setObjectName(QStringLiteral("RecoveryNote"));
    recoveryNote->setContentsMargins(kStatusMargin, 0, kStatusMargin, 0);
    recoveryNote->setFixedHeight(kStatusHeight);
    QPalette notePalette = recoveryNote->palette();
    notePalette.setColor(QPalette::WindowText, QColor(0xA0, 0x00, 0x00));
    recoveryNote->setPalette(notePalette);
    recoveryNote->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControl1);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(0);
    statusRow->addWidget(statusLine, 1);
    statusRow->addWidget(recoveryNote);
    layout->addLayout(statusRow);

    episodesPage_ = new EpisodesPage(*this);
    mapPage_ = new MapPage(*this);
    storyTextPage_ = new StoryTextPage(*this);
    wallsPage_ = new WallsPage(*this);
    objectsPage_ = new ObjectsPage(*this);
    PageControl1->addTab(episodesPage_, QStringLiteral("Episodes"));
    PageControl1->addTab(mapPage_, QStringLiteral("Level map"));
    PageControl1->addTab(storyTextPage_, QStringLiteral("Story text"));
    PageControl1->addTab(wallsPage_, QStringLiteral("Walls"));
    PageControl1->addTab(objectsPage_, QStringLiteral("Objects"));
    PageControl1->setCurrentIndex(kEpisodesTab);
    // Ctrl+Tab and Ctrl+Shift+Tab step onto hidden pages too: go on in the
    // same direction to the next page that is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // An index of -1 means that no tab is current. A visible tab is recorded as the place the
        // next step starts from; setting the index further down comes back into this handler and
        // records the page finally reached.
        const int count = PageControl1->count();
        if (index < 0 || PageControl1->isTabVisible(index)) {
            shownTab_ = index;
            UpdateActions();   // "Find uses" follows the page shown
            return;
        }
        // The shorter way round tells the direction. With five tabs, going from 0 to a hidden 1
        // gives (1 - 0 + 5) % 5 = 1, not above 2, so the search goes on to 2 and 3. Going from 3
        // to a hidden 2 gives 4, above 2, so it is backwards: the next tries are (2 + 4) % 5 = 1,
        // then (2 + 3) % 5 = 0.
        const bool backwards = (index - shownTab_ + count) % count > count / 2;
        for (int step = 1; step < count; ++step) {
            const int next = (index + (backwards ? count - step : step)) % count;
            if (PageControl1->isTabVisible(next)) {
                PageControl1->setCurrentIndex(next);
                return;
            }
        }
    });

    // The Image Editor exists from the start and stays hidden until a page opens it.
    imageEditor_ = new ImageEditorWindow(*dialogs_, this);  // its messages go where the window's go
    imageEditor_->hide();

    // The window's own commands, and the file commands of the Episodes page
    // from any page.
    AddWindowAction(QStringLiteral("UndoAction"), QStringLiteral("Undo"), [this] { UndoEdit(); },
                    [this] { return document_.History().CanUndo() || document_.History().EditOpen(); },
                    QKeySequence(QStringLiteral("Ctrl+Z")));
    Action* redo = AddWindowAction(QStringLiteral("RedoAction"), QStringLiteral("Redo"), [this] { RedoEdit(); },
                                   [this] { return document_.History().CanRedo(); }, QKeySequence(QStringLiteral("Ctrl+Y")));
    redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    AddWindowAction(QStringLiteral("PreviewAction"), QStringLiteral("Preview"), [this] { OpenPreview(); }, {},
                    QKeySequence(Qt::Key_F5));
    AddWindowAction(QStringLiteral("CheckAction"), QStringLiteral("Check"), [this] { ShowChecks(); }, {},
                    QKeySequence(Qt::Key_F7));
    AddWindowAction(QStringLiteral("FindAction"), QStringLiteral("Find"), [this] { ShowFind(); }, {},
                    QKeySequence(QStringLiteral("Ctrl+F")));
    // "Find uses" on the Walls and Objects pages: every place the selected
    // wall or object is used (parameters that name an object too).
    AddWindowAction(QStringLiteral("FindUsesAction"), QStringLiteral("Find uses"), [this] { ShowFind(); },
                    [this] {
                        // This action and "Find" both call ShowFind, which looks at the page and
                        // the selection itself; only this condition sets them apart. It depends on
                        // the current tab, which is why a change of tab calls UpdateActions.
                        const int tab = PageControl1->currentIndex();
                        return EpisodeSelected(document_.Model()) && (tab == kWallsTab || tab == kObjectsTab);
                    },
                    QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    AddWindowAction(QStringLiteral("OverviewAction"), QStringLiteral("Episode overview"), [this] { ShowOverview(); },
                    {}, QKeySequence(QStringLiteral("Ctrl+L")));
    AddWindowAction(QStringLiteral("MergeReportAction"), QStringLiteral("Merge conflicts..."), [this] { ShowMergeReport(); },
                    {}, QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    AddWindowAction(QStringLiteral("RunScriptAction"), QStringLiteral("Run script..."), [this] { RunScriptFile(); }, {},
                    QKeySequence(QStringLiteral("Ctrl+R")));
    AddWindowAction(QStringLiteral("OpenRecentAction"), QStringLiteral("Open recent"), [this] { OpenRecent(); }, {},
                    QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    AddWindowAction(QStringLiteral("MapWindowAction"), QStringLiteral("Large map"), [this] { OpenMapWindow(); },
                    [this] {
                        const LevelRecord* level = SelectedLevel(document_.Model());
                        return level != nullptr && level->kind == LevelKind::Action;
                    },
                    QKeySequence(Qt::Key_F6));
    for (Page* page : {static_cast<Page*>(episodesPage_), static_cast<Page*>(mapPage_),
                       static_cast<Page*>(storyTextPage_), static_cast<Page*>(wallsPage_),
                       static_cast<Page*>(objectsPage_)}) {
        for (Action* action : page->Actions()) {
            // A shortcut a page keeps to one of its widgets (the lists' copy and
            // paste, the map's region keys) stays there.
            if (action->shortcut().isEmpty() || action->shortcutContext() != Qt::WindowShortcut) continue;
            addAction(action);
            // Page actions join actions_, the list handed on to the map window, but not
            // ownActions_, so UpdateActions does not refresh them.
            actions_.push_back(action);
        }
    }

    recovery_ = new RecoveryKeeper(*this, document_, *dialogs_);
    // The document on every page: its steps, saves and replacements.
    document_.SetListener([this](Document::Event event) {
        // An event other than Changed means that the document was saved or replaced: the recovery
        // keeper hears of it before HistoryChanged may report a new generation to it. A document
        // that has a file name also puts that name at the head of the recent files.
        if (event != Document::Event::Changed) recovery_->DocumentGivenUp();
        if (event != Document::Event::Changed && !document_.FileName().empty())
            RememberFile(QFile::decodeName(QByteArray(document_.FileName().data(),
                                                      static_cast<qsizetype>(document_.FileName().size()))));
        HistoryChanged();
    });
    recovery_->SetNoteListener([this] { ShowDocumentState(); });
    qApp->installEventFilter(this);
    UpdateActions();
}

// The pages call back into the window and its model while they are taken down
// (a map size edit commits its typed text when it is hidden), so they go
// first, while both still exist; so does the Check window.
MainWindow::~MainWindow() {
    // Both listeners are cut first. The pages may still commit edits while they are deleted, and
    // those must not reach HistoryChanged, which would use the recovery keeper and windows that
    // are already on their way out.
    documentListener_ = nullptr;
    document_.SetListener(nullptr);
    // Deleting the pending object emits its destroyed signal, so a refresh that was still waiting
    // runs here. It therefore has to come before the windows it refreshes are deleted.
    delete pendingFollow_;
    delete checkWindow_;
    delete findWindow_;
    delete overview_;
    delete mapWindow_;
    delete PageControl1;
    delete preview_;  // it reads the model, which goes before the child windows
    delete recovery_;  // its worker finishes what it was given
}

// The action goes into two lists: actions_, which the map window takes over when it is created,
// and ownActions_, whose enabled state UpdateActions renews. The returned pointer lets the caller
// go on to change it, as Redo does to get its second shortcut.
Action* MainWindow::AddWindowAction(const QString& objectName, const QString& caption, std::function<void()> run,
                                    std::function<bool()> canRun, const QKeySequence& shortcut) {
    auto* action = new Action(objectName, caption, std::move(run), std::move(canRun), shortcut, this);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    actions_.push_back(action);
    ownActions_.push_back(action);
    return action;
}

namespace {
// "Undo: Delete wall 2 (Ctrl+Z)"; empty when there is no such step.
QString StepText(const QString& command, std::string_view name, bool can, const QString& keys) {
    if (!can) return {};
    if (name.empty()) return QStringLiteral("%1 (%2)").arg(command, keys);
    return QStringLiteral("%1: %2 (%3)").arg(command, FromLatin1Bytes(name), keys);
}
}  // namespace

void MainWindow::UpdateActions() {
    for (Action* action : ownActions_) action->UpdateEnabled();
    const DocumentHistory& history = document_.History();
    const QString undo = StepText(QStringLiteral("Undo"), history.UndoName(), history.CanUndo(), QStringLiteral("Ctrl+Z"));
    const QString redo = StepText(QStringLiteral("Redo"), history.RedoName(), history.CanRedo(), QStringLiteral("Ctrl+Y"));
    // When either text is empty, joining the two gives just the other one, or nothing, so the gap
    // appears only between two real steps.
    statusLine->setText(undo.isEmpty() || redo.isEmpty() ? undo + redo : undo + QStringLiteral("    ") + redo);
}

bool MainWindow::RunScriptFile(const QString& given) {
    // The command can be given again while a script is still running; the second request is
    // refused before the file dialog opens. False is also the result when the dialog is cancelled.
    if (scriptWindow_ != nullptr && scriptWindow_->Running()) return false;
    const QString path = given.isEmpty() ? dialogs_->openScriptFileName() : given;
    if (path.isEmpty()) return false;
    if (scriptWindow_ == nullptr) scriptWindow_ = new ScriptWindow(document_, *dialogs_, this);
    // The page is noted before the run, since the script may change the selection. If that hides
    // the page, ShowStepPage shows the Episodes page instead.
    const int page = PageControl1->currentIndex();
    const bool ran = scriptWindow_->Run(path, page);
    // The run may have changed every page; nothing was painted while it ran.
    ShowStepPage(page);
    update();
    if (checkWindow_ != nullptr) checkWindow_->update();
    return ran;
}

void MainWindow::ShowChecks() {
    if (checkWindow_ == nullptr) {
        checkWindow_ = new CheckWindow(*this, this);
        // std::function may copy the callable, so the scripts object is held by a shared pointer:
        // all copies then use one list of stopped scripts. With a list of its own, a copy would
        // run a script again that had already used up its time. The script folder is read only
        // here, when the window is first created.
        checkWindow_->SetOwnChecks([this, scripts = std::make_shared<CheckScripts>(checkScriptFolder_)](
                                       EditorModel& model, std::vector<OwnFinding>& out) {
            scripts->Run(model, out);
            // The conflicts of a merge's report, in the selected episode.
            for (const versions::ReportedConflict& conflict : mergeConflicts_)
                if (conflict.place.episode == model.selectedEpisode)
                    out.push_back({conflict.place, Severity::Warning, conflict.text, "merge-conflict"});
        });
    }
    checkWindow_->show();
    checkWindow_->raise();
    checkWindow_->activateWindow();
}

void MainWindow::ShowMergeReport(const QString& given) {
    const QString path = given.isEmpty() ? dialogs_->openReportFileName() : given;
    if (path.isEmpty()) return;
    // The limit is 16 << 20 = 16,777,216 bytes. A file that cannot be read ends in an error box
    // and leaves the conflicts read earlier in place.
    const OutcomeOf<std::string> read = ReadRegularTextFile(QFile::encodeName(path).toStdString(), std::size_t{16} << 20,
                                                            "A merge report is at most 16 MiB.");
    if (!read) {
        dialogs_->error(QStringLiteral("Merge conflicts"), path + QStringLiteral(": ") + QString::fromStdString(read.Reason()));
        return;
    }
    // The new list replaces the previous one. The check function reads mergeConflicts_ on each
    // run, so a Check window that is already open needs only the Refresh below. ShowChecks has to
    // come first because it creates the window that Refresh is called on. Conflicts of other
    // episodes stay in the list and appear once their episode is selected.
    mergeConflicts_ = versions::ReadConflictReport(read.Value());
    ShowChecks();
    checkWindow_->Refresh();
}

void MainWindow::ShowFind() {
    if (findWindow_ == nullptr) {
        // A replace "in the selection" takes the map's "Select:" block.
        findWindow_ = new FindWindow(*this, [this]() -> std::optional<CellBlock> {
            const CellBlock block = mapPage_->SelectedBlock();
            // The bounds are inclusive: left 3 and right 3 is one column, while left 3 and right 2
            // means that nothing is selected.
            if (block.right < block.left || block.bottom < block.top) return std::nullopt;
            return block;
        }, this);
    }
    // Opened on the Walls or Objects page: where the selected entry is used.
    const EditorModel& m = document_.Model();
    // Stays empty on the other pages and when the selected index is out of range. The Find window
    // is then only refreshed instead of being started on a new search such as "wall 12".
    QString uses;
    const int tab = PageControl1->currentIndex();
    if (EpisodeSelected(m) && tab == kWallsTab && ValidIndex(m.selectedWall, m.wallCount))
        uses = QStringLiteral("wall %1").arg(m.selectedWall);
    else if (EpisodeSelected(m) && tab == kObjectsTab && ValidIndex(m.selectedObject, m.objectCount))
        uses = QStringLiteral("object %1").arg(m.selectedObject);
    findWindow_->show();
    findWindow_->raise();
    findWindow_->activateWindow();
    if (!uses.isEmpty()) findWindow_->StartWith(uses);
    else findWindow_->Refresh();
}

void MainWindow::ShowOverview() {
    if (overview_ == nullptr) {
        // The checker is a member, made together with the overview, and serves every call of the
        // function below. Each call starts with an empty list and passes on only the errors: a
        // level with 2 errors and 5 warnings counts as 2.
        overviewChecker_ = std::make_unique<LevelChecker>();
        overview_ = new EpisodeOverview(*this, [this](int level) {
            std::vector<Finding> findings;
            overviewChecker_->CheckLevel(document_.Model(), level, findings);
            return CountSeverities(findings).errors;
        }, this);
    }
    overview_->show();
    overview_->raise();
    overview_->activateWindow();
}

void MainWindow::SetDocumentListener(std::function<void()> listener) { documentListener_ = std::move(listener); }

// Gathers several notices into one refresh. An undo, for example, may arrive here from
// HistoryChanged and again from RefreshEpisodesPage; the first call creates a pending object, the
// second finds it and returns. The refresh runs once control is back in the event loop, so it sees
// the final selection and not a state halfway through.
void MainWindow::DocumentFollowed() {
    const auto shown = [](const QWidget* window) { return window != nullptr && window->isVisible(); };
    const bool followers = documentListener_ || shown(mapWindow_) || shown(findWindow_) || shown(overview_);
    if (!followers || !pendingFollow_.isNull()) return;
    pendingFollow_ = new QObject;
    // The refresh hangs on the object's destroyed signal. By then pendingFollow_ is already null,
    // so a change made during the refresh can schedule another one. Visibility is tested again
    // because a window may have been closed since the request.
    connect(pendingFollow_, &QObject::destroyed, this, [this] {
        FollowMapViews();
        if (documentListener_) documentListener_();
        if (findWindow_ != nullptr && findWindow_->isVisible()) findWindow_->Refresh();
        if (overview_ != nullptr && overview_->isVisible()) overview_->Refresh();
    });
    pendingFollow_->deleteLater();
}

// While the map window is shown: the page follows what was done there, and
// the window what was done anywhere.
void MainWindow::FollowMapViews() {
    if (mapWindow_ == nullptr || !mapWindow_->isVisible()) return;
    const EditorModel& m = document_.Model();
    // Compared with the episode and level of the last follow-up, before they are overwritten. A
    // different level needs the whole map page rebuilt; on the same level, refreshing the placed
    // objects is enough.
    const bool otherLevel = m.selectedEpisode != followedEpisode_ || m.selectedLevel != followedLevel_;
    followedEpisode_ = m.selectedEpisode;
    followedLevel_ = m.selectedLevel;
    mapWindow_->Follow();
    if (PageControl1->currentWidget() == mapPage_ && PageControl1->isTabVisible(kMapTab)) {
        if (otherLevel)
            mapPage_->RefreshMapPage();
        else
            mapPage_->RefreshPlacedObjects();
    }
    if (preview_ != nullptr) preview_->update();
}

void MainWindow::OpenMapWindow() {
    const LevelRecord* level = SelectedLevel(document_.Model());
    if (level == nullptr || level->kind != LevelKind::Action) return;
    const bool first = mapWindow_ == nullptr;
    if (first) {
        // The preview's camera signal is connected here if the preview already exists, and in
        // OpenPreview if the map window does. Whichever window is created second makes the
        // connection, so it exists exactly once.
        mapWindow_ = new MapWindow(*this, mapPage_->ToolSettings(), this);
        mapWindow_->SetStampFolder([this] { return mapPage_->StampFolder(); });
        if (preview_ != nullptr)
            connect(preview_, &PreviewWindow::cameraChanged, &mapWindow_->Grid(), &GridView::UpdateAll);
        // Undo, redo, the file commands, F5 and F7 work there too.
        for (Action* action : actions_) mapWindow_->addAction(action);
    }
    // Needed at every opening, not just the first: FollowMapViews skips the window while it is
    // hidden, so it may have missed changes.
    mapWindow_->Follow();
    if (first) {
        const std::unique_ptr<QSettings> settings = LayoutSettings();
        const QByteArray geometry = settings->value(QStringLiteral("MapWindow/geometry")).toByteArray();
        // restoreGeometry brings a place off every screen back onto one.
        if (geometry.isEmpty() || geometry.size() > 4096 || !mapWindow_->restoreGeometry(geometry))
            mapWindow_->resize(1000, 720);
        // A missing or non-numeric entry leaves ok false, and a number outside the allowed range
        // is refused as well; in these cases the cell size is 16.
        bool ok = false;
        const int size = settings->value(QStringLiteral("MapWindow/gridSize")).toInt(&ok);
        mapWindow_->Grid().SetCellSize(ok && size >= kMinWindowGridSize && size <= kMaxWindowGridSize ? size : 16);
        mapWindow_->SetOverviewWanted(settings->value(QStringLiteral("MapWindow/overview"), true).toBool());
    }
    mapWindow_->show();
    mapWindow_->raise();
    mapWindow_->activateWindow();
    mapWindow_->Grid().setFocus();
}

void MainWindow::SetSettingsFile(const QString& file) {
    settingsFile_ = file;
    // Until this or RestoreLayout sets the flag, SaveLayout and RememberFile write nothing.
    // Reading is not tied to it, so RecentFiles still answers from the settings.
    keepsLayout_ = true;
}

// Each call opens the settings anew. QSettings writes pending changes when it is destroyed, which
// is why a setValue on the temporary result, as in RememberFile, is enough to store the value.
std::unique_ptr<QSettings> MainWindow::LayoutSettings() const {
    if (!settingsFile_.isEmpty()) return std::make_unique<QSettings>(settingsFile_, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvane"),
                                       QStringLiteral("Corvane Episode Editor"));
}

void MainWindow::SaveLayout() {
    if (!keepsLayout_) return;
    const std::unique_ptr<QSettings> settings = LayoutSettings();
    settings->setValue(QStringLiteral("MainWindow/position"), pos());
    // If the map window was never opened in this session, its stored geometry, grid size and
    // overview choice are left as they were.
    if (mapWindow_ != nullptr) {
        settings->setValue(QStringLiteral("MapWindow/geometry"), mapWindow_->saveGeometry());
        settings->setValue(QStringLiteral("MapWindow/gridSize"), mapWindow_->Grid().CellSize());
        settings->setValue(QStringLiteral("MapWindow/overview"), mapWindow_->OverviewWanted());
    }
    settings->sync();
}

namespace {
constexpr int kRecentCount = 8;
constexpr int kLongestPath = 4096;
const QString kRecentKey = QStringLiteral("RecentFiles");
}  // namespace

QStringList MainWindow::RecentFiles() const {
    // What the settings hold is outside input: only names, no duplicates, a few.
    const std::unique_ptr<QSettings> settings = LayoutSettings();
    QStringList files;
    for (const QString& name : settings->value(kRecentKey).toStringList()) {
        // The comparison is by exact text and the first occurrence wins: a stored list of A, an
        // empty name, B, A gives A, B. Reading stops at eight names, however long the stored list
        // is.
        if (name.isEmpty() || name.size() > kLongestPath || files.contains(name)) continue;
        files << name;
        if (files.size() == kRecentCount) break;
    }
    return files;
}

void MainWindow::RememberFile(const QString& path) {
    if (!keepsLayout_) return;
    QStringList files = RecentFiles();
    // Removing the name before putting it in front moves a known file up instead of listing it
    // twice: A, B, C becomes C, A, B when C is used again. With eight other names stored, the
    // oldest drops off the end.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentCount) files.removeLast();
    LayoutSettings()->setValue(kRecentKey, files);
}

void MainWindow::ForgetFile(const QString& path) {
    QStringList files = RecentFiles();
    files.removeAll(path);
    LayoutSettings()->setValue(kRecentKey, files);
}

void MainWindow::OpenRecent() {
    const QString caption = QStringLiteral("Open recent");
    const QStringList files = RecentFiles();
    if (files.isEmpty()) {
        dialogs_->warning(caption, QStringLiteral("No file has been opened or saved yet."));
        return;
    }
    QStringList answers;
    for (const QString& file : files) answers << QDir::toNativeSeparators(file);
    answers << QStringLiteral("Cancel");
    const int chosen = dialogs_->choose(caption, QStringLiteral("Open which file?"), answers);
    // The answers stand in the order of the files, with Cancel after them, so the answer's number
    // is the file's index. With three files, 0 to 2 open one and 3 is Cancel; a negative answer
    // gives up too.
    if (chosen < 0 || chosen >= files.size()) return;
    const QString path = files[chosen];
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        ForgetFile(path);
        dialogs_->error(caption, QStringLiteral("%1 is no longer there or is not a file; it is taken off the list.")
                                     .arg(QDir::toNativeSeparators(path)));
        return;
    }
    episodesPage_->OpenFileNamed(path);
}

void MainWindow::RestoreLayout() {
    // Set before the early return below, so that a first start with no stored position still saves
    // its layout on closing.
    keepsLayout_ = true;
    const std::unique_ptr<QSettings> settings = LayoutSettings();
    const QVariant stored = settings->value(QStringLiteral("MainWindow/position"));
    if (!stored.canConvert<QPoint>()) return;
    const QPoint position = stored.toPoint();
    // At least the title bar's first part must stand on a screen; else the
    // window goes to the primary screen's top left corner.
    const QRect title(position, QSize(std::min(width(), 120), 24));
    // The strip tested is 120 by 24 pixels. On a single screen whose available area is 1920 wide
    // and starts at 0, x = 1880 leaves 40 pixels visible and is accepted, while x = 1890 leaves 30
    // and is not. The point 4 pixels below the corner has to be on the same screen, so x = -10 is
    // refused, but a title bar up to 4 pixels above the area passes.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersected(title).width() >= 40 &&
            screen->availableGeometry().contains(title.topLeft() + QPoint(0, 4))) {
            move(position);
            return;
        }
    if (const QScreen* primary = QGuiApplication::primaryScreen()) move(primary->availableGeometry().topLeft());
}

// Watches the window's first expose (for the file given at start-up) and,
// application-wide, Ctrl+Z in text fields.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed() &&
        startUpPending_) {
        windowHandle()->removeEventFilter(this);
        OpenStartUpFileLater();
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The text fields keep Ctrl+Z for themselves; in this window it is
        // the document's undo.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Qt asks the focused widget with this event before it looks for a shortcut; a text field
        // that accepts it gets the key itself. Ignoring the event and ending its delivery here
        // keeps the field from accepting, so the window's Undo or Redo action runs. The test of
        // window() leaves fields in dialogs and other windows with their own undo.
        if (widget != nullptr && widget->window() == this && IsHistoryKey(*static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::ShowPlace(const Place& place) {
    EditorModel& m = document_.Model();
    // A place in another episode is ignored: the selection is never moved to a different episode
    // from here.
    if (!EpisodeSelected(m) || place.episode != m.selectedEpisode) return;
    switch (place.kind) {
        case PlaceKind::Wall:
            m.selectedWall = place.index;
            ShowRefreshed(kWallsTab);
            break;
        case PlaceKind::Object:
            SelectObject(m, place.index);
            m.selectedPicture = place.picture;
            ShowRefreshed(kObjectsTab);
            break;
        case PlaceKind::Episode:
        case PlaceKind::Level:
        case PlaceKind::Cell:
        case PlaceKind::Edge:
        case PlaceKind::Placed: {
            // A negative level leaves the selected level alone and leads to the Episodes page
            // further down.
            if (place.level >= 0) {
                if (!ValidIndex(place.level, m.levelCount)) return;
                m.selectedLevel = place.level;
            }
            if (place.kind == PlaceKind::Placed) m.selectedPlaced = place.index;
            // This has to follow the change of selectedLevel and come before the turn to a page,
            // because it shows the Level map or Story text tab that fits the new level. It also
            // refreshes the story page, so that branch only has to switch the tab.
            RefreshEpisodesPage();
            if (place.kind == PlaceKind::Episode || place.level < 0) {
                PageControl1->setCurrentIndex(kEpisodesTab);
                break;
            }
            if (m.levels[place.level].kind != LevelKind::Action) {
                PageControl1->setCurrentIndex(kStoryTextTab);
                break;
            }
            ShowRefreshed(kMapTab);
            if (place.kind == PlaceKind::Level) mapPage_->ClearMark();
            else mapPage_->MarkCell(place.x, place.y, place.kind == PlaceKind::Edge ? std::optional(place.side) : std::nullopt);
            break;
        }
    }
    raise();
    activateWindow();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again after the window has been hidden. FormShow resets the selections, so
    // it runs for the first one only.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void MainWindow::FormShow() {
    ResetModelSelections(document_.Model());
    RefreshEpisodesPage();
}

bool MainWindow::EditPicture(PictureSlot& picture, bool transposed) {
    return imageEditor_->Edit(picture, transposed);
}

void MainWindow::OpenPreview() {
    if (preview_ == nullptr) {
        preview_ = new PreviewWindow(document_.Model(), this);
        connect(preview_, &PreviewWindow::cameraChanged, mapPage_, &MapPage::PreviewCameraChanged);
        if (mapWindow_ != nullptr)
            connect(preview_, &PreviewWindow::cameraChanged, &mapWindow_->Grid(), &GridView::UpdateAll);
    }
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

const ViewCamera* MainWindow::PreviewCamera() const { return preview_ != nullptr ? preview_->Camera() : nullptr; }

void MainWindow::MovePreviewCamera(int x, int y) {
    if (preview_ != nullptr) preview_->MoveCameraTo(x, y);
}

void MainWindow::OpenEpisodeFile(const QString& path) { OpenTelling(*this, path); }

// The file is not opened here but after the window is on the screen. An empty path is valid: the
// recovery offer is then still made, and no file is opened.
void MainWindow::OpenAtStartUp(const QString& path) {
    startUpFile_ = path;
    startUpPending_ = true;
    winId();  // the native window exists from here on; its expose event says it is on the screen
    if (windowHandle()->isExposed())
        OpenStartUpFileLater();
    else
        windowHandle()->installEventFilter(this);
}

void MainWindow::OpenStartUpFileLater() {
    // After the expose event has been handled: the window manager has placed
    // the window, so a box centres itself on the window's real place.
    QTimer::singleShot(0, this, [this] {
        // More than one expose event can arrive before the timer fires, each starting a timer of
        // its own. The exchange lets the first one through and makes the others do nothing.
        if (!std::exchange(startUpPending_, false)) return;
        const QString path = std::exchange(startUpFile_, QString());
        // Unsaved changes of editors that ended come before the file asked
        // for; a copy opened is not given up for it.
        if (OfferRecovery()) return;
        if (!path.isEmpty()) OpenTelling(*this, path, true);
    });
}

// Only the file's name is shown, not its folder: "maps/one.dat" with unsaved changes becomes
// "one.dat* - Corvane Episode Editor", and a document without a name starts with "Untitled".
QString MainWindow::DocumentTitle(const EditorModel& model, bool modified) {
    const std::string_view path = FileNameView(model);
    const QString name = path.empty() ? QStringLiteral("Untitled")
                                      : QFileInfo(QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))))
                                            .fileName();
    return name + (modified ? QStringLiteral("*") : QString()) + QStringLiteral(" - Corvane Episode Editor");
}

// ---- the document history ----

void MainWindow::UndoEdit() { StepBack(true); }

void MainWindow::RedoEdit() { StepBack(false); }

void MainWindow::StepBack(bool undo) {
    const DocumentOutcome outcome = StepAsking(*this, undo);
    if (outcome.Stepped()) ShowStepPage(outcome.Page());
}

// Shows the page a step was made on with what the step changed; a page that
// the selection hides gives way to the Episodes page.
void MainWindow::ShowStepPage(std::int32_t page) {
    // Comes first because the next line tests tab visibility, which this call sets. If a step was
    // made on the map but the level now selected is a story text, the map tab is hidden and the
    // Episodes page is shown.
    RefreshEpisodesPage();
    if (page < 0 || page >= PageControl1->count() || !PageControl1->isTabVisible(page)) page = kEpisodesTab;
    ShowRefreshed(page);
    if (preview_ != nullptr) preview_->update();
}

void MainWindow::ShowRefreshed(int tab) {
    PageControl1->setCurrentIndex(tab);
    static_cast<Page*>(PageControl1->widget(tab))->Refresh();
}

void MainWindow::HistoryChanged() {
    DocumentFollowed();
    ShowDocumentState();
    UpdateActions();
    const DocumentHistory& history = document_.History();
    // Not every notice brings a new generation. Only when the number differs from the last one
    // seen is the recovery keeper told that there is something new to keep.
    if (history.Generation() != seenGeneration_) {
        seenGeneration_ = history.Generation();
        recovery_->DocumentChanged();
    }
    if (document_.History().TakeTooLargeNotice()) {
        // This code runs inside the document's own notification, so the box waits for the event
        // loop; opened here, it would process events in the middle of the change. The shift turns
        // the budget into megabytes: 67,108,864 >> 20 is 64.
        QTimer::singleShot(0, this, [this] {
            dialogs_->warning(QStringLiteral("Undo"),
                              QStringLiteral("This change is too large to keep in the undo memory (%1 MB): it cannot "
                                             "be undone, and neither can the changes before it.")
                                  .arg(document_.History().Budget() >> 20));
        });
    }
}

// ---- the recovery copy ----

void MainWindow::ShowDocumentState() {
    // Runs after document notices and also when the recovery keeper's note changes, since the
    // title and the label combine the state of both. An empty note hides the label and leaves its
    // room to the status line.
    setWindowTitle(DocumentTitle(document_.Model(), document_.Modified()) + recovery_->TitleNote());
    const QString note = recovery_->StatusNote();
    recoveryNote->setText(note);
    recoveryNote->setToolTip(recovery_->StatusReason());
    recoveryNote->setVisible(!note.isEmpty());
}

void MainWindow::SetRecoveryFolder(const QString& folder) { recovery_->SetFolder(folder); }

QString MainWindow::RecoveryFolder() const { return recovery_->Folder(); }

void MainWindow::WriteRecoveryNow() { recovery_->WriteNow(); }

void MainWindow::closeEvent(QCloseEvent* event) {
    // An edit still being typed is ended first, so that it belongs to the document when MayClose
    // decides whether the window may go.
    document_.EndOpenEdit();
    if (!recovery_->MayClose([this] { SaveTelling(*this, false); })) {
        event->ignore();
        return;
    }
    // Reached only when the window really closes; a refused close stores nothing. The map window's
    // geometry is taken before that window is closed on the next line.
    SaveLayout();
    if (mapWindow_ != nullptr) mapWindow_->close();
    QWidget::closeEvent(event);
}

bool MainWindow::OfferRecovery() {
    // False means that no copy was taken over, and start-up then goes on to the file it was given.
    // True keeps that file from replacing the recovered document.
    if (!recovery_->Offer()) return false;
    // Marked modified: it differs from its file until it is saved.
    document_.Recovered();
    HistoryChanged();
    RefreshEpisodesPage();
    PageControl1->setCurrentIndex(kEpisodesTab);
    return true;
}

void MainWindow::RefreshEpisodesPage() {
    // The selection may have changed: the windows that follow it look again.
    DocumentFollowed();
    episodesPage_->Rebuild();
    const EditorModel& m = document_.Model();
    ShowDocumentState();
    const LevelRecord* level = SelectedLevel(m);
    storyTextPage_->Refresh();

    const bool episode = EpisodeSelected(m);
    // Without a selected level both level tabs are hidden; otherwise at most one is shown, by the
    // level's kind. Walls and Objects need only an episode. Hiding the current tab makes Qt pick
    // another one, which arrives in the currentChanged handler of the constructor.
    PageControl1->setTabVisible(kMapTab, level != nullptr && level->kind == LevelKind::Action);
    PageControl1->setTabVisible(kStoryTextTab, level != nullptr && level->kind == LevelKind::StoryText);
    PageControl1->setTabVisible(kWallsTab, episode);
    PageControl1->setTabVisible(kObjectsTab, episode);
    UpdateActions();   // F6 follows the selected level
}

}  // namespace corvane
