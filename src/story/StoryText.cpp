/*
 * Converts story text between the field's lines and the zero-terminated form in a level, and
 * computes its reflows. What is stored passes through NormaliseStoryText, and the can-checks
 * compare normalised texts, so differences that storing would remove do not count. The reflow
 * functions only return new text and change no level.
 */
#include "story/StoryText.h"

#include <algorithm>
#include <cstring>

#include "model/DocumentHistory.h"

namespace corvane {

namespace {

// Without the cast, Latin-1 letters above 127 would be negative where char is signed, and count as
// blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Calls `line` for every line of the field (see the header for what a line is).
template <class LineFn>
void ForEachLine(std::string_view fieldText, LineFn line) {
    std::size_t start = 0;
    // A final break starts no further line: "a\n" is one line, "\n" one empty line.
    while (start < fieldText.size()) {
        const std::size_t end = fieldText.find('\n', start);
        if (end == std::string_view::npos) {
            line(fieldText.substr(start));
            return;
        }
        line(fieldText.substr(start, end - start));
        start = end + 1;
    }
}

std::size_t LineCount(std::string_view fieldText) {
    std::size_t n = 0;
    ForEachLine(fieldText, [&](std::string_view) { ++n; });
    return n;
}

}  // namespace

// Cutting comes before trimming, so spaces exposed by the cut go too.
std::string NormaliseStoryText(std::string_view fieldText) {
    // Lines joined by LF and cut at the limit: the field's text itself, since a
    // trailing LF would be trimmed below anyway.
    std::string_view text = fieldText.substr(0, std::min<std::size_t>(fieldText.size(), kMaxTextLength));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    return std::string(text);
}

bool StoreSelectedStoryText(EditorModel& model, std::string_view fieldText) {
    LevelRecord* level = SelectedLevel(model);
    if (level == nullptr) return false;
    TouchLevel(model, model.selectedLevel);
    StoreStoryText(*level, fieldText);
    return true;
}

// level.text needs room for kMaxTextLength characters plus the zero.
void StoreStoryText(LevelRecord& level, std::string_view fieldText) {
    const std::string text = NormaliseStoryText(fieldText);
    std::memcpy(level.text, text.data(), text.size());
    level.text[text.size()] = 0;
}

// "one \n two" becomes "one two "; storing trims the last space. An empty line still adds its
// space.
std::string UnwrapStoryText(std::string_view fieldText) {
    const bool spaceAfterEach = LineCount(fieldText) >= 2;
    std::string out;
    out.reserve(fieldText.size() + 1);
    ForEachLine(fieldText, [&](std::string_view line) {
        while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
        while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
        out.append(line);
        if (spaceAfterEach) out.push_back(' ');
    });
    return out;
}

std::string WrapStoryText(std::string_view fieldText, int width) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
    std::string out;
    out.reserve(fieldText.size() + fieldText.size() / w + 1);
    std::string b;
    b.reserve(w);
    bool firstLine = true;
    auto emit = [&](std::string_view line) {
        // The break goes before each line but the first, so none is added at the end.
        if (!firstLine) out.push_back('\n');
        out.append(line);
        firstLine = false;
    };
    // Every piece between line breaks is wrapped on its own; an empty piece
    // stays an empty line, so blank lines and a final line break survive.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(fieldText.find('\n', start), fieldText.size());
        const std::string_view piece = fieldText.substr(start, end - start);
        bool emitted = false;
        b.clear();
        for (char c : piece) {
            b.push_back(c);
            if (b.size() < w) continue;
            // With width 14, "the quick brown" fills b with "the quick brow"; the space at 9 is
            // found, "the quick" goes out and "brow" stays. A space at 0 is no break, as it would
            // give an empty line.
            std::size_t k = w - 1;
            while (k >= 1 && b[k] != ' ') --k;
            if (k >= 1) {
                emit(std::string_view(b).substr(0, k));
                b.erase(0, k + 1);
            } else {
                emit(b);
                b.clear();
            }
            emitted = true;
        }
        // Skips the rest when a cut used up the piece, but still writes a line for an empty piece.
        if (!b.empty() || !emitted) emit(b);
        if (end == fieldText.size()) break;
        start = end + 1;
    }
    return out;
}

bool CanUnwrapStoryText(std::string_view fieldText) {
    return NormaliseStoryText(UnwrapStoryText(fieldText)) != NormaliseStoryText(fieldText);
}

// Text already wrapped at this width comes out unchanged, giving false.
bool CanWrapStoryText(std::string_view fieldText) {
    return NormaliseStoryText(WrapStoryText(fieldText)) != NormaliseStoryText(fieldText);
}

}  // namespace corvane
