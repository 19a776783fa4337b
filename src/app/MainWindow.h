// The main window: owns the document (model/Document.h) for the whole run, the page control
// with the five pages, the dialog service and the Image Editor window. Its
// shortcuts are Actions: its own (undo, redo, preview, check) and those of the
// pages' actions that have one (the file commands of the Episodes page).
#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "versions/ConflictReport.h"
#include "model/Document.h"
#include "widgets/PageHost.h"

class QLabel;
class QSettings;
class QTabWidget;
class QTimer;

namespace corvane {

class EpisodesPage;
class MapPage;
class MapWindow;
class StoryTextPage;
class WallsPage;
class ObjectsPage;
class ImageEditorWindow;
class PreviewWindow;
class CheckWindow;
class FindWindow;
class EpisodeOverview;
class LevelChecker;
class ScriptWindow;
class Action;

class RecoveryKeeper;

class MainWindow : public QWidget, public PageHost {
    Q_OBJECT
public:
    // `dialogs` answers every question the window asks; null: the Qt dialogs.
    explicit MainWindow(DialogService* dialogs = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    EditorModel& Model() override { return document_.Model(); }
    DialogService& Dialogs() override { return *dialogs_; }
    Document* EditedDocument() override { return &document_; }

    // Ctrl+Z / Ctrl+Y (and Ctrl+Shift+Z) on every page: takes back or does
    // again one step of the document history, after selecting the episode,
    // level and page it was made on.
    void UndoEdit();
    void RedoEdit();
    // The window's own actions (undo, redo, preview, check) and the pages'
    // actions with a shortcut, which the window holds so that the shortcut
    // works on every page.
    const std::vector<Action*>& WindowActions() const { return actions_; }
    // Sets the enabled state of the window's own actions from their can-checks
    // and shows the names of the steps Undo and Redo would act on.
    void UpdateActions();

    // The recovery copies' folder (in the user's data folder unless set);
    // an empty folder keeps no copy.
    void SetRecoveryFolder(const QString& folder);
    QString RecoveryFolder() const;
    // This editor's recovery copy (app/RecoveryKeeper.h).
    RecoveryKeeper& Keeper() { return *recovery_; }
    // Writes the recovery copy now when the document is modified (it is
    // written a few seconds after edits, and on close).
    void WriteRecoveryNow();
    // At start: offers the recovery copies of editors that ended. True when
    // one was opened.
    bool OfferRecovery();
    // Rebuilds the Episodes page and the story text field, and shows exactly
    // the tabs that the selection allows.
    void RefreshEpisodesPage() override;
    bool EditPicture(PictureSlot& picture, bool transposed) override;
    // The first-person preview (F5, or "Preview" on the Level map page).
    void OpenPreview() override;
    const ViewCamera* PreviewCamera() const override;
    void MovePreviewCamera(int x, int y) override;
    // The preview window once it has been opened, else null.
    PreviewWindow* Preview() { return preview_; }
    // Opens the Check window (F7, "Check" on the Episodes and Level map pages).
    void ShowChecks() override;
    void ShowPlace(const Place& place) override;
    void SetDocumentListener(std::function<void()> listener) override;
    // The Check window, nullptr until it is first opened.
    CheckWindow* ChecksWindow() { return checkWindow_; }
    // The Find window (Ctrl+F): on the Walls or Objects page it starts with
    // the selected entry's uses. nullptr until it is first opened.
    void ShowFind();
    FindWindow* FinderWindow() { return findWindow_; }
    // The episode overview (Ctrl+L), nullptr until it is first opened.
    void ShowOverview();
    EpisodeOverview* Overview() { return overview_; }
    // The Image Editor window.
    ImageEditorWindow& ImageEditor() { return *imageEditor_; }
    // Ctrl+R: runs a script file (`path`; empty: the file dialog asks) on the
    // document as one step, in the Script window. True when it ran to its end.
    bool RunScriptFile(const QString& path = {});
    // The Script window, nullptr until a script was first run.
    ScriptWindow* ScriptsWindow() { return scriptWindow_; }
    // The folder of the check scripts whose findings the Check window adds
    // (the user's data folder's scripts/checks unless set; empty: none).
    void SetCheckScriptFolder(const QString& folder) { checkScriptFolder_ = folder; }
    // Ctrl+Shift+M: the conflicts of a merge's report (`path`; empty: the file
    // dialog asks) join the Check window's findings of their episode, each
    // with its place.
    void ShowMergeReport(const QString& path = {});
    // The map window (F6, while an action level is selected); null until it
    // is first opened.
    void OpenMapWindow();
    MapWindow* LargeMapWindow() { return mapWindow_; }
    MapPage& LevelMapPage() { return *mapPage_; }

    // The layout kept between runs: this window's position and the map
    // window's place, size, grid size and overview, and the recent files.
    // Kept in the user's settings, or in `file` (an INI file) once one is
    // given; nothing is kept before RestoreLayout or SetSettingsFile (the
    // screenshot tool and the tests' windows keep nothing).
    void SetSettingsFile(const QString& file);
    void SaveLayout();
    // "Open recent" (Ctrl+Shift+O): the files opened or saved last, newest
    // first; the one chosen is checked (still a file) before it is opened.
    void OpenRecent();
    QStringList RecentFiles() const;
    // Restores this window's position (brought onto a screen when it lies
    // off every one); the map window's layout is restored when it opens.
    void RestoreLayout();

    // The window title: the document's file name (without its folder, or
    // "Untitled"), a "*" while it is modified, before the program's name.
    static QString DocumentTitle(const EditorModel& model, bool modified = false);

    // First showing: the empty untitled document.
    void FormShow();
    // Opens an episode file as "Open" does after its dialog.
    void OpenEpisodeFile(const QString& path);
    // Opens the file named on the command line (none: empty) once the window
    // is on the screen, so that a message about it stands centred on the
    // window; a failure is worded for the start, when no document was open.
    // A recovery copy of the last run is offered first.
    void OpenAtStartUp(const QString& path);

    QTabWidget* PageControl1;
    // The line below the pages: "Undo: <step> (Ctrl+Z)   Redo: <step> (Ctrl+Y)".
    QLabel* statusLine;
    // Beside it, while this editor's recovery copy cannot be written (the
    // document being modified) or removed: what is wrong, the reason in its
    // tooltip. Hidden while all is well.
    QLabel* recoveryNote;

protected:
    void showEvent(QShowEvent* event) override;
    // A modified document goes into the recovery copy; closing asks only
    // when that fails.
    void closeEvent(QCloseEvent* event) override;
    // The first expose of the window, and Ctrl+Z in the text fields.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenStartUpFileLater();
    void StepBack(bool undo);
    void HistoryChanged();
    // The title ("*" while modified) and the recovery note.
    void ShowDocumentState();
    void ShowStepPage(std::int32_t page);
    // Shows the page of tab `tab`, rebuilt.
    void ShowRefreshed(int tab);
    // The document or the selection changed: the document listener runs once
    // the user action is over.
    void DocumentFollowed();
    // The map views show what the document holds once a user action is over.
    void FollowMapViews();
    std::unique_ptr<QSettings> LayoutSettings() const;
    void RememberFile(const QString& path);
    void ForgetFile(const QString& path);
    Action* AddWindowAction(const QString& objectName, const QString& caption, std::function<void()> run,
                            std::function<bool()> canRun, const QKeySequence& shortcut);

    Document document_;
    RecoveryKeeper* recovery_;
    std::uint64_t seenGeneration_ = 0;
    std::unique_ptr<DialogService> ownDialogs_;
    DialogService* dialogs_;
    ImageEditorWindow* imageEditor_;
    PreviewWindow* preview_ = nullptr;
    EpisodesPage* episodesPage_;
    MapPage* mapPage_;
    StoryTextPage* storyTextPage_;
    WallsPage* wallsPage_;
    ObjectsPage* objectsPage_;
    std::vector<Action*> actions_;
    std::vector<Action*> ownActions_;   // the window's own, updated by UpdateActions
    bool shown_ = false;
    QString startUpFile_;   // opened when the window is first exposed
    bool startUpPending_ = false;
    int shownTab_ = 0;   // the page shown last
    CheckWindow* checkWindow_ = nullptr;
    FindWindow* findWindow_ = nullptr;
    EpisodeOverview* overview_ = nullptr;
    std::unique_ptr<LevelChecker> overviewChecker_;
    ScriptWindow* scriptWindow_ = nullptr;
    QString checkScriptFolder_;
    std::vector<versions::ReportedConflict> mergeConflicts_;
    MapWindow* mapWindow_ = nullptr;
    QString settingsFile_;
    bool keepsLayout_ = false;
    std::int32_t followedEpisode_ = -1;
    std::int32_t followedLevel_ = -1;
    std::function<void()> documentListener_;
    // Deleted when control is back in the event loop where the change was
    // made (a modal box inside the action does not count): it then calls the
    // document listener.
    QPointer<QObject> pendingFollow_;
};

}  // namespace corvane
