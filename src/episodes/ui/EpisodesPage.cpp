/*
 * Builds the Episodes page, shows the model in it and turns its buttons, keys and clicks into
 * commands. The constructor places the controls at fixed coordinates and ties each button's name
 * to an action. Most commands go through Edit under a step name and then ask the host to refresh
 * the page, while Rebuild copies the model into the controls with their signals blocked. Selecting
 * an episode or level is not a named step, and the file commands go to the document or to shared
 * helpers. Copy and paste share one part buffer, allocated once with the page.
 */
#include "episodes/ui/EpisodesPage.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "widgets/DialogService.h"
#include "widgets/DocumentCommands.h"
#include "widgets/Latin1.h"
#include "widgets/ListClick.h"
#include "episodes/EpisodeCommands.h"
#include "episodes/LevelParts.h"
#include "widgets/ListCopyPaste.h"
#include "widgets/PartClipboard.h"
#include "widgets/Controls.h"
#include "model/StoredPictures.h"

namespace corvane {

namespace {

// Gives no size; labels whose text changes later are sized where they are filled or made.
QLabel* AddLabel(QWidget* page, const char* name, const QString& text, int x, int y) {
    return Place(new QLabel(text, page), name, x, y);
}

QListWidget* AddList(QWidget* page, const char* name, int x, int y, int w, int h) {
    auto* list = Place(new QListWidget(page), name, x, y, w, h);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    return list;
}

QRadioButton* AddRadio(QWidget* page, const char* name, const QString& text, int x, int y) {
    return Place(new QRadioButton(text, page), name, x, y, 113, 17);
}

// The path is kept as the file system's bytes, so it is decoded as a file name and not as Latin-1
// like episode and level names.
QString PathText(const EditorModel& model) {
    const std::string_view path = FileNameView(model);
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

// The file name label runs from its place to the page's right margin.
constexpr int kFileNameLeft = 368;
// 792 - 8 - 368 = 416 pixels. Rebuild shortens the path to this same width, so label and text must
// both use it.
constexpr int kFileNameWidth = 792 - 8 - kFileNameLeft;

// Fills a name list with `count` names; every item's tooltip is its whole
// name, for names wider than the list.
template <class Name>
void FillNameList(QListWidget& list, int count, int selected, Name name) {
    // Without this, clearing and selecting from code would send the list's selection signals as if
    // the user had acted.
    const QSignalBlocker block(&list);
    list.clear();
    for (int i = 0; i < count; ++i) {
        const QString text = name(i);
        auto* item = new QListWidgetItem(text, &list);
        item->setToolTip(text);
    }
    // Row -1 leaves no row current: with 5 names, a selection of 4 is shown and one of 5 selects
    // nothing.
    list.setCurrentRow(ValidIndex(selected, count) ? selected : -1);
}

}  // namespace

EpisodesPage::EpisodesPage(PageHost& host, QWidget* parent)
    : Page(host, QStringLiteral("TabSheet1"), kEpisodesPage, parent), part_(AllocatePart()) {
    // The name given here is the one the command table below uses again, so the two must be
    // spelled alike.
    auto addButton = [this](const char* name, const char* caption, int x, int y) {
        Place(new QPushButton(QString::fromLatin1(caption), this), name, x, y, 75, 25);
    };

    AddLabel(this, "Label1", QStringLiteral("Episodes in file:"), 8, 8);
    episodeList = AddList(this, "EpList1", 8, 32, 177, 185);
    addButton("EpBtn1", "Add", 200, 32);
    addButton("EpBtn2", "Delete", 200, 64);
    addButton("EpBtn3", "Rename", 200, 96);
    addButton("EpBtn11", "Move up", 200, 128);
    addButton("EpBtn12", "Move down", 200, 160);

    AddLabel(this, "Label3", QStringLiteral("Levels in episode:"), 8, 240);
    levelList = AddList(this, "EpList2", 8, 264, 177, 257);
    addButton("EpBtn8", "Add", 200, 264);
    addButton("EpBtn9", "Delete", 200, 296);
    addButton("EpBtn10", "Rename", 200, 328);
    addButton("EpBtn13", "Move up", 200, 360);
    addButton("EpBtn14", "Move down", 200, 392);
    addButton("EpBtn15", "Duplicate", 200, 424);
    actionLevelRadio = AddRadio(this, "EpRad1", QStringLiteral("Action level"), 200, 472);
    storyLevelRadio = AddRadio(this, "EpRad2", QStringLiteral("Story text level"), 200, 496);

    AddLabel(this, "Label2", QStringLiteral("File name:"), 360, 8);
    // A long path is shortened in the middle; the tooltip holds all of it.
    fileNameLabel = AddLabel(this, "EpLbl1", QString(), kFileNameLeft, 24);
    // The label reaches down to the underscores, which the font draws below
    // its descent; the text stays where a line of the font's height puts it.
    const QFontMetrics metrics = fileNameLabel->fontMetrics();
    // bottom() is the last row itself, hence the + 1 to get a number of rows. With a descent of 3
    // and an underscore ending in row 3, 4 rows are kept below the ascent.
    const int below = std::max(metrics.descent(), metrics.boundingRect(QLatin1Char('_')).bottom() + 1);
    fileNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fileNameLabel->setFixedSize(kFileNameWidth, metrics.ascent() + below);
    AddLabel(this, "Label6", QStringLiteral("File size:"), 360, 40);
    fileSizeLabel = AddLabel(this, "EpLbl2", QString(), 367, 56);
    // From x 440 to the right margin, 344 pixels wide; ShowRoom fills it or leaves it empty.
    roomLabel = Place(new QLabel(this), "EpLblRoom", 440, 40, 792 - 8 - 440, 17);
    addButton("EpBtn4", "New", 360, 88);
    addButton("EpBtn5", "Open", 360, 120);
    addButton("EpBtn6", "Save", 440, 88);
    addButton("EpBtn7", "Save As...", 440, 120);
    // The Check window: what the level checks find in the selected episode.
    addButton("EpBtnCheck", "Check", 360, 264);

    // Each button runs its action, enabled exactly while the core's can-check
    // allows it; the file commands (no check) have their shortcuts on every
    // page, as the main window holds them. Only a user's click runs the kind
    // commands; Rebuild checks the kind buttons from code.
    struct Command {
        const char* name;
        const char* caption;
        // Member pointers let one table serve all buttons; the loop below binds each of them to
        // this page.
        void (EpisodesPage::*run)();
        // Null means no condition, and the action is then added with an empty check.
        bool (*can)(const EditorModel&);
        // Null means no shortcut from this table, which the loop turns into an empty key sequence.
        const char* keys;
    };
    static constexpr Command kCommands[] = {
        {"EpBtn1", "Add episode", &EpisodesPage::AddEpisode, CanAddEpisode, nullptr},
        {"EpBtn2", "Delete episode", &EpisodesPage::DeleteEpisode, CanDeleteEpisode, nullptr},
        {"EpBtn3", "Rename episode", &EpisodesPage::RenameEpisode, CanDeleteEpisode, nullptr},
        {"EpBtn11", "Move episode up", &EpisodesPage::MoveEpisodeUp, CanMoveEpisodeUp, nullptr},
        {"EpBtn12", "Move episode down", &EpisodesPage::MoveEpisodeDown, CanMoveEpisodeDown, nullptr},
        {"EpBtn8", "Add level", &EpisodesPage::AddLevel, CanAddLevel, nullptr},
        {"EpBtn9", "Delete level", &EpisodesPage::DeleteLevel, CanDeleteLevel, nullptr},
        {"EpBtn10", "Rename level", &EpisodesPage::RenameLevel, CanDeleteLevel, nullptr},
        {"EpBtn13", "Move level up", &EpisodesPage::MoveLevelUp, CanMoveLevelUp, nullptr},
        {"EpBtn14", "Move level down", &EpisodesPage::MoveLevelDown, CanMoveLevelDown, nullptr},
        {"EpBtn15", "Duplicate level", &EpisodesPage::DuplicateLevel, CanDuplicateLevel, nullptr},
        {"EpRad1", "Action level", &EpisodesPage::MakeActionLevel, CanDeleteLevel, nullptr},
        {"EpRad2", "Story text level", &EpisodesPage::MakeStoryTextLevel, CanDeleteLevel, nullptr},
        {"EpBtn4", "New", &EpisodesPage::NewFile, nullptr, "Ctrl+N"},
        {"EpBtn5", "Open", &EpisodesPage::OpenFile, nullptr, "Ctrl+O"},
        {"EpBtn6", "Save", &EpisodesPage::Save, nullptr, "Ctrl+S"},
        {"EpBtn7", "Save As", &EpisodesPage::SaveAs, nullptr, "Ctrl+Shift+S"},
    };
    for (const Command& c : kCommands) {
        std::function<bool()> can;
        // The check is copied out of the table and asks the model anew on each call, so it follows
        // the current selection.
        if (c.can != nullptr) can = [this, check = c.can] { return check(Model()); };
        AddAction(QLatin1String(c.name), QLatin1String(c.caption), [this, run = c.run] { (this->*run)(); },
                  std::move(can), c.keys != nullptr ? QKeySequence(QLatin1String(c.keys)) : QKeySequence());
    }
    AddAction(QStringLiteral("EpBtnCheck"), QStringLiteral("Check"), [this] { this->Host().ShowChecks(); });
    // Ctrl+C and Ctrl+V while the level list has the focus. A paste into a
    // full episode says why it cannot be done, as a key has no grey to show.
    BindListCopyPaste(*levelList,
                      *AddAction(QStringLiteral("EpLevelCopy"), QStringLiteral("Copy level"), [this] { CopyLevel(); },
                                 [this] { return CanDeleteLevel(Model()); }),
                      *AddAction(QStringLiteral("EpLevelPaste"), QStringLiteral("Paste level"), [this] { PasteLevel(); },
                                 [this] { return EpisodeSelected(Model()) && ClipboardMayHoldPart(); }));
    // What a paste added to the library, until the page is rebuilt again.
    pasteLabel = Place(new QLabel(this), "EpLbl3", 360, 304, 792 - 8 - 360, 48);
    pasteLabel->setWordWrap(true);
    // Text of up to the label's 48 pixels in height wraps from the top, so a short message stands
    // next to the buttons.
    pasteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Clicks are connected after the lists exist; Rebuild changes the same lists with signals
    // blocked and so does not come back through here.
    ConnectListClick(episodeList, [this] { SelectClickedEpisode(); });
    ConnectListClick(levelList, [this] { SelectClickedLevel(); });
    FitCaptions(this);
}

void EpisodesPage::Rebuild() {
    // Both counts are held within the table sizes, so a count out of range cannot make the name
    // callbacks read past the last episode or level.
    const EditorModel& m = Model();
    FillNameList(*episodeList, std::clamp(m.episodeCount, 0, kMaxEpisodes), m.selectedEpisode,
                 [&m](int i) { return FromLatin1Bytes(NameView(m.episodes[i].name)); });
    // Without a selected episode the count is 0, which empties the level list whatever the model's
    // level count says.
    FillNameList(*levelList, EpisodeSelected(m) ? std::clamp(m.levelCount, 0, kMaxLevels) : 0, m.selectedLevel,
                 [&m](int i) { return FromLatin1Bytes(NameView(m.levels[i].name)); });
    // The kind buttons show the selected level's kind, and neither without one.
    {
        const LevelRecord* level = SelectedLevel(m);
        const QSignalBlocker block1(actionLevelRadio);
        const QSignalBlocker block2(storyLevelRadio);
        // A radio button in an exclusive group cannot be unchecked from code while it is the
        // checked one. Exclusiveness is lifted so that both can be off when no level is selected,
        // and restored for the user's clicks.
        actionLevelRadio->setAutoExclusive(false);
        storyLevelRadio->setAutoExclusive(false);
        actionLevelRadio->setChecked(level != nullptr && level->kind == LevelKind::Action);
        storyLevelRadio->setChecked(level != nullptr && level->kind != LevelKind::Action);
        actionLevelRadio->setAutoExclusive(true);
        storyLevelRadio->setAutoExclusive(true);
    }
    const QString path = PathText(m);
    // Only the label gets the shortened text; the tooltip is set from the full path.
    fileNameLabel->setText(fileNameLabel->fontMetrics().elidedText(path, Qt::ElideMiddle, kFileNameWidth));
    fileNameLabel->setToolTip(path);
    fileSizeLabel->setText(QString::number(DocumentSizeFigure(m)));
    // No layout manages this label, so it has to be resized itself or a longer number would be cut
    // off.
    fileSizeLabel->adjustSize();
    ShowRoom();
    // A paste message lasts until here, which is why PasteLevel writes its text after the refresh.
    pasteLabel->clear();
    // Comes last, when the controls already show the state that the actions' checks are asked
    // about.
    UpdateActions();
}

void EpisodesPage::ShowRoom() {
    const EditorModel& m = Model();
    // Measured with the history at hand and before the test for an episode, so the measuring
    // object sees the model on every rebuild.
    const std::int64_t size = room_.Measure(m, Host().History());
    if (!EpisodeSelected(m)) {
        roomLabel->clear();
        return;
    }
    roomLabel->setText(QStringLiteral("Episode: ") + QString::fromStdString(RoomText(size)));
    roomLabel->setToolTip(QStringLiteral("The selected episode's data if it were stored now, against the most an "
                                         "episode holds"));
    // Indexed by the room state's number, so its values must stay 0, 1 and 2 in this order: plain,
    // orange, bold red. A further state needs an entry here.
    static const char* const kColours[] = {"", "color: #C06000;", "color: #C00000; font-weight: bold;"};
    roomLabel->setStyleSheet(QLatin1String(kColours[static_cast<int>(RoomStateOf(size))]));
}

// Does not check the index; callers make sure that an episode is selected first.
QString EpisodesPage::EpisodeName(int index) { return FromLatin1Bytes(NameView(Model().episodes[index].name)); }

// ---- episodes ----

void EpisodesPage::SelectClickedEpisode() {
    // Unlike a level, an episode is switched through a helper that is given the host and a
    // caption; no refresh is asked for here.
    SwitchEpisodeAsking(Host(), SelectedRow(episodeList), QStringLiteral("Select episode"));
}

// Step names count episodes and levels from 0, as the lists and the Check window do.
namespace {
QString Numbered(const char* format, int index) { return QString::fromLatin1(format).arg(index); }
}  // namespace

// The command's own result is dropped: the page is refreshed whether or not it changed anything.
void EpisodesPage::EditAndRefresh(const QString& step, bool (*command)(EditorModel&)) {
    Edit(step, [&] { command(Model()); });
    Host().RefreshEpisodesPage();
}

void EpisodesPage::EditEpisode(const char* stepFormat, bool (*command)(EditorModel&)) {
    // The step name is made before the command runs, so it has the number from before a move:
    // episode 2 moved up is named "Move episode 2 up" though it ends as 1.
    EditAndRefresh(Numbered(stepFormat, Model().selectedEpisode), command);
}

// The corvane:: is needed here and below, as the plain name would find this member function and
// not the model's command.
void EpisodesPage::AddEpisode() { EditAndRefresh(QStringLiteral("Add episode"), corvane::AddEpisode); }

void EpisodesPage::DeleteEpisode() {
    // Tested before the question, so a call without a selection shows no dialog.
    if (!EpisodeSelected(Model())) return;
    if (!Host().Dialogs().confirm(QStringLiteral("Delete episode"), QStringLiteral("Are you sure?"))) return;
    // Stays None unless the command reports damage through the pointer, and is read only after the
    // edit.
    DecodeSection damaged = DecodeSection::None;
    Edit(Numbered("Delete episode %1", Model().selectedEpisode), [&] { corvane::DeleteEpisode(Model(), &damaged); });
    // Refreshed before the warning, so the list behind the message already shows the episode that
    // moved up. The warning takes its name from the selection as it is after the deletion.
    Host().RefreshEpisodesPage();
    // A damaged section means the episode that took its place was read.
    if (damaged != DecodeSection::None)
        WarnDamaged(Host(), QStringLiteral("Delete episode"), NameView(Model().episodes[Model().selectedEpisode].name),
                    damaged);
}

void EpisodesPage::RenameEpisode() {
    if (!EpisodeSelected(Model())) return;
    // The dialog is handed the present name. What it returns is turned into Latin-1 bytes, the
    // form in which Rebuild reads names from the model.
    const QString name = Host().Dialogs().inputText(QStringLiteral("Rename episode"), QString(),
                                                    EpisodeName(Model().selectedEpisode));
    Edit(Numbered("Rename episode %1", Model().selectedEpisode),
         [&] { corvane::RenameEpisode(Model(), ToLatin1Bytes(name)); });
    Host().RefreshEpisodesPage();
}

void EpisodesPage::MoveEpisodeUp() { EditEpisode("Move episode %1 up", corvane::MoveEpisodeUp); }

void EpisodesPage::MoveEpisodeDown() { EditEpisode("Move episode %1 down", corvane::MoveEpisodeDown); }

// ---- levels ----

void EpisodesPage::SelectClickedLevel() {
    // Changes the selection directly and not through Edit, so a click makes no named step.
    SelectLevel(Model(), SelectedRow(levelList));
    Host().RefreshEpisodesPage();
}

void EpisodesPage::EditLevel(const char* stepFormat, bool (*command)(EditorModel&)) {
    EditAndRefresh(Numbered(stepFormat, Model().selectedLevel), command);
}

void EpisodesPage::AddLevel() { EditAndRefresh(QStringLiteral("Add level"), corvane::AddLevel); }

void EpisodesPage::DeleteLevel() {
    if (!LevelSelected(Model())) return;
    if (!Host().Dialogs().confirm(QStringLiteral("Delete level"), QStringLiteral("Are you sure?"))) return;
    // The selected level's number is read only now, after the question has been answered.
    EditLevel("Delete level %1", corvane::DeleteLevel);
}

void EpisodesPage::RenameLevel() {
    // The pointer leads into the model, so it serves only for the name shown in the dialog; the
    // rename itself finds the level through the model again.
    const LevelRecord* level = SelectedLevel(Model());
    if (level == nullptr) return;
    const QString name = Host().Dialogs().inputText(QStringLiteral("Rename level"), QString(),
                                                    FromLatin1Bytes(NameView(level->name)));
    Edit(Numbered("Rename level %1", Model().selectedLevel), [&] { corvane::RenameLevel(Model(), ToLatin1Bytes(name)); });
    Host().RefreshEpisodesPage();
}

void EpisodesPage::MoveLevelUp() { EditLevel("Move level %1 up", corvane::MoveLevelUp); }
void EpisodesPage::MoveLevelDown() { EditLevel("Move level %1 down", corvane::MoveLevelDown); }
void EpisodesPage::DuplicateLevel() { EditLevel("Duplicate level %1", corvane::DuplicateLevel); }
void EpisodesPage::MakeActionLevel() {
    // SetLevelKind needs the kind as a second argument, so a lambda without captures wraps it;
    // only such a lambda converts to the function pointer that EditLevel takes.
    EditLevel("Make level %1 an action level", [](EditorModel& m) { return SetLevelKind(m, LevelKind::Action); });
}
void EpisodesPage::MakeStoryTextLevel() {
    EditLevel("Make level %1 a story text level", [](EditorModel& m) { return SetLevelKind(m, LevelKind::StoryText); });
}

void EpisodesPage::CopyLevel() {
    // The clipboard is written only when the level was copied into the part, so a failed copy
    // leaves its contents alone.
    if (CopyLevelToPart(Model(), Model().selectedLevel, *part_)) PutPartOnClipboard(*part_);
}

void EpisodesPage::PasteLevel() {
    const QString caption = QStringLiteral("Paste level");
    const std::optional<QString> said = PasteFromClipboard(Host().Dialogs(), caption, *part_, [&](const Part& part) {
        // Declared outside the edit so that the result is still there afterwards to word the
        // message from.
        OutcomeOf<LevelInserted> result;
        Edit(caption, [&] { result = InsertLevelPart(Model(), part); });
        // A refusal is passed on with its reason; the text below is built only for a level that
        // was inserted.
        if (!result) return ListPasteOutcome(result);
        std::string text = "Pasted as level " + std::to_string(result.Value().level);
        // With nothing added to the library the message is just "Pasted as level 5."; otherwise
        // what was added follows after a semicolon.
        if (!result.Value().added.empty()) text += "; " + result.Value().added;
        return ListPasteOutcome::Done(text + ".");
    });
    Host().RefreshEpisodesPage();
    // Empty when the paste gave nothing to show here, and the label then stays as the refresh left
    // it.
    if (said) pasteLabel->setText(*said);
}

// ---- file commands ----

void EpisodesPage::NewFile() {
    Document* document = Host().EditedDocument();
    // Without a document there is nothing to renew, so the question is not asked either.
    if (document == nullptr) return;
    if (!Host().Dialogs().confirm(QStringLiteral("New file"), QStringLiteral("Are you sure?"))) return;
    // Goes to the document itself and not through Edit, since the whole document is replaced and
    // not changed by a step.
    document->New();
    Host().RefreshEpisodesPage();
}

void EpisodesPage::OpenFileNamed(const QString& given) {
    // Opening gives up the changes not saved (and their recovery copy).
    if (const DocumentHistory* history = Host().History(); history != nullptr && history->Modified()) {
        // The untitled form has no quotation marks, while a real path gets them here, so the
        // sentence below adds none.
        const QString name = FileNameView(Model()).empty() ? QStringLiteral("the untitled document")
                                                           : QStringLiteral("\"%1\"").arg(PathText(Model()));
        if (!Host().Dialogs().confirm(QStringLiteral("Open episode"),
                                      QStringLiteral("The changes to %1 are not saved. Open another file and give "
                                                     "them up?")
                                          .arg(name)))
            return;
    }
    // A caller that already has a path skips the file dialog but not the question above. An empty
    // path after the dialog means that none was chosen, and the document stays open.
    const QString path = given.isEmpty() ? Host().Dialogs().openFileName() : given;
    if (path.isEmpty()) return;
    OpenTelling(Host(), path);
}

// Save and Save As share one helper and differ only in its flag.
void EpisodesPage::Save() { SaveTelling(Host(), false); }

void EpisodesPage::SaveAs() { SaveTelling(Host(), true); }

}  // namespace corvane
