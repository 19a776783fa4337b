/*
 * Runs the checks of the selected episode and lists their findings in a tree grouped by episode,
 * level, walls and objects, under a line of totals. Showing the window, or a document change while
 * it is visible, leads to Refresh, which fills the fresh vectors, compares them with the shown
 * ones, swaps the two and calls Rebuild when the rows must change. Rebuild therefore reads the
 * previous findings from the fresh vectors to select the same one again. One index covers both
 * sources, level checks first and own checks after; rows carry it as item data, and activating a
 * row turns it back into a place for the host.
 */
#include "checks/ui/CheckWindow.h"

#include <QHeaderView>
#include <algorithm>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/Document.h"
#include "widgets/Action.h"
#include "widgets/BesideWindow.h"
#include "widgets/Latin1.h"

namespace corvane {

namespace {

constexpr int kFindingRole = Qt::UserRole;      // index into Findings(), -1 for a group row
constexpr int kLevelRole = Qt::UserRole + 1;    // a level group's level, else -1

// Group keys: the episode first, then the levels in order, the walls, the objects.
constexpr int kEpisodeGroup = -1;
// Level keys run from 0 to kMaxLevels - 1, so these two follow directly and sorting by key alone
// gives the display order.
constexpr int kWallsGroup = kMaxLevels;
constexpr int kObjectsGroup = kMaxLevels + 1;

int GroupOf(const Place& place) {
    switch (place.kind) {
        case PlaceKind::Episode: return kEpisodeGroup;
        case PlaceKind::Wall: return kWallsGroup;
        case PlaceKind::Object: return kObjectsGroup;
        default: return place.level;
    }
}

// The switch has no default, so a compiler can warn when a new severity lacks its text; the empty
// string after it only serves a value outside the enumerators.
QString SeverityText(Severity severity) {
    switch (severity) {
        case Severity::Error: return QStringLiteral("Error");
        case Severity::Warning: return QStringLiteral("Warning");
        case Severity::Note: return QStringLiteral("Note");
    }
    return {};
}

QIcon SeverityIcon(Severity severity) {
    // Indexed by the enumerator's value, so the order must stay Error, Warning, Note. QColor
    // ignores the alpha bits of a QRgb, so these values without alpha still paint opaque.
    static const QRgb colours[] = {0xD02020, 0xE09000, 0x5080B0};
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(colours[static_cast<int>(severity)]));
    // A note is a square and the others are circles, so it differs by shape as well as colour.
    if (severity == Severity::Note) painter.drawRect(1, 1, 8, 8);
    else painter.drawEllipse(0, 0, 10, 10);
    return QIcon(pixmap);
}

QString Counted(int n, const char* one, const char* many) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// Refresh compares a row's title with this exact form to notice a rename, so Rebuild must build
// level titles with it too. Taking the array by reference keeps its size for NameView.
QString Quoted(const std::uint8_t (&name)[kNameBytes]) {
    return QLatin1Char('"') + FromLatin1Bytes(NameView(name)) + QLatin1Char('"');
}

}  // namespace

CheckWindow::CheckWindow(PageHost& host, QWidget* parent) : QWidget(parent, Qt::Tool), host_(host) {
    NameSideWindow(*this, QStringLiteral("CheckWindow"), QStringLiteral("Check"), QSize(760, 360));

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("CheckLabel1"));
    summaryLabel->setWordWrap(true);   // the window may be narrower than the summary beside the main window
    findingList = new QTreeWidget(this);
    findingList->setObjectName(QStringLiteral("CheckList1"));
    findingList->setColumnCount(2);
    findingList->setHeaderLabels({QStringLiteral("Severity"), QStringLiteral("Finding")});
    findingList->header()->setStretchLastSection(true);
    findingList->setColumnWidth(0, 110);
    findingList->setUniformRowHeights(true);
    // A double-click already activates the row, which shows its place; without this it would also
    // fold or unfold a group.
    findingList->setExpandsOnDoubleClick(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(summaryLabel);
    layout->addWidget(findingList);

    // Double-click or Enter on a row shows its place: a finding's, or a level group's level.
    showAction_ = new Action(QStringLiteral("CheckShowPlace"), QStringLiteral("Show"), [this] { ShowCurrentPlace(); },
                             [this] { return findingList->currentItem() != nullptr; }, {}, this);
    connect(findingList, &QTreeWidget::itemActivated, showAction_, &QAction::trigger);
    connect(findingList, &QTreeWidget::currentItemChanged, this, &CheckWindow::UpdateActions);
    // No current-row change has been signalled yet, so the action's first state is set by hand.
    UpdateActions();
    // Changes made while the window is hidden are skipped here; showEvent catches up with its own
    // Refresh.
    host_.SetDocumentListener([this] {
        if (isVisible()) Refresh();
    });
}

// The listener captures this window, so it is replaced by an empty one before the window goes. The
// host must still exist at this point.
CheckWindow::~CheckWindow() { host_.SetDocumentListener({}); }

