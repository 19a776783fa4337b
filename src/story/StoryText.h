// Story text of a story level: how the text field's lines are stored, and the
// two reflow commands "Unwrap" and "Wrap".
//
// The text field is handed over as its lines separated by '\n'. A field that
// ends with a line break has no extra empty line after it (the break belongs to
// the last line), and an empty field has no lines.
#pragma once

#include <string>
#include <string_view>

#include "model/EditorModel.h"

namespace corvane {

inline constexpr int kStoryWrapWidth = 14;

// The text as a level keeps it: the lines joined by single LFs, cut at 4095
// characters, without trailing LFs or spaces.
std::string NormaliseStoryText(std::string_view fieldText);

// Stores the field's text into the level, normalised.
void StoreStoryText(LevelRecord& level, std::string_view fieldText);
// The same into the selected level; false without one.
bool StoreSelectedStoryText(EditorModel& model, std::string_view fieldText);

// "Unwrap": each line without leading and trailing characters of code 32 or
// less, followed by one space when there are two or more lines. One line.
std::string UnwrapStoryText(std::string_view fieldText);

// "Wrap": breaks every line into lines of at most `width` characters. When a
// line reaches `width` characters it is broken at the last space at positions
// 1 to width - 1 (the space is dropped); without one it is cut after `width`
// characters. Existing line breaks are kept, empty lines too.
std::string WrapStoryText(std::string_view fieldText, int width = kStoryWrapWidth);

// Can-checks of "Unwrap" and "Wrap": true while the command would change the
// text the level keeps (an unwrapped text has nothing left to unwrap).
bool CanUnwrapStoryText(std::string_view fieldText);
bool CanWrapStoryText(std::string_view fieldText);

}  // namespace corvane
