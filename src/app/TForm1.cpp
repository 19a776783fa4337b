/*
 * Builds the main window: five pages in a tab widget, the shortcuts, and the Image Editor, Check
 * and preview windows beside it. Selection lives in the model, and the window ties the pages to
 * it: RefreshEpisodesPage sets the title and the visible tabs from it, and ShowPlace changes it
 * before turning to a page. An application-wide event filter tells a listener after user actions,
 * and a file given at start-up waits until the window is on the screen. The destructor's order
 * matters, since child windows still use the model while they go.
 */
#include "app/TForm1.h"

#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include "checks/ui/CheckWindow.h"
#include "episodes/ui/EpisodesPage.h"
#include "objects/ObjectCommands.h"
#include "app/QtDialogService.h"
#include "map/ui/MapPage.h"
#include "story/ui/StoryTextPage.h"
#include "objects/ui/ObjectsPage.h"
#include "imageeditor/ui/TForm2.h"
#include "walls/ui/WallsPage.h"
#include "preview/ui/PreviewWindow.h"

namespace corvane {

namespace {
// These are tab positions, so the order must match the addTab calls in the constructor.
enum TabIndex { kEpisodesTab, kMapTab, kStoryTextTab, kWallsTab, kObjectsTab };
}

TForm1::TForm1(DialogService* dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      model_(AllocateModel()) {
    // Only a service made here is owned; one passed in must outlive the window's use of it.
    if (dialogs == nullptr) {
        ownDialogs_ = std::make_unique<QtDialogService>(this);
        dialogs = ownDialogs_.get();
    }
    dialogs_ = dialogs;

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Corvane Episode Editor"));
    setFixedSize(792, 566);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    episodesPage_ = new EpisodesPage(*this);
    mapPage_ = new MapPage(*this);
    storyTextPage_ = new StoryTextPage(*this);
    wallsPage_ = new WallsPage(*this);
    objectsPage_ = new ObjectsPage(*this);
    // addTab makes the tab widget the owner of the pages, so deleting PageControl1 in the
    // destructor takes down all five.
    PageControl1->addTab(episodesPage_, QStringLiteral("Episodes"));
    PageControl1->addTab(mapPage_, QStringLiteral("Level map"));
    PageControl1->addTab(storyTextPage_, QStringLiteral("Story text"));
    PageControl1->addTab(wallsPage_, QStringLiteral("Walls"));
    PageControl1->addTab(objectsPage_, QStringLiteral("Objects"));
    PageControl1->setCurrentIndex(kEpisodesTab);
    // Ctrl+Tab and Ctrl+Shift+Tab step onto hidden pages too: go on in the
    // same direction to the next page that is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        const int count = PageControl1->count();
        if (index < 0 || PageControl1->isTabVisible(index)) {
            shownTab_ = index;
            return;
        }
        // Measures the step around the ring of five tabs; more than half way round counts as
        // backwards. From 0 to 1 gives 1, forwards; from 0 to 4 gives 4, backwards; from 2 to 1
        // gives (1 - 2 + 5) % 5 = 4, backwards.
        const bool backwards = (index - shownTab_ + count) % count > count / 2;
        for (int step = 1; step < count; ++step) {
            // Going back is done by adding count - step, which keeps the value left of % from
            // being negative. Back from a hidden tab 1, the first step gives (1 + 4) % 5 = 0.
            const int next = (index + (backwards ? count - step : step)) % count;
            if (PageControl1->isTabVisible(next)) {
                // This calls the handler again with a visible page, and that call records it in
                // shownTab_.
                PageControl1->setCurrentIndex(next);
                return;
            }
        }
    });

