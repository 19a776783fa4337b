#include "episodes/ui/EpisodesPage.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "widgets/DialogService.h"
#include "widgets/Latin1.h"
#include "widgets/ListClick.h"
#include "episodes/EpisodeCommands.h"
#include "widgets/Controls.h"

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

}  // namespace

EpisodesPage::EpisodesPage(PageHost& host, QWidget* parent) : Page(host, QStringLiteral("TabSheet1"), parent) {
    auto addButton = [this](const char* name, const char* caption, int x, int y, void (EpisodesPage::*handler)()) {
        auto* button = Place(new QPushButton(QString::fromLatin1(caption), this), name, x, y, 75, 25);
        connect(button, &QPushButton::clicked, this, handler);
    };

    AddLabel(this, "Label1", QStringLiteral("Episodes in file:"), 8, 8);
    EpList1 = AddList(this, "EpList1", 8, 32, 177, 185);
    addButton("EpBtn1", "Add", 200, 32, &EpisodesPage::EpBtn1Click);
    addButton("EpBtn2", "Delete", 200, 64, &EpisodesPage::EpBtn2Click);
    addButton("EpBtn3", "Rename", 200, 96, &EpisodesPage::EpBtn3Click);
    addButton("EpBtn11", "Move up", 200, 128, &EpisodesPage::EpBtn11Click);
    addButton("EpBtn12", "Move down", 200, 160, &EpisodesPage::EpBtn12Click);

    AddLabel(this, "Label3", QStringLiteral("Levels in episode:"), 8, 240);
    EpList2 = AddList(this, "EpList2", 8, 264, 177, 257);
    addButton("EpBtn8", "Add", 200, 264, &EpisodesPage::EpBtn8Click);
    addButton("EpBtn9", "Delete", 200, 296, &EpisodesPage::EpBtn9Click);
    addButton("EpBtn10", "Rename", 200, 328, &EpisodesPage::EpBtn10Click);
    addButton("EpBtn13", "Move up", 200, 360, &EpisodesPage::EpBtn13Click);
    addButton("EpBtn14", "Move down", 200, 392, &EpisodesPage::EpBtn14Click);
    addButton("EpBtn15", "Duplicate", 200, 424, &EpisodesPage::EpBtn15Click);
    EpRad1 = AddRadio(this, "EpRad1", QStringLiteral("Action level"), 200, 472);
    EpRad2 = AddRadio(this, "EpRad2", QStringLiteral("Story text level"), 200, 496);

    AddLabel(this, "Label2", QStringLiteral("File name:"), 360, 8);
    EpLbl1 = AddLabel(this, "EpLbl1", QString(), 368, 24);
    AddLabel(this, "Label6", QStringLiteral("File size:"), 360, 40);
    EpLbl2 = AddLabel(this, "EpLbl2", QString(), 367, 56);
    addButton("EpBtn4", "New", 360, 88, &EpisodesPage::EpBtn4Click);
    addButton("EpBtn5", "Open", 360, 120, &EpisodesPage::EpBtn5Click);
    addButton("EpBtn6", "Save", 440, 88, &EpisodesPage::EpBtn6Click);
    addButton("EpBtn7", "Save As...", 440, 120, &EpisodesPage::EpBtn7Click);

    ConnectListClick(EpList1, [this] { EpList1Click(); });
    ConnectListClick(EpList2, [this] { EpList2Click(); });
    // Only a user's click runs the kind handlers; Rebuild checks them from code.
    connect(EpRad1, &QRadioButton::clicked, this, &EpisodesPage::EpRad1Click);
    connect(EpRad2, &QRadioButton::clicked, this, &EpisodesPage::EpRad2Click);
    FitCaptions(this);
}

