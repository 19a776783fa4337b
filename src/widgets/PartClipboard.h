// Parts (model/Part.h) on the system clipboard: a part goes there in two
// forms, our own MIME type holding the compact binary form for editors
// (model/PartBytes.h) and plain text holding its JSON (model/PartJson.h),
// which a user can read, change in a text editor and paste back. The text is
// made only when a program asks for it. Reading prefers our type and falls
// back to the plain text; both are checked as any outside input.
#pragma once

#include <string>

#include "model/Part.h"

namespace corvane {

// Puts `part` on the clipboard in both forms.
void PutPartOnClipboard(const Part& part);

// Reads the clipboard's part into `part`. Returns an empty string on success;
// otherwise a sentence naming what is wrong ("The clipboard holds nothing to
// paste.", "The clipboard's part is damaged: <what>." or "The clipboard's
// text is not a part: <where and what>."), and
// `part` is left empty.
std::string TakePartFromClipboard(Part& part);

// Whether the clipboard holds our type or any text: the can-check of a paste
// command (the text itself is checked only when the user pastes).
bool ClipboardMayHoldPart();

}  // namespace corvane