    // The file commands from any page.
    auto shortcut = [this](const char* keys, void (EpisodesPage::*command)()) {
        connect(new QShortcut(QKeySequence(QLatin1String(keys)), this), &QShortcut::activated, episodesPage_, command);
    };
    shortcut("Ctrl+N", &EpisodesPage::EpBtn4Click);
    shortcut("Ctrl+O", &EpisodesPage::EpBtn5Click);
    shortcut("Ctrl+S", &EpisodesPage::EpBtn6Click);
    shortcut("Ctrl+Shift+S", &EpisodesPage::EpBtn7Click);

    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &TForm1::OpenPreview);

    // The Image Editor exists from the start and stays hidden until a page opens it.
    Form2 = new TForm2(*dialogs_, this);  // its messages go where the window's go
    Form2->hide();

    // F7: the Check window. Every user action may change what it lists.
    connect(new QShortcut(QKeySequence(Qt::Key_F7), this), &QShortcut::activated, this, &TForm1::ShowChecks);
    // From here on eventFilter also sees events of other windows and dialogs of the application,
    // so it has to stay cheap.
    qApp->installEventFilter(this);
}

// The pages call back into the window and its model while they are taken down
// (a map size edit commits its typed text when it is hidden), so they go
// first, while both still exist; so does the Check window.
TForm1::~TForm1() {
    // Cleared first, because deleting pendingEdit_ emits destroyed, whose handler would call the
    // listener in the middle of the teardown.
    editListener_ = nullptr;
    delete pendingEdit_;
    delete checkWindow_;
    delete PageControl1;
    delete preview_;  // it reads the model, which goes before the child windows
}

void TForm1::ShowChecks() {
    if (checkWindow_ == nullptr) checkWindow_ = new CheckWindow(*this, this);
    checkWindow_->show();
    checkWindow_->raise();
    checkWindow_->activateWindow();
}

void TForm1::SetEditListener(std::function<void()> listener) { editListener_ = std::move(listener); }

