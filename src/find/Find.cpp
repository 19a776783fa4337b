/*
 * Reads a typed query, searches the episodes for matching wall edges, placed entries, object
 * parameters and story lines, and replaces walls, door kinds or placed objects. The selected
 * episode is read from the model's working tables; the others are scanned as stored data by
 * visitors. Both ways of searching end in one Matcher, so results have the same order and wording
 * wherever they come from. Replacing runs in two phases, first counting and checking, then
 * writing, so a refusal leaves the model as it was. In queries and replacements a negative number
 * means "not given".
 */
#include "find/Find.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>
#include <tuple>

#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"

namespace corvane {

namespace {

// The position is the door kind as KindIndex gives it, and shifted left by four it forms the kind
// bits of a wall code: "left" is 1, so 0x10. Reordering the names would change what a query
// matches and what a replace writes.
const char* const kDoorKinds[] = {"middle", "left", "right", "vanish"};

// std::tolower is undefined for negative values other than EOF, and a char above 0x7F is negative
// where char is signed, hence the cast.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The sizes are compared first because std::equal with three iterators reads as many characters of
// b as a has.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Returns -1 for a word that is no door kind; ParseReplacement then goes on to read the word as a
// wall number.
int DoorKindIndex(std::string_view name) {
    for (int k = 0; k < 4; ++k)
        if (SameWord(name, kDoorKinds[k])) return k;
    return -1;
}

int TypeIndex(std::string_view name) {
    for (int t = 0; t < kObjectTypeCount; ++t)
        if (SameWord(name, ObjectTypeName(t))) return t;
    // Accepted beside the table's own names, so the hyphenated spelling works too.
    if (SameWord(name, "power-up")) return kPowerup;
    return -1;
}

// The whole text must be a number within low and high, both included. "12x" fails because the
// parse stops before the end, "+5" because from_chars takes no plus sign, and a value too large
// for int through its error code.
std::optional<int> Number(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
    return value;
}

std::string Range(int low, int high) { return "a number from " + std::to_string(low) + " to " + std::to_string(high); }

bool ContainsWord(std::string_view line, std::string_view word) {
    // std::search finds an empty word at the start of a line, so without this test an empty word
    // would match every line that has characters.
    if (word.empty()) return false;
    // Matches inside longer words as well: "art" is found in "Start".
    return std::search(line.begin(), line.end(), word.begin(), word.end(),
                       [](char x, char y) { return Lower(x) == Lower(y); }) != line.end();
}

// ---- matching, shared by the working tables and the stored data ----

int KindIndex(WallCode code) { return static_cast<int>(DoorKindOf(code)) >> 4; }

// The one test of an edge for finding and replacing. A door kind implies doors even where the edge
// filter allows both. For "wall 2 door vanish" the number is 2 and the kind 3, so a plain wall 2
// and a left door of wall 2 both fail.
bool EdgeMatches(const FindQuery& q, WallCode code) {
    if (IsEmptyWall(code)) return false;
    const bool door = IsDoor(code);
    if (q.edges == EdgeFilter::Plain && door) return false;
    if ((q.edges == EdgeFilter::Doors || q.doorKind >= 0) && !door) return false;
    if (q.doorKind >= 0 && KindIndex(code) != q.doorKind) return false;
    return q.number < 0 || WallCodeIndex(code) == q.number;
}

// Tests each candidate against the query and adds the matches to the results. It keeps references
// to both, so they must outlive it. StartEpisode has to come before an episode's candidates,
// because it sets the episode number and the library counts the tests use.
class Matcher {
public:
    Matcher(const FindQuery& query, FindResults& out, std::size_t limit) : q_(query), out_(out), limit_(limit) {}

    void StartEpisode(int episode, int wallCount, int objectCount) {
        episode_ = episode;
        wallCount_ = wallCount;
        objectCount_ = objectCount;
    }
    bool WantsLevel(int level) const { return q_.level < 0 || q_.level == level; }
    // A wall number beyond the episode's library finds nothing. Edge does not repeat this test, so
    // callers must ask here first.
    bool WantsEdges() const { return q_.kind == FindKind::Edges && (q_.number < 0 || q_.number < wallCount_); }

    void Edge(int level, int x, int y, bool top, WallCode code) {
        if (!WantsLevel(level) || !EdgeMatches(q_, code)) return;
        Place place{PlaceKind::Edge, static_cast<std::int16_t>(episode_), static_cast<std::int16_t>(level),
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), top ? EdgeSide::Top : EdgeSide::Left};
        // The text is passed as a function so that Add builds it only for a match it keeps.
        Add(place, [code] { return EdgeText(code); });
    }

    // Placed entries of an action level; `types` gives each object's type code
    // (nullptr: not known yet, so Type queries must wait).
    void Placed(int level, std::span<const PlacedObject> placed, const std::int32_t* types) {
        if (!WantsLevel(level)) return;
        for (std::size_t k = 0; k < placed.size(); ++k) {
            const PlacedObject& entry = placed[k];
            std::string what;
            // Entry 0 is the hero: its type byte holds a direction, not an object number, so it
            // must not reach the object tests below.
            if (k == 0) {
                if (q_.kind != FindKind::Hero) continue;
                // The direction shown is twice the stored value, capped at kMaxHeroDirection: a
                // stored 1 reads as 2 if the cap allows it.
                what = "hero facing " + std::to_string(std::min<int>(2 * entry.type, kMaxHeroDirection));
            } else if (entry.type >= kFirstPlacedMarker) {
                // Types from kFirstPlacedMarker up are markers. A query without a number takes
                // each of them.
                if (q_.kind != FindKind::Marker || (q_.number >= 0 && q_.number != entry.type)) continue;
                what = "marker " + std::to_string(entry.type);
            } else {
                const int object = entry.type;
                // An entry may name an object the library lacks. Skipping it also keeps the index
                // into types within the part the caller filled.
                if (object >= objectCount_) continue;
                const std::int32_t type = types != nullptr ? types[object] : -1;
                // An Object query compares the object's number, a Type query its type code;
                // queries of other kinds skip the entry.
                if (q_.kind == FindKind::Object ? object != q_.number : q_.kind != FindKind::Type || type != q_.number)
                    continue;
                what = ObjectText(object, type);
            }
            // The index is the position in the level's placed list, with the hero as 0. The side
            // has no meaning for an entry.
            Place place{PlaceKind::Placed, static_cast<std::int16_t>(episode_), static_cast<std::int16_t>(level),
                        entry.x, entry.y, EdgeSide::Top, static_cast<std::int16_t>(k)};
            Add(place, [&what] { return what; });
        }
    }

