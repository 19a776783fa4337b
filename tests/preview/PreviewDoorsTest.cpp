#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "preview/PreviewDoors.h"
#include "preview/PreviewLevels.h"
#include "preview/PreviewRenderer.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewWalk.h"

using namespace corvane;
using namespace corvane::test;

namespace {

constexpr DoorKind kKinds[] = {DoorKind::Middle, DoorKind::Left, DoorKind::Right, DoorKind::Vanish};
constexpr EdgeRef kDoor{3, 1, false};

// Two rooms of a 7 x 3 map: cells 0..2 and 3..6, parted by the line x = 3:
// wall 1 (all 0) on its rows 0 and 2, a door of wall 0 on row 1. Wall 0 shows
// 1 in its left half and 2 in its right half; wall 1 also stands on x = 6.
class Doors : public ::testing::Test {
protected:
    Doors() : model_(AllocateModel()), m(*model_) {}

    LevelRecord& TwoRooms(DoorKind kind) {
        LevelRecord& level = SelectEmptyLevel(m, 7, 3, 2);
        MakePicture(m.walls[0].image, 8, 8, true, [](int u, int) { return u < 4 ? 1 : 2; });
        SolidWall(m, 1, 0);
        LeftWalls(level, 3, 0, 2, 1);
        LeftWalls(level, 6, 0, 2, 1);
        level.cells[3][1].leftWall = Door(0, kind);
        level.ceilingColor = 3;
        level.floorColor = 3;
        return level;
    }

    ModelPtr model_;
    EditorModel& m;
};

TEST_F(Doors, WalkingIntoADoorFromEitherSideOpensItAndLetsTheViewerThrough) {
    for (const DoorKind kind : kKinds) {
        for (const bool fromWest : {true, false}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << (fromWest ? " from the west" : " from the east"));
            const LevelRecord& level = TwoRooms(kind);
            // 9 steps reach the door, it opens over 18 frames while the step
            // waits, 11 more steps go on into the other room.
            WalkRunner walk(level, {fromWest ? 1.5 : 5.5, 1.5, fromWest ? 90.0 : 270.0}, std::string(20, 'w'));
            while (walk.Next()) {
            }
            EXPECT_EQ(walk.frames(), 20 + kDoorMoveTicks);
            EXPECT_NEAR(walk.state().camera.x, fromWest ? 4.5 : 2.5, 1e-9);
            EXPECT_TRUE(walk.state().doors.Passable(kDoor));
            // A wall stops the same walk.
            ViewCamera blocked{fromWest ? 1.5 : 5.5, 0.5, fromWest ? 90.0 : 270.0};
            WalkRunner wall(level, blocked, std::string(20, 'w'));
            while (wall.Next()) {
            }
            EXPECT_EQ(wall.frames(), 20);
            EXPECT_EQ(static_cast<int>(wall.state().camera.x), fromWest ? 2 : 3);
        }
    }
}

TEST_F(Doors, AnOpenDoorClosesAfterTheViewerLeftItsDoorway) {
    const LevelRecord& level = TwoRooms(DoorKind::Middle);
    PreviewState state;
    state.camera = {4.5, 1.5, 90};  // out of the doorway
    ASSERT_TRUE(state.doors.Open(level, kDoor));
    for (int t = 0; t < kDoorMoveTicks; ++t) {
        EXPECT_FALSE(state.doors.Passable(kDoor));
        state.doors.Tick(level, state.camera);
    }
    EXPECT_TRUE(state.doors.Passable(kDoor));
    for (int t = 0; t < kDoorStayOpenTicks; ++t) state.doors.Tick(level, state.camera);
    EXPECT_EQ(state.doors.Progress(kDoor), kDoorMoveTicks);  // closing starts with this tick
    state.doors.Tick(level, state.camera);
    EXPECT_EQ(state.doors.Progress(kDoor), kDoorMoveTicks - 1);
    EXPECT_FALSE(state.doors.Passable(kDoor));
    for (int t = 1; t < kDoorMoveTicks; ++t) state.doors.Tick(level, state.camera);
    EXPECT_FALSE(state.doors.Holds(kDoor));
    EXPECT_EQ(state.doors.count(), 0);
    // Closed again: walking into it from here does not pass.
    ViewCamera camera = {3.5, 1.5, 270};
    EXPECT_FALSE(WalkCamera(level, camera, 1.0, 0, &state.doors) && camera.x < 3);
}