void CheckWindow::showEvent(QShowEvent* event) {
    // Beside the main window the first time, not over its map; then where the
    // user left it. It takes the keyboard focus each time it opens.
    PlaceBesideParentOnce(*this, placed_, QSize(kSmallestWidth, height()));
    QWidget::showEvent(event);
    Refresh();
    TakeKeyboardFocus(*this, *findingList);
}

void CheckWindow::Refresh() {
    const EditorModel& model = host_.Model();
    fresh_.clear();
    checker_.CheckEpisode(model, fresh_);
    // The own checks read other episodes into the working tables: not while
    // an edit is open on them (a map stroke), which keeps their last findings.
    const Document* document = host_.EditedDocument();
    if (document != nullptr && document->History().EditOpen() && checkedEpisode_ == model.selectedEpisode) {
        // Copied, not moved, because own_ is still needed for the comparison below.
        freshOwn_ = own_;
    } else {
        freshOwn_.clear();
        if (ownChecks_ && EpisodeSelected(model)) ownChecks_(host_.Model(), freshOwn_);
    }
    // Must be computed before the swaps and before checkedEpisode_ changes. The episode counts as
    // well, since two episodes can have equal findings, such as none, yet need different
    // summaries.
    const bool same = fresh_ == findings_ && freshOwn_ == own_ && checkedEpisode_ == model.selectedEpisode;
    // After the swaps fresh_ and freshOwn_ hold the previous findings, which Rebuild needs for the
    // selection; clearing them here would lose it. Swapping also lets both buffers keep their
    // memory for the next run.
    findings_.swap(fresh_);
    own_.swap(freshOwn_);
    checkedEpisode_ = EpisodeSelected(model) ? model.selectedEpisode : -1;
    // Level names show in the group rows: a rename alone rebuilds too.
    if (!same || findingList->topLevelItemCount() == 0) {
        Rebuild();
        return;
    }
    for (int g = 0; g < findingList->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = findingList->topLevelItem(g);
        const int level = group->data(0, kLevelRole).toInt();
        if (level >= 0 && level < model.levelCount && !group->text(0).endsWith(Quoted(model.levels[level].name))) {
            Rebuild();
            return;
        }
    }
}