    // Searches a story text line by line, counting lines from 0. A line is reported once even if
    // it holds the word several times.
    void Text(int level, std::string_view text) {
        if (q_.kind != FindKind::Text || !WantsLevel(level)) return;
        int line = 0;
        // The test of line lets an empty text through once. After a final newline the loop ends,
        // so "a\n" is one line, not two.
        while (!text.empty() || line == 0) {
            // Without a further newline find returns npos, and min turns that into the end of the
            // text.
            const std::size_t end = std::min(text.find('\n'), text.size());
            const std::string_view row = text.substr(0, end);
            if (ContainsWord(row, q_.word)) {
                Place place{PlaceKind::Level, static_cast<std::int16_t>(episode_), static_cast<std::int16_t>(level), 0,
                            static_cast<std::int16_t>(line)};
                Add(place, [row] { return std::string(row); });
            }
            // The last line has no newline to step over; remove_prefix(end + 1) would go past the
            // end of the view.
            if (end == text.size()) break;
            text.remove_prefix(end + 1);
            ++line;
        }
    }

    // Reports library objects that refer to the wanted object through a parameter. They belong to
    // the episode and not to a level, so a query limited to a level skips them.
    void Parameters(int object, const std::int32_t (&params)[kParamCount]) {
        if (q_.kind != FindKind::Object || q_.level >= 0 || q_.number >= objectCount_) return;
        ObjectRecord probe;  // only the parameters matter to the reference
        std::copy(std::begin(params), std::end(params), probe.params);
        if (ParameterObjectReference(probe) != q_.number) return;
        // params[0] is the type code; it decides which parameter holds the reference.
        const char* slot = params[0] == kEnemy ? "Power-up" : "Damage";
        Place place{PlaceKind::Object, static_cast<std::int16_t>(episode_)};
        place.index = static_cast<std::int16_t>(object);
        Add(place, [slot, this] {
            return std::string("parameter \"") + slot + "\" names object " + std::to_string(q_.number);
        });
    }

    int ObjectCount() const { return objectCount_; }

private:
    static std::string EdgeText(WallCode code) {
        if (!IsDoor(code)) return "wall " + std::to_string(WallCodeIndex(code));
        return "door " + std::to_string(WallCodeIndex(code)) + " " + kDoorKinds[KindIndex(code)];
    }

    // Type codes without a name leave only the number, as in "object 4".
    static std::string ObjectText(int object, std::int32_t type) {
        const char* name = ObjectTypeName(type);
        return "object " + std::to_string(object) + (name != nullptr ? std::string(" (") + name + ")" : "");
    }

    template <class Text>
    void Add(const Place& place, Text&& text) {
        // The total counts each match, while the list stops at the limit: with a limit of 100 and
        // 250 matches, total is 250 and 100 places are kept.
        ++out_.total;
        if (out_.places.size() < limit_) out_.places.push_back(Found{place, text()});
    }

    const FindQuery& q_;
    FindResults& out_;
    std::size_t limit_;
    // Set by StartEpisode for the episode being searched.
    int episode_ = 0;
    int wallCount_ = 0;
    int objectCount_ = 0;
};

// Searches the selected episode. Columns are the outer loop, rows the inner one, and a cell's top
// edge comes before its left; StoredScan::Report sorts into this order, so change both together.
void FindInWorkingTables(const EditorModel& model, Matcher& match) {
    // Only the first objectCount entries are filled. Matcher::Placed skips higher object numbers,
    // which relies on StartEpisode having received the same count.
    std::int32_t types[kMaxObjects];
    for (int i = 0; i < model.objectCount; ++i) types[i] = model.objects[i].params[0];
    for (int l = 0; l < model.levelCount; ++l) {
        if (!match.WantsLevel(l)) continue;
        const LevelRecord& level = model.levels[l];
        // Levels of a kind other than Action are searched as text; they have no cells or entries
        // to offer the query.
        if (level.kind != LevelKind::Action) {
            match.Text(l, TextView(level));
            continue;
        }
        if (match.WantsEdges())
            for (int x = 0; x < level.width; ++x)
                for (int y = 0; y < level.height; ++y) {
                    const MapCell& cell = level.cells[x][y];
                    if (cell.topWall >= 0) match.Edge(l, x, y, true, cell.topWall);
                    if (cell.leftWall >= 0) match.Edge(l, x, y, false, cell.leftWall);
                }
        // The count is clamped to the array so that a bad value cannot make the span run past it.
        match.Placed(l, {level.placed, static_cast<std::size_t>(std::clamp(level.placedCount, 0, kMaxPlaced))}, types);
    }
    for (int i = 0; i < model.objectCount; ++i) match.Parameters(i, model.objects[i].params);
}

// Stored episodes: the libraries come after the levels, so their counts and
// the objects' types are known only at the end. Edges and entries wait in
// the order they were found, then go through the matcher.
class StoredScan final : public EpisodeDataVisitor {
public:
    explicit StoredScan(Matcher& match) : match_(match) {}