void EpisodesPage::Rebuild() {
    const EditorModel& m = model();
    {
        const QSignalBlocker block(EpList1);
        EpList1->clear();
        for (int i = 0; i < m.episodeCount; ++i) EpList1->addItem(FromLatin1Bytes(NameView(m.episodes[i].name)));
        EpList1->setCurrentRow(EpisodeSelected(m) ? m.selectedEpisode : -1);
    }
    {
        const QSignalBlocker block(EpList2);
        EpList2->clear();
        if (EpisodeSelected(m)) {
            QStringList names;
            names.reserve(m.levelCount);
            for (int i = 0; i < m.levelCount; ++i) names.append(FromLatin1Bytes(NameView(m.levels[i].name)));
            EpList2->addItems(names);
            EpList2->setCurrentRow(ValidIndex(m.selectedLevel, m.levelCount) ? m.selectedLevel : -1);
        }
    }
    // With no level selected the kind buttons keep their state.
    if (const LevelRecord* level = SelectedLevel(m)) {
        const QSignalBlocker block1(EpRad1);
        const QSignalBlocker block2(EpRad2);
        (level->kind == 0 ? EpRad1 : EpRad2)->setChecked(true);
    }
    EpLbl1->setText(PathText(m));
    EpLbl1->adjustSize();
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

void EpisodesPage::EpList1Click() {
    const int previous = model().selectedEpisode;
    const SelectEpisodeResult result = SelectEpisode(model(), SelectedRow(EpList1));
    host().RefreshEpisodesPage();
    if (!result.encode.ok) {
        host().dialogs().error(
            QStringLiteral("Select episode"),
            QStringLiteral("Episode \"%1\" cannot be stored, so it stays selected:\n%2")
                .arg(EpisodeName(previous), QString::fromStdString(result.encode.reason)));
    } else {
        WarnDamaged(QStringLiteral("Select episode"), result.damaged);
    }
}

void EpisodesPage::EpBtn1Click() {
    AddEpisode(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn2Click() {
    if (!EpisodeSelected(model())) return;
    if (!host().dialogs().confirm(QStringLiteral("Delete episode"), QStringLiteral("Are you sure?"))) return;
    DecodeSection damaged = DecodeSection::None;
    DeleteEpisode(model(), &damaged);
    host().RefreshEpisodesPage();
    WarnDamaged(QStringLiteral("Delete episode"), damaged);
}

void EpisodesPage::EpBtn3Click() {
    if (!EpisodeSelected(model())) return;
    const QString name = host().dialogs().inputText(QStringLiteral("Rename episode"), QString(),
                                                    EpisodeName(model().selectedEpisode));
    RenameEpisode(model(), ToLatin1Bytes(name));
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn11Click() {
    MoveEpisodeUp(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn12Click() {
    MoveEpisodeDown(model());
    host().RefreshEpisodesPage();
}

// ---- levels ----

void EpisodesPage::EpList2Click() {
    SelectLevel(model(), SelectedRow(EpList2));
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn8Click() {
    AddLevel(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn9Click() {
    if (!LevelSelected(model())) return;
    if (!host().dialogs().confirm(QStringLiteral("Delete level"), QStringLiteral("Are you sure?"))) return;
    DeleteLevel(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn10Click() {
    const LevelRecord* level = SelectedLevel(model());
    if (level == nullptr) return;
    const QString name = host().dialogs().inputText(QStringLiteral("Rename level"), QString(),
                                                    FromLatin1Bytes(NameView(level->name)));
    RenameLevel(model(), ToLatin1Bytes(name));
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn13Click() {
    MoveLevelUp(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn14Click() {
    MoveLevelDown(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn15Click() {
    DuplicateLevel(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpRad1Click() {
    SetLevelKind(model(), 0);
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpRad2Click() {
    SetLevelKind(model(), 1);
    host().RefreshEpisodesPage();
}

// ---- file commands ----

void EpisodesPage::EpBtn4Click() {
    if (!host().dialogs().confirm(QStringLiteral("New file"), QStringLiteral("Are you sure?"))) return;
    NewDocument(model());
    host().RefreshEpisodesPage();
}

void EpisodesPage::EpBtn5Click() {
    const QString path = host().dialogs().openFileName();
    if (path.isEmpty()) return;
    OpenEpisodeFile(path);
}

void EpisodesPage::OpenEpisodeFile(const QString& path, bool atStartUp) {
    const FileResult result = OpenDocument(model(), PathBytes(path));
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
    const SaveResult result = SaveDocument(model(), path);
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
