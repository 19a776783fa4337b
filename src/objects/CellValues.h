// What a cell of the Objects page's parameter grid or frame grid can store:
// the value its text gives, or a sentence for the user that says why the text
// cannot be stored and names the range. The page asks before it stores, so a
// refused text changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/EditorModel.h"
#include "model/Outcome.h"

namespace corvane {

// Done with the value to store, or refused with why not ("Out of range: ...").
using CellValue = OutcomeOf<std::int32_t>;

// A parameter: a whole number from -2147483648 to 2147483647 (an optional
// sign and decimal digits, nothing else).
CellValue ParameterCellValue(std::string_view text);

// A frame entry of `object`: 0 for none, or 1 to the object's picture count.
CellValue FrameCellValue(const ObjectRecord& object, std::string_view text);

}  // namespace corvane