    // Only the level filter can be applied here; a numbered wall must wait for the library's
    // count.
    void Edge(int level, int x, int y, bool top, WallCode code) override {
        if (match_.WantsLevel(level)) edges_.push_back({level, x, y, top, code});
    }
    // Keeps views of the text and the placed entries, not copies, so the scanned data must stay
    // unchanged until Report has run.
    void Level(const StoredLevel& level) override {
        if (!match_.WantsLevel(level.index)) return;
        if (level.kind != LevelKind::Action)
            texts_.push_back({level.index, level.text});
        else
            placed_.push_back({level.index, level.placed});
        const bool text = level.kind != LevelKind::Action;
        // Remembers which list holds the level, its position there and how many edges had arrived
        // by then. The second story level, after 40 edges in all, gives {true, 1, 40}.
        order_.push_back({text, static_cast<int>(text ? texts_.size() : placed_.size()) - 1, static_cast<int>(edges_.size())});
    }
    void Libraries(int wallCount, int objectCount) override {
        wallCount_ = wallCount;
        objectCount_ = objectCount;
    }
    // Report takes the position in objects_ as the object's number, so this relies on objects
    // arriving in index order from 0.
    void Object(int index, const std::int32_t (&params)[kParamCount]) override {
        types_[index] = params[0];
        objects_.emplace_back();
        std::copy(std::begin(params), std::end(params), objects_.back().begin());
    }

    // Hands the gathered data to the matcher, once, after the scan. Edges of a level that broke
    // off before its Level call lie beyond the last edgesEnd and are not reported.
    void Report(int episode) {
        match_.StartEpisode(episode, wallCount_, objectCount_);
        // Stored row by row; reported as the working tables are, column by
        // column, the top edge of a cell before its left edge.
        std::size_t edge = 0;
        for (const Entry& entry : order_) {
            // Each level's slice is sorted on its own, from the previous level's end to this
            // one's, so edges never move between levels.
            std::sort(edges_.begin() + static_cast<std::ptrdiff_t>(edge), edges_.begin() + entry.edgesEnd,
                      [](const StoredEdge& a, const StoredEdge& b) {
                          // The top flags are swapped between the sides on purpose: false sorts
                          // before true, so comparing b.top with a.top puts the top edge first
                          // when x and y are equal.
                          return std::tie(a.x, a.y, b.top) < std::tie(b.x, b.y, a.top);
                      });
            edge = static_cast<std::size_t>(entry.edgesEnd);
        }
        // The second pass starts again from the first edge, now that the slices are sorted.
        edge = 0;
        for (const Entry& entry : order_) {
            // Edges of a level come before the level itself.
            for (; edge < static_cast<std::size_t>(entry.edgesEnd); ++edge)
                if (match_.WantsEdges()) match_.Edge(edges_[edge].level, edges_[edge].x, edges_[edge].y, edges_[edge].top, edges_[edge].code);
            if (entry.story)
                match_.Text(texts_[entry.index].level, texts_[entry.index].text);
            else
                match_.Placed(placed_[entry.index].level, placed_[entry.index].placed, types_);
        }
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            // Parameters takes a reference to a plain array of exactly this length, to which
            // std::array does not convert.
            std::int32_t params[kParamCount];
            std::copy(objects_[i].begin(), objects_[i].end(), params);
            match_.Parameters(static_cast<int>(i), params);
        }
    }

private:
    struct StoredEdge {
        int level, x, y;
        bool top;
        WallCode code;
    };
    struct StoredText {
        int level;
        std::string_view text;
    };
    struct StoredPlaced {
        int level;
        std::span<const PlacedObject> placed;
    };
    // One level in stored order: index points into texts_ for a story and into placed_ otherwise;
    // edgesEnd is one past the level's last edge in edges_.
    struct Entry {
        bool story;
        int index;
        int edgesEnd;
    };
    Matcher& match_;
    std::vector<StoredEdge> edges_;
    std::vector<StoredText> texts_;
    std::vector<StoredPlaced> placed_;
    std::vector<Entry> order_;
    std::vector<std::array<std::int32_t, kParamCount>> objects_;
    // Indexed by object number; a plain array because Matcher::Placed takes a pointer to the
    // types.
    std::int32_t types_[kMaxObjects] = {};
    int wallCount_ = 0;
    int objectCount_ = 0;
};

}  // namespace

