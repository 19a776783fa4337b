/*
 * Draws small levels as text, runs the level checker over them and compares its findings, in
 * order, with expected lines. Each finding is first turned into a short string of rule, place and
 * figures, so a whole result can be written as a list. The reachability rules get a second judge:
 * a plain flood fill that works out the same strings for random maps. Other tests cover names and
 * story text, library use, the sentences for the user and the example episode. Checker and tests
 * share the fixture's model, so a test can change one field and check again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "checks/Checks.h"
#include "cli/EpisodeJson.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "support/DrawnLevels.h"

#include <nlohmann/json.hpp>

using namespace corvane;

namespace {

// A finding in a few words: its rule, its place and its figures (trailing
// zeros left out), e.g. "door-on-border (1,0) top" or "unreachable-area (2,1) [1]".
std::string Short(const Finding& f) {
    std::ostringstream text;
    text << RuleOf(f.rule).id;
    const Place& p = f.place;
    switch (p.kind) {
        case PlaceKind::Episode: text << " episode"; break;
        case PlaceKind::Level: text << " level"; break;
        case PlaceKind::Cell: text << " (" << p.x << "," << p.y << ")"; break;
        case PlaceKind::Edge: text << " (" << p.x << "," << p.y << ") " << EdgeSideName(p.side); break;
        case PlaceKind::Placed: text << " #" << p.index; break;
        case PlaceKind::Wall: text << " wall " << p.index; break;
        case PlaceKind::Object:
            text << " object " << p.index;
            if (p.picture >= 0) text << " picture " << p.picture;
            break;
    }
    // Finds the last figure that is not zero. Zeros before it stay and those after it go: 1 2 0
    // gives [1 2], and three zeros give no brackets at all. An expected line without brackets
    // therefore also claims that the figures are zero.
    int last = 2;
    while (last >= 0 && f.value[last] == 0) --last;
    if (last >= 0) {
        text << " [";
        for (int i = 0; i <= last; ++i) text << (i > 0 ? " " : "") << f.value[i];
        text << "]";
    }
    if (f.more > 0) text << " +" << f.more;
    return text.str();
}

std::vector<std::string> Shorts(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) out.push_back(Short(f));
    return out;
}

class Checks : public ::testing::Test {
protected:
    Checks() : model_(AllocateModel()), m(*model_) { ResetModelSelections(m); }

    // Returns the findings of one level in the checker's order. On the way it tests what the short
    // strings leave out, the episode and the level of each place; a finding about the episode is
    // not tested for a level.
    std::vector<std::string> LevelFindings(int level = 0) {
        std::vector<Finding> out;
        checker_.CheckLevel(m, level, out);
        for (const Finding& f : out) {
            EXPECT_EQ(f.place.episode, m.selectedEpisode) << Short(f);
            if (f.place.kind != PlaceKind::Episode) {
                EXPECT_EQ(f.place.level, level) << Short(f);
            }
        }
        return Shorts(out);
    }

    std::vector<std::string> EpisodeFindings() {
        std::vector<Finding> out;
        checker_.CheckEpisode(m, out);
        return Shorts(out);
    }

    // Must stay declared before m: members are initialised in the order of their declaration, and
    // m refers to the model owned here.
    ModelPtr model_;
    EditorModel& m;
    LevelChecker checker_;
};

using Lines = std::vector<std::string>;
using Expected = std::vector<std::string>;

const Lines& kRoom = test::kClosedRoom;

// One drawn level and the findings it must give. Two lines of text make a row of cells and two
// characters a column: the first line holds the top edges, the second the left edges and the
// contents, with H for the hero and digits for objects. So 8 characters by 6 lines draw 4 by 3
// cells.
struct MapCase {
    const char* name;
    Lines map;
    // The sizes of the two libraries decide which numbers in the drawing are known: with 1 wall
    // only wall 0 exists.
    int walls;
    int objects;
    Expected findings;
};

// Some figures traced: a 6 by 3 map with a room of 3 cells leaves 18 - 3 = 15 cells outside, and
// with one object there, placed entry 1, this gives [15 1 1]. For walls beyond the library, [2 2
// 1] means two edges naming wall 2 where the library holds one. In the last case the contents
// after the hero, 3, *, 0, 2 and 3, become entries 1 to 5 row by row, so object 2 is entry 4 and
// object 3 is first met at entry 1.
const MapCase kMapCases[] = {
    {"closed room", kRoom, 1, 0, {}},
    {"no hero", {"+-+-+-+ ", "|     | ", "+ + + + ", "|     | ", "+-+-+-+ ", "        "}, 1, 0, {"hero-missing level"}},
    {"room in the middle of its outside",
     {"            ", "            ", "  +-+-+-+   ", "  |H    |   ", "  +-+-+-+   ", "            "}, 1, 0, {}},
    {"pillar in the room",
     {"+-+-+-+-+ ", "|H      | ", "+ + +-+ + ", "|   | | | ", "+ + +-+ + ", "|       | ", "+-+-+-+-+ ", "          "},
     1, 0, {"unreachable-area (2,1) [1]"}},
    {"objects outside the room",
     {"            ", "            ", "  +-+-+-+   ", "  |H    |   ", "  +-+-+-+   ", "           0"}, 1, 1,
     {"unreachable-objects (0,0) [15 1 1]"}},
    {"gap in the top wall", {"+-+ +-+ ", "|H    | ", "+ + + + ", "|     | ", "+-+-+-+ ", "        "}, 1, 0,
     {"outer-wall-gap (1,0) top [1]"}},
    {"gap in the left wall", {"+-+-+-+ ", "|H    | ", "+ + + + ", "      | ", "+-+-+-+ ", "        "}, 1, 0,
     {"outer-wall-gap (0,1) left [1]"}},
    // Without its right wall the room opens into the last column and row,
    // whose right and bottom sides no cell stores.
    {"room open to the last column", {"+-+-+-+ ", "|H      ", "+ + + + ", "|     | ", "+-+-+-+ ", "        "}, 1, 0,
     {"outer-wall-gap (3,0) top [1]", "outer-wall-gap (0,2) left [1]", "outer-wall-gap (3,0) right [3]",
      "outer-wall-gap (0,2) bottom [4]"}},
    {"door on the border", {"+-+d+-+ ", "|H    | ", "+ + + + ", "|     | ", "+-+-+-+ ", "        "}, 1, 0,
     {"door-on-border (1,0) top"}},
    {"door on the left border", {"+-+-+-+ ", "|H    | ", "+ + + + ", "v     | ", "+-+-+-+ ", "        "}, 1, 0,
     {"door-on-border (0,1) left"}},
    {"door standing free in the room", {"+-+-+-+ ", "|H    | ", "+ +d+ + ", "|     | ", "+-+-+-+ ", "        "}, 1, 0,
     {"door-without-frame (1,1) top"}},
    {"door held by the room's wall at one end", {"+-+-+-+ ", "|H    | ", "+d+ + + ", "|     | ", "+-+-+-+ ", "        "}, 1,
     0, {}},
    // A door on a left edge has its ends above and below it.
    {"left door standing free",
     {"+-+-+-+-+ ", "|H      | ", "+ + + + + ", "|   d   | ", "+ + + + + ", "|       | ", "+ + + + + ", "|       | ",
      "+-+-+-+-+ ", "          "},
     1, 0, {"door-without-frame (2,1) left"}},
    {"left door held at its lower end only",
     {"+-+-+-+-+ ", "|H      | ", "+ + + + + ", "|   d   | ", "+ + +-+ + ", "|       | ", "+ + + + + ", "|       | ",
      "+-+-+-+-+ ", "          "},
     1, 0, {}},
    {"left door held at its upper end only",
     {"+-+-+-+-+ ", "|H  |   | ", "+ + + + + ", "|   d   | ", "+ + + + + ", "|       | ", "+ + + + + ", "|       | ",
      "+-+-+-+-+ ", "          "},
     1, 0, {}},
    {"doors side by side hold each other not", {"+-+-+-+ ", "|H    | ", "+ +d+d+ ", "|     | ", "+-+-+-+ ", "        "},
     1, 0, {"door-without-frame (1,1) top"}},
    {"walls beyond the library", {"+-+2+-+ ", "|H    | ", "+-+D+ + ", "|     2 ", "+-+-+-+ ", "        "}, 1, 0,
     {"wall-beyond-library (1,1) top [1 1 1]", "wall-beyond-library (1,0) top [2 2 1]"}},
    {"placed entries naming no object",
     {"+-+-+-+ ", "|H 3 *| ", "+ + + + ", "|0 2 3| ", "+-+-+-+ ", "        "}, 1, 1,
     {"placed-unknown-object #4 [1 2 1]", "placed-unknown-object #1 [2 3 1]"}},
};

TEST_F(Checks, FindsExactlyWhatEachSmallLevelHolds) {
    for (const MapCase& c : kMapCases) {
        // Names the case in a failure message, since all cases share one assertion.
        SCOPED_TRACE(c.name);
        test::OneLevelEpisode(m, c.map, c.walls, c.objects);
        EXPECT_EQ(LevelFindings(), c.findings);
    }
}

// Two rooms side by side, joined by a door in the wall between them.
const Lines kTwoRooms = {
    "+-+-+-+-+-+-+ ",
    "|H    d     | ",
    "+ + + + + + + ",
    "|     |    0| ",
    "+-+-+-+-+-+-+ ",
    "              ",
};

TEST_F(Checks, ReachabilityThroughDoorsWallsAndGaps) {
    // Both rooms have 3 by 2 cells, the hero's in columns 0 to 2 and the other in columns 3 to 5.
    // The door is the left edge of (3,0).
    test::OneLevelEpisode(m, kTwoRooms, 1, 1);
    EXPECT_EQ(LevelFindings(), Expected{}) << "the door joins the rooms";

    // Every door kind lets the hero through.
    for (DoorKind kind : {DoorKind::Left, DoorKind::Right, DoorKind::Vanish}) {
        m.levels[0].cells[3][0].leftWall = static_cast<WallCode>(kDoorFlag | static_cast<int>(kind));
        EXPECT_EQ(LevelFindings(), Expected{}) << static_cast<int>(kind);
    }

    m.levels[0].cells[3][0].leftWall = 0;  // the door becomes a wall
    EXPECT_EQ(LevelFindings(), Expected{"unreachable-objects (3,0) [6 1 1]"});

    // Entry 0 is the hero, so a count of 1 leaves nothing but the hero on the map.
    m.levels[0].placedCount = 1;  // without the object the room is only an enclosed area
    EXPECT_EQ(LevelFindings(), Expected{"unreachable-area (3,0) [6]"});

    // The hero cannot get to this gap, so it is not reported as one. It only turns the closed room
    // from an enclosed area into outside, which gives no finding while no object stands in it.
    m.levels[0].cells[4][0].topWall = kNoWall;  // a gap in the outer wall of the closed room
    EXPECT_EQ(LevelFindings(), Expected{}) << "the closed room is now part of the outside";

    m.levels[0].cells[1][0].topWall = kNoWall;  // and one in the hero's room
    EXPECT_EQ(LevelFindings(), Expected{"outer-wall-gap (1,0) top [1]"});
}

// What the reachability rules must find, by a plain flood fill from every
// cell in turn: the open border runs the hero reaches and the areas it does
// not, in the order and with the listing limit of the checks.
Expected ReferenceReach(const LevelRecord& level) {
    // The hero and the other placed entries must lie on the map, for their cells are looked up
    // below without a range test.
    const int w = level.width;
    const int h = level.height;
    // A negative code is no wall, and a code with the door flag is a door; both let the hero
    // through.
    auto passes = [](WallCode code) { return code < 0 || (code & kDoorFlag) != 0; };
    // Holds the area number of each cell, -1 while it has none. Columns lie one after another: on
    // a map 3 cells high, (2,1) is found at 2 * 3 + 1 = 7.
    std::vector<int> area(static_cast<std::size_t>(w * h), -1);
    auto at = [&](int x, int y) -> int& { return area[static_cast<std::size_t>(x * h + y)]; };
    // One connected area. Its x and y are the cell the scan met first, which names the area in a
    // finding; first is the lowest placed entry standing in it, or -1.
    struct Info {
        int x, y, cells = 0, objects = 0, first = -1;
        bool border = false;
    };
    std::vector<Info> infos;
    // Goes down each column before moving right, so an area is named by the topmost cell of its
    // leftmost column, and the areas are numbered in the order the findings must have.
    for (int x0 = 0; x0 < w; ++x0)
        for (int y0 = 0; y0 < h; ++y0) {
            if (at(x0, y0) >= 0) continue;
            const int id = static_cast<int>(infos.size());
            infos.push_back({x0, y0});
            std::vector<std::pair<int, int>> todo = {{x0, y0}};
            // Cells are marked when they are queued, not when they are taken out, so none is
            // queued or counted twice.
            at(x0, y0) = id;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                Info& info = infos[static_cast<std::size_t>(id)];
                ++info.cells;
                // The last column and row always count as border, since no cell stores their right
                // or bottom edge. The first column and row count only where their outer edge lets
                // the hero through, and here a door does as well as a gap.
                info.border = info.border || x == w - 1 || y == h - 1 || (x == 0 && passes(level.cells[x][y].leftWall)) ||
                              (y == 0 && passes(level.cells[x][y].topWall));
                const std::pair<int, int> next[] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
                // An edge is stored in the cell to its right or below it, so going right or down
                // asks the neighbour and going left or up asks the cell itself. The range test
                // comes first in each line and keeps the lookup on the map.
                const bool open[] = {x + 1 < w && passes(level.cells[x + 1][y].leftWall),
                                     x > 0 && passes(level.cells[x][y].leftWall),
                                     y + 1 < h && passes(level.cells[x][y + 1].topWall),
                                     y > 0 && passes(level.cells[x][y].topWall)};
                for (int k = 0; k < 4; ++k) {
                    if (!open[k] || at(next[k].first, next[k].second) >= 0) continue;
                    at(next[k].first, next[k].second) = id;
                    todo.push_back(next[k]);
                }
            }
        }
    // Starts at 1 because entry 0 is the hero. The count is compared before it rises, so first is
    // set once, by the lowest entry.
    for (int e = 1; e < level.placedCount; ++e) {
        Info& info = infos[static_cast<std::size_t>(at(level.placed[e].x, level.placed[e].y))];
        if (info.objects++ == 0) info.first = e;
    }
    const int hero = at(level.placed[0].x, level.placed[0].y);
    Expected gaps, objects, enclosed;
    // Walks along one side of the map and joins neighbouring open cells of the hero's area into
    // one finding with their number. The flags top and left say which stored edge must be missing;
    // only a negative code will do, so a door on the border is no gap.
    auto run = [&](const char* side, int x0, int y0, int dx, int dy, int length, bool top, bool left) {
        for (int k = 0; k < length;) {
            auto open = [&](int j) {
                const int x = x0 + dx * j, y = y0 + dy * j;
                return at(x, y) == hero && (!top || level.cells[x][y].topWall < 0) && (!left || level.cells[x][y].leftWall < 0);
            };
            if (!open(k)) { ++k; continue; }
            int end = k;
            while (end < length && open(end)) ++end;
            // If just the cells 1 and 2 of the top side are open, k = 1 and end = 3 give "(1,0)
            // top [2]".
            gaps.push_back("outer-wall-gap (" + std::to_string(x0 + dx * k) + "," + std::to_string(y0 + dy * k) + ") " +
                           side + " [" + std::to_string(end - k) + "]");
            k = end;
        }
    };
    run("top", 0, 0, 1, 0, w, true, false);
    run("left", 0, 0, 0, 1, h, false, true);
    // The right and bottom sides have no stored edge to ask, so it is enough that the hero reaches
    // the cell.
    run("right", w - 1, 0, 0, 1, h, false, false);
    run("bottom", 0, h - 1, 1, 0, w, false, false);
    for (int id = 0; id < static_cast<int>(infos.size()); ++id) {
        const Info& info = infos[static_cast<std::size_t>(id)];
        const std::string cell = "(" + std::to_string(info.x) + "," + std::to_string(info.y) + ")";
        if (id == hero) continue;
        // Objects out of reach are reported even if their area touches the border. An area without
        // objects is reported only when it is enclosed; otherwise it is plain outside.
        if (info.objects > 0)
            objects.push_back("unreachable-objects " + cell + " [" + std::to_string(info.cells) + " " +
                              std::to_string(info.objects) + " " + std::to_string(info.first) + "]");
        else if (!info.border)
            enclosed.push_back("unreachable-area " + cell + " [" + std::to_string(info.cells) + "]");
    }
    Expected all;
    for (auto [list, id] : {std::pair{&gaps, "outer-wall-gap"}, std::pair{&objects, "unreachable-objects"},
                            std::pair{&enclosed, "unreachable-area"}}) {
        // The limit holds for each rule by itself: of 24 entries with a limit of 20, 20 are listed
        // and one more line ends in +4.
        for (std::size_t k = 0; k < list->size() && k < kListedPerRule; ++k) all.push_back((*list)[k]);
        if (list->size() > kListedPerRule)
            all.push_back(std::string(id) + " level +" + std::to_string(list->size() - kListedPerRule));
    }
    return all;
}

TEST_F(Checks, ReachabilityAgreesWithAPlainFloodFillOnSeededRandomMaps) {
    // The fixed seed makes the engine give the same numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(17);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    for (int round = 0; round < 300; ++round) {
        test::OneLevelEpisode(m, kRoom, 1, 1);
        LevelRecord& level = m.levels[0];
        // The first 250 rounds stay within 12 by 12 cells, the last 50 go up to 60 by 60. Sizes
        // start at 1, where the same cell lies in the first and the last column.
        level.width = pick(1, round < 250 ? 12 : 60);
        level.height = pick(1, round < 250 ? 12 : 60);
        // About this many edges in ten are filled: 0 leaves the map open, 10 fills every edge. One
        // filled edge in six, on average, is a door.
        const int walls = pick(0, 10);
        for (int x = 0; x < level.width; ++x)
            for (int y = 0; y < level.height; ++y)
                for (WallCode* edge : {&level.cells[x][y].topWall, &level.cells[x][y].leftWall}) {
                    const int roll = pick(0, 9);
                    *edge = roll < walls ? (pick(0, 5) == 0 ? static_cast<WallCode>(kDoorFlag) : WallCode{0}) : kNoWall;
                }
        level.placedCount = pick(1, 8);
        for (int e = 0; e < level.placedCount; ++e)
            level.placed[e] = {static_cast<std::uint8_t>(pick(0, level.width - 1)),
                               static_cast<std::uint8_t>(pick(0, level.height - 1)), 0};
        Expected reach;
        // Random maps can break other rules too, for example with free-standing doors. The
        // reference knows only the reach rules, so only findings whose id starts like theirs are
        // kept.
        for (const std::string& f : LevelFindings())
            if (f.rfind("outer-wall-gap", 0) == 0 || f.rfind("unreachable", 0) == 0) reach.push_back(f);
        ASSERT_EQ(reach, ReferenceReach(level)) << "round " << round;
    }
}

TEST_F(Checks, PlacesOutsideTheMap) {
    test::OneLevelEpisode(m, kRoom, 1, 1);
    LevelRecord& level = m.levels[0];
    level.placed[1] = {9, 1, 0};
    level.placed[2] = {1, 1, 0};
    level.placedCount = 3;
    EXPECT_EQ(LevelFindings(), Expected{"placed-outside #1 [4 3]"});

    // The columns run from 0 to 3, so 4 is the first one outside.
    level.placed[0] = {4, 0, 0};
    EXPECT_EQ(LevelFindings(), (Expected{"hero-outside #0 [4 3]", "placed-outside #1 [4 3]"}))
        << "without a hero on the map there is no reach to check";

    // The outside is column 3 and row 2, together 6 cells, open on all four sides of the map. The
    // room is now the part out of reach: its 6 cells hold entry 2, while entry 1 is off the map
    // and counts in no area.
    level.placed[0] = {0, 2, 0};  // the hero outside the room
    EXPECT_EQ(LevelFindings(), (Expected{"placed-outside #1 [4 3]", "outer-wall-gap (3,0) top [1]", "outer-wall-gap (0,2) left [1]",
                                         "outer-wall-gap (3,0) right [3]", "outer-wall-gap (0,2) bottom [4]",
                                         "unreachable-objects (0,0) [6 1 2]"}));
}

TEST_F(Checks, ListsTwentyFindingsOfARuleInALevelAndCountsTheRest) {
    // A room 50 cells wide with a free-standing door on every other top edge of row 1.
    test::OneLevelEpisode(m, kRoom, 1, 0);
    LevelRecord& level = m.levels[0];
    // Column 50 and row 2 lie outside the room. They are needed to store its right wall, as left
    // edges of column 50, and its bottom wall, as top edges of row 2.
    level.width = 51;
    for (int x = 0; x < 51; ++x) {
        level.cells[x][0].topWall = x < 50 ? 0 : kNoWall;
        // The doors stand on columns 1, 3 and so on to 47, which makes 24, with no wall between
        // them to hold them. Twenty are listed, the last on column 39, and 24 - 20 = 4 are only
        // counted.
        level.cells[x][1].topWall = x % 2 == 1 && x < 48 ? kDoorFlag : kNoWall;
        level.cells[x][2].topWall = x < 50 ? 0 : kNoWall;
        for (int y = 0; y < 3; ++y) level.cells[x][y].leftWall = (x == 0 || x == 50) && y < 2 ? 0 : kNoWall;
    }
    const std::vector<std::string> found = LevelFindings();
    ASSERT_EQ(found.size(), 21u);
    EXPECT_EQ(found[0], "door-without-frame (1,1) top");
    EXPECT_EQ(found[19], "door-without-frame (39,1) top");
    EXPECT_EQ(found[20], "door-without-frame level +4");
}

TEST_F(Checks, StoryTextAndNames) {
    test::OneLevelEpisode(m, kRoom, 1, 0, "Castle");
    m.levelCount = 4;
    test::DrawLevel(m.levels[1], kRoom, "");
    test::DrawLevel(m.levels[2], kRoom, "Level");
    InitNewLevel(m.levels[3]);
    SetName(m.levels[3].name, "Story");
    m.levels[3].kind = 1;
    // Five characters and the closing zero. Blanks and line ends alone do not count as text.
    std::memcpy(m.levels[3].text, " \n  \n", 6);
    EXPECT_EQ(LevelFindings(1), Expected{"level-name-empty level"});
    EXPECT_EQ(LevelFindings(2), Expected{"level-name-duplicate level"});  // same as level 0: figure 0
    EXPECT_EQ(LevelFindings(3), Expected{"story-text-empty level"});
    std::memcpy(m.levels[3].text, " Once\n", 7);
    EXPECT_EQ(LevelFindings(3), Expected{});

    m.episodeCount = 4;
    SetName(m.episodes[1].name, "Cellar");
    SetName(m.episodes[2].name, "Castle");
    SetName(m.episodes[3].name, "");
    const Expected levels = {"level-name-empty level", "level-name-duplicate level"};
    // Only the selected index changes, so the same levels are checked each time and their two
    // findings stand at the end. Cutting those off leaves the episode's own: for episode 0, three
    // findings become one.
    auto episodeFindings = [&](int episode) {
        m.selectedEpisode = episode;
        Expected found = EpisodeFindings();
        if (found.size() >= levels.size()) found.resize(found.size() - levels.size());  // keep the episode's own
        return found;
    };
    // The figure is the index of the other episode with that name. For episode 2 it is 0, which
    // the short form leaves out.
    EXPECT_EQ(episodeFindings(0), Expected{"episode-name-duplicate episode [2]"});
    EXPECT_EQ(episodeFindings(1), Expected{});
    EXPECT_EQ(episodeFindings(2), Expected{"episode-name-duplicate episode"});
    EXPECT_EQ(episodeFindings(3), Expected{"episode-name-empty episode"});
}

TEST_F(Checks, LibraryUseAndFrames) {
    // Walls 0 and 2 stand in the action level (wall 2 as a door); wall 1 only
    // in a story text level, whose map is not stored.
    test::OneLevelEpisode(m, {"+-+-+-+ ", "|H 0 1| ", "+ + + + ", "|     | ", "+-+-+-+ ", "        "}, 3, 7);
    // The door on the top edge of (2,1) ends at the room's right wall, which holds it, so no
    // finding about doors mixes in.
    m.levels[0].cells[2][1].topWall = kDoorFlag | 2;
    m.levelCount = 2;
    test::DrawLevel(m.levels[1], {" 1", "  "}, "Story");
    m.levels[1].kind = 1;
    std::memcpy(m.levels[1].text, "Text", 5);

    // Objects 0 and 1 are placed; 2 is the power-up of enemy 4, 3 the
    // projectile of weapon 5; nothing names 4 and 5; weapon 6 names only itself;
    // enemy 0's power-up is object 7, beyond the library.
    for (int o = 0; o < 7; ++o) m.objects[o].params[0] = kFurniture;
    m.objects[0].params[0] = kEnemy;
    // The library holds objects 0 to 6, so 7 is the first number beyond it.
    m.objects[0].params[kEnemyPowerUpSlot] = 7;
    m.objects[4].params[0] = kEnemy;
    m.objects[4].params[kEnemyPowerUpSlot] = 2;
    m.objects[5].params[0] = kWeapon;
    // A damage below zero names an object, so -3 stands for object 3, which thereby counts as
    // used. In the same way -6 makes weapon 6 name itself, and that does not count.
    m.objects[5].params[kWeaponDamageSlot] = -3;
    m.objects[6].params[0] = kWeapon;
    m.objects[6].params[kWeaponDamageSlot] = -6;

    // Object 1: three pictures, frames use only the first. Object 2: two
    // pictures and no frame. Object 4: a frame entry beyond its pictures.
    m.objects[1].pictureCount = 3;
    // Frame entries count pictures from 1. With 1 as the largest entry, pictures 2 to 3 are not
    // stored, which gives [2 3 1]; the place counts from 0 and so calls the first of them picture
    // 1.
    m.objects[1].frames[0] = 1;
    m.objects[1].frames[6] = 1;
    m.objects[2].pictureCount = 2;
    m.objects[4].pictureCount = 1;
    m.objects[4].frames[0] = 1;
    m.objects[4].frames[7] = 4;
    // Entry 7 names picture 4 of an object that has one, and this entry is negative. Both are
    // counted, which gives [2 7 1]: two entries, the first at 7, one picture.
    m.objects[4].frames[40] = -1;

    EXPECT_EQ(EpisodeFindings(), (Expected{
                                     "wall-unused wall 1",
                                     "parameter-unknown-object object 0 [7 7 9]",
                                     "pictures-not-stored object 1 picture 1 [2 3 1]",
                                     "pictures-not-stored object 2 picture 0 [1 2]",
                                     "frame-beyond-pictures object 4 [2 7 1]",
                                     "object-unused object 4",
                                     "object-unused object 5",
                                     "object-unused object 6",
                                 }));
}

TEST_F(Checks, SentencesForTheUser) {
    // Builds findings by hand, so a sentence can be tested without a level that causes it. What
    // the three figures mean depends on the rule.
    auto finding = [](Rule rule, Place place, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0) {
        Finding f;
        f.rule = rule;
        f.place = place;
        f.value[0] = a;
        f.value[1] = b;
        f.value[2] = c;
        return f;
    };
    Place edge;
    edge.kind = PlaceKind::Edge;
    edge.x = 8;
    edge.y = 0;
    edge.side = EdgeSide::Top;
    Place cell;
    cell.kind = PlaceKind::Cell;
    cell.x = 3;
    cell.y = 4;
    Place entry;
    entry.kind = PlaceKind::Placed;
    entry.index = 5;
    entry.x = 20;
    entry.y = 3;
    Place object;
    object.kind = PlaceKind::Object;
    object.index = 2;
    Place right = edge;
    right.side = EdgeSide::Right;
    right.x = 16;
    right.y = 2;
    Finding more = finding(Rule::DoorWithoutFrame, Place{});
    more.more = 4;

    // The cases cover singular and plural forms and both single edges and runs: 3 right edges from
    // (16, 2) end at row 2 + 3 - 1 = 4. An unknown object whose number equals the library's size,
    // 10 of 10, gets the added words about the next object; number 14 does not.
    const std::pair<Finding, const char*> cases[] = {
        {finding(Rule::DoorOnBorder, edge),
         "The door on the top edge of (8, 0) stands on the map's border and opens out of the level."},
        {finding(Rule::OuterWallGap, edge, 1), "The map's border is open on the top edge of (8, 0), and the hero can walk out there."},
        {finding(Rule::OuterWallGap, right, 3),
         "The map's border is open on the right edges of (16, 2) to (16, 4) (3 edges), and the hero can walk out there."},
        {finding(Rule::WallBeyondLibrary, edge, 1, 9, 8),
         "The top edge of (8, 0) names wall 9, which the wall library does not have (it holds 8 walls)."},
        {finding(Rule::WallBeyondLibrary, edge, 12, 9, 1),
         "12 edges name wall 9, which the wall library does not have (it holds 1 wall); the first is the top edge of (8, 0)."},
        {finding(Rule::PlacedUnknownObject, entry, 1, 12, 10),
         "Placed entry 5 names object 12, which the object library does not have (it holds 10 objects)."},
        {finding(Rule::PlacedOutside, entry, 16, 12), "Placed entry 5 stands at (20, 3), outside the 16 x 12 map."},
        {finding(Rule::UnreachableObjects, cell, 12, 2, 5),
         "An area of 12 cells from (3, 4) cannot be reached from the hero's start; 2 placed objects stand in it, the first is entry 5."},
        {finding(Rule::UnreachableObjects, cell, 1, 1, 7),
         "An area of 1 cell at (3, 4) cannot be reached from the hero's start; placed entry 7 stands in it."},
        {finding(Rule::UnreachableArea, cell, 1), "An enclosed area of 1 cell at (3, 4) cannot be reached from the hero's start."},
        {finding(Rule::PicturesNotStored, object, 4, 6, 3),
         "Object 2: pictures 4 to 6 come after its largest frame entry (3) and will not be stored."},
        {finding(Rule::PicturesNotStored, object, 1, 2, 0), "Object 2: no frame names a picture, so none of its 2 pictures is stored."},
        {finding(Rule::FrameBeyondPictures, object, 2, 7, 1),
         "Object 2: 2 frame entries name pictures it does not have (it has 1 picture); stored as no picture. The first is Walk, frame 2."},
        {finding(Rule::ParameterUnknownObject, object, 14, 10, kWeaponDamageSlot),
         "Object 2: its \"Damage\" names object 14, which the object library does not have (it holds 10 objects)."},
        {finding(Rule::ParameterUnknownObject, object, 10, 10, kEnemyPowerUpSlot),
         "Object 2: its \"Power-up\" names object 10, which the object library does not have (it holds 10 objects); "
         "the next object added would become it."},
        {finding(Rule::EpisodeDamaged, Place{}, static_cast<int>(DecodeSection::Walls)),
         "The episode's stored data is damaged in its walls; that part and the ones after it could not be read."},
        {more, "4 more findings of this kind in this level are not listed."},
    };
    for (const auto& [f, text] : cases) EXPECT_EQ(FindingText(f), text);
    // Every rule has a sentence and an id of its own.
    for (const RuleInfo& rule : Rules()) {
        EXPECT_FALSE(FindingText(finding(rule.rule, cell, 2, 2, 2)).empty()) << rule.id;
        for (const RuleInfo& other : Rules())
            if (&other != &rule) {
                EXPECT_STRNE(rule.id, other.id);
            }
    }
}

// The example episode file: only notes, each of them explained here.
TEST_F(Checks, ExampleEpisodeGivesOnlyNotes) {
    std::ifstream in(std::filesystem::path(CORVANE_SOURCE_DIR) / "examples" / "example.json");
    ASSERT_TRUE(in);
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(cli::BuildDocument(cli::Json::parse(json), m), "");
    std::vector<std::string> found;
    for (int e = 0; e < m.episodeCount; ++e) {
        m.selectedEpisode = e;
        // Decoding fills the shared level records with this episode, so its findings have to be
        // collected before the next pass replaces them.
        ASSERT_EQ(DecodeEpisode(m), DecodeSection::None);
        std::vector<Finding> out;
        checker_.CheckEpisode(m, out);
        // Puts the episode and the level in front, as in "0:2" for level 2 of episode 0, because
        // the short form shows neither.
        for (const Finding& f : out) found.push_back(std::to_string(e) + ":" + std::to_string(f.place.level) + " " + Short(f));
    }
    // The six pillars of the great hall (level 2 of the castle) are single
    // cells walled on every side: enclosed areas that nobody enters.
    EXPECT_EQ(found, (Expected{
                         "0:2 unreachable-area (5,4) [1]",
                         "0:2 unreachable-area (5,8) [1]",
                         "0:2 unreachable-area (5,12) [1]",
                         "0:2 unreachable-area (14,4) [1]",
                         "0:2 unreachable-area (14,8) [1]",
                         "0:2 unreachable-area (14,12) [1]",
                     }));
}

}  // namespace