// Watches the window's first expose (for the file given at start-up) and,
// application-wide, the user actions that the edit listener follows.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Before the native window exists windowHandle() is null and cannot equal `watched`, so the
    // later calls through it are not reached.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed() &&
        !startUpFile_.isEmpty()) {
        windowHandle()->removeEventFilter(this);
        OpenStartUpFileLater();
    }
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::Drop:
            // The filter runs before the action is handled, so the listener is put off through an
            // object's deferred deletion. Further events until then find pendingEdit_ set and add
            // no second call. If the action opens a modal box, the deletion waits until that box's
            // event loop has ended, so the listener sees the finished action.
            if (editListener_ && pendingEdit_.isNull()) {
                pendingEdit_ = new QObject;
                connect(pendingEdit_, &QObject::destroyed, this, [this] {
                    // Tested again, since the listener may have been taken away between the event
                    // and the deletion.
                    if (editListener_) editListener_();
                });
                pendingEdit_->deleteLater();
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::ShowPlace(const Place& place) {
    EditorModel& m = *model_;
    // A place in another episode than the selected one is ignored; this does not switch episodes.
    if (!EpisodeSelected(m) || place.episode != m.selectedEpisode) return;
    switch (place.kind) {
        case PlaceKind::Wall:
            m.selectedWall = place.index;
            PageControl1->setCurrentIndex(kWallsTab);
            wallsPage_->TabSheet4Show();
            break;
        case PlaceKind::Object:
            SelectObject(m, place.index);
            m.selectedPicture = place.picture;
            PageControl1->setCurrentIndex(kObjectsTab);
            objectsPage_->RefreshObjectsPage();
            break;
        case PlaceKind::Episode:
        case PlaceKind::Level:
        case PlaceKind::Cell:
        case PlaceKind::Edge:
        case PlaceKind::Placed: {
            // A negative level means the place names none; the selection then stays and the
            // Episodes page is shown.
            if (place.level >= 0) {
                if (!ValidIndex(place.level, m.levelCount)) return;
                m.selectedLevel = place.level;
            }
            if (place.kind == PlaceKind::Placed) m.selectedPlaced = place.index;
            // Must come before the page is turned, because it decides which tabs are visible.
            // Going from a text level to a map level, the map tab is still hidden until this runs,
            // and the tab handler would step past it.
            RefreshEpisodesPage();
            if (place.kind == PlaceKind::Episode || place.level < 0) {
                PageControl1->setCurrentIndex(kEpisodesTab);
                break;
            }
            if (m.levels[place.level].kind != 0) {
                PageControl1->setCurrentIndex(kStoryTextTab);
                break;
            }
            PageControl1->setCurrentIndex(kMapTab);
            mapPage_->TabSheet2Show();
            // A whole level has no cell to point at, so a mark left by an earlier place is
            // removed. For an edge the side is marked along with the cell.
            if (place.kind == PlaceKind::Level) mapPage_->ClearMark();
            else mapPage_->MarkCell(place.x, place.y, place.kind == PlaceKind::Edge ? std::optional(place.side) : std::nullopt);
            break;
        }
    }
    raise();
    activateWindow();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the window is shown after being hidden; without this the
    // user's selection would be reset each time.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TForm1::FormShow() {
    ResetModelSelections(*model_);
    RefreshEpisodesPage();
}

bool TForm1::EditPicture(PictureSlot& picture, bool transposed) {
    return Form2->Edit(picture, transposed);
}

void TForm1::OpenPreview() {
    if (preview_ == nullptr) {
        preview_ = new PreviewWindow(*model_, this);
        // Connected once, when the preview is created; later calls only bring the same window to
        // the front.
        connect(preview_, &PreviewWindow::cameraChanged, mapPage_, &MapPage::PreviewCameraChanged);
    }
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

// Null until the preview has been opened, so callers must test it.
const ViewCamera* TForm1::PreviewCamera() const { return preview_ != nullptr ? preview_->camera() : nullptr; }

void TForm1::MovePreviewCamera(int x, int y) {
    if (preview_ != nullptr) preview_->MoveCameraTo(x, y);
}

void TForm1::OpenEpisodeFile(const QString& path) { episodesPage_->OpenEpisodeFile(path); }

void TForm1::OpenAtStartUp(const QString& path) {
    startUpFile_ = path;
    winId();  // the native window exists from here on; its expose event says it is on the screen
    // A window already on the screen may get no further expose event, so it does not wait for one.
    if (windowHandle()->isExposed())
        OpenStartUpFileLater();
    else
        windowHandle()->installEventFilter(this);
}

void TForm1::OpenStartUpFileLater() {
    // After the expose event has been handled: the window manager has placed
    // the window, so a box centres itself on the window's real place.
    QTimer::singleShot(0, this, [this] {
        // Emptying the path makes this harmless when it was scheduled more than once: the first
        // call opens the file, later ones find nothing.
        const QString path = std::exchange(startUpFile_, QString());
        if (!path.isEmpty()) episodesPage_->OpenEpisodeFile(path, true);
    });
}

// "/levels/one.dat" gives "one.dat - Corvane Episode Editor", and an empty path gives "Untitled"
// in place of the name.
QString TForm1::DocumentTitle(const EditorModel& model) {
    const std::string_view path = FileNameView(model);
    const QString name = path.empty() ? QStringLiteral("Untitled")
                                      : QFileInfo(QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))))
                                            .fileName();
    return name + QStringLiteral(" - Corvane Episode Editor");
}

void TForm1::RefreshEpisodesPage() {
    episodesPage_->Rebuild();
    const EditorModel& m = *model_;
    setWindowTitle(DocumentTitle(m));
    const LevelRecord* level = SelectedLevel(m);
    if (level != nullptr && level->kind != 0) storyTextPage_->ShowStoryText(TextView(*level));

    const bool episode = EpisodeSelected(m);
    // The selected level's kind chooses between the two tabs: 0 shows the map, 1 the story text.
    // Without a selected level both are hidden.
    PageControl1->setTabVisible(kMapTab, level != nullptr && level->kind == 0);
    PageControl1->setTabVisible(kStoryTextTab, level != nullptr && level->kind == 1);
    PageControl1->setTabVisible(kWallsTab, episode);
    PageControl1->setTabVisible(kObjectsTab, episode);
}

}  // namespace corvane