// Reads the terms from left to right; a term that takes a value consumes the next one by moving i
// on. The first problem ends the parse with a refusal. Repeated filters such as "level 1 level 2"
// keep the last value.
OutcomeOf<FindQuery> ParseFindQuery(std::span<const std::string> terms) {
    FindQuery query;
    bool kindGiven = false;
    bool plainGiven = false;  // plain walls only
    bool doorsGiven = false;  // doors only, or doors of a kind
    // Wall, plain, doors and door may be combined because they all narrow one search for edges.
    // Any other second kind is refused, even the same one: "object 1 object 2" fails.
    auto setKind = [&](FindKind kind, const std::string& term) -> Outcome {
        if (kindGiven && !(query.kind == FindKind::Edges && kind == FindKind::Edges))
            return Outcome::Refused("A query asks for one kind of thing; '" + term + "' asks for another.");
        kindGiven = true;
        query.kind = kind;
        return {};
    };
    for (std::size_t i = 0; i < terms.size(); ++i) {
        std::string_view term = terms[i];
        // The dashes are optional, so command-line options and a typed line read alike.
        if (term.substr(0, 2) == "--") term.remove_prefix(2);
        const std::string name(term);
        std::string lower(name);
        for (char& c : lower) c = Lower(c);
        const bool hasValue = i + 1 < terms.size();
        // The next term is taken as it is, even if it names another term; each branch decides
        // whether it will do as a value.
        const std::string value = hasValue ? terms[i + 1] : std::string();
        auto needs = [&](const std::string& what) {
            return Outcome::Refused("'" + terms[i] + "' needs " + what + ".");
        };
        // Moves i past the value only on success. A missing value and one out of range give the
        // same refusal, which names the range.
        auto number = [&](int low, int high, std::optional<int>& out) -> Outcome {
            out = hasValue ? Number(value, low, high) : std::nullopt;
            if (!out) return needs(Range(low, high));
            ++i;
            return {};
        };
        std::optional<int> n;
        Outcome step;
        if (lower == "wall") {
            // The kind is checked before the number, so a conflict of kinds is reported first.
            if (!(step = setKind(FindKind::Edges, terms[i])) || !(step = number(0, kMaxWalls - 1, n))) return step;
            query.number = *n;
        } else if (lower == "plain" || lower == "doors") {
            if (!(step = setKind(FindKind::Edges, terms[i]))) return step;
            (lower == "plain" ? plainGiven : doorsGiven) = true;
            query.edges = lower == "plain" ? EdgeFilter::Plain : EdgeFilter::Doors;
        } else if (lower == "door") {
            if (!(step = setKind(FindKind::Edges, terms[i]))) return step;
            // Without a value the kind is -1, which is refused like an unknown word.
            const int kind = hasValue ? DoorKindIndex(value) : -1;
            if (kind < 0) return needs("a door kind: middle, left, right or vanish");
            query.doorKind = kind;
            doorsGiven = true;
            query.edges = EdgeFilter::Doors;
            ++i;
        } else if (lower == "object") {
            if (!(step = setKind(FindKind::Object, terms[i])) || !(step = number(0, kMaxObjects - 1, n))) return step;
            query.number = *n;
        } else if (lower == "type") {
            if (!(step = setKind(FindKind::Type, terms[i]))) return step;
            const int type = hasValue ? TypeIndex(value) : -1;
            if (type < 0) return needs("an object type: enemy, friend, furniture, powerup, weapon or projectile");
            query.number = type;
            ++i;
        } else if (lower == "marker") {
            if (!(step = setKind(FindKind::Marker, terms[i]))) return step;
            // The number is optional, so a term that is no marker number stays for the next round:
            // "marker level 3" means any marker on level 3. In "marker 300" the 300 is then
            // refused as an unknown term.
            if (hasValue && Number(value, kFirstPlacedMarker, 255)) {
                query.number = *Number(value, kFirstPlacedMarker, 255);
                ++i;
            }
        } else if (lower == "hero") {
            if (!(step = setKind(FindKind::Hero, terms[i]))) return step;
        } else if (lower == "text") {
            if (!(step = setKind(FindKind::Text, terms[i]))) return step;
            // An empty word would match nothing, as ContainsWord rejects it, so it is refused here
            // instead.
            if (!hasValue || value.empty()) return needs("a word");
            query.word = value;
            ++i;
        } else if (lower == "episode") {
            // Episode and level only narrow a search and do not count as a kind, so "level 3"
            // alone is refused after the loop.
            if (!(step = number(0, kMaxEpisodes - 1, n))) return step;
            query.episode = *n;
        } else if (lower == "level") {
            if (!(step = number(0, kMaxLevels - 1, n))) return step;
            query.level = *n;
        } else {
            return Outcome::Refused("Unknown term '" + terms[i] +
                                    "': a query takes wall, plain, doors, door, object, type, marker, hero, text, "
                                    "episode and level.");
        }
    }
    if (!kindGiven) return Outcome::Refused("The query names nothing to find (for example: wall 2, door vanish, object 4).");
    // query.edges keeps only the last of these words, so the two flags are what catches the
    // conflict, in either order.
    if (plainGiven && doorsGiven)
        return Outcome::Refused("'plain' finds walls without doors, so it cannot go with doors.");
    return OutcomeOf<FindQuery>::Done(query);
}

// Splits a typed line at spaces and tabs and passes the terms to the overload above.
OutcomeOf<FindQuery> ParseFindQuery(std::string_view line) {
    std::vector<std::string> terms;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // A quote opens a term only at its start: in a"b c" the quotes are ordinary characters and
        // two terms result. An empty pair of quotes gives an empty term, and there is no escape
        // for a quote inside.
        if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return Outcome::Refused("A quoted word has no closing quote.");
            terms.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        terms.emplace_back(line.substr(i, end - i));
        i = end;
    }
    return ParseFindQuery(terms);
}

// Writes a query back as terms with dashes. The order is fixed: the kind with its details first,
// then episode, then level.
std::string FindQueryText(const FindQuery& query) {
    std::string text;
    auto term = [&text](const std::string& t) { text += (text.empty() ? "" : " ") + t; };
    switch (query.kind) {
        case FindKind::Edges:
            if (query.number >= 0) term("--wall " + std::to_string(query.number));
            // A door kind comes before the edge filter because the parser sets the filter to Doors
            // along with it; "--doors" would add nothing.
            if (query.doorKind >= 0)
                term(std::string("--door ") + kDoorKinds[query.doorKind]);
            else if (query.edges == EdgeFilter::Plain)
                term("--plain");
            else if (query.edges == EdgeFilter::Doors)
                term("--doors");
            if (text.empty()) term("--doors");  // a query for every edge is not one the terms can say
            break;
        case FindKind::Object: term("--object " + std::to_string(query.number)); break;
        case FindKind::Type: {
            // A type code without a name is shown as "?", which the parser does not accept.
            std::string name = ObjectTypeName(query.number) != nullptr ? ObjectTypeName(query.number) : "?";
            for (char& c : name) c = Lower(c);
            term("--type " + name);
            break;
        }
        case FindKind::Marker: term(query.number >= 0 ? "--marker " + std::to_string(query.number) : "--marker"); break;
        case FindKind::Hero: term("--hero"); break;
        case FindKind::Text:
            // A word with a space is quoted so that splitting the line keeps it as one term.
            term(query.word.find(' ') != std::string::npos ? "--text \"" + query.word + "\"" : "--text " + query.word);
            break;
    }
    if (query.episode >= 0) term("--episode " + std::to_string(query.episode));
    if (query.level >= 0) term("--level " + std::to_string(query.level));
    return text;
}

