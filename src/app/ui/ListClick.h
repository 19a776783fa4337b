// List boxes whose click handler runs the way the designed list box's click
// event does: when the user selects another item with the mouse or the
// keyboard, and when the item already selected is clicked again.
#pragma once

#include <QListWidget>
#include <functional>

namespace corvane {

// `handler` runs from the event loop right after the mouse or key event that
// caused it. Changes made from code under a QSignalBlocker do not run it.
void ConnectListClick(QListWidget* list, std::function<void()> handler);

// The row of the selected item, -1 when no item is selected.
int SelectedRow(const QListWidget* list);

}  // namespace corvane
