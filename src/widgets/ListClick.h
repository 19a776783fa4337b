// List boxes whose click handler runs when the user selects another item with
// the mouse or the keyboard, and when the item already selected is clicked
// again; the handler runs after the list's own handling of the event, and a
// click below the last item keeps the selection.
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
