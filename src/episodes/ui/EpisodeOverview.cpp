/*
 * Shows the selected episode's levels as a list with thumbnails and error counts, and opens the
 * one that is activated. Refresh rebuilds the rows from the model each time, but paints a
 * thumbnail and counts errors only for levels whose cached result is out of date. The document's
 * history says which levels changed since the last refresh. Row numbers are level numbers, which
 * ties an activated item to OpenLevel, and that passes the place to the host and changes nothing
 * itself.
 */
#include "episodes/ui/EpisodeOverview.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/BesideWindow.h"
#include "widgets/Latin1.h"
#include "widgets/paint/LevelThumbnail.h"

namespace corvane {

EpisodeOverview::EpisodeOverview(PageHost& host, std::function<int(int)> errorCount, QWidget* parent)
    : QWidget(parent, Qt::Tool), host_(host), errorCount_(std::move(errorCount)) {
    NameSideWindow(*this, QStringLiteral("OverviewWindow"), QStringLiteral("Episode overview"), QSize(420, 600));
    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("OverviewLabel1"));
    summaryLabel->setWordWrap(true);
    levelList = new QListWidget(this);
    levelList->setObjectName(QStringLiteral("OverviewList1"));
    levelList->setSelectionMode(QAbstractItemView::SingleSelection);
    levelList->setIconSize(QSize(kLevelThumbnailSize, kLevelThumbnailSize));
    // Spares the list measuring each item; it holds only while all rows have the same icon size
    // and two lines of text.
    levelList->setUniformItemSizes(true);
    levelList->setSpacing(2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(summaryLabel);
    layout->addWidget(levelList, 1);
    // Enter and a double-click open the level.
    connect(levelList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { OpenLevel(levelList->row(item)); });
}

void EpisodeOverview::showEvent(QShowEvent* event) {
    PlaceBesideParentOnce(*this, placed_, QSize(kSmallestWidth, height()));
    QWidget::showEvent(event);
    // Refreshes on each showing, so edits made while the window was hidden appear.
    Refresh();
    TakeKeyboardFocus(*this, *levelList);
}

void EpisodeOverview::Refresh() {
    const EditorModel& model = host_.Model();
    // Clearing the list loses the scroll position, so it is read first and put back at the end.
    const int scroll = levelList->verticalScrollBar()->value();
    const QSignalBlocker block(levelList);
    levelList->clear();
    // Returns before the cache is touched: seen_ stays put, and the next refresh with an episode
    // still learns of every change in between.
    if (!EpisodeSelected(model)) {
        summaryLabel->setText(QStringLiteral("No episode is selected."));
        return;
    }
    const int count = std::clamp(model.levelCount, 0, kMaxLevels);
    // Without a history nothing tells what changed, so all levels count as changed on each
    // refresh.
    const DocumentHistory* history = host_.History();
    DocumentHistory::ChangedLevels changed =
        history != nullptr ? history->LevelsChangedSince(seen_) : DocumentHistory::ChangedLevels{true, {}};
    seen_ = history != nullptr ? history->LevelChangeCount() : 0;
    // Another episode or a library of another size makes every cached thumbnail and count
    // doubtful. Otherwise only the changed levels lose their mark: with levels 0 to 4 made and
    // level 2 edited, just level 2 is made again.
    if (changed.all || madeEpisode_ != model.selectedEpisode || madeWalls_ != model.wallCount ||
        madeObjects_ != model.objectCount)
        made_.reset();
    else
        made_ &= ~changed.levels;
    madeEpisode_ = model.selectedEpisode;
    madeWalls_ = model.wallCount;
    madeObjects_ = model.objectCount;
    int errorsTotal = 0;
    for (int i = 0; i < count; ++i) {
        const LevelRecord& level = model.levels[i];
        // The mark covers icon and error count together, so both must be renewed before it is set.
        if (!made_.test(static_cast<std::size_t>(i))) {
            icons_[static_cast<std::size_t>(i)] = QIcon(QPixmap::fromImage(PaintLevelThumbnail(level)));
            errors_[static_cast<std::size_t>(i)] = errorCount_ ? errorCount_(i) : 0;
            made_.set(static_cast<std::size_t>(i));
        }
        const int errors = errors_[static_cast<std::size_t>(i)];
        errorsTotal += errors;
        // The name comes first, so that typing its first letters finds it.
        QString detail = QStringLiteral("level %1, ").arg(i);
        detail += level.kind != LevelKind::Action ? QStringLiteral("story text")
                                  : QStringLiteral("%1 x %2").arg(level.width).arg(level.height);
        detail += errors == 0 ? QStringLiteral(", no errors")
                  : errors == 1 ? QStringLiteral(", 1 error")
                                : QStringLiteral(", %1 errors").arg(errors);
        auto* item = new QListWidgetItem(icons_[static_cast<std::size_t>(i)],
                                         FromLatin1Bytes(NameView(level.name)) + QLatin1Char('\n') + detail, levelList);
        item->setToolTip(detail);
        item->setData(Qt::UserRole, level.kind != LevelKind::Action);
        if (errors > 0) item->setForeground(QColor(0xB00000));
    }
    if (ValidIndex(model.selectedLevel, count)) levelList->setCurrentRow(model.selectedLevel);
    // Comes after the row is selected, because selecting can scroll the list to that row.
    levelList->verticalScrollBar()->setValue(scroll);
    summaryLabel->setText(QStringLiteral("Episode %1 \"%2\": %3 %4, %5 %6. Type a name's first letters to select a "
                                         "level, double-click or Enter to open it.")
                              .arg(model.selectedEpisode)
                              .arg(FromLatin1Bytes(NameView(model.episodes[model.selectedEpisode].name)))
                              .arg(count)
                              .arg(count == 1 ? QStringLiteral("level") : QStringLiteral("levels"))
                              .arg(errorsTotal)
                              .arg(errorsTotal == 1 ? QStringLiteral("error") : QStringLiteral("errors")));
}

void EpisodeOverview::OpenLevel(int level) {
    const EditorModel& model = host_.Model();
    // Checked against the model and not the list, since the level may be gone by the time the row
    // is activated.
    if (!EpisodeSelected(model) || !ValidIndex(level, model.levelCount)) return;
    Place place;
    place.kind = PlaceKind::Level;
    place.episode = static_cast<std::int16_t>(model.selectedEpisode);
    place.level = static_cast<std::int16_t>(level);
    host_.ShowPlace(place);
}

}  // namespace corvane
