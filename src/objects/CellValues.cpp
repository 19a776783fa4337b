#include "objects/CellValues.h"

#include "model/ObjectTypes.h"

namespace corvane {

namespace {

// At most this many characters of a refused text are repeated in the sentence.
constexpr std::size_t kQuotedLength = 24;

// An optional sign and at least one digit: a number, however large.
bool LooksLikeNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "Out of range: 99999999999. " or "Not a number: "12a". ": what is wrong with `text`.
std::string WhatIsWrong(std::string_view text) {
    const std::string_view shown = text.substr(0, kQuotedLength);
    const std::string more = text.size() > kQuotedLength ? "..." : "";
    if (LooksLikeNumber(text)) return "Out of range: " + std::string(shown) + more + ". ";
    return "Not a number: \"" + std::string(shown) + more + "\". ";
}

}  // namespace

CellValue ParameterCellValue(std::string_view text) {
    const std::optional<std::int32_t> value = ParseInt32(text);
    if (!value) return Outcome::Refused(WhatIsWrong(text) + "A parameter is a whole number from -2147483648 to 2147483647.");
    return CellValue::Done(*value);
}

CellValue FrameCellValue(const ObjectRecord& object, std::string_view text) {
    const std::optional<std::int32_t> value = ParseInt32(text);
    const std::int32_t pictures = object.pictureCount;
    if (value && *value >= 0 && *value <= pictures) return CellValue::Done(*value);
    std::string refusal = WhatIsWrong(text);
    if (pictures <= 0)
        refusal += "A frame is 0 for none: the object has no pictures yet.";
    else if (pictures == 1)
        refusal += "A frame is 0 for none, or 1 for the object's only picture.";
    else
        refusal += "A frame is 0 for none, or 1 to " + std::to_string(pictures) + " for one of the object's " +
                   std::to_string(pictures) + " pictures.";
    return Outcome::Refused(std::move(refusal));
}

}  // namespace corvane
