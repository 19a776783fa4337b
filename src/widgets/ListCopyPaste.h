// Ctrl+C and Ctrl+V on a page's list: the page's copy and paste actions take
// their shortcuts on that list alone, so the Level map page, the text fields
// and the Image Editor keep their own; the paste action follows the clipboard.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "model/Part.h"
#include "model/PartLibrary.h"

class QListWidget;

namespace corvane {

class Action;
class DialogService;

// Gives `copy` Ctrl+C and `paste` Ctrl+V while `list` has the focus, and
// updates the paste action's enabled state whenever the clipboard changes.
void BindListCopyPaste(QListWidget& list, Action& copy, Action& paste);

// What a paste command did: done with the sentence for the user, or refused
// with why.
using ListPasteOutcome = OutcomeOf<std::string>;

// Reads the clipboard's part into `part` and runs `paste` on it (the page's
// edit around its core command). A clipboard that holds no part and a refused
// paste are said in a warning box titled `caption`; returns the sentence of a
// done paste, or nothing.
std::optional<QString> PasteFromClipboard(DialogService& dialogs, const QString& caption, Part& part,
                                          const std::function<ListPasteOutcome(const Part&)>& paste);

// The paste of the wall or object list: PasteFromClipboard around the core's
// PasteIntoLibraryList, which `edit` runs as the page's step.
std::optional<QString> PasteIntoListFromClipboard(DialogService& dialogs, const QString& caption, Part& part,
                                                  EditorModel& model, LibraryList list,
                                                  const std::function<void(const std::function<void()>&)>& edit);

}  // namespace corvane
