// The "Find" window: a query over the levels of the selected episode or of
// every episode (the terms corvane-ep find takes: "wall 2", "--door vanish",
// "object 4", "hero", "text key"), the places it finds, and a replace of what
// a wall, door or object query finds within the map's selection, the selected
// level or the selected episode, as one step. Non-modal; while it is shown the
// list follows every edit. Double-clicking a place (or Enter) shows it through
// the host as the Check window does.
// Its controls and their layout names: docs/layout-names.md.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "find/Find.h"
#include "widgets/PageHost.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {

class Action;

class FindWindow : public QWidget {
    Q_OBJECT
public:
    // `selection`: the map's "Select:" block of the selected level, none when
    // nothing is selected there.
    using SelectionSource = std::function<std::optional<CellBlock>()>;
    FindWindow(PageHost& host, SelectionSource selection, QWidget* parent = nullptr);

    // Puts `query` in the query field and finds it.
    void StartWith(const QString& query);
    // Finds the query again (after an edit, another episode or level).
    void Refresh();
    // Shows the place of result `index` (of results().places) through the host.
    void ShowResult(int index);
    // Replaces what the query finds by the "with" field's value in the chosen scope.
    void Replace();

    const FindResults& Results() const { return results_; }
    // The list row of result `index`, nullptr when it has none.
    QTreeWidgetItem* ItemOf(int index) const;

    // The scopes of a replace, in the order of the drop-down.
    enum ReplaceScope { kSelection = 0, kLevel, kEpisode, kEveryEpisode };

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Rebuild();
    // The query as the field and the scope give it; a sentence when refused.
    OutcomeOf<FindQuery> CurrentQuery() const;
    void KindChosen(int kind);
    void UpdateActions();
    // Ends a replace's edit: its step named for what it did, or the refusal told.
    void Finish(DocumentEdit& edit, const FindQuery& query, const Replacement& with, const OutcomeOf<ReplaceCount>& done);

    PageHost& host_;
    SelectionSource selection_;
    FindResults results_;
    QString error_;            // why the query was refused, empty when it was not
    bool placed_ = false;
    static constexpr int kSmallestWidth = 480;
    static constexpr std::size_t kListedPlaces = 20000;
    QLineEdit* queryEdit = nullptr;
    QComboBox* kindBox = nullptr;
    QComboBox* scopeBox = nullptr;
    QLabel* summaryLabel = nullptr;
    QTreeWidget* resultList = nullptr;
    QLineEdit* withEdit = nullptr;
    QComboBox* replaceScopeBox = nullptr;
    Action* showAction_ = nullptr;
    Action* replaceAction_ = nullptr;
};

}  // namespace corvane
