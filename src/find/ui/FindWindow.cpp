/*
 * Turns a typed line into a query, lists the places it finds and replaces them as one undo step. A
 * search runs from CurrentQuery through Refresh, which fills results_ or error_, to Rebuild, which
 * draws them. Rows hold indexes into results_, so a new result set needs a Rebuild before a row is
 * used again. Replace parses the text afresh, opens an edit, lets the find functions change the
 * model and leaves it to Finish to close or cancel that edit.
 */
#include "find/ui/FindWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "widgets/Action.h"
#include "widgets/BesideWindow.h"
#include "widgets/DialogService.h"
#include "widgets/DocumentCommands.h"
#include "widgets/Latin1.h"

namespace corvane {

namespace {

constexpr int kResultRole = Qt::UserRole;   // index into results().places

// The kinds of the drop-down and the query each starts.
struct KindEntry {
    const char* caption;
    const char* query;
};
// The order is shared with kindBox, KindChosen and KindIndex, which use the row number directly; a
// row added or moved here must be moved in KindIndex too. The last query ends in a space, so the
// word can be typed straight after it.
constexpr KindEntry kKinds[] = {
    {"Walls and doors", "wall 0"}, {"Door kind", "door middle"}, {"Object", "object 0"},
    {"Object type", "type enemy"}, {"Marker", "marker"},         {"Hero", "hero"},
    {"Story text", "text "},
};

// Gives the row of kKinds that fits a parsed query. Edges covers two rows: "door vanish" has no
// wall number (-1) but door kind 3, so row 1; "wall 2", or a wall together with a door kind, is
// row 0.
int KindIndex(const FindQuery& query) {
    switch (query.kind) {
        case FindKind::Edges: return query.number < 0 && query.doorKind >= 0 ? 1 : 0;
        case FindKind::Object: return 2;
        case FindKind::Type: return 3;
        case FindKind::Marker: return 4;
        case FindKind::Hero: return 5;
        case FindKind::Text: return 6;
    }
    return 0;
}

// Puts quotes around a name held as Latin-1 bytes; quotes inside the name are not escaped, as the
// result is for display only.
QString Quoted(std::string_view name) { return QLatin1Char('"') + FromLatin1Bytes(name) + QLatin1Char('"'); }

// "cell 4,7 left", "cell 5,5 entry 2", "line 4", "object 6".
QString PlaceText(const Place& place) {
    switch (place.kind) {
        case PlaceKind::Edge:
            return QStringLiteral("cell %1,%2 %3").arg(place.x).arg(place.y).arg(QLatin1String(EdgeSideName(place.side)));
        case PlaceKind::Placed: return QStringLiteral("cell %1,%2 entry %3").arg(place.x).arg(place.y).arg(place.index);
        // A story text line is reported as a Level place with the line number, counted from 0, in
        // y.
        case PlaceKind::Level: return QStringLiteral("line %1").arg(place.y);
        case PlaceKind::Object: return QStringLiteral("object %1").arg(place.index);
        case PlaceKind::Cell: return QStringLiteral("cell %1,%2").arg(place.x).arg(place.y);
        // Other kinds give an empty text, which leaves the Place column blank.
        default: return {};
    }
}

// The window is the parent and so deletes the box. An empty item list is allowed: kindBox takes
// its rows from kKinds instead.
QComboBox* AddBox(QWidget* window, const char* name, std::initializer_list<const char*> items) {
    auto* box = new QComboBox(window);
    box->setObjectName(QLatin1String(name));
    for (const char* item : items) box->addItem(QLatin1String(item));
    return box;
}

}  // namespace

FindWindow::FindWindow(PageHost& host, SelectionSource selection, QWidget* parent)
    : QWidget(parent, Qt::Tool), host_(host), selection_(std::move(selection)) {
    NameSideWindow(*this, QStringLiteral("FindWindow"), QStringLiteral("Find"), QSize(760, 420));

    queryEdit = new QLineEdit(this);
    queryEdit->setObjectName(QStringLiteral("FindQuery"));
    queryEdit->setPlaceholderText(QStringLiteral("wall 2, --door vanish, object 4 level 3, hero, text key"));
    queryEdit->setToolTip(QStringLiteral("The terms corvane-ep find takes: wall N (plain or doors), door KIND, "
                                         "object N, type TYPE, marker, hero, text WORD, episode E, level L"));
    kindBox = AddBox(this, "FindKind", {});
    for (const KindEntry& kind : kKinds) kindBox->addItem(QLatin1String(kind.caption));
    // CurrentQuery tests for row 0 as the selected episode, so that row must stay first.
    scopeBox = AddBox(this, "FindScope", {"Selected episode", "Every episode"});
    auto* findButton = new QPushButton(QStringLiteral("Find"), this);
    findButton->setObjectName(QStringLiteral("FindGo"));
    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(queryEdit, 1);
    queryRow->addWidget(kindBox);
    queryRow->addWidget(scopeBox);
    queryRow->addWidget(findButton);

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("FindLabel1"));
    summaryLabel->setWordWrap(true);
    resultList = new QTreeWidget(this);
    resultList->setObjectName(QStringLiteral("FindList1"));
    resultList->setColumnCount(4);
    resultList->setHeaderLabels({QStringLiteral("Episode"), QStringLiteral("Level"), QStringLiteral("Place"),
                                 QStringLiteral("What")});
    resultList->setRootIsDecorated(false);
    // Rows hold one line of text each, so Qt may measure one row instead of all of them, which
    // keeps long lists quick.
    resultList->setUniformRowHeights(true);
    resultList->header()->setStretchLastSection(true);
    resultList->setColumnWidth(0, 120);
    resultList->setColumnWidth(1, 130);
    resultList->setColumnWidth(2, 105);

