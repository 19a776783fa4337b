/*
 * Checks how regions turn and mirror on their own, and how copy, cut, paste and move carry them
 * between a level and a Part. Most expectations are text drawings: DrawRegion builds the input,
 * RegionDrawing turns the result back into lines, so border edges are compared along with cells.
 * The transform tests need only a Part. Tests on the RegionsTest fixture first fill and select
 * level 0 of a shared model, then use one Part as the clipboard that a cut or copy fills and a
 * paste reads. Entry 0 of a level's placed list is the hero; objects follow it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "map/MapTestLevel.h"
#include "map/RegionDrawing.h"
#include "map/Regions.h"
#include "model/DocumentHistory.h"
#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "model/Picture.h"
#include "support/DrawnLevels.h"

namespace corvane {
namespace {

using test::DrawRegion;
using test::RegionDrawing;
using Lines = std::vector<std::string>;

// Walls, every door kind, a plain wall 5 on the top, two objects and the hero
// looking right; the right and bottom borders carry walls and a door.
const Lines kRegionA = {
    "+-+5+-+",
    "|1  l |",
    "+ +m+ +",
    "r  > 2|",
    "+-+-+v+",
};

// Narrow and tall: borders on all four sides differ.
const Lines kRegionB = {
    "+5+",
    "l 3",
    "+ +",
    "|0 ",
    "+v+",
};

// Neither region has a symmetry, so a transform that mixes up axes or directions gives a different
// drawing. Turned clockwise, cell (x, y) of a w x h region lands on (h - 1 - y, x): in region A (3
// x 2) object 1 goes from (0, 0) to (1, 0), and the hero from (1, 1) to (0, 1), now looking down
// instead of right.
TEST(RegionTransform, EveryEdgeObjectAndTheHeroGoWhereTheTurnedOrMirroredPicturePutsThem) {
    struct Case {
        const char* name;
        const Lines& from;
        RegionTransform transform;
        Lines to;
    };
    // A mirror swaps Left and Right doors while a turn keeps them. The 'l' left of cell (2, 0) in
    // region A becomes an 'r' left of (1, 0) when mirrored left-right, but stays 'l' as the top
    // edge of (1, 2) when turned clockwise. Middle and Vanish doors keep their kind throughout.
    const Case cases[] = {
        {"A mirrored left-right", kRegionA, RegionTransform::MirrorX,
         {"+-+5+-+",
          "| r  1|",
          "+ +m+ +",
          "|2 <  l",
          "+v+-+-+"}},
        {"A mirrored top-bottom", kRegionA, RegionTransform::MirrorY,
         {"+-+-+v+",
          "l  > 2|",
          "+ +m+ +",
          "|1  r |",
          "+-+5+-+"}},
        {"A turned clockwise", kRegionA, RegionTransform::TurnClockwise,
         {"+r+-+",
          "|  1|",
          "+ + +",
          "|vm 5",
          "+ +l+",
          "v2  |",
          "+-+-+"}},
        {"A turned counter-clockwise", kRegionA, RegionTransform::TurnCounterClockwise,
         {"+-+-+",
          "|  2v",
          "+l+ +",
          "5 m^|",
          "+ + +",
          "|1  |",
          "+-+r+"}},
        {"B turned clockwise", kRegionB, RegionTransform::TurnClockwise,
         {"+-+l+",
          "v0  5",
          "+ +3+"}},
        {"B mirrored left-right", kRegionB, RegionTransform::MirrorX,
         {"+5+",
          "3 r",
          "+ +",
          " 0|",
          "+v+"}},
    };
    const PartPtr part = AllocatePart();
    for (const Case& c : cases) {
        // TransformRegion works in place, so each case starts from a fresh drawing.
        DrawRegion(*part, c.from);
        ASSERT_TRUE(TransformRegion(*part, c.transform));
        EXPECT_EQ(RegionDrawing(*part), c.to) << c.name;
    }
}

// Directions wrap at 180. A left-right mirror takes d to 180 - d, a top-bottom mirror to 90 - d,
// and a quarter turn adds or subtracts 45: 15 turned counter-clockwise is -30, stored as 150. The
// input 180 lies one past the normal range and must still wrap: 180 + 45 gives 45.
TEST(RegionTransform, TheHeroDirectionTurnsAndMirrorsWithTheRegion) {
    struct Case {
        int from;
        RegionTransform transform;
        int to;
    };
    // Bytes are degrees / 2, 0 up, clockwise: 15 is 30 degrees.
    const Case cases[] = {
        {15, RegionTransform::MirrorX, 165},  {15, RegionTransform::MirrorY, 75},
        {15, RegionTransform::TurnClockwise, 60}, {15, RegionTransform::TurnCounterClockwise, 150},
        {0, RegionTransform::MirrorX, 0},     {0, RegionTransform::MirrorY, 90},
        {135, RegionTransform::TurnClockwise, 0}, {180, RegionTransform::TurnClockwise, 45},
    };
    const PartPtr part = AllocatePart();
    for (const Case& c : cases) {
        DrawRegion(*part, {"+ +", " ^ ", "+ +"});
        // The drawing knows just the four arrow directions, so the byte under test replaces the
        // one '^' gave.
        part->hero.type = static_cast<std::uint8_t>(c.from);
        TransformRegion(*part, c.transform);
        EXPECT_EQ(part->hero.type, c.to) << c.from << " by transform " << static_cast<int>(c.transform);
    }
}

// Everything a region holds, for exact comparisons.
std::vector<int> RegionBytes(const Part& part) {
    std::vector<int> bytes = {part.width, part.height, part.hasHero, part.heroCarried,
                              part.hero.x, part.hero.y, part.hero.type, part.placedCount};
    // Runs through column width and row height, where the right and bottom borders are kept. It
    // also covers slots that hold no drawn edge, such as leftWall in row height; RandomRegion
    // leaves those as ClearPartMap set them, so a transform that leaves something there is
    // noticed.
    for (int x = 0; x <= part.width; ++x)
        for (int y = 0; y <= part.height; ++y)
            bytes.insert(bytes.end(), {PartGrid(part)[x][y].leftWall, PartGrid(part)[x][y].topWall});
    // Entries are listed in their stored order, so a transform that reorders them fails the
    // comparison too.
    for (int k = 0; k < part.placedCount; ++k)
        bytes.insert(bytes.end(), {part.placed[k].x, part.placed[k].y, part.placed[k].type});
    return bytes;
}

// Fills part with a region of the given size, drawn from rng. Objects may share a cell with each
// other or with the hero, which a transform has to cope with.
void RandomRegion(Part& part, std::mt19937& rng, int width, int height) {
    ClearPart(part);
    part.kind = PartKind::Region;
    part.width = width;
    part.height = height;
    ClearPartMap(part);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    for (int x = 0; x <= width; ++x)
        for (int y = 0; y <= height; ++y) {
            // Negative codes are empty edges, so -1 to 127 mixes empty edges with plain walls and
            // doors. Row height has no left edges and column width no top edges, hence the two
            // conditions.
            if (y < height) PartGrid(part)[x][y].leftWall = static_cast<WallCode>(pick(-1, 127));
            if (x < width) PartGrid(part)[x][y].topWall = static_cast<WallCode>(pick(-1, 127));
        }
    part.placedCount = pick(0, 20);
    for (int k = 0; k < part.placedCount; ++k)
        part.placed[k] = {static_cast<std::uint8_t>(pick(0, width - 1)), static_cast<std::uint8_t>(pick(0, height - 1)),
                          static_cast<std::uint8_t>(pick(0, 255))};
    part.hasHero = 1;
    part.heroCarried = 1;
    // The direction stays within 0 to 179 because transforms wrap: a start value of 180 could not
    // come back as 180, and the round trips would fail without any error in them.
    part.hero = {static_cast<std::uint8_t>(pick(0, width - 1)), static_cast<std::uint8_t>(pick(0, height - 1)),
                 static_cast<std::uint8_t>(pick(0, 179))};
}

TEST(RegionTransform, MirroringTwiceTurningFourTimesOrBackAndForthGivesTheRegionBack) {
    using T = RegionTransform;
    // Each sequence must add up to no change. In the last one a hero looking d goes to d + 90
    // after two turns, to 90 - d after the left-right mirror, and back to d after the top-bottom
    // one.
    const std::vector<std::vector<T>> sequences = {
        {T::MirrorX, T::MirrorX},
        {T::MirrorY, T::MirrorY},
        {T::TurnClockwise, T::TurnClockwise, T::TurnClockwise, T::TurnClockwise},
        {T::TurnCounterClockwise, T::TurnCounterClockwise, T::TurnCounterClockwise, T::TurnCounterClockwise},
        {T::TurnClockwise, T::TurnCounterClockwise},
        {T::TurnCounterClockwise, T::TurnClockwise},
        // A half turn is both mirrors.
        {T::TurnClockwise, T::TurnClockwise, T::MirrorX, T::MirrorY},
    };
    std::mt19937 rng(7);
    const PartPtr part = AllocatePart();
    // The sizes are not square, so a turn really swaps width and height. The last one puts the
    // largest side on the width, and a quarter turn moves it to the height.
    for (const auto& [w, h] : {std::pair{7, 4}, std::pair{1, 5}, std::pair{kMaxRegionSide, 3}}) {
        for (std::size_t s = 0; s < sequences.size(); ++s) {
            // The generator runs on from sequence to sequence, so each gets a different region,
            // while the fixed seed repeats the same run every time.
            RandomRegion(*part, rng, w, h);
            const std::vector<int> before = RegionBytes(*part);
            for (const T t : sequences[s]) TransformRegion(*part, t);
            EXPECT_EQ(RegionBytes(*part), before) << "sequence " << s << " on " << w << " x " << h;
        }
    }
}

// Gives each test a fresh model and a fresh Part.
class RegionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = AllocateModel();
        part = AllocatePart();
    }
    LevelRecord& level() { return model->levels[0]; }

    // Every non-empty edge of level 0 as (x, y, top, value).
    std::set<std::tuple<int, int, bool, int>> Edges() {
        std::set<std::tuple<int, int, bool, int>> edges;
        for (int x = 0; x < level().width; ++x)
            for (int y = 0; y < level().height; ++y) {
                // Door codes are not negative either, so this one test takes in plain walls and
                // doors alike. The set is unordered by intent of the checks: two levels with the
                // same edges compare equal.
                if (level().cells[x][y].leftWall >= 0) edges.insert({x, y, false, level().cells[x][y].leftWall});
                if (level().cells[x][y].topWall >= 0) edges.insert({x, y, true, level().cells[x][y].topWall});
            }
        return edges;
    }
    // The raw memory of the whole record, including placed entries beyond placedCount. Equal bytes
    // are therefore a stricter result than equal edges and equal entries.
    std::vector<std::uint8_t> LevelBytes() {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&level());
        return {bytes, bytes + sizeof(LevelRecord)};
    }

    ModelPtr model;
    PartPtr part;
};

TEST_F(RegionsTest, AClosedRoomCopiedFromWallToWallKeepsItsFourWallsAndTheHeroStaysBehind) {
    test::OneLevelEpisode(*model, test::kClosedRoom, 1, 0);
    model->selectedLevel = 0;
    // The right and bottom walls of the drawing below are the left edges of column 3 and the top
    // edges of row 2, outside the block itself.
    ASSERT_TRUE(CopyRegion(*model, {2, 1, 0, 0}, *part, false));   // corners in any order
    EXPECT_EQ(RegionDrawing(*part), (Lines{"+-+-+-+",
                                           "|^    |",
                                           "+ + + +",
                                           "|     |",
                                           "+-+-+-+"}));
    // The hero is drawn in the copy but not marked as carried, which is what keeps a later paste
    // from moving it.
    EXPECT_EQ(part->heroCarried, 0);
    ASSERT_EQ(part->wallCount, 1);
    EXPECT_EQ(part->wallNumber[0], 0);
}

TEST_F(RegionsTest, ClearAndCutEmptyWhatClearEmptiesAndTheObjectsButKeepTheHero) {
    test::OneLevelEpisode(*model, {"+-+-+-+ ",
                                   "|H 1 2| ",
                                   "+ + + + ",
                                   "|3    | ",
                                   "+-+-+-+ ",
                                   "        "},
                          1, 4);
    model->selectedLevel = 0;
    // The hero at (0, 0) is inside the block. The cut marks it as carried yet leaves it in the
    // level, so the level has a hero even if no paste follows.
    ASSERT_TRUE(CutRegion(*model, {0, 0, 1, 1}, *part));
    EXPECT_EQ(part->heroCarried, 1);
    EXPECT_EQ(part->placedCount, 2);   // objects 1 and 3
    // The left and top edges of the block's cells are empty, and so are the
    // borders its copy carries: the wall right of it (left edges of column 2)
    // and below it (top edges of row 2). The walls beyond those stay.
    for (int x = 0; x <= 2; ++x)
        for (int y = 0; y <= 2; ++y) {
            if (y < 2) {
                EXPECT_LT(level().cells[x][y].leftWall, 0) << x << ", " << y;
            }
            if (x < 2) {
                EXPECT_LT(level().cells[x][y].topWall, 0) << x << ", " << y;
            }
        }
    // Row 2 shows the limit: its top walls at columns 0 and 1 bordered the block and are gone,
    // while the one at column 2 stays.
    EXPECT_EQ(level().cells[2][2].topWall, 0);
    EXPECT_EQ(level().cells[2][0].topWall, 0);
    EXPECT_EQ(level().cells[3][1].leftWall, 0);
    ASSERT_EQ(level().placedCount, 2);   // the hero and object 2
    EXPECT_EQ(level().placed[0].x, 0);
    EXPECT_EQ(level().placed[1].type, 2);
}

TEST_F(RegionsTest, ACutPastedBackWhereItWasGivesTheLevelBackAndAMoveLeavesNoEdgeBehind) {
    const Lines drawing = {"+-+-+-+-+ ",
                           "|H 2d 1 31",
                           "+ +-+v+ + ",
                           "|   2 v | ",
                           "+-+d+-+-+ ",
                           "|   3   | "};
    test::OneLevelEpisode(*model, drawing, 4, 4);
    model->selectedLevel = 0;
    const auto placed = [this] {
        // Entries are compared without their order, since a cut takes objects out of the list and
        // the paste appends them. Cutting the first block removes object 2 from before object 1
        // and puts it back after it.
        std::multiset<std::tuple<int, int, int>> entries;
        for (int i = 0; i < level().placedCount; ++i)
            entries.insert({level().placed[i].x, level().placed[i].y, level().placed[i].type});
        return entries;
    };
    // Inside the map with both borders in it, on the map's last column and
    // row, and the whole map (whose objects land in their old order).
    for (const CellBlock block : {CellBlock{1, 0, 2, 1}, CellBlock{2, 1, 4, 2}, CellBlock{0, 0, 4, 2}}) {
        const std::vector<std::uint8_t> before = LevelBytes();
        const auto edges = Edges();
        const auto entries = placed();
        ASSERT_TRUE(CutRegion(*model, block, *part));
        ASSERT_TRUE(PasteRegion(*model, *part, block.left, block.top));
        EXPECT_EQ(Edges(), edges) << "block at " << block.left << ", " << block.top;
        EXPECT_EQ(placed(), entries) << "block at " << block.left << ", " << block.top;
        // With the whole map cut, the objects come back in the order they had, so here even the
        // raw bytes must match.
        if (block.left == 0) {
            EXPECT_EQ(LevelBytes(), before);
        }
    }
    // The block (1, 0)..(2, 1) moved down a row: its first row and the right
    // border beside it are empty; what they held stands a row lower.
    ASSERT_TRUE(MoveRegion(*model, {1, 0, 2, 1}, 1, 1, *part));
    for (const auto& [x, y] : {std::pair(1, 0), std::pair(2, 0)}) EXPECT_LT(level().cells[x][y].topWall, 0) << x;
    for (const int x : {1, 2, 3}) EXPECT_LT(level().cells[x][0].leftWall, 0) << x;
    // One row down from the drawing: the 'd' left of (2, 0), wall 1 left of (3, 0), the 'v' left
    // of (3, 1) and the wall on top of (1, 1). The block's old bottom border would land on row 3,
    // beyond the 3 rows of this map.
    EXPECT_EQ(level().cells[2][1].leftWall, kDoorFlag);
    EXPECT_EQ(level().cells[3][1].leftWall, 1);
    EXPECT_EQ(level().cells[3][2].leftWall, static_cast<WallCode>(kDoorFlag | static_cast<int>(DoorKind::Vanish)));
    EXPECT_EQ(level().cells[1][2].topWall, 0);
}

TEST_F(RegionsTest, APasteAcrossTheMapsBorderKeepsExactlyWhatFitsAndCountsTheRest) {
    test::SelectEmptyLevel(*model, 6, 5, 6);
    level().placedCount = 1;
    level().placed[0] = {0, 0, 0};
    DrawRegion(*part, kRegionA);
    const PasteOutcome pasted = PasteRegion(*model, *part, 4, 3);
    ASSERT_TRUE(pasted) << pasted.Reason();
    const PasteReport& report = pasted.Value();
    // The 3 x 2 region at (4, 3) has columns 4 to 6 and rows 3 and 4 on a 6 x 5 map, so the two
    // cells of column 6 fall outside. The seven lost edges are the top of (6, 3), the left edges
    // of (6, 3), (7, 3) and (7, 4), and the three of the bottom border. Empty edges are not
    // counted.
    EXPECT_EQ(report.cellsLeftOut, 2);
    EXPECT_EQ(report.edgesLeftOut, 7);
    EXPECT_EQ(report.objectsLeftOut, 1);
    EXPECT_EQ(PasteText(report), "2 cells, 7 edges and 1 object left out beyond the map");
    const WallCode right = kDoorFlag | static_cast<int>(DoorKind::Right) | 1;
    const WallCode middle = kDoorFlag | 1;
    EXPECT_EQ(Edges(), (std::set<std::tuple<int, int, bool, int>>{
                           {4, 3, false, 0}, {4, 3, true, 0}, {5, 3, true, 5}, {4, 4, false, right}, {5, 4, true, middle}}));
    ASSERT_EQ(level().placedCount, 2);
    EXPECT_EQ(level().placed[0].x, 5);   // the carried hero
    EXPECT_EQ(level().placed[0].y, 4);
    EXPECT_EQ(level().placed[0].type, 45);
    EXPECT_EQ(level().placed[1].x, 4);   // object 1; object 2 was left out
    EXPECT_EQ(level().placed[1].type, 1);

    // From (-1, -1) just the region's cells (1, 1) and (2, 1) reach the map, as (1, 0) and (0, 0)
    // in reverse order, so four of six are lost. Object 2 lands on (1, 0).
    const PasteReport above = PasteCounts(*model, *part, -1, -1);
    EXPECT_EQ(above.cellsLeftOut, 4);
    EXPECT_EQ(above.objectsLeftOut, 1);   // object 1 at (-1, -1)
}

TEST_F(RegionsTest, ThePasteOfACopyNeverDuplicatesTheHeroWhileACutMovesIt) {
    test::SelectEmptyLevel(*model, 8, 6, 1);
    model->objectCount = 3;
    level().placedCount = 2;
    level().placed[0] = {0, 0, 10};
    level().placed[1] = {1, 1, 2};
    ASSERT_TRUE(CopyRegion(*model, {0, 0, 1, 1}, *part, false));
    ASSERT_TRUE(PasteRegion(*model, *part, 4, 2));
    ASSERT_EQ(level().placedCount, 3);
    // The hero stays at (0, 0), and the object from (1, 1) is added at (5, 3).
    EXPECT_EQ(level().placed[0].x, 0);
    EXPECT_EQ(level().placed[2].x, 5);

    ASSERT_TRUE(CutRegion(*model, {0, 0, 1, 1}, *part));
    const PasteOutcome pasted = PasteRegion(*model, *part, 4, 2);
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(pasted.Value().heroMoved);
    // The cut leaves the hero and the object at (5, 3). The paste replaces that object with the
    // one it brings, so the count is 2 again and not 3.
    EXPECT_EQ(pasted.Value().objectsReplaced, 1);   // the copy pasted before stood there
    ASSERT_EQ(level().placedCount, 2);
    EXPECT_EQ(std::tie(level().placed[0].x, level().placed[0].y, level().placed[0].type), std::tuple(4, 2, 10));
    EXPECT_EQ(std::tie(level().placed[1].x, level().placed[1].y, level().placed[1].type), std::tuple(5, 3, 2));

    // A move is the cut and the paste in one call.
    ASSERT_TRUE(MoveRegion(*model, {4, 2, 5, 3}, 0, 4, *part));
    EXPECT_EQ(std::tie(level().placed[0].x, level().placed[0].y), std::tuple(0, 4));
    EXPECT_EQ(level().placedCount, 2);
}

TEST_F(RegionsTest, APasteBeyondThePlacedCapacityOrWithoutAHeroIsRefusedAndChangesNothing) {
    test::SelectEmptyLevel(*model, 8, 6, 6);
    model->objectCount = 3;
    level().placedCount = kMaxPlaced;
    // The entries stand at (7, 5), away from the 2 x 1 paste at (0, 0), so none of them is
    // replaced to make room: 1024 + 2 gives the 1026 of the message.
    for (int i = 0; i < kMaxPlaced; ++i) level().placed[i] = {7, 5, 1};
    DrawRegion(*part, {"+-+-+", "|1 2|", "+-+-+"});
    const std::vector<std::uint8_t> before = LevelBytes();
    const PasteOutcome full = PasteRegion(*model, *part, 0, 0);
    EXPECT_TRUE(full.IsRefused());
    EXPECT_EQ(full.Reason(), "The paste would need 1026 placed entries; a level holds at most 1024 (the hero and 1023 objects).");
    EXPECT_TRUE(LevelBytes() == before);

    // An empty list means no hero, and the drawn region carries none. Accepting the paste would
    // put an object into entry 0, the hero's place.
    level().placedCount = 0;
    const std::vector<std::uint8_t> empty = LevelBytes();
    const PasteOutcome noHero = PasteRegion(*model, *part, 0, 0);
    EXPECT_EQ(noHero.Reason(), "This level has no hero yet: place the hero first, then paste objects.");
    EXPECT_TRUE(LevelBytes() == empty);
}

// The right and bottom borders of a block come along wherever the block
// stands, on a map taller than wide and on one wider than tall, and a wall
// used only on a border is in the region's library.
TEST_F(RegionsTest, ACopyKeepsItsBorderWallsAndTheirLibraryOnNarrowAndFlatMaps) {
    struct Case {
        const char* name;
        int width, height;
        CellBlock block;   // 2 x 2, in the columns or rows beyond the map's other side
    };
    // In the first case rows 5 and 6 are beyond the map's width of 3, in the second columns 5 and
    // 6 are beyond its height of 3. A border check that confuses the two sides would drop the
    // walls.
    for (const Case& c : {Case{"3 wide, 10 high, rows 5..6", 3, 10, {0, 5, 1, 6}},
                          Case{"10 wide, 3 high, columns 5..6", 10, 3, {5, 0, 6, 1}}}) {
        SCOPED_TRACE(c.name);
        test::SelectEmptyLevel(*model, c.width, c.height, 6);
        const CellBlock& b = c.block;
        for (int y = b.top; y <= b.bottom; ++y) level().cells[b.right + 1][y].leftWall = 3;
        for (int x = b.left; x <= b.right; ++x) level().cells[x][b.bottom + 1].topWall = 4;
        ASSERT_TRUE(CopyRegion(*model, b, *part, false));
        EXPECT_EQ(RegionDrawing(*part), (Lines{"+ + +",
                                               "    3",
                                               "+ + +",
                                               "    3",
                                               "+4+4+"}));
        ASSERT_EQ(part->wallCount, 2);
        EXPECT_EQ(part->wallNumber[0], 3);
        EXPECT_EQ(part->wallNumber[1], 4) << "the wall of the bottom border only";
    }
}

TEST_F(RegionsTest, APasteThatFillsThePlacedListToItsCapacityIsDone) {
    test::SelectEmptyLevel(*model, 8, 6, 6);
    model->objectCount = 3;
    level().placedCount = kMaxPlaced - 2;
    // Two entries short of the limit, so the two pasted objects fill it exactly; together with the
    // refusal above this pins the limit to the entry.
    for (int i = 0; i < kMaxPlaced - 2; ++i) level().placed[i] = {7, 5, 1};
    DrawRegion(*part, {"+-+-+", "|1 2|", "+-+-+"});
    const PasteOutcome pasted = PasteRegion(*model, *part, 0, 0);
    ASSERT_TRUE(pasted) << pasted.Reason();
    EXPECT_EQ(level().placedCount, kMaxPlaced);
    EXPECT_EQ(level().placed[kMaxPlaced - 1].type, 2);
}

// The hero keeps its cell within the block: (1, 0) of a block stays (1, 0)
// of it, after a move and after a cut and a paste.
TEST_F(RegionsTest, ACutOrMovedBlockCarriesTheHeroToItsOwnCellOfTheBlock) {
    for (const bool move : {true, false}) {
        SCOPED_TRACE(move ? "move" : "cut and paste");
        test::SelectEmptyLevel(*model, 10, 8, 1);
        level().placedCount = 1;
        // The hero is at offset (1, 0) of the block that starts at (2, 1), so a block placed at
        // (5, 4) must show it at (6, 4).
        level().placed[0] = {3, 1, 45};
        const CellBlock block = {2, 1, 4, 2};
        if (move) {
            ASSERT_TRUE(MoveRegion(*model, block, 5, 4, *part));
        } else {
            ASSERT_TRUE(CutRegion(*model, block, *part));
            ASSERT_TRUE(PasteRegion(*model, *part, 5, 4));
        }
        EXPECT_EQ(std::tie(level().placed[0].x, level().placed[0].y, level().placed[0].type), std::tuple(6, 4, 45));
    }
}

TEST_F(RegionsTest, UndoOfAPasteGivesTheExactBytesBackAndRedoThePaste) {
    test::OneLevelEpisode(*model, test::kClosedRoom, 1, 0);
    model->selectedLevel = 0;
    // This has to come before the copies below are made, or the region's wall 0 would no longer
    // equal the library's.
    SetDefaultWallPicture(model->walls[0].image);
    DrawRegion(*part, kRegionA);
    // The region names walls 0, 1 and 5: wall 0 is the library's, the others
    // have pictures of their own.
    for (const int number : {0, 1, 5}) {
        part->wallNumber[part->wallCount] = static_cast<std::int16_t>(number);
        WallRecord& wall = part->walls[part->wallCount++];
        wall = model->walls[0];
        // A first byte of 4 for wall 1 and 12 for wall 5 makes them differ from wall 0 and from
        // each other, so the paste has to add both and the library grows from 1 to 3.
        if (number > 0) wall.image[0] = static_cast<std::uint8_t>(2 + 2 * number);   // (number + 1) x 0 pixels
    }
    DocumentHistory history(std::size_t{16} << 20);
    // The episode's stored bytes: what the level and the library keep.
    const auto stored = [&] {
        std::vector<std::uint8_t> bytes(kEpisodeDataCapacity);
        const EncodeOutcome encoded = EncodeEpisodeData(*model, bytes);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(encoded.IsDone()) << encoded.Reason();
        bytes.resize(static_cast<std::size_t>(encoded.Value()));
        return bytes;
    };
    const std::vector<std::uint8_t> before = stored();
    std::vector<std::uint8_t> after;
    {
        // The inner scope ends the edit before the history is asked for its steps.
        DocumentEdit edit(&history, *model, 1);
        const PasteOutcome pasted = PasteRegion(*model, *part, 2, 1);
        ASSERT_TRUE(pasted) << pasted.Reason();
        EXPECT_EQ(PasteText(pasted), "2 walls added to the library; 2 cells, 7 edges and 1 object left out beyond the map");
        after = stored();
    }
    EXPECT_NE(after, before);
    EXPECT_EQ(model->wallCount, 3);
    ASSERT_TRUE(history.CanUndo());
    ASSERT_TRUE(history.Undo(*model));
    EXPECT_TRUE(stored() == before);
    EXPECT_EQ(model->wallCount, 1);
    ASSERT_TRUE(history.Redo(*model));
    EXPECT_TRUE(stored() == after);
    EXPECT_EQ(model->wallCount, 3);
    // Undo and redo travel over the same step and add none.
    EXPECT_EQ(history.StepCount(), 1);
}

}  // namespace
}  // namespace corvane