// Goes through the episodes in order and adds to `out` without clearing it, so a result used twice
// holds both searches. The limit applies to the whole list, not to each episode.
void FindPlaces(const EditorModel& model, const FindQuery& query, FindResults& out, std::size_t limit) {
    Matcher match(query, out, limit);
    for (int e = 0; e < model.episodeCount; ++e) {
        if (query.episode >= 0 && e != query.episode) continue;
        // The working tables know the library counts and object types from the start, so matches
        // can be reported directly.
        if (e == model.selectedEpisode) {
            match.StartEpisode(e, model.wallCount, model.objectCount);
            FindInWorkingTables(model, match);
            continue;
        }
        // A new scan for each episode, because its lists only grow.
        StoredScan scan(match);
        const DecodeSection damaged = ScanEpisodeData(model.episodes[e], scan);
        // Runs even when the scan stopped at damage, so matches in the part that was read are
        // still listed beside the message.
        scan.Report(e);
        if (damaged != DecodeSection::None)
            out.unreadable.push_back("episode " + std::to_string(e) + " \"" + std::string(NameView(model.episodes[e].name)) +
                                     "\" is damaged in " + SectionName(damaged) + ": what follows was not searched");
    }
}

std::string FoundLine(const Found& found) {
    const Place& p = found.place;
    std::string line = "episode " + std::to_string(p.episode);
    switch (p.kind) {
        case PlaceKind::Edge:
            line += " level " + std::to_string(p.level) + " cell " + std::to_string(p.x) + "," + std::to_string(p.y) +
                    " " + EdgeSideName(p.side);
            break;
        case PlaceKind::Placed:
            line += " level " + std::to_string(p.level) + " cell " + std::to_string(p.x) + "," + std::to_string(p.y) +
                    " entry " + std::to_string(p.index);
            break;
        // For a story line, y holds the line number that Matcher::Text stored, counted from 0.
        case PlaceKind::Level: line += " level " + std::to_string(p.level) + " line " + std::to_string(p.y); break;
        case PlaceKind::Object: line += " object " + std::to_string(p.index); break;
        default: break;
    }
    return line + ": " + found.what;
}

// Reads the value according to the kind of the query. For edges a door kind is tried before a wall
// number, and exactly one field of the replacement is set.
OutcomeOf<Replacement> ParseReplacement(const FindQuery& query, std::string_view value) {
    Replacement with;
    if (query.kind == FindKind::Edges) {
        if (const int kind = DoorKindIndex(value); kind >= 0) {
            // A plain wall has no kind to change.
            if (query.edges == EdgeFilter::Plain)
                return Outcome::Refused("A door kind cannot replace plain walls.");
            with.doorKind = kind;
            return OutcomeOf<Replacement>::Done(with);
        }
        const std::optional<int> wall = Number(value, 0, kMaxWalls - 1);
        if (!wall) return Outcome::Refused("--with takes a wall (" + Range(0, kMaxWalls - 1) + ") or a door kind, not '" + std::string(value) + "'.");
        // This is a query for every edge. ParseFindQuery cannot produce it, as its edge terms set
        // a number, a door kind or a filter, but a query built directly can.
        if (query.number < 0 && query.doorKind < 0 && query.edges == EdgeFilter::Both)
            return Outcome::Refused("Name the wall to replace (wall N).");
        with.wall = *wall;
        return OutcomeOf<Replacement>::Done(with);
    }
    if (query.kind == FindKind::Object) {
        // The limit is kFirstPlacedMarker - 1 because an entry's type from kFirstPlacedMarker up
        // would be read as a marker.
        const std::optional<int> object = Number(value, 0, kFirstPlacedMarker - 1);
        if (!object)
            return Outcome::Refused("--with takes an object that can be placed (" + Range(0, kFirstPlacedMarker - 1) +
                                    "), not '" + std::string(value) + "'.");
        with.object = *object;
        return OutcomeOf<Replacement>::Done(with);
    }
    return Outcome::Refused("Only walls, doors and placed objects can be replaced.");
}

namespace {

// Checks again what ParseReplacement ensures, for a query and a replacement that were put together
// without it.
Outcome ReplaceableKind(const FindQuery& query, const Replacement& with) {
    if ((query.kind == FindKind::Edges && with.wall < 0 && with.doorKind < 0) ||
        (query.kind == FindKind::Object && with.object < 0) ||
        (query.kind != FindKind::Edges && query.kind != FindKind::Object))
        return Outcome::Refused("Only walls, doors and placed objects can be replaced, each by one of its kind.");
    return Outcome::Done();
}

// `where` names another episode than the selected one ("in episode 2"), or is empty.
Outcome LibraryHolds(const Replacement& with, int wallCount, int objectCount, const std::string& where) {
    const std::string in = where.empty() ? "the library" : "the library " + where;
    // A replacement field that is not set is -1, below the count, so it passes both tests.
    if (with.wall >= wallCount)
        return Outcome::Refused("Wall " + std::to_string(with.wall) + " is not in " + in + " (it holds " +
                                std::to_string(wallCount) + (wallCount == 1 ? " wall)." : " walls)."));
    if (with.object >= objectCount)
        return Outcome::Refused("Object " + std::to_string(with.object) + " is not in " + in + " (it holds " +
                                std::to_string(objectCount) + (objectCount == 1 ? " object)." : " objects)."));
    return Outcome::Done();
}

// What each of the 65536 edge values becomes (an edge changes where its value
// maps to another), and which values are doors the replacing wall cannot name.
struct EdgeRewrite {
    // Indexed by the edge's 16 bits taken as unsigned, so an edge of -1 is entry 65535.
    std::vector<std::uint16_t> next = std::vector<std::uint16_t>(1 << 16);
    std::vector<std::uint8_t> door = std::vector<std::uint8_t>(1 << 16);

