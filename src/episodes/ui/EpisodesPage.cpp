#include "episodes/ui/EpisodesPage.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "widgets/DialogService.h"
#include "widgets/Latin1.h"
#include "widgets/ListClick.h"
#include "episodes/EpisodeCommands.h"
#include "widgets/Controls.h"
#include "model/StoredPictures.h"

namespace corvane {

namespace {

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

QString PathText(const EditorModel& model) {
    const std::string_view path = FileNameView(model);
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The file name label runs from its place to the page's right margin.
constexpr int kFileNameLeft = 368;
constexpr int kFileNameWidth = 792 - 8 - kFileNameLeft;

// Fills a name list with `count` names; every item's tooltip is its whole
// name, for names wider than the list.
template <class Name>
void FillNameList(QListWidget& list, int count, int selected, Name name) {
    const QSignalBlocker block(&list);
    list.clear();
    for (int i = 0; i < count; ++i) {
        const QString text = name(i);
        auto* item = new QListWidgetItem(text, &list);
        item->setToolTip(text);
    }
    list.setCurrentRow(ValidIndex(selected, count) ? selected : -1);
}

}  // namespace

EpisodesPage::EpisodesPage(PageHost& host, QWidget* parent) : Page(host, QStringLiteral("TabSheet1"), parent) {
    auto addButton = [this](const char* name, const char* caption, int x, int y, void (EpisodesPage::*handler)()) {
        auto* button = Place(new QPushButton(QString::fromLatin1(caption), this), name, x, y, 75, 25);
        connect(button, &QPushButton::clicked, this, handler);
        return button;
    };

    AddLabel(this, "Label1", QStringLiteral("Episodes in file:"), 8, 8);
    EpList1 = AddList(this, "EpList1", 8, 32, 177, 185);
    // Buttons whose command needs something are enabled by its can-check.
    enabledBy_.push_back({addButton("EpBtn1", "Add", 200, 32, &EpisodesPage::EpBtn1Click), CanAddEpisode});
    enabledBy_.push_back({addButton("EpBtn2", "Delete", 200, 64, &EpisodesPage::EpBtn2Click), CanDeleteEpisode});
    enabledBy_.push_back({addButton("EpBtn3", "Rename", 200, 96, &EpisodesPage::EpBtn3Click), CanDeleteEpisode});
    enabledBy_.push_back({addButton("EpBtn11", "Move up", 200, 128, &EpisodesPage::EpBtn11Click), CanMoveEpisodeUp});
    enabledBy_.push_back({addButton("EpBtn12", "Move down", 200, 160, &EpisodesPage::EpBtn12Click), CanMoveEpisodeDown});

    AddLabel(this, "Label3", QStringLiteral("Levels in episode:"), 8, 240);
    EpList2 = AddList(this, "EpList2", 8, 264, 177, 257);
    enabledBy_.push_back({addButton("EpBtn8", "Add", 200, 264, &EpisodesPage::EpBtn8Click), CanAddLevel});
    enabledBy_.push_back({addButton("EpBtn9", "Delete", 200, 296, &EpisodesPage::EpBtn9Click), CanDeleteLevel});
    enabledBy_.push_back({addButton("EpBtn10", "Rename", 200, 328, &EpisodesPage::EpBtn10Click), CanDeleteLevel});
    enabledBy_.push_back({addButton("EpBtn13", "Move up", 200, 360, &EpisodesPage::EpBtn13Click), CanMoveLevelUp});
    enabledBy_.push_back({addButton("EpBtn14", "Move down", 200, 392, &EpisodesPage::EpBtn14Click), CanMoveLevelDown});
    enabledBy_.push_back({addButton("EpBtn15", "Duplicate", 200, 424, &EpisodesPage::EpBtn15Click), CanDuplicateLevel});
    EpRad1 = AddRadio(this, "EpRad1", QStringLiteral("Action level"), 200, 472);
    EpRad2 = AddRadio(this, "EpRad2", QStringLiteral("Story text level"), 200, 496);
    enabledBy_.push_back({EpRad1, CanDeleteLevel});
    enabledBy_.push_back({EpRad2, CanDeleteLevel});

    AddLabel(this, "Label2", QStringLiteral("File name:"), 360, 8);
    // A long path is shortened in the middle; the tooltip holds all of it.
    EpLbl1 = AddLabel(this, "EpLbl1", QString(), kFileNameLeft, 24);
    EpLbl1->setFixedSize(kFileNameWidth, EpLbl1->fontMetrics().height());
    AddLabel(this, "Label6", QStringLiteral("File size:"), 360, 40);
    EpLbl2 = AddLabel(this, "EpLbl2", QString(), 367, 56);
    addButton("EpBtn4", "New", 360, 88, &EpisodesPage::EpBtn4Click);
    addButton("EpBtn5", "Open", 360, 120, &EpisodesPage::EpBtn5Click);
    addButton("EpBtn6", "Save", 440, 88, &EpisodesPage::EpBtn6Click);
    addButton("EpBtn7", "Save As...", 440, 120, &EpisodesPage::EpBtn7Click);
    // The Check window: what the level checks find in the selected episode.
    auto* check = Place(new QPushButton(QStringLiteral("Check"), this), "EpBtnCheck", 360, 264, 75, 25);
    connect(check, &QPushButton::clicked, this, [this] { this->host().ShowChecks(); });

    ConnectListClick(EpList1, [this] { EpList1Click(); });
    ConnectListClick(EpList2, [this] { EpList2Click(); });
    // Only a user's click runs the kind handlers; Rebuild checks them from code.
    connect(EpRad1, &QRadioButton::clicked, this, &EpisodesPage::EpRad1Click);
    connect(EpRad2, &QRadioButton::clicked, this, &EpisodesPage::EpRad2Click);
    FitCaptions(this);
}

void EpisodesPage::Rebuild() {
    const EditorModel& m = model();
    FillNameList(*EpList1, std::clamp(m.episodeCount, 0, kMaxEpisodes), m.selectedEpisode,
                 [&m](int i) { return FromLatin1Bytes(NameView(m.episodes[i].name)); });
    FillNameList(*EpList2, EpisodeSelected(m) ? std::clamp(m.levelCount, 0, kMaxLevels) : 0, m.selectedLevel,
                 [&m](int i) { return FromLatin1Bytes(NameView(m.levels[i].name)); });
    // The kind buttons show the selected level's kind, and neither without one.
    {
        const LevelRecord* level = SelectedLevel(m);
        const QSignalBlocker block1(EpRad1);
        const QSignalBlocker block2(EpRad2);
        EpRad1->setAutoExclusive(false);
        EpRad2->setAutoExclusive(false);
        EpRad1->setChecked(level != nullptr && level->kind == 0);
        EpRad2->setChecked(level != nullptr && level->kind != 0);
        EpRad1->setAutoExclusive(true);
        EpRad2->setAutoExclusive(true);
    }
    for (const auto& [control, can] : enabledBy_) control->setEnabled(can(m));
    const QString path = PathText(m);
    EpLbl1->setText(EpLbl1->fontMetrics().elidedText(path, Qt::ElideMiddle, kFileNameWidth));
    EpLbl1->setToolTip(path);
    EpLbl2->setText(QString::number(DocumentSizeFigure(m)));
    EpLbl2->adjustSize();
}

QString EpisodesPage::EpisodeName(int index) { return FromLatin1Bytes(NameView(model().episodes[index].name)); }

// The next save writes back only what could be read, so the user must know.
void EpisodesPage::WarnDamaged(const QString& caption, DecodeSection section) {
    if (section == DecodeSection::None) return;
    host().dialogs().warning(caption,
                             QStringLiteral("Episode \"%1\" is damaged: its %2 could not be read completely.\n"
                                            "What could be read is shown; saving stores only that.")
                                 .arg(EpisodeName(model().selectedEpisode), QLatin1String(SectionName(section))));
}

// ---- episodes ----

bool EpisodesPage::DropUnusedPictures(const QString& caption, const QString& goBack) {
    const std::string lost = LostPicturesText(model());
    if (lost.empty()) return true;
    return host().dialogs().confirm(
        caption, QStringLiteral("Pictures that no frame uses are not stored. These pictures were added or changed "
                                "and would be lost:\n\n%1\n\nStore the episode without them?\n(No: %2)")
                     .arg(FromLatin1Bytes(lost), goBack));
}

void EpisodesPage::EpList1Click() { SwitchEpisode(SelectedRow(EpList1), QStringLiteral("Select episode")); }

bool EpisodesPage::SwitchEpisode(int index, const QString& caption) {
    const int previous = model().selectedEpisode;
    if (!DropUnusedPictures(caption, QStringLiteral("go back; nothing is stored and the episode stays selected."))) {
        host().RefreshEpisodesPage();
        return false;
    }
    // Tables that are still what was read from the slot need not be stored.
    DocumentHistory* history = host().history();
    const SelectEpisodeResult result =
        SelectEpisode(model(), index, history == nullptr || history->WorkingTablesChanged());
    if (result.encode.ok && history != nullptr) history->WorkingTablesStored(result.damaged == DecodeSection::None);
    host().RefreshEpisodesPage();
    if (!result.encode.ok) {
        host().dialogs().error(
            caption, QStringLiteral("Episode \"%1\" cannot be stored, so it stays selected:\n%2")
                         .arg(EpisodeName(previous), QString::fromStdString(result.encode.reason)));
        return false;
    }
    WarnDamaged(caption, result.damaged);
    return true;
}

void EpisodesPage::EpBtn1Click() {
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    AddEpisode(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn2Click() {
    if (!EpisodeSelected(model())) return;
    if (!host().dialogs().confirm(QStringLiteral("Delete episode"), QStringLiteral("Are you sure?"))) return;
    DecodeSection damaged = DecodeSection::None;
    {
        DocumentEdit edit(host().history(), model(), kEpisodesPage);
        DeleteEpisode(model(), &damaged);
    }
    host().RefreshEpisodesPage();
    WarnDamaged(QStringLiteral("Delete episode"), damaged);
}

void EpisodesPage::EpBtn3Click() {
    if (!EpisodeSelected(model())) return;
    const QString name = host().dialogs().inputText(QStringLiteral("Rename episode"), QString(),
                                                    EpisodeName(model().selectedEpisode));
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    RenameEpisode(model(), ToLatin1Bytes(name));
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn11Click() {
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    MoveEpisodeUp(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn12Click() {
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    MoveEpisodeDown(model());
    host().RefreshEpisodesPage();
}

// ---- levels ----

void EpisodesPage::EpList2Click() {
    SelectLevel(model(), SelectedRow(EpList2));
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn8Click() {
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    AddLevel(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn9Click() {
    if (!LevelSelected(model())) return;
    if (!host().dialogs().confirm(QStringLiteral("Delete level"), QStringLiteral("Are you sure?"))) return;
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    DeleteLevel(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn10Click() {
    const LevelRecord* level = SelectedLevel(model());
    if (level == nullptr) return;
    const QString name = host().dialogs().inputText(QStringLiteral("Rename level"), QString(),
                                                    FromLatin1Bytes(NameView(level->name)));
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    RenameLevel(model(), ToLatin1Bytes(name));
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn13Click() {
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    MoveLevelUp(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn14Click() {
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    MoveLevelDown(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn15Click() {
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    DuplicateLevel(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpRad1Click() {
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    SetLevelKind(model(), 0);
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpRad2Click() {
    DocumentEdit edit(host().history(), model(), kEpisodesPage);
    SetLevelKind(model(), 1);
    host().RefreshEpisodesPage();
}

// ---- file commands ----

void EpisodesPage::EpBtn4Click() {
    if (!host().dialogs().confirm(QStringLiteral("New file"), QStringLiteral("Are you sure?"))) return;
    NewDocument(model());
    host().DocumentReplaced();
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn5Click() {
    // Opening gives up the changes not saved (and their recovery copy).
    if (const DocumentHistory* history = host().history(); history != nullptr && history->Modified()) {
        const QString name = FileNameView(model()).empty() ? QStringLiteral("the untitled document")
                                                           : QStringLiteral("\"%1\"").arg(PathText(model()));
        if (!host().dialogs().confirm(QStringLiteral("Open episode"),
                                      QStringLiteral("The changes to %1 are not saved. Open another file and give "
                                                     "them up?")
                                          .arg(name)))
            return;
    }
    const QString path = host().dialogs().openFileName();
    if (path.isEmpty()) return;
    OpenEpisodeFile(path);
}

void EpisodesPage::OpenEpisodeFile(const QString& path, bool atStartUp) {
    const FileResult result = OpenDocument(model(), PathBytes(path));
    if (result.ok) host().DocumentReplaced();
    host().RefreshEpisodesPage();
    if (!result.ok) {
        const QString after = atStartUp ? QStringLiteral("The editor starts with a new, empty document.")
                                        : QStringLiteral("The current document stays open.");
        host().dialogs().error(QStringLiteral("Open episode"), QStringLiteral("\"%1\" could not be opened:\n%2\n%3")
                                                                   .arg(path, QString::fromStdString(result.reason), after));
    }
}

void EpisodesPage::EpBtn6Click() {
    if (FileNameView(model()).empty()) {
        EpBtn7Click();
        return;
    }
    SaveTo(std::string(FileNameView(model())));
}

void EpisodesPage::EpBtn7Click() {
    const QString path = host().dialogs().saveFileName();
    if (path.isEmpty()) return;
    SaveTo(PathBytes(path));
}

void EpisodesPage::SaveTo(const std::string& path) {
    if (!DropUnusedPictures(QStringLiteral("Save episode"), QStringLiteral("go back; nothing is saved."))) return;
    const SaveResult result = SaveDocument(model(), path);
    if (result.ok) {
        ForgetLostPictures(model());
        host().DocumentSaved();
    }
    host().RefreshEpisodesPage();
    if (result.ok) return;
    const QString reason = QString::fromStdString(result.reason);
    if (result.encodeFailed) {
        host().dialogs().error(QStringLiteral("Save episode"),
                               QStringLiteral("Nothing was saved: episode \"%1\" cannot be stored:\n%2")
                                   .arg(EpisodeName(model().selectedEpisode), reason));
    } else {
        host().dialogs().error(QStringLiteral("Save episode"),
                               QStringLiteral("\"%1\" could not be saved:\n%2").arg(QFile::decodeName(path.c_str()), reason));
    }
}

}  // namespace corvane
