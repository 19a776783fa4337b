// The episode overview: every level of the selected episode with a thumbnail
// of its map (a story text level with a page of its own), its number and name,
// its size and the number of its error findings. Non-modal; while it is shown
// it follows every edit. Typing a name's first letters selects that level; a
// double-click (or Enter) opens it through the host, as a click in the
// Episodes page's level list and the Check window's level rows do.
// Its controls and their layout names: docs/layout-names.md.
#pragma once

#include <QWidget>
#include <QIcon>
#include <bitset>
#include <functional>
#include <vector>

#include "widgets/PageHost.h"

class QLabel;
class QListWidget;

namespace corvane {

class EpisodeOverview : public QWidget {
    Q_OBJECT
public:
    // `errorCount(level)`: the number of error findings of a level of the selected episode.
    EpisodeOverview(PageHost& host, std::function<int(int level)> errorCount, QWidget* parent = nullptr);

    // Rebuilds the list from the selected episode, keeping the selected level.
    void Refresh();
    // Opens level `level` through the host.
    void OpenLevel(int level);

    QListWidget* List() const { return levelList; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    PageHost& host_;
    std::function<int(int)> errorCount_;
    // Each level's thumbnail and error count, made again only for the levels
    // the history says a step wrote (all of them after another episode, a
    // library of another size or without a history).
    std::vector<QIcon> icons_ = std::vector<QIcon>(kMaxLevels);
    std::vector<int> errors_ = std::vector<int>(kMaxLevels);
    std::bitset<kMaxLevels> made_;
    std::uint64_t seen_ = 0;
    int madeEpisode_ = -1;
    int madeWalls_ = -1;
    int madeObjects_ = -1;
    bool placed_ = false;
    static constexpr int kSmallestWidth = 360;
    QLabel* summaryLabel = nullptr;
    QListWidget* levelList = nullptr;
};

}  // namespace corvane