    // Works out each value once, so that going over the cells needs only a lookup. A value the
    // query does not match maps to itself.
    EdgeRewrite(const FindQuery& query, const Replacement& with) {
        for (int value = 0; value < (1 << 16); ++value) {
            const auto code = static_cast<WallCode>(static_cast<std::uint16_t>(value));
            WallCode to = code;
            if (query.kind == FindKind::Edges && EdgeMatches(query, code)) {
                // An edge that already names the wall stays as it is and is not counted as a
                // change.
                if (with.wall >= 0 && WallCodeIndex(code) != with.wall) to = WithWallIndex(code, with.wall);
                // Clears the kind bits and sets the new ones, leaving the wall: from left to
                // vanish they go from 1 << 4 = 0x10 to 3 << 4 = 0x30.
                if (with.doorKind >= 0 && IsDoor(code) && KindIndex(code) != with.doorKind)
                    to = static_cast<WallCode>((code & ~kDoorKindMask) | (with.doorKind << 4));
                // A door cut to four bits can look unchanged; it counts, and refuses below.
                door[static_cast<std::size_t>(value)] = IsDoor(code) && with.wall > kMaxDoorWall;
            }
            next[static_cast<std::size_t>(value)] = static_cast<std::uint16_t>(to);
        }
    }
    // Tells whether an edge enters the count. This includes doors the wall cannot name, which is
    // how the callers learn of them and refuse.
    bool Counts(WallCode code) const {
        const auto value = static_cast<std::uint16_t>(code);
        return next[value] != value || door[value];
    }
};

Outcome DoorsRefusal(const Replacement& with, std::int64_t doors, std::int64_t places) {
    return Outcome::Refused("Wall " + std::to_string(with.wall) + " cannot replace them: " + std::to_string(doors) +
                            " of the " + std::to_string(places) +
                            " edges are doors, and a door names a wall from 0 to 15.");
}

// A replace in the working tables, counted first and then written.
class TablesReplace {
public:
    // Keeps references to the arguments, so they must outlive it. Count has to run before Write,
    // since it sets the level range and the changed_ flags that Write follows. A null block means
    // whole levels.
    TablesReplace(EditorModel& model, const FindQuery& query, const Replacement& with, const EdgeRewrite& rewrite,
                  const CellBlock* block)
        : model_(model), query_(query), with_(with), rewrite_(rewrite), block_(block) {}

    // Counts what would change; false when nothing can (a wall or object the
    // library lacks, a level that is not there).
    bool Count() {
        if (query_.kind == FindKind::Edges && query_.number >= model_.wallCount) return false;
        if (query_.kind == FindKind::Object && query_.number >= model_.objectCount) return false;
        first_ = 0;
        last_ = model_.levelCount - 1;
        // A block lies in the selected level and takes precedence over the query's level.
        if (block_ != nullptr) first_ = last_ = model_.selectedLevel;
        else if (query_.level >= 0) first_ = last_ = query_.level;
        // Catches a block without a selected level and a query for a level this episode does not
        // have.
        if (first_ < 0 || last_ >= model_.levelCount) return false;
        for (int l = first_; l <= last_; ++l) {
            const LevelRecord& level = model_.levels[l];
            if (level.kind != LevelKind::Action) continue;
            std::int64_t inLevel = 0;
            if (query_.kind == FindKind::Edges) {
                const Span span = SpanOf(level);
                for (int x = span.x0; x < span.x1; ++x) {
                    // Two empty cells at a time are passed over at once.
                    const auto* edges = reinterpret_cast<const std::uint8_t*>(&level.cells[x][0]);
                    for (int y = span.y0; y < span.y1; ++y) {
                        // The second cell must lie inside the span as well; otherwise the read
                        // could reach beyond the block or the column.
                        if (y + 1 < span.y1) {
                            std::uint64_t two;
                            // Eight bytes cover two cells of two 16-bit edges each. memcpy avoids
                            // an aligned 64-bit read that the cell array does not guarantee.
                            std::memcpy(&two, edges + sizeof(MapCell) * y, sizeof two);
                            if (two == ~std::uint64_t{0}) {
                                // Skips the second cell; the loop's own step skips the first.
                                ++y;
                                continue;
                            }
                        }
                        for (WallCode code : {level.cells[x][y].topWall, level.cells[x][y].leftWall}) {
                            if (!rewrite_.Counts(code)) continue;
                            ++inLevel;
                            // Adds 1 for a door that the new wall cannot name and 0 otherwise.
                            doors += rewrite_.door[static_cast<std::uint16_t>(code)];
                        }
                    }
                }
            } else {
                const int placedCount = std::clamp(level.placedCount, 0, kMaxPlaced);
                // Starts at 1 because entry 0 is the hero, whose type byte is a direction and
                // could equal an object number.
                for (int k = 1; k < placedCount; ++k) {
                    const PlacedObject& entry = level.placed[k];
                    // The condition adds 1 when true. Entries that already hold the new object do
                    // not count.
                    inLevel += entry.type == query_.number && entry.type != with_.object && InBlock(entry.x, entry.y);
                }
            }
            count.places += inLevel;
            count.levels += inLevel > 0;
            changed_[l] = inLevel > 0;
        }
        return true;
    }

    // Writes what Count counted, as rewrite passes of the open edit.
    void Write() {
        const EdgeRewrite& rewrite = rewrite_;
        auto rewriteEdges = [&rewrite](std::uint8_t* bytes, std::size_t length) {
            // Takes the bytes two at a time, one edge each, and copies them with memcpy because a
            // byte pointer promises no alignment.
            for (std::size_t at = 0; at + 2 <= length; at += 2) {
                std::uint16_t edge;
                std::memcpy(&edge, bytes + at, 2);
                if (rewrite.next[edge] != edge) std::memcpy(bytes + at, &rewrite.next[edge], 2);
            }
        };
        const int from = query_.number, to = with_.object;
        // An entry is three bytes, x, y and type. The test has to agree with the one in Count, or
        // the reported number would not be what was written.
        auto rewritePlaced = [this, from, to](std::uint8_t* bytes, std::size_t length) {
            for (std::size_t at = 0; at + 3 <= length; at += 3)
                if (bytes[at + 2] == from && InBlock(bytes[at], bytes[at + 1])) bytes[at + 2] = static_cast<std::uint8_t>(to);
        };
        RewritePass pass(model_);
        for (int l = first_; l <= last_; ++l) {
            // Levels without a change are left out of the pass. When Count returned false no flag
            // is set, so nothing is rewritten.
            if (!changed_[l]) continue;
            const LevelRecord& level = model_.levels[l];
            if (query_.kind == FindKind::Object) {
                // Clamping to at least 1 keeps the subtraction from wrapping: 5 entries give 4 to
                // rewrite, 0 or 1 give none.
                const std::size_t entries = static_cast<std::size_t>(std::clamp(level.placedCount, 1, kMaxPlaced) - 1);
                // Starts one entry into the list to leave the hero alone.
                pass.Level(l, offsetof(LevelRecord, placed) + sizeof(PlacedObject), sizeof(PlacedObject) * entries,
                           rewritePlaced);
                continue;
            }
            const Span span = SpanOf(level);
            // The rows of one column are adjacent in memory but the columns of a block are not, so
            // each column is its own range. For column 3 from row 2 it starts after three whole
            // columns and two cells. An empty row range is left out, since its length could wrap
            // when made unsigned.
            for (int x = span.x0; x < span.x1; ++x)
                if (span.y1 > span.y0)
                    pass.Level(l, offsetof(LevelRecord, cells) + sizeof(level.cells[x]) * x + sizeof(MapCell) * span.y0,
                               sizeof(MapCell) * (span.y1 - span.y0), rewriteEdges);
        }
    }