    auto* withLabel = new QLabel(QStringLiteral("Replace with:"), this);
    withEdit = new QLineEdit(this);
    withEdit->setObjectName(QStringLiteral("FindWith"));
    withEdit->setPlaceholderText(QStringLiteral("a wall, a door kind or an object"));
    // The rows stand in the order of the scope constants, since Replace compares the current row
    // with kSelection, kLevel and kEveryEpisode.
    replaceScopeBox = AddBox(this, "FindReplaceScope", {"In the selection", "In the level", "In the episode", "In every episode"});
    replaceScopeBox->setCurrentIndex(kEpisode);
    auto* replaceButton = new QPushButton(QStringLiteral("Replace"), this);
    replaceButton->setObjectName(QStringLiteral("FindReplace"));
    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(withLabel);
    replaceRow->addWidget(withEdit, 1);
    replaceRow->addWidget(replaceScopeBox);
    replaceRow->addWidget(replaceButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(queryRow);
    layout->addWidget(summaryLabel);
    layout->addWidget(resultList, 1);
    layout->addLayout(replaceRow);

    connect(findButton, &QPushButton::clicked, this, &FindWindow::Refresh);
    connect(queryEdit, &QLineEdit::returnPressed, this, &FindWindow::Refresh);
    // activated comes from a choice by the user and not from setCurrentIndex, so when Refresh
    // makes the box follow the typed query, the text is not overwritten by the row's stock query.
    connect(kindBox, &QComboBox::activated, this, &FindWindow::KindChosen);
    connect(scopeBox, &QComboBox::activated, this, &FindWindow::Refresh);
    // UpdateActions uses both actions, which are created further down; until then nothing may
    // change this field's text or the current row.
    connect(withEdit, &QLineEdit::textChanged, this, &FindWindow::UpdateActions);

    showAction_ = new Action(QStringLiteral("FindShowPlace"), QStringLiteral("Show"),
                             [this] {
                                 const QTreeWidgetItem* item = resultList->currentItem();
                                 if (item != nullptr) ShowResult(item->data(0, kResultRole).toInt());
                             },
                             [this] { return resultList->currentItem() != nullptr; }, {}, this);
    // Going through the action rather than calling ShowResult keeps one path for showing a place,
    // and a disabled action ignores the trigger.
    connect(resultList, &QTreeWidget::itemActivated, showAction_, &QAction::trigger);
    connect(resultList, &QTreeWidget::currentItemChanged, this, &FindWindow::UpdateActions);
    replaceAction_ = new Action(QStringLiteral("FindReplace"), QStringLiteral("Replace"), [this] { Replace(); },
                                [this] { return EpisodeSelected(host_.Model()) && !withEdit->text().trimmed().isEmpty(); },
                                {}, this);
    replaceAction_->Bind(replaceButton);
    UpdateActions();
    // The query field has the keyboard focus whenever the window is activated.
    setFocusProxy(queryEdit);
}

void FindWindow::showEvent(QShowEvent* event) {
    PlaceBesideParentOnce(*this, placed_, QSize(kSmallestWidth, height()));
    QWidget::showEvent(event);
    TakeKeyboardFocus(*this, *queryEdit);
}

// Setting the text starts no search by itself, as textChanged of queryEdit is not connected; hence
// the explicit Refresh.
void FindWindow::StartWith(const QString& query) {
    queryEdit->setText(query);
    Refresh();
}

// The box's row is the index into kKinds. setText leaves the cursor at the end and the focus moves
// there, so the user can go on typing the number or word.
void FindWindow::KindChosen(int kind) {
    if (kind < 0 || kind >= static_cast<int>(std::size(kKinds))) return;
    queryEdit->setText(QLatin1String(kKinds[kind].query));
    queryEdit->setFocus();
    Refresh();
}

// Parses the text as it stands at the moment of the call. Replace uses this as well, so it acts on
// the current text and not on the rows listed by the last search.
OutcomeOf<FindQuery> FindWindow::CurrentQuery() const {
    const std::string line = ToLatin1Bytes(queryEdit->text());
    OutcomeOf<FindQuery> parsed = ParseFindQuery(std::string_view(line));
    if (!parsed) return parsed;
    FindQuery query = parsed.Value();
    const EditorModel& model = host_.Model();
    // An episode term in the text wins over the scope box. With episode 3 selected, "wall 2" gets
    // episode 3, while "wall 2 episode 1" keeps 1; under the scope of every episode, "wall 2"
    // keeps -1.
    if (scopeBox->currentIndex() == 0 && query.episode < 0) {
        if (!EpisodeSelected(model)) return Outcome::Refused("No episode is selected.");
        query.episode = model.selectedEpisode;
    }
    return OutcomeOf<FindQuery>::Done(query);
}

// Old results and the old error go first, so a refused query leaves an empty list with its reason
// above it. For a blank field the parse outcome is ignored, and Rebuild shows a hint instead.
void FindWindow::Refresh() {
    OutcomeOf<FindQuery> query = CurrentQuery();
    results_ = FindResults{};
    error_.clear();
    if (!queryEdit->text().trimmed().isEmpty()) {
        if (query) {
            // The limit bounds the rows, not the count: results_.total still covers every place
            // found.
            FindPlaces(host_.Model(), query.Value(), results_, kListedPlaces);
            const QSignalBlocker block(kindBox);
            kindBox->setCurrentIndex(KindIndex(query.Value()));
        } else {
            error_ = QString::fromStdString(query.Reason());
        }
    }
    Rebuild();
}

// Draws the summary and rows from results_ and error_ without searching again. The current row and
// scroll position are kept by number, not by place: row 5 stays current even if it now holds
// something else.
void FindWindow::Rebuild() {
    const EditorModel& model = host_.Model();
    const QTreeWidgetItem* current = resultList->currentItem();
    // The index is copied out before clear(), which deletes the items and leaves the pointer
    // dangling.
    const int currentIndex = current != nullptr ? current->data(0, kResultRole).toInt() : -1;
    const int scroll = resultList->verticalScrollBar()->value();
    resultList->clear();
    if (queryEdit->text().trimmed().isEmpty()) {
        summaryLabel->setText(QStringLiteral("Type a query, such as wall 2, door vanish, object 4, hero or text key, "
                                             "and press Enter."));
    } else if (!error_.isEmpty()) {
        summaryLabel->setText(error_);
    } else {
        const qint64 total = results_.total;
        QString text = total == 0   ? QStringLiteral("Nothing found.")
                       : total == 1 ? QStringLiteral("1 place found.")
                                    : QStringLiteral("%1 places found.").arg(total);
        // True only when the limit cut the list: with 700 places found and 500 kept, the text says
        // that the first 500 are listed.
        if (static_cast<qint64>(results_.places.size()) < total)
            text += QStringLiteral(" The first %1 are listed.").arg(results_.places.size());
        if (total > 0) text += QStringLiteral(" Double-click a place to show it.");
        for (const std::string& line : results_.unreadable) text += QLatin1Char(' ') + FromLatin1Bytes(line);
        summaryLabel->setText(text);
    }
    // The level names of each episode that has a place, read once a rebuild.
    std::map<int, std::vector<std::string>> levelNames;
    // Items are built without a parent and handed over in one call, which makes the tree their
    // owner and spares it an update for each row.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(results_.places.size()));
    for (std::size_t i = 0; i < results_.places.size(); ++i) {
        const Found& found = results_.places[i];
        const Place& place = found.place;
        auto* item = new QTreeWidgetItem;
        item->setData(0, kResultRole, static_cast<int>(i));
        const int episode = place.episode;
        // The count is clamped to kMaxEpisodes before it bounds the index, so a count beyond the
        // array cannot lead to a read past its end. An episode outside the range shows its bare
        // number.
        const QString episodeName =
            episode >= 0 && episode < std::clamp(model.episodeCount, 0, kMaxEpisodes)
                ? QStringLiteral("%1 %2").arg(episode).arg(Quoted(NameView(model.episodes[episode].name)))
                : QString::number(episode);
        item->setText(0, episodeName);
        // A place that belongs to no level, such as an object naming another in its parameters,
        // leaves this column empty.
        if (place.level >= 0) {
            auto names = levelNames.find(episode);
            if (names == levelNames.end()) {
                // The empty list is stored before it is filled, so an episode that yields no names
                // is not read again for its next place.
                names = levelNames.emplace(episode, std::vector<std::string>()).first;
                LevelNames(model, episode, names->second);
            }
            const std::vector<std::string>& list = names->second;
            // A damaged episode may yield fewer names than it has levels: with two names read,
            // level 3 shows as a plain 3.
            item->setText(1, place.level < static_cast<int>(list.size())
                                 ? QStringLiteral("%1 %2").arg(place.level).arg(Quoted(list[static_cast<std::size_t>(place.level)]))
                                 : QString::number(place.level));
        }
        item->setText(2, PlaceText(place));
        item->setText(3, FromLatin1Bytes(found.what));
        items.push_back(item);
    }
    resultList->addTopLevelItems(items);
    if (currentIndex >= 0 && currentIndex < resultList->topLevelItemCount())
        resultList->setCurrentItem(resultList->topLevelItem(currentIndex));
    // Comes after setCurrentItem, which can itself scroll the list to the current row.
    resultList->verticalScrollBar()->setValue(scroll);
    UpdateActions();
}

// Rebuild adds one row per result in the same order and the list is not sorted, so a row number is
// also an index into results_.places.
QTreeWidgetItem* FindWindow::ItemOf(int index) const {
    return index >= 0 && index < resultList->topLevelItemCount() ? resultList->topLevelItem(index) : nullptr;
}

void FindWindow::ShowResult(int index) {
    if (index < 0 || index >= static_cast<int>(results_.places.size())) return;
    // Held as a copy, so it stays valid should switching the episode lead to a new search that
    // replaces results_.
    const Place place = results_.places[static_cast<std::size_t>(index)].place;
    // A place's level and cell have meaning only within its own episode, so that one must be
    // selected first; if the switch does not happen, nothing is shown.
    if (place.episode != host_.Model().selectedEpisode &&
        !SwitchEpisodeAsking(host_, place.episode, QStringLiteral("Find")))
        return;
    host_.ShowPlace(place);
}

// Checks the query, value and scope before opening an edit, so a refusal up to that point has
// nothing to cancel. The scope then decides between the stored data of all episodes and the
// working tables of the selected one.
void FindWindow::Replace() {
    EditorModel& model = host_.Model();
    const QString caption = QStringLiteral("Replace");
    OutcomeOf<FindQuery> parsed = CurrentQuery();
    if (!parsed) {
        host_.Dialogs().error(caption, QString::fromStdString(parsed.Reason()));
        return;
    }
    FindQuery query = parsed.Value();
    if (!EpisodeSelected(model)) return;
    const int scope = replaceScopeBox->currentIndex();
    if (scope == kEveryEpisode) {
        // The query's own episode term still narrows it; the find scope does not.
        const std::string line = ToLatin1Bytes(queryEdit->text());
        // Value() is taken without a test because CurrentQuery has just parsed the same text. With
        // episode 3 selected and "wall 2" typed, CurrentQuery may have put in 3; the fresh parse
        // gives -1, meaning every episode.
        query.episode = ParseFindQuery(std::string_view(line)).Value().episode;
        const OutcomeOf<Replacement> with = ParseReplacement(query, ToLatin1Bytes(withEdit->text().trimmed()));
        if (!with) {
            host_.Dialogs().error(caption, QString::fromStdString(with.Reason()));
            return;
        }
        DocumentEdit edit(host_.History(), model, kMapPage, ToLatin1Bytes(caption));
        const OutcomeOf<ReplaceCount> done = ReplaceInEveryEpisode(model, query, with.Value());
        Finish(edit, query, with.Value(), done);
        return;
    }
    // Only an episode term in the text can name another episode here, since the scope box fills in
    // the selected one or leaves -1.
    if (query.episode >= 0 && query.episode != model.selectedEpisode) {
        host_.Dialogs().error(caption, QStringLiteral("Replace works in the selected episode: select episode %1 "
                                                      "first, or leave out the query's episode.")
                                           .arg(query.episode));
        return;
    }
    // Turns -1 into the selected episode, so searching every episode does not widen a replace
    // limited to this one.
    query.episode = model.selectedEpisode;
    const std::string value = ToLatin1Bytes(withEdit->text().trimmed());
    OutcomeOf<Replacement> with = ParseReplacement(query, value);
    if (!with) {
        host_.Dialogs().error(caption, QString::fromStdString(with.Reason()));
        return;
    }
    // Stays empty except for the selection scope. With the episode scope a level term in the query
    // still narrows the replace.
    std::optional<CellBlock> block;
    if (scope == kSelection || scope == kLevel) {
        // The index is checked first, because the second test reads levels at that index.
        if (!ValidIndex(model.selectedLevel, model.levelCount) || model.levels[model.selectedLevel].kind != LevelKind::Action) {
            host_.Dialogs().error(caption, QStringLiteral("Select an action level to replace in it."));
            return;
        }
        if (query.level >= 0 && query.level != model.selectedLevel) {
            host_.Dialogs().error(caption, QStringLiteral("The query names level %1, not the selected level %2.")
                                               .arg(query.level)
                                               .arg(model.selectedLevel));
            return;
        }
        query.level = model.selectedLevel;
        if (scope == kSelection) {
            if (selection_) block = selection_();
            // Must stop here: an empty block would be passed on as null, which means the whole
            // level rather than the selection.
            if (!block) {
                host_.Dialogs().error(caption, QStringLiteral("No block of the map is selected."));
                return;
            }
        }
    }
    DocumentEdit edit(host_.History(), model, kMapPage, ToLatin1Bytes(caption));
    const OutcomeOf<ReplaceCount> done = ReplaceInWorkingTables(model, query, with.Value(), block ? &*block : nullptr);
    Finish(edit, query, with.Value(), done);
}

// Closes the edit that Replace opened, in one of two ways: a refusal cancels it and shows the
// reason, a success names it and ends it.
void FindWindow::Finish(DocumentEdit& edit, const FindQuery& query, const Replacement& with,
                        const OutcomeOf<ReplaceCount>& done) {
    if (!done) {
        edit.Cancel();
        host_.Dialogs().error(QStringLiteral("Replace"), QString::fromStdString(done.Reason()));
        return;
    }
    // The step can be named only now, as its name includes the count of changed places; it has to
    // happen before End.
    edit.Rename(ReplaceStepName(query, with, done.Value()));
    edit.End();
    host_.RefreshEpisodesPage();
    // Written last, because Rebuild writes to the same label and would replace the message if the
    // refresh led to one.
    if (done.Value().places == 0) summaryLabel->setText(QStringLiteral("Nothing was replaced: the query finds nothing there."));
}

// Has both actions ask their enabling conditions again. These depend on the current row, the
// replacement text and the selected episode, so a change to any of them has to lead here before
// the buttons follow.
void FindWindow::UpdateActions() {
    showAction_->UpdateEnabled();
    replaceAction_->UpdateEnabled();
}

}  // namespace corvane
