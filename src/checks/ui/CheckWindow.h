// The "Check" window: the findings of the level checks for the selected
// episode, grouped by level, each with its severity. Non-modal; while it is
// shown it follows every edit. Double-clicking a finding (or Enter) shows its
// place through the host: the level and its page with the cell, edge or
// placed entry marked, or the wall or object on its page.
// Its controls and their layout names: docs/layout-names.md.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "checks/Checks.h"
#include "widgets/PageHost.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {

class Action;

// A finding of a check of the user's own (a check script): its place, how
// bad, its sentence and its rule ("script:NAME").
struct OwnFinding {
    Place place;
    Severity severity = Severity::Warning;
    std::string text;   // UTF-8
    std::string rule;
    friend bool operator==(const OwnFinding&, const OwnFinding&) = default;
};
// Appends the findings of the user's own checks of the selected episode.
using OwnChecks = std::function<void(EditorModel& model, std::vector<OwnFinding>& out)>;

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
    // The user's own checks, run after the level checks on every refresh;
    // their findings are listed with the others, numbered after them.
    void SetOwnChecks(OwnChecks checks) { ownChecks_ = std::move(checks); }
    const std::vector<OwnFinding>& OwnFindings() const { return own_; }
    // The list row of finding `index` (an own finding: Findings().size() and
    // up), nullptr when it has none.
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
    OwnChecks ownChecks_;
    std::vector<OwnFinding> own_;
    std::vector<OwnFinding> freshOwn_;
    int checkedEpisode_ = -1;
    bool placed_ = false;                  // placed beside the main window once
    static constexpr int kSmallestWidth = 440;  // where the screen has no room beside it
    QLabel* summaryLabel = nullptr;
    QTreeWidget* findingList = nullptr;
    Action* showAction_ = nullptr;   // "Show": the current row's place
};

}  // namespace corvane