    ReplaceCount count;
    std::int64_t doors = 0;

private:
    // x1 and y1 are one past the end, unlike the block's right and bottom, which are included:
    // right 9 becomes x1 10.
    struct Span {
        int x0, y0, x1, y1;
    };
    // Cuts the block to the level's size, so cells outside the level are not visited.
    Span SpanOf(const LevelRecord& level) const {
        if (block_ == nullptr) return {0, 0, level.width, level.height};
        return {std::max(block_->left, 0), std::max(block_->top, 0), std::min(block_->right + 1, level.width),
                std::min(block_->bottom + 1, level.height)};
    }
    bool InBlock(int x, int y) const {
        return block_ == nullptr ||
               (x >= block_->left && y >= block_->top && x <= block_->right && y <= block_->bottom);
    }

    EditorModel& model_;
    const FindQuery& query_;
    const Replacement& with_;
    const EdgeRewrite& rewrite_;
    const CellBlock* block_;
    int first_ = 0;
    int last_ = -1;
    // Set by Count for each level with at least one change and read by Write.
    bool changed_[kMaxLevels] = {};
};

// The places of another episode's stored data that a replace rewrites: the
// offsets of edge bytes and of placed entries' object bytes. The encoded
// sizes stay as they are: a stored edge is one byte whatever its wall.
class StoredReplace final : public EpisodeDataVisitor {
public:
    StoredReplace(const EpisodeSlot& slot, const FindQuery& query, const Replacement& with, const EdgeRewrite& rewrite)
        : slot_(slot), query_(query), with_(with), rewrite_(rewrite) {}

    // A replace needs the byte's offset, which only EdgeAt receives, so the edges are handled
    // there.
    void Edge(int, int, int, bool, WallCode) override {}
    void EdgeAt(int level, int, int, bool top, WallCode code, std::int64_t offset) override {
        if (query_.kind != FindKind::Edges || !Wants(level) || !rewrite_.Counts(code)) return;
        doors += rewrite_.door[static_cast<std::uint16_t>(code)];
        // A stored edge has the wall code in its low seven bits and the side in the highest: code
        // 5 is 0x85 on a top edge and 0x05 on a left one. The side has to be put back with the new
        // code.
        const auto to = static_cast<std::uint8_t>(rewrite_.next[static_cast<std::uint16_t>(code)] & 0x7F);
        writes.push_back({offset, static_cast<std::uint8_t>(to | (top ? 0x80 : 0x00))});
        Counted(level);
    }
    void Level(const StoredLevel& level) override {
        if (query_.kind != FindKind::Object || !Wants(level.index)) return;
        for (std::size_t k = 1; k < level.placed.size(); ++k) {
            const PlacedObject& entry = level.placed[k];
            if (entry.type != query_.number || entry.type == with_.object) continue;
            // The offset comes from the entry's address, so level.placed must point into the
            // slot's own data and not into a copy.
            const auto offset = reinterpret_cast<const std::uint8_t*>(&entry.type) - slot_.data;
            writes.push_back({offset, static_cast<std::uint8_t>(with_.object)});
            Counted(level.index);
        }
    }
    // Known only after the levels, so the writes are gathered first and the caller drops them if
    // the query's number is beyond these counts.
    void Libraries(int walls, int objects) override {
        wallCount = walls;
        objectCount = objects;
    }
    void Object(int, const std::int32_t (&)[kParamCount]) override {}

    struct Write {
        std::int64_t offset;
        std::uint8_t value;
    };
    // Gathered, not applied: the scan is still reading these bytes, and a later episode may refuse
    // the whole replace.
    std::vector<Write> writes;
    ReplaceCount count;
    std::int64_t doors = 0;
    int wallCount = 0;
    int objectCount = 0;

private:
    bool Wants(int level) const { return query_.level < 0 || query_.level == level; }
    // Counts a level when it differs from the last one, which works because a level's places
    // arrive together: places in levels 2, 2 and 5 give 3 places in 2 levels.
    void Counted(int level) {
        ++count.places;
        if (level != lastLevel_) ++count.levels;
        lastLevel_ = level;
    }
    const EpisodeSlot& slot_;
    const FindQuery& query_;
    const Replacement& with_;
    const EdgeRewrite& rewrite_;
    int lastLevel_ = -1;
};

}  // namespace

// Replaces in the selected episode, or only within `block` of the selected level. Its writes
// belong to the open edit, so the caller must have one open.
OutcomeOf<ReplaceCount> ReplaceInWorkingTables(EditorModel& model, const FindQuery& query, const Replacement& with,
                                               const CellBlock* block) {
    if (Outcome kind = ReplaceableKind(query, with); !kind) return kind;
    if (Outcome holds = LibraryHolds(with, model.wallCount, model.objectCount, {}); !holds) return holds;
    const EdgeRewrite rewrite(query, with);
    TablesReplace replace(model, query, with, rewrite, block);
    // Nothing to find is not an error: the result is a count of zero.
    if (!replace.Count()) return OutcomeOf<ReplaceCount>::Done({});
    // One door that cannot name the wall refuses the whole replace, plain edges included.
    if (replace.doors > 0) return DoorsRefusal(with, replace.doors, replace.count.places);
    replace.Write();
    return OutcomeOf<ReplaceCount>::Done(replace.count);
}

