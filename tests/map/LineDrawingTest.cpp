/*
 * Checks how pointer movement becomes wall edges and how edges are written into a level. The drag
 * tests feed pixel positions to a LineDrag and compare the edges it lists, by name and in order.
 * The fixture tests write rectangles and edge lists into level 0 and compare the whole map with a
 * drawing, so an edge changed by mistake shows up as well as a missing one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map/LineDrawing.h"
#include "model/MapCells.h"
#include "support/DrawnLevels.h"

namespace corvane {
namespace {

// "T3,4" for the top edge of cell 3,4, "L3,4" for its left edge (appended
// piece by piece: g++ 12 at -O3 warns falsely on a chain of +).
std::string EdgeName(bool top, int x, int y) {
    std::string name = top ? "T" : "L";
    name += std::to_string(x);
    name += ',';
    name += std::to_string(y);
    return name;
}

// "L3,2" the left edge of cell (3, 2), "T3,2" its top edge.
std::vector<std::string> Names(const std::vector<MapEdge>& edges) {
    std::vector<std::string> names;
    for (const MapEdge& e : edges) names.push_back(EdgeName(e.top, e.x, e.y));
    return names;
}

struct Point {
    int x, y;
};

TEST(LineDrag, WritesTheEdgesOfTheGridLinesThePointerPassesAlong) {
    // 16-pixel cells on a map of 8 x 6; grid line n lies at pixel 16 n.
    struct Case {
        const char* name;
        std::vector<Point> path;   // the press, then each move
        bool straight;
        std::vector<std::string> edges;
    };
    const Case cases[] = {
        {"along a horizontal line, rightwards", {{8, 32}, {56, 32}}, false, {"T0,2", "T1,2", "T2,2", "T3,2"}},
        {"the same line leftwards", {{56, 31}, {8, 33}}, false, {"T3,2", "T2,2", "T1,2", "T0,2"}},
        {"down a vertical line", {{17, 8}, {15, 40}}, false, {"L1,0", "L1,1", "L1,2"}},
        {"up the same line", {{16, 40}, {16, 8}}, false, {"L1,2", "L1,1", "L1,0"}},
        {"a corner: down, then right", {{16, 8}, {16, 48}, {56, 48}}, false,
         {"L1,0", "L1,1", "L1,2", "T1,3", "T2,3", "T3,3"}},
        {"overshooting the corner by a quarter cell leaves no stub", {{16, 8}, {17, 52}, {56, 51}}, false,
         {"L1,0", "L1,1", "L1,2", "T1,3", "T2,3", "T3,3"}},
        {"a corner the other way: left, then up", {{56, 48}, {16, 48}, {16, 8}}, false,
         {"T3,3", "T2,3", "T1,3", "L1,2", "L1,1", "L1,0"}},
        {"a diagonal through the cells draws nothing", {{8, 8}, {88, 88}}, false, {}},
        {"far moves between two events miss no edge", {{24, 16}, {24, 16}, {120, 16}}, false,
         {"T1,1", "T2,1", "T3,1", "T4,1", "T5,1", "T6,1", "T7,1"}},
        {"Shift: horizontal from the start's line", {{20, 35}, {40, 50}, {60, 40}}, true, {"T1,2", "T2,2", "T3,2"}},
        {"Shift: vertical, upwards", {{33, 70}, {28, 20}}, true, {"L2,4", "L2,3", "L2,2", "L2,1"}},
        {"the map's top and left borders hold edges", {{4, 0}, {200, 0}}, false,
         {"T0,0", "T1,0", "T2,0", "T3,0", "T4,0", "T5,0", "T6,0", "T7,0"}},
        {"along the left border", {{0, 4}, {0, 120}}, false, {"L0,0", "L0,1", "L0,2", "L0,3", "L0,4", "L0,5"}},
        {"the right and bottom borders are outside the map", {{128, 8}, {128, 96}, {8, 96}}, false, {}},
        {"outside the map nothing", {{-40, -16}, {-8, -16}, {-16, 40}}, false, {}},
    };
    // One drag serves all the cases, so each Begin must start without the edges of the case
    // before.
    LineDrag drag;
    for (const Case& c : cases) {
        // After the press position come the cell size in pixels, then the map's width and height
        // in cells. The press alone writes no edge; the loop below therefore starts with the
        // second point.
        drag.Begin(c.path[0].x, c.path[0].y, 16, 8, 6);
        for (size_t i = 1; i < c.path.size(); ++i) drag.MoveTo(c.path[i].x, c.path[i].y, c.straight);
        EXPECT_EQ(Names(drag.Edges()), c.edges) << c.name;
        for (const MapEdge& e : drag.Edges()) EXPECT_TRUE(drag.Holds(e.x, e.y, e.top)) << c.name;
        drag.End();
    }
}

TEST(LineDrag, AStraightDragFollowsTheLongerSideAndLettingShiftGoGivesBackThePath) {
    const std::vector<Point> path = {{16, 8}, {16, 40}, {60, 20}, {61, 20}};
    LineDrag free;
    free.Begin(path[0].x, path[0].y, 16, 8, 6);
    // The first move goes to the press position itself and adds nothing. This drag never uses
    // Shift, so its edges are the yardstick for the path that must come back below.
    for (const Point& p : path) free.MoveTo(p.x, p.y, false);

    LineDrag drag;
    drag.Begin(16, 8, 16, 8, 6);
    EXPECT_TRUE(drag.MoveTo(16, 40, true));
    EXPECT_EQ(Names(drag.Edges()), (std::vector<std::string>{"L1,0", "L1,1", "L1,2"}));
    EXPECT_TRUE(drag.MoveTo(60, 20, true));   // longer sideways now: the horizontal line nearest the start
    EXPECT_EQ(Names(drag.Edges()), (std::vector<std::string>{"T1,1", "T2,1", "T3,1"}));
    // These are an edge of the vertical line just given up, the edges directly past both ends of
    // the new line, and one a line below it. Holds must forget the old line and not reach beyond
    // the new one.
    for (const MapEdge off : {MapEdge{1, 0, false}, MapEdge{4, 1, true}, MapEdge{0, 1, true}, MapEdge{2, 2, true}})
        EXPECT_FALSE(drag.Holds(off.x, off.y, off.top)) << off.x << "," << off.y;
    // One pixel further is still in column 3, so the edges stay the same and the move reports no
    // change.
    EXPECT_FALSE(drag.MoveTo(61, 20, true));
    // The position is the same as before, but without Shift the edges change. The drag has to
    // remember the points passed while Shift was held, or it could not rebuild the bent path.
    EXPECT_TRUE(drag.MoveTo(61, 20, false));
    EXPECT_EQ(Names(drag.Edges()), Names(free.Edges()));
    drag.End();
    drag.Begin(100, 100, 16, 8, 6);
    EXPECT_TRUE(drag.Edges().empty());
    EXPECT_FALSE(drag.Holds(1, 0, false)) << "the last drag's marks are gone";
}

class LineDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { model = AllocateModel(); }
    LevelRecord& level() { return model->levels[0]; }
    // The edges of level 0 that differ from the drawing.
    std::vector<std::string> Differences(const std::vector<std::string>& lines) {
        // An empty result means that the level matches the drawing. Each difference is named by
        // its edge, so a failed comparison shows where the map is wrong.
        auto expected = std::make_unique<LevelRecord>();
        test::DrawLevel(*expected, lines);
        std::vector<std::string> differences;
        // Only cells inside level 0's own width and height are compared.
        for (int x = 0; x < level().width; ++x)
            for (int y = 0; y < level().height; ++y) {
                const MapCell a = level().cells[x][y], b = expected->cells[x][y];
                if (a.leftWall != b.leftWall) differences.push_back(EdgeName(false, x, y));
                if (a.topWall != b.topWall) differences.push_back(EdgeName(true, x, y));
            }
        return differences;
    }
    ModelPtr model;
};

TEST_F(LineDrawingTest, ARectangleKeepsEveryDoorOnItsOutlineAndCtrlClearsTheInside) {
    // Two rooms side by side with doors between them and to the outside.
    test::OneLevelEpisode(*model, {"  +-+d+-+-+ ",
                                   "  |   D   | ",
                                   "  + +-+   + ",
                                   "  v   d   | ",
                                   "  +-+v+-+-+ ",
                                   "            "},
                          4, 0);
    model->selectedLevel = 0;
    // Cells (1, 0)..(4, 1), corners in any order: the outline runs along both
    // rooms' outer walls; the doors on it stay, plain walls become wall 2.
    ASSERT_TRUE(DrawRectangle(*model, {4, 1, 1, 0}, 2, false));
    // The outline has 12 edges: four on top, four below and two on each side. Three of them are
    // doors (T2,0, L1,1 and T2,2) and stay; the other nine become wall 2. The doors and the wall
    // between the rooms lie inside and are untouched.
    EXPECT_EQ(Differences({"  +2+d+2+2+ ",
                           "  2   D   2 ",
                           "  + +-+   + ",
                           "  v   d   2 ",
                           "  +2+v+2+2+ ",
                           "            "}),
              std::vector<std::string>{});
    // Ctrl: the two rooms become one.
    ASSERT_TRUE(DrawRectangle(*model, {1, 0, 4, 1}, 2, true));
    // With the last argument true, the inner edges L3,0, L3,1 and T2,1 are cleared, doors
    // included. The doors on the outline still stay.
    EXPECT_EQ(Differences({"  +2+d+2+2+ ",
                           "  2       2 ",
                           "            ",
                           "  v       2 ",
                           "  +2+v+2+2+ ",
                           "            "}),
              std::vector<std::string>{});
    EXPECT_FALSE(DrawRectangle(*model, {1, 0, 4, 1}, 2, true)) << "nothing left to change";
    EXPECT_FALSE(DrawRectangle(*model, {1, 0, 4, 1}, 4, false)) << "no such wall";
}

TEST_F(LineDrawingTest, TheOutlineStopsAtTheMapAndWritingEdgesLeavesTheOutsideAlone) {
    test::OneLevelEpisode(*model, {"      ", "      ", "      ", "      "}, 2, 0);
    model->selectedLevel = 0;
    std::vector<MapEdge> outline;
    RectangleOutline({1, 0, 2, 1}, 3, 2, outline);   // reaches the last column and row
    // The right side would be L3,0 and L3,1 and the bottom T1,2 and T2,2, but a map of 3 x 2 has
    // no column 3 or row 2 to hold them. Four of the eight edges remain.
    EXPECT_EQ(Names(outline), (std::vector<std::string>{"T1,0", "T2,0", "L1,0", "L1,1"}));
    // This check takes no map size: L3,1 counts as on the outline although the map cannot store
    // it. The corners may again come in any order.
    EXPECT_TRUE(OnRectangleOutline({2, 1, 1, 0}, 3, 1, false));
    EXPECT_FALSE(OnRectangleOutline({2, 1, 1, 0}, 2, 1, false));
    // The result counts the edges that changed. L3,0 and T0,2 lie outside the 3 x 2 map and are
    // passed over, which leaves two of the four.
    EXPECT_EQ(WriteEdges(*model, {{0, 0, true}, {0, 1, false}, {3, 0, false}, {0, 2, true}}, 1), 2);
    EXPECT_EQ(Differences({"+1    ", "      ", "      ", "1     "}), std::vector<std::string>{});
    EXPECT_EQ(WriteEdges(*model, {{0, 0, true}, {0, 1, false}}, kNoWall), 2) << "the right button clears";
    // The edge is already empty, so writing the same value again counts as no change.
    EXPECT_EQ(WriteEdges(*model, {{0, 0, true}}, kNoWall), 0);
}

}  // namespace
}  // namespace corvane
