// The "Check" window: the findings of the level checks for the selected
// episode, grouped by level, each with its severity. Non-modal; while it is
// shown it follows every edit. Double-clicking a finding (or Enter) shows its
// place through the host: the level and its page with the cell, edge or
// placed entry marked, or the wall or object on its page.
// Its controls and their layout names: docs/layout-names.md.
#pragma once

#include <QWidget>
#include <vector>

#include "checks/Checks.h"
#include "widgets/PageHost.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {

class Action;

class CheckWindow : public QWidget {
    Q_OBJECT
public:
    explicit CheckWindow(PageHost& host, QWidget* parent = nullptr);
    ~CheckWindow() override;

    // Runs the checks of the selected episode again; the list is rebuilt only
    // when the findings changed, keeping the selected finding.
    void Refresh();
    // Shows the place of finding `index` (of Findings()) through the host.
    void ShowFinding(int index);

    const std::vector<Finding>& Findings() const { return findings_; }
    // The list row of finding `index`, nullptr when it has none.
    QTreeWidgetItem* ItemOf(int index) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Rebuild();
    // Shows the place of the current row: a finding's, or a level group's level.
    void ShowCurrentPlace();
    // Enables the window's action from its can-check.
    void UpdateActions();

    PageHost& host_;
    LevelChecker checker_;
    std::vector<Finding> findings_;
    std::vector<Finding> fresh_;
    int checkedEpisode_ = -1;
    bool placed_ = false;                  // placed beside the main window once
    static constexpr int kSmallestWidth = 440;  // where the screen has no room beside it
    QLabel* summaryLabel = nullptr;
    QTreeWidget* findingList = nullptr;
    Action* showAction_ = nullptr;   // "Show": the current row's place
};

}  // namespace corvane