// Replaces in the selected episode's working tables and in the stored data of the others, or in
// one episode if the query names it.
OutcomeOf<ReplaceCount> ReplaceInEveryEpisode(EditorModel& model, const FindQuery& query, const Replacement& with) {
    if (!EpisodeSelected(model)) return Outcome::Refused("No episode is selected.");
    if (Outcome kind = ReplaceableKind(query, with); !kind) return kind;
    // One table serves all episodes, since it depends only on the query and the replacement.
    const EdgeRewrite rewrite(query, with);
    // Everything is read and checked before anything is written.
    ReplaceCount total;
    std::int64_t doors = 0;
    // Stays empty when the query names another episode than the selected one.
    std::optional<TablesReplace> tables;
    if (query.episode < 0 || query.episode == model.selectedEpisode) {
        if (Outcome holds = LibraryHolds(with, model.wallCount, model.objectCount, {}); !holds) return holds;
        tables.emplace(model, query, with, rewrite, nullptr);
        if (tables->Count()) {
            total.places += tables->count.places;
            total.levels += tables->count.levels;
            doors += tables->doors;
        }
    }
    std::vector<std::pair<int, std::vector<StoredReplace::Write>>> others;
    const int episodes = std::clamp(model.episodeCount, 0, kMaxEpisodes);
    for (int e = 0; e < episodes; ++e) {
        if (e == model.selectedEpisode || (query.episode >= 0 && query.episode != e)) continue;
        const EpisodeSlot& slot = model.episodes[e];
        StoredReplace stored(slot, query, with, rewrite);
        const std::string where = "of episode " + std::to_string(e) + " \"" + std::string(NameView(slot.name)) + "\"";
        // Damage in any episode searched refuses everything, as matches beyond it would go
        // unnoticed.
        if (const DecodeSection damaged = ScanEpisodeData(slot, stored); damaged != DecodeSection::None)
            return Outcome::Refused("Nothing was replaced: the " + std::string(SectionName(damaged)) + " " + where +
                                    " cannot be read.");
        // A wall or object beyond that episode's library finds nothing there.
        if (stored.writes.empty() || (query.kind == FindKind::Edges && query.number >= stored.wallCount) ||
            (query.kind == FindKind::Object && query.number >= stored.objectCount))
            continue;
        // Asked only of an episode that has something to replace, so episodes without a match need
        // not hold the new wall or object.
        if (Outcome holds = LibraryHolds(with, stored.wallCount, stored.objectCount, where); !holds) return holds;
        total.places += stored.count.places;
        total.levels += stored.count.levels;
        doors += stored.doors;
        others.emplace_back(e, std::move(stored.writes));
    }
    // The doors of all episodes are added up first, so the message gives the full numbers.
    if (doors > 0) return DoorsRefusal(with, doors, total.places);
    if (tables) tables->Write();
    for (auto& [e, writes] : others) {
        // Only episodes with at least one write are in the list, so the others are not touched.
        TouchEpisode(model, e);
        // Each write replaces one byte in place, so the gathered offsets stay valid throughout.
        for (const StoredReplace::Write& write : writes) model.episodes[e].data[write.offset] = write.value;
    }
    return OutcomeOf<ReplaceCount>::Done(total);
}

// Names the step for the user, for example "Replace wall 2 by wall 5: 3 edges in 1 level".
std::string ReplaceStepName(const FindQuery& query, const Replacement& with, const ReplaceCount& count) {
    std::string what;
    std::string by;
    std::string unit = "edge";
    if (query.kind == FindKind::Object) {
        what = "object " + std::to_string(query.number);
        by = "object " + std::to_string(with.object);
        // Only the stem, because the plural changes the ending; the lambda below completes it to
        // "entry" or "entries".
        unit = "entr";
    } else if (with.doorKind >= 0) {
        // With a wall number as well this reads, for example, "vanish doors of wall 2".
        what = query.doorKind >= 0 ? std::string(kDoorKinds[query.doorKind]) + " doors" : "door kind";
        if (query.number >= 0) what += " of wall " + std::to_string(query.number);
        by = kDoorKinds[with.doorKind];
    } else {
        what = query.number >= 0 ? "wall " + std::to_string(query.number) : "doors";
        by = "wall " + std::to_string(with.wall);
    }
    auto plural = [](std::int64_t n, const std::string& word) {
        if (word == "entr") return std::to_string(n) + (n == 1 ? " entry" : " entries");
        return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
    };
    return "Replace " + what + " by " + by + ": " + plural(count.places, unit) + " in " + plural(count.levels, "level");
}

namespace {
// Takes only the level names from a scan, copying them into the caller's list.
class LevelNameVisitor final : public EpisodeDataVisitor {
public:
    explicit LevelNameVisitor(std::vector<std::string>& names) : names_(names) {}
    void Edge(int, int, int, bool, WallCode) override {}
    void Level(const StoredLevel& level) override { names_.emplace_back(level.name); }
    void Libraries(int, int) override {}
    void Object(int, const std::int32_t (&)[kParamCount]) override {}

private:
    std::vector<std::string>& names_;
};
}  // namespace

void LevelNames(const EditorModel& model, int episode, std::vector<std::string>& out) {
    // Cleared before the check, so an episode number out of range leaves an empty list and no old
    // names.
    out.clear();
    if (episode < 0 || episode >= std::clamp(model.episodeCount, 0, kMaxEpisodes)) return;
    if (episode == model.selectedEpisode) {
        for (int i = 0; i < std::clamp(model.levelCount, 0, kMaxLevels); ++i)
            out.emplace_back(NameView(model.levels[i].name));
        return;
    }
    LevelNameVisitor visitor(out);
    // The result of the scan is not looked at: for a damaged episode the list holds the names read
    // before the damage.
    ScanEpisodeData(model.episodes[episode], visitor);
}

}  // namespace corvane