void CheckWindow::Rebuild() {
    const EditorModel& model = host_.Model();
    // Keep the selected finding and the scroll position where they still are.
    const QTreeWidgetItem* current = findingList->currentItem();
    // The row's index refers to the previous lists, so it is looked up in fresh_ and freshOwn_.
    // With 5 previous level findings, index 6 gives ownCurrent 1, the second own finding. A group
    // row gives -1, which leaves both pointers null. They point into the vectors, not the tree,
    // and so outlast the clear below.
    const int currentFinding = current != nullptr ? current->data(0, kFindingRole).toInt() : -1;
    const Finding* keep = currentFinding >= 0 && currentFinding < static_cast<int>(fresh_.size())
                              ? &fresh_[static_cast<std::size_t>(currentFinding)]
                              : nullptr;
    const int ownCurrent = currentFinding - static_cast<int>(fresh_.size());
    const OwnFinding* keepOwn =
        ownCurrent >= 0 && ownCurrent < static_cast<int>(freshOwn_.size()) ? &freshOwn_[static_cast<std::size_t>(ownCurrent)] : nullptr;
    const int scroll = findingList->verticalScrollBar()->value();

    findingList->clear();
    if (!EpisodeSelected(model)) {
        summaryLabel->setText(QStringLiteral("No episode is selected."));
        return;
    }
    SeverityCounts counts = CountSeverities(findings_);
    for (const OwnFinding& f : own_)
        ++(f.severity == Severity::Error ? counts.errors : f.severity == Severity::Warning ? counts.warnings : counts.notes);
    // The name goes in last, so a percent sign followed by a digit in it is not taken for a
    // placeholder.
    const QString episode = QStringLiteral("Episode %1 %2").arg(model.selectedEpisode).arg(Quoted(model.episodes[model.selectedEpisode].name));
    summaryLabel->setText(findings_.empty() && own_.empty() ? episode + QStringLiteral(": nothing found.")
                                           : episode + QStringLiteral(": ") + Counted(counts.errors, "error", "errors") +
                                                 QStringLiteral(", ") + Counted(counts.warnings, "warning", "warnings") +
                                                 QStringLiteral(", ") + Counted(counts.notes, "note", "notes") +
                                                 QStringLiteral(". Double-click a finding to show it."));

    // The level checks' findings in their order, each own finding after
    // those of its group.
    const int builtIn = static_cast<int>(findings_.size());
    std::vector<std::pair<int, int>> rows;   // group, finding
    rows.reserve(findings_.size() + own_.size());
    for (int i = 0; i < builtIn; ++i) rows.emplace_back(GroupOf(findings_[static_cast<std::size_t>(i)].place), i);
    for (std::size_t j = 0; j < own_.size(); ++j) rows.emplace_back(GroupOf(own_[j].place), builtIn + static_cast<int>(j));
    // The sort must be stable: own findings were appended last and have to stay behind the level
    // findings of their group. With level findings in groups -1, 0, 0, 2 and one own finding in
    // group 0, the indices come out as 0, 1, 2, 4, 3.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QTreeWidgetItem* group = nullptr;
    int groupKey = kEpisodeGroup - 1;
    QTreeWidgetItem* reselect = nullptr;
    for (const auto& [key, i] : rows) {
        if (group == nullptr || key != groupKey) {
            groupKey = key;
            group = new QTreeWidgetItem(findingList);
            group->setData(0, kFindingRole, -1);
            // Only level groups carry a level; the episode, walls and objects rows get -1, so
            // activating them does nothing.
            group->setData(0, kLevelRole, key >= 0 && key < kMaxLevels ? key : -1);
            QString title = key == kEpisodeGroup ? episode
                            : key == kWallsGroup ? QStringLiteral("Walls")
                            : key == kObjectsGroup ? QStringLiteral("Objects")
                            : QStringLiteral("Level %1 %2").arg(key).arg(Quoted(model.levels[key].name));
            group->setText(0, title);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
        }
        const bool own = i >= builtIn;
        const Finding* finding = own ? nullptr : &findings_[static_cast<std::size_t>(i)];
        const OwnFinding* ownFinding = own ? &own_[static_cast<std::size_t>(i - builtIn)] : nullptr;
        const Severity severity = own ? ownFinding->severity : SeverityOf(*finding);
        auto* item = new QTreeWidgetItem(group);
        item->setData(0, kFindingRole, i);
        item->setData(0, kLevelRole, -1);
        item->setIcon(0, SeverityIcon(severity));
        item->setText(0, SeverityText(severity));
        const QString text = QString::fromStdString(own ? ownFinding->text : FindingText(*finding));
        item->setText(1, text);
        const std::string_view rule = own ? std::string_view(ownFinding->rule) : std::string_view(RuleOf(finding->rule).id);
        item->setToolTip(1, text + QStringLiteral(" (") + QString::fromUtf8(rule.data(), static_cast<qsizetype>(rule.size())) +
                                QLatin1Char(')'));
        // Findings are matched by their whole content, not by index, because an edit can shift the
        // numbering. If several are equal, the last one is selected.
        if ((keep != nullptr && !own && *finding == *keep) || (keepOwn != nullptr && own && *ownFinding == *keepOwn))
            reselect = item;
    }
    for (int g = 0; g < findingList->topLevelItemCount(); ++g) {
        QTreeWidgetItem* item = findingList->topLevelItem(g);
        // The title stands in the narrow severity column, so it spans the row to be readable.
        // Every rebuild also opens all groups, including those the user had folded.
        item->setFirstColumnSpanned(true);
        item->setExpanded(true);
    }
    if (reselect != nullptr) findingList->setCurrentItem(reselect);
    // Comes after the selection, because making a row current can scroll the list to it.
    findingList->verticalScrollBar()->setValue(scroll);
}

void CheckWindow::UpdateActions() { showAction_->UpdateEnabled(); }

void CheckWindow::ShowCurrentPlace() {
    const QTreeWidgetItem* item = findingList->currentItem();
    if (item == nullptr) return;
    const int finding = item->data(0, kFindingRole).toInt();
    if (finding >= 0) {
        ShowFinding(finding);
        return;
    }
    const int level = item->data(0, kLevelRole).toInt();
    if (level < 0) return;
    Place place;
    place.kind = PlaceKind::Level;
    place.episode = static_cast<std::int16_t>(host_.Model().selectedEpisode);
    place.level = static_cast<std::int16_t>(level);
    host_.ShowPlace(place);
}

// Searches the rows, since sorting by group means an index says nothing about a row's position.
// Only children are compared, so the -1 of the group rows never matches.
QTreeWidgetItem* CheckWindow::ItemOf(int index) const {
    for (int g = 0; g < findingList->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = findingList->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c)
            if (group->child(c)->data(0, kFindingRole).toInt() == index) return group->child(c);
    }
    return nullptr;
}

// Undoes the common numbering: with 5 level findings and 3 own ones, index 6 is own_[1], while 8
// or -1 shows nothing.
void CheckWindow::ShowFinding(int index) {
    const int builtIn = static_cast<int>(findings_.size());
    if (index >= builtIn && index - builtIn < static_cast<int>(own_.size())) {
        host_.ShowPlace(own_[static_cast<std::size_t>(index - builtIn)].place);
        return;
    }
    if (index < 0 || index >= builtIn) return;
    const Finding& finding = findings_[static_cast<std::size_t>(index)];
    // A copy, so that redirecting the kind leaves the stored finding as it is; the comparison in
    // the next Refresh relies on that.
    Place place = finding.place;
    // Levels are renamed on the Episodes page.
    if (finding.rule == Rule::LevelNameEmpty || finding.rule == Rule::LevelNameDuplicate) place.kind = PlaceKind::Episode;
    host_.ShowPlace(place);
}

}  // namespace corvane