TEST_F(Doors, ADoorStaysOpenThreeSecondsAndSpaceTurnsAClosingOneBack) {
    const LevelRecord& level = TwoRooms(DoorKind::Middle);
    PreviewState state;
    state.camera = {2.2, 1.5, 90};  // before the door, out of its doorway
    ASSERT_TRUE(UseDoorInFront(level, state));
    const auto tick = [&](int ticks) {
        for (int t = 0; t < ticks; ++t) state.doors.Tick(level, state.camera);
    };
    // Half a second to open, 3 s open, half a second to close: in frames of 1/35 s.
    tick(18);
    EXPECT_TRUE(state.doors.Passable(kDoor));
    tick(3 * 35 - 1);
    EXPECT_TRUE(state.doors.Passable(kDoor)) << "open for 3 s";
    tick(2);
    const int closing = state.doors.Progress(kDoor);
    EXPECT_EQ(closing, 18 - 1) << "closing after 3 s";
    tick(8);
    ASSERT_EQ(state.doors.Progress(kDoor), closing - 8);

    // Space while it closes: it opens again from where it stood, and stays open
    // another 3 s.
    ASSERT_TRUE(UseDoorInFront(level, state));
    tick(1);
    EXPECT_EQ(state.doors.Progress(kDoor), closing - 7) << "turned back";
    tick(8);
    EXPECT_TRUE(state.doors.Passable(kDoor));
    tick(3 * 35 - 1);
    EXPECT_TRUE(state.doors.Passable(kDoor));
    tick(18 + 1);
    EXPECT_FALSE(state.doors.Holds(kDoor)) << "closed";
}

TEST_F(Doors, ADoorNeverClosesOnTheViewer) {
    const LevelRecord& level = TwoRooms(DoorKind::Left);
    PreviewState state;
    state.camera = {2.5, 1.5, 90};
    ASSERT_TRUE(state.doors.Open(level, kDoor));
    for (int t = 0; t < kDoorMoveTicks; ++t) state.doors.Tick(level, state.camera);
    // Standing in the doorway, across the edge, for far longer than a door stays open.
    ASSERT_TRUE(StepViewer(level, state, 0.5, 0));
    ASSERT_NEAR(state.camera.x, 3.0, 1e-9);
    for (int t = 0; t < 10 * kDoorStayOpenTicks; ++t) state.doors.Tick(level, state.camera);
    EXPECT_TRUE(state.doors.Passable(kDoor));

    // Out of the doorway until it is half closed; stepping back in opens it again.
    state.camera = {1.5, 1.5, 90};
    for (int t = 0; t < kDoorStayOpenTicks + kDoorMoveTicks / 2; ++t) state.doors.Tick(level, state.camera);
    const int halfClosed = state.doors.Progress(kDoor);
    ASSERT_GT(halfClosed, 0);
    ASSERT_LT(halfClosed, kDoorMoveTicks);
    state.camera = {2.6, 1.5, 90};  // its body reaches into the doorway
    state.doors.Tick(level, state.camera);
    EXPECT_EQ(state.doors.Progress(kDoor), halfClosed + 1);
    for (int t = 0; t < 2 * kDoorMoveTicks + kDoorStayOpenTicks; ++t) state.doors.Tick(level, state.camera);
    EXPECT_TRUE(state.doors.Passable(kDoor));
}

TEST_F(Doors, SpaceOpensTheDoorWithinOneCellAhead) {
    const LevelRecord& level = TwoRooms(DoorKind::Right);
    struct Case {
        const char* what;
        ViewCamera camera;
        bool opens;
    };
    const Case cases[] = {
        {"half a cell ahead", {2.5, 1.5, 90}, true},
        {"from the other side", {3.9, 1.5, 270}, true},
        {"at a slant", {2.4, 1.6, 60}, true},
        {"a cell and a half ahead", {1.5, 1.5, 90}, false},
        {"a wall ahead", {2.5, 0.5, 90}, false},
        {"looking along the door", {2.5, 1.5, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewState state;
        state.camera = c.camera;
        EXPECT_EQ(UseDoorInFront(level, state), c.opens);
        EXPECT_EQ(state.doors.Holds(kDoor), c.opens);
    }
    // Opening never touches the document.
    EXPECT_EQ(level.cells[3][1].leftWall, Door(0, DoorKind::Right));
}

// The grey in the middle row of the column whose ray leaves at `cameraX`
// (-1 the frame's left edge .. 1 its right edge) of a 200 x 100 frame.
int MiddleAt(const std::vector<std::uint8_t>& frame, double cameraX) {
    const int column = static_cast<int>(std::lround((cameraX + 1) * 100 - 0.5));
    return frame[static_cast<std::size_t>(50 * 200 + column)];
}

TEST_F(Doors, AMovingDoorShowsWhatItsKindLeavesOfIt) {
    // From (1.5, 1.5) looking east at the door 1.5 cells away: the door's leaf
    // shows 1 or 2, the wall behind it 0.
    struct Case {
        DoorKind kind;
        double cameraX;
        int closed, half;  // the middle row's grey with the door closed and half open
    };
    const Case cases[] = {
        // Middle slides north, into the wall: its south half opens first, and
        // the leaf's right half shows where its left half was.
        {DoorKind::Middle, -0.2, 1, 2},
        {DoorKind::Middle, 0.2, 2, 0},
        // Left goes on sliding to the viewer's left, Right to the right.
        {DoorKind::Left, -0.5, 2, 2},
        {DoorKind::Left, -0.15, 2, 0},
        {DoorKind::Left, 0.3, 0, 0},
        {DoorKind::Right, 0.5, 1, 1},
        {DoorKind::Right, 0.15, 1, 0},
        {DoorKind::Right, -0.3, 0, 0},
    };
    PreviewRenderer renderer;
    std::vector<std::uint8_t> frame(200 * 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " at " << c.cameraX);
        const LevelRecord& level = TwoRooms(c.kind);
        PreviewState state;
        state.camera = {1.5, 1.5, 90};
        renderer.Render(m, level, state.camera, 0, {frame.data(), 200, 100}, &state.doors);
        EXPECT_EQ(MiddleAt(frame, c.cameraX), c.closed);
        ASSERT_TRUE(state.doors.Open(level, kDoor));
        for (int t = 0; t < kDoorMoveTicks / 2; ++t) state.doors.Tick(level, state.camera);
        renderer.Render(m, level, state.camera, 0, {frame.data(), 200, 100}, &state.doors);
        EXPECT_EQ(MiddleAt(frame, c.cameraX), c.half);
        for (int t = 0; t < kDoorMoveTicks / 2; ++t) state.doors.Tick(level, state.camera);
        renderer.Render(m, level, state.camera, 0, {frame.data(), 200, 100}, &state.doors);
        EXPECT_EQ(MiddleAt(frame, c.cameraX), 0) << "open";
    }
}

TEST_F(Doors, AClosedMiddleDoorFillsItsEdgeWholeFromEveryAngle) {
    // Two rooms parted by the line x = 3 (or, mirrored across the diagonal,
    // y = 3): walls of 0 with a Middle door of 1 and 2 in the middle row.
    // Behind the line everything shows 3: the far wall on line 6 and an object
    // behind the door. Ceiling and floor show 0. No pixel may show 3.
    for (const bool top : {false, true}) {
        SCOPED_TRACE(top ? "on a top edge" : "on a left edge");
        LevelRecord& level = top ? SelectEmptyLevel(m, 3, 7, 3) : SelectEmptyLevel(m, 7, 3, 3);
        MakePicture(m.walls[0].image, 8, 8, true, [](int u, int) { return u < 4 ? 1 : 2; });
        SolidWall(m, 1, 0);
        SolidWall(m, 2, 3);
        for (int along = 0; along < 3; ++along) {
            (top ? level.cells[along][3].topWall : level.cells[3][along].leftWall) =
                along == 1 ? Door(0, DoorKind::Middle) : 1;
            (top ? level.cells[along][6].topWall : level.cells[6][along].leftWall) = 2;
        }
        level.ceilingColor = 0;
        level.floorColor = 0;
        m.objectCount = 1;
        SolidObject(m, 0, 3);
        Place(level, 0, 0, 45);  // the hero
        Place(level, top ? 1 : 4, top ? 4 : 1, 0);
        PreviewRenderer renderer;
        std::vector<std::uint8_t> frame(200 * 100);
        int doorColumns = 0;
        for (const double across : {1.3, 2.0, 2.5, 2.8})
            for (const double along : {0.4, 1.0, 1.5, 2.0, 2.6})
                for (const double degrees : {35.0, 60.0, 90.0, 120.0, 145.0}) {
                    // Mirrored across the diagonal, east becomes south.
                    const ViewCamera camera =
                        top ? ViewCamera{along, across, NormalDegrees(270 - degrees)} : ViewCamera{across, along, degrees};
                    SCOPED_TRACE(testing::Message() << "at " << camera.x << "," << camera.y << " looking " << camera.degrees);
                    PreviewDoors closed;
                    renderer.Render(m, level, camera, 0, {frame.data(), 200, 100}, &closed);
                    EXPECT_EQ(std::count(frame.begin(), frame.end(), 3), 0);
                    for (int c = 0; c < 200; ++c) {
                        WallLayer layers[kPreviewMaxLayers];
                        const int count = PreviewRenderer::CastColumn(m, level, camera, c, 200, layers, &closed);
                        doorColumns += count > 0 && layers[0].top == top && layers[0].cellX == (top ? 1 : 3) &&
                                       layers[0].cellY == (top ? 3 : 1);
                        for (int i = 0; i < count; ++i) EXPECT_LT(top ? layers[i].cellY : layers[i].cellX, 6) << c;
                    }
                }
        EXPECT_GT(doorColumns, 1000) << "the door was seen";
    }
}

TEST_F(Doors, AVanishDoorFadesThroughItsCheckerboard) {
    const LevelRecord& level = TwoRooms(DoorKind::Vanish);
    PreviewRenderer renderer;
    PreviewState state;
    state.camera = {2.0, 1.5, 90};
    ASSERT_TRUE(state.doors.Open(level, kDoor));
    std::vector<std::uint8_t> frame(200 * 100);
    // Pixels of the door's picture (1 or 2) in the frame after each tick.
    std::vector<int> shown;
    for (int t = 0; t <= kDoorMoveTicks; ++t) {
        renderer.Render(m, level, state.camera, 0, {frame.data(), 200, 100}, &state.doors);
        int count = 0;
        for (const std::uint8_t grey : frame) count += grey == 1 || grey == 2;
        shown.push_back(count);
        state.doors.Tick(level, state.camera);
    }
    ASSERT_GT(shown[0], 1000);
    // The checkerboard loses a quarter of its pixels at each quarter of the way.
    for (int t = 1; t <= kDoorMoveTicks; ++t) EXPECT_LE(shown[t], shown[t - 1]) << "tick " << t;
    EXPECT_NEAR(shown[kDoorMoveTicks / 2], shown[0] / 2, shown[0] / 10);
    EXPECT_NEAR(shown[kDoorMoveTicks / 4 + 1], shown[0] * 3 / 4, shown[0] / 10);
    EXPECT_EQ(shown[kDoorMoveTicks], 0);
}

TEST_F(Doors, AWalkRunsFrameByFrameAndChecksItsKeys) {
    const LevelRecord& level = TwoRooms(DoorKind::Middle);
    // Turning and stepping sideways: d turns east, e steps south, q north, a turns back.
    WalkRunner walk(level, {1.5, 1.5, 0}, "ddddddddd" "e" "q" "s" "a");
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(walk.Next());
    EXPECT_NEAR(walk.state().camera.degrees, 90, 1e-9);
    ASSERT_TRUE(walk.Next());
    EXPECT_NEAR(walk.state().camera.y, 1.5 + kPreviewStep, 1e-9);
    ASSERT_TRUE(walk.Next());
    EXPECT_NEAR(walk.state().camera.y, 1.5, 1e-9);
    ASSERT_TRUE(walk.Next());
    EXPECT_NEAR(walk.state().camera.x, 1.5 - kPreviewStep, 1e-9);
    ASSERT_TRUE(walk.Next());
    EXPECT_NEAR(walk.state().camera.degrees, 80, 1e-9);
    EXPECT_FALSE(walk.Next());
    EXPECT_EQ(walk.frames(), 13);

    EXPECT_EQ(WalkStepsProblem("wasdqe"), "");
    EXPECT_EQ(WalkStepsProblem(""), "the walk has no steps");
    EXPECT_EQ(WalkStepsProblem("wwW"), "step 3 is not one of the keys w, a, s, d, q, e");
    EXPECT_EQ(WalkStepsProblem(std::string(kMaxWalkSteps + 1, 'w')), "the walk has more than 4096 steps");

    // A strip: frames 0, 5, 10 of 12 and the last, side by side; frame 0 is the start.
    std::vector<std::uint8_t> pixels, start(16 * 10);
    int width = 0;
    ViewCamera end;
    ASSERT_EQ(RenderWalk(m, level, {1.5, 1.5, 90}, "wwwwwwssssss", 16, 10, 5, pixels, width, end), "");
    EXPECT_EQ(width, 4 * 16);
    ASSERT_EQ(pixels.size(), 4u * 16 * 10);
    PreviewRenderer renderer;
    renderer.Render(m, level, {1.5, 1.5, 90}, 0, {start.data(), 16, 10});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(pixels[static_cast<std::size_t>(y * width + x)], start[y * 16 + x]);
    EXPECT_NEAR(end.x, 1.5, 1e-9);
    EXPECT_EQ(StripFrameCount(12, 5), 4);
    EXPECT_EQ(StripFrameCount(10, 5), 3);
    EXPECT_EQ(StripFrameCount(3, 1), 4);
    EXPECT_NE(RenderWalk(m, level, {1.5, 1.5, 90}, std::string(4096, 'a'), 4096, 4096, 1, pixels, width, end), "");
    EXPECT_EQ(width, 4 * 16);  // nothing written
}

// Any finite camera: far outside the map, at the largest doubles, with any
// direction. Nothing is read out of range (the sanitizer build checks it) and
// only the ceiling and floor show from outside the map.
TEST_F(Doors, ExtremeCamerasAreRenderedAndWalked) {
    LevelRecord& level = TwoRooms(DoorKind::Vanish);
    SolidObject(m, 0, 1);
    m.objectCount = 1;
    Place(level, 1, 1, 22);  // the hero
    for (int x = 0; x < 7; ++x) Place(level, x, 1, 0);
    struct Case {
        ViewCamera camera;
        bool bare;  // the frame shows nothing but the ceiling and the floor
    };
    const Case cases[] = {
        {{-10000000, 4, 0}, true},    {{-1e10, 1.5, 90}, true},         {{-1e12, 2.5, 0}, true},
        {{1e12, 2.5, 0}, true},       {{3.5, -1e12, 90}, true},         {{1e300, -1e300, 45}, true},
        {{-DBL_MAX, DBL_MAX, 0}, true}, {{DBL_MAX, DBL_MAX, 225}, true}, {{-DBL_MAX, 1.5, 90}, true},
        {{1.5, 1.5, 1e300}, false},   {{1.5, 1.5, -1e10}, false},       {{DBL_MIN, DBL_MIN, 135}, false},
        {{7.0, 3.0, 315}, false},     {{6.999999999999, 2.9999999999, 300}, false},
    };
    PreviewRenderer renderer;
    std::vector<std::uint8_t> frame(64 * 40);
    level.ceilingColor = 2;
    level.floorColor = 3;
    for (const Case& c : cases) {
        const ViewCamera& camera = c.camera;
        SCOPED_TRACE(testing::Message() << camera.x << ", " << camera.y << ", " << camera.degrees);
        PreviewState state;
        state.camera = camera;
        state.doors.Open(level, kDoor);
        renderer.Render(m, level, camera, 0, {frame.data(), 64, 40}, &state.doors);
        if (c.bare) {
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 64; ++x) ASSERT_EQ(frame[static_cast<std::size_t>(y * 64 + x)], y < 20 ? 2 : 3);
        }
        const bool outside = !(camera.x >= 0 && camera.y >= 0 && camera.x < 7 && camera.y < 3);
        for (const char key : std::string("wwaqesdw")) {
            WalkRunner walk(level, camera, std::string(1, key));
            while (walk.Next()) {
            }
            if (outside) {
                EXPECT_EQ(walk.state().camera.x, camera.x);
            }
        }
        UseDoorInFront(level, state);
        ViewCamera kept = camera;
        KeepCameraInMap(level, kept);
        EXPECT_TRUE(kept.x > 0 && kept.x < 7 && kept.y > 0 && kept.y < 3);
    }
}

}  // namespace
