#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/ObjectTypes.h"
#include "preview/PreviewRenderer.h"
#include "preview/PreviewWalk.h"
#include "preview/PreviewLevels.h"

using namespace corvane;
using namespace corvane::test;

namespace {

class Preview : public ::testing::Test {
protected:
    Preview() : model_(AllocateModel()), m(*model_) {}

    LevelRecord& Level(int width, int height, int walls) { return SelectEmptyLevel(m, width, height, walls); }

    // Renders a frame and returns its pixels.
    std::vector<std::uint8_t> Frame(const ViewCamera& camera, int width = 33, int height = 33, unsigned tick = 0) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), 0xEE);
        renderer_.Render(m, m.levels[0], camera, tick, {pixels.data(), width, height});
        return pixels;
    }

    static int At(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }

    int Cast(const ViewCamera& camera, int column, int width, WallLayer* layers, int capacity = kPreviewMaxLayers) {
        return PreviewRenderer::CastColumn(m, m.levels[0], camera, column, width, std::span(layers, capacity));
    }

    ModelPtr model_;
    EditorModel& m;
    PreviewRenderer renderer_;
};

// Shown column u of wall 0 (8 columns) names itself: value u % 4.
void NumberedWall(EditorModel& model) {
    MakePicture(model.walls[0].image, 8, 8, true, [](int u, int) { return u % 4; });
}

struct RayCase {
    const char* what;
    bool top;                // the wall stands on the top (else left) edge of cell (cellX, cellY)
    int cellX, cellY, lastAlong;  // and of the next lastAlong cells along the edge's line
    ViewCamera camera;
    int column, width;
    int hitX, hitY;          // the edge the ray meets
    double distance;
    int textureColumn;
};

TEST_F(Preview, RayMeetsTheExpectedEdgeAtItsDistanceAndTextureColumn) {
    const RayCase cases[] = {
        {"left edge from the west", false, 2, 2, 0, {1.5, 2.3, 90}, 0, 1, 2, 2, 0.5, 2},
        {"same left edge from the east", false, 2, 2, 0, {3.5, 2.3, 270}, 0, 1, 2, 2, 1.5, 5},
        {"top edge from the south", true, 2, 2, 0, {2.3, 3.5, 0}, 0, 1, 2, 2, 1.5, 2},
        {"same top edge from the north", true, 2, 2, 0, {2.3, 0.5, 180}, 0, 1, 2, 2, 1.5, 5},
        // A long wall straight ahead: the edge columns of the frame meet it at the
        // same distance along the view (no fish-eye), in other cells.
        {"left frame column", false, 4, 0, 4, {1.5, 2.5, 90}, 0, 9, 4, 1, 2.5, 1},
        {"right frame column", false, 4, 0, 4, {1.5, 2.5, 90}, 8, 9, 4, 3, 2.5, 6},
        {"centre column", false, 4, 0, 4, {1.5, 2.5, 90}, 4, 9, 4, 2, 2.5, 4},
        {"slanted view", true, 0, 0, 4, {3.05, 2.5, 315}, 0, 1, 0, 0, 2.5 * std::sqrt(2.0), 4},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRecord& level = Level(5, 5, 1);
        NumberedWall(m);
        if (c.top)
            TopWalls(level, c.cellY, c.cellX, c.cellX + c.lastAlong, 0);
        else
            LeftWalls(level, c.cellX, c.cellY, c.cellY + c.lastAlong, 0);
        WallLayer layers[kPreviewMaxLayers];
        ASSERT_EQ(Cast(c.camera, c.column, c.width, layers), 1);
        EXPECT_EQ(layers[0].top, c.top);
        EXPECT_EQ(layers[0].cellX, c.hitX);
        EXPECT_EQ(layers[0].cellY, c.hitY);
        EXPECT_NEAR(layers[0].distance, c.distance, 1e-9);
        EXPECT_EQ(layers[0].textureColumn, c.textureColumn);
        EXPECT_TRUE(layers[0].opaque);
        // The frame shows that column of the picture at the horizon.
        const std::vector<std::uint8_t> frame = Frame(c.camera, c.width, 33);
        EXPECT_EQ(At(frame, c.width, c.column, 16), c.textureColumn % 4);
    }
}

TEST_F(Preview, RaysGoOnThroughTheMapsLastColumnAndRow) {
    // From column 3 looking north-east: the ray enters the last column (4) in
    // row 3 and meets the top edge of cell (4, 3) there; the same for the
    // last row turned on its side.
    struct Case {
        const char* what;
        bool top;
        ViewCamera camera;
    };
    const Case cases[] = {
        {"a top edge inside the last column", true, {3.7, 3.5, 45}},
        {"a left edge inside the last row", false, {3.5, 3.7, 135}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRecord& level = Level(5, 5, 1);
        SolidWall(m, 0, 1);
        (c.top ? level.cells[4][3].topWall : level.cells[4][4].leftWall) = 0;
        WallLayer layers[kPreviewMaxLayers];
        ASSERT_EQ(Cast(c.camera, 0, 1, layers), 1);
        EXPECT_EQ(layers[0].cellX, 4);
        EXPECT_EQ(layers[0].cellY, c.top ? 3 : 4);
        EXPECT_EQ(layers[0].top, c.top);
    }
}

TEST_F(Preview, NearestWallHidesTheOnesBehindIt) {
    LevelRecord& level = Level(6, 1, 2);
    SolidWall(m, 0, 1);
    SolidWall(m, 1, 2);
    LeftWalls(level, 4, 0, 0, 0);
    LeftWalls(level, 2, 0, 0, 1);
    WallLayer layers[kPreviewMaxLayers];
    ASSERT_EQ(Cast({0.5, 0.5, 90}, 0, 1, layers), 1);
    EXPECT_EQ(layers[0].cellX, 2);
    EXPECT_EQ(At(Frame({0.5, 0.5, 90}), 33, 16, 16), 2);
    // Turned round, the ray leaves the map: only ceiling and floor.
    EXPECT_EQ(Cast({0.5, 0.5, 270}, 0, 1, layers), 0);
}

TEST_F(Preview, MaskedPixelsShowWhatLiesBehind) {
    LevelRecord& level = Level(5, 1, 2);
    level.ceilingColor = 0;
    level.floorColor = 2;
    // Front wall: upper half masked out, lower half white. Back wall: dark grey.
    MakePicture(m.walls[0].image, 1, 2, true, [](int, int v) { return v == 0 ? -1 : 3; });
    SolidWall(m, 1, 1);
    LeftWalls(level, 2, 0, 0, 0);  // 1.5 cells ahead: rows 7..25 of a 33-pixel frame
    LeftWalls(level, 3, 0, 0, 1);  // 2.5 cells ahead: rows 11..21
    const ViewCamera camera{0.5, 0.5, 90};
    WallLayer layers[kPreviewMaxLayers];
    ASSERT_EQ(Cast(camera, 16, 33, layers), 2);
    EXPECT_FALSE(layers[0].opaque);
    EXPECT_EQ(layers[1].cellX, 3);
    const std::vector<std::uint8_t> frame = Frame(camera);
    EXPECT_EQ(At(frame, 33, 16, 8), 0);   // through the hole: the ceiling
    EXPECT_EQ(At(frame, 33, 16, 12), 1);  // through the hole: the back wall
    EXPECT_EQ(At(frame, 33, 16, 20), 3);  // the front wall's shown half
}

TEST_F(Preview, CeilingAndFloorRowsCarryTheLevelsGreys) {
    struct Case {
        int ceiling, floor, width, height;
    };
    const Case cases[] = {{0, 3, 8, 6}, {3, 0, 5, 7}, {1, 2, 33, 20}, {2, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ceiling << "/" << c.floor << " " << c.width << "x" << c.height);
        LevelRecord& level = Level(3, 3, 0);  // no walls: every ray leaves the map
        level.ceilingColor = c.ceiling;
        level.floorColor = c.floor;
        const std::vector<std::uint8_t> frame = Frame({1.5, 1.5, 30}, c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(At(frame, c.width, x, y), y < c.height / 2 ? c.ceiling : c.floor) << x << "," << y;
    }
}

TEST_F(Preview, ObjectsAreHiddenBehindWallsAndDrawnOverThemInFront) {
    struct Case {
        const char* what;
        int cell;            // column of the object's cell; the camera looks east along row 0
        int centre;          // pixel at the frame's centre
        int leftOfCentre;    // pixel 3 columns left of the centre (the object's masked half)
    };
    const Case cases[] = {
        {"in front of the wall", 1, 3, 1},
        {"just in front of the wall", 2, 3, 1},
        {"behind the wall", 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRecord& level = Level(6, 1, 1);
        SolidWall(m, 0, 1);
        LeftWalls(level, 3, 0, 0, 0);  // 2.5 cells ahead
        m.objectCount = 1;
        SolidObject(m, 0, 3);
        MakePicture(m.objects[0].pictures[0].picture, 8, 8, false, [](int x, int) { return x < 4 ? -1 : 3; });
        Place(level, 0, 0, 45);  // the hero
        Place(level, c.cell, 0, 0);
        const std::vector<std::uint8_t> frame = Frame({0.5, 0.5, 90});
        EXPECT_EQ(At(frame, 33, 16 + 2, 16), c.centre);
        EXPECT_EQ(At(frame, 33, 16 - 3, 16), c.leftOfCentre);
    }
}

TEST_F(Preview, ObjectsOfTwoDistancesAreDrawnFarthestFirst) {
    LevelRecord& level = Level(6, 1, 0);
    m.objectCount = 2;
    SolidObject(m, 0, 1, 128, 128);
    SolidObject(m, 1, 2, 32, 32);
    Place(level, 0, 0, 0);
    // The big one is entered first but stands behind the small one.
    Place(level, 3, 0, 0);
    Place(level, 1, 0, 1);
    const std::vector<std::uint8_t> frame = Frame({0.5, 0.5, 90});
    EXPECT_EQ(At(frame, 33, 16, 16), 2);
    EXPECT_EQ(At(frame, 33, 16, 12), 1);
}

TEST_F(Preview, TheHeroAndMarkersAreNotDrawn) {
    LevelRecord& level = Level(6, 1, 0);
    level.ceilingColor = 0;
    level.floorColor = 0;
    m.objectCount = 256;  // objects 253..255 exist, yet placed values 253..255 are markers
    for (int i = 0; i < 256; ++i) SolidObject(m, i, 3, 128, 128);
    Place(level, 2, 0, 45);  // the hero, in front of the camera
    for (int marker = kFirstPlacedMarker; marker <= 255; ++marker) Place(level, marker - 251, 0, marker);
    const std::vector<std::uint8_t> frame = Frame({0.5, 0.5, 90});
    for (std::uint8_t pixel : frame) ASSERT_EQ(pixel, 0);
    // An object placed there is drawn.
    Place(level, 1, 0, 7);
    EXPECT_EQ(At(Frame({0.5, 0.5, 90}), 33, 16, 16), 3);
}

TEST_F(Preview, CeilingAndFloorShiftsPutAnObjectOnTheCeilingOrTheFloor) {
    // The object stands 2 cells ahead (cell 2 from the centre of cell 0); a wall
    // 2 cells ahead (line 2 from the cell's west side) gives the ceiling and
    // floor lines at that distance.
    LevelRecord& wallLevel = Level(4, 1, 1);
    SolidWall(m, 0, 1);
    LeftWalls(wallLevel, 2, 0, 0, 0);
    const std::vector<std::uint8_t> wallFrame = Frame({0.0, 0.5, 90}, 101, 101);
    int wallTop = -1, wallBottom = -1;
    for (int y = 0; y < 101; ++y)
        if (At(wallFrame, 101, 50, y) == 1) {
            if (wallTop < 0) wallTop = y;
            wallBottom = y;
        }
    ASSERT_GT(wallTop, 0);

    for (int vertSize : {100, 63, 32}) {
        for (bool ceiling : {true, false}) {
            SCOPED_TRACE(testing::Message() << vertSize << (ceiling ? " ceiling" : " floor"));
            LevelRecord& level = Level(4, 1, 0);
            level.ceilingColor = 0;
            level.floorColor = 0;
            m.objectCount = 1;
            SolidObject(m, 0, 2, 64, vertSize, 0, ceiling ? CeilingShift(vertSize) : FloorShift(vertSize));
            Place(level, 0, 0, 45);
            Place(level, 2, 0, 0);
            const std::vector<std::uint8_t> frame = Frame({0.5, 0.5, 90}, 101, 101);
            int top = -1, bottom = -1;
            for (int y = 0; y < 101; ++y)
                if (At(frame, 101, 50, y) == 2) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            ASSERT_GE(top, 0);
            if (ceiling) {
                EXPECT_NEAR(top, wallTop, 1);
                EXPECT_LT(bottom, wallBottom - 5);
            } else {
                EXPECT_NEAR(bottom, wallBottom, 1);
                EXPECT_GT(top, wallTop + 5);
            }
        }
    }
}

// The door picture: left column dark grey (1), right column light grey (2), two
// rows. A white (3) wall stands behind it.
TEST_F(Preview, EachDoorKindShowsItsPicture) {
    struct Case {
        const char* what;
        WallCode code;
        double y;          // camera row position: 2.25 meets the edge's left quarter, 2.75 its right quarter
        int upper, lower;  // pixels just above and just below the horizon
        double distance;   // of the nearest face
    };
    const Case cases[] = {
        {"wall, left quarter", 0, 2.25, 1, 1, 1.5},
        {"wall, right quarter", 0, 2.75, 2, 2, 1.5},
        {"Middle: set back half a cell", Door(0, DoorKind::Middle), 2.25, 1, 1, 2.0},
        {"Middle, right quarter", Door(0, DoorKind::Middle), 2.75, 2, 2, 2.0},
        {"Left: the leaf's right half on the left half", Door(0, DoorKind::Left), 2.25, 2, 2, 1.5},
        {"Left: the right half open", Door(0, DoorKind::Left), 2.75, 3, 3, 3.5},
        {"Right: the left half open", Door(0, DoorKind::Right), 2.25, 3, 3, 3.5},
        {"Right: the leaf's left half on the right half", Door(0, DoorKind::Right), 2.75, 1, 1, 1.5},
        {"Vanish: every other pixel", Door(0, DoorKind::Vanish), 2.25, 1, 3, 1.5},
        {"Vanish, right quarter", Door(0, DoorKind::Vanish), 2.75, 3, 2, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRecord& level = Level(7, 5, 2);
        MakePicture(m.walls[0].image, 2, 2, true, [](int u, int) { return u == 0 ? 1 : 2; });
        SolidWall(m, 1, 3);
        LeftWalls(level, 6, 0, 4, 1);
        level.cells[4][2].leftWall = c.code;
        const ViewCamera camera{2.5, c.y, 90};
        WallLayer layers[kPreviewMaxLayers];
        ASSERT_GE(Cast(camera, 16, 33, layers), 1);
        EXPECT_NEAR(layers[0].distance, c.distance, 1e-9);
        const std::vector<std::uint8_t> frame = Frame(camera);
        EXPECT_EQ(At(frame, 33, 16, 14), c.upper);
        EXPECT_EQ(At(frame, 33, 16, 18), c.lower);
    }
}

TEST_F(Preview, WallsTheLibraryLacksShowBlackAndEmptyPicturesNothing) {
    LevelRecord& level = Level(5, 1, 1);
    level.ceilingColor = 3;
    level.floorColor = 3;
    m.walls[0].image[0] = 0;  // a 0 x 0 picture
    m.walls[0].image[1] = 0;
    LeftWalls(level, 2, 0, 0, 0);
    LeftWalls(level, 3, 0, 0, 9);  // wall 9: not in the library of one wall
    const std::vector<std::uint8_t> frame = Frame({0.5, 0.5, 90});
    EXPECT_EQ(At(frame, 33, 16, 16), 0);
    EXPECT_EQ(At(frame, 33, 16, 2), 3);
}

TEST_F(Preview, DamagedPictureHeadersAreReadWithinTheirSlot) {
    LevelRecord& level = Level(3, 1, 1);
    m.walls[0].image[0] = 0xFF;  // 127 x 127, 2 bits, masked: far longer than a slot
    m.walls[0].image[1] = 0xFF;
    for (int i = 2; i < kPictureCapacity; ++i) m.walls[0].image[i] = 0xFF;
    LeftWalls(level, 2, 0, 0, 0);
    m.objectCount = 1;
    SolidObject(m, 0, 3);
    m.objects[0].pictures[0].picture[0] = 0xFF;
    m.objects[0].pictures[0].picture[1] = 0xFF;
    Place(level, 0, 0, 0);
    Place(level, 1, 0, 0);
    // Bits beyond the slot read as 0: masked out (hence see-through) there.
    const std::vector<std::uint8_t> frame = Frame({0.5, 0.5, 90}, 64, 40);
    EXPECT_EQ(frame.size(), 64u * 40u);
}

TEST(PreviewFrames, WaitFramesThatNamePicturesTakeTurns) {
    ObjectRecord object{};
    object.pictureCount = 3;
    const auto set = [&](std::initializer_list<int> frames) {
        std::fill(std::begin(object.frames), std::end(object.frames), 0);
        int i = 0;
        for (int f : frames) object.frames[i++] = f;
    };
    set({0, 2, 0, 3, 4, 0});  // 4 names no picture
    EXPECT_EQ(WaitPictureNumber(object, 0), 2);
    EXPECT_EQ(WaitPictureNumber(object, 1), 3);
    EXPECT_EQ(WaitPictureNumber(object, 2), 2);
    set({0, 0, 0, 0, 0, 0, 0, 0, 1, 2});  // no "Wait" frame: the first frame of "Walk"
    EXPECT_EQ(WaitPictureNumber(object, 5), 1);
    set({});
    EXPECT_EQ(WaitPictureNumber(object, 0), 0);
}

TEST_F(Preview, ObjectsShowTheirWaitFramesInTurn) {
    LevelRecord& level = Level(4, 1, 0);
    m.objectCount = 1;
    SolidObject(m, 0, 1, 128, 128);
    ObjectRecord& object = m.objects[0];
    object.pictures[1] = object.pictures[0];
    MakePicture(object.pictures[1].picture, 8, 8, false, [](int, int) { return 2; });
    object.pictureCount = 2;
    object.frames[0] = 1;
    object.frames[1] = 2;
    Place(level, 0, 0, 0);
    Place(level, 2, 0, 0);
    EXPECT_EQ(At(Frame({0.5, 0.5, 90}, 33, 33, 0), 33, 16, 16), 1);
    EXPECT_EQ(At(Frame({0.5, 0.5, 90}, 33, 33, 1), 33, 16, 16), 2);
}

// Walking.

TEST_F(Preview, TheViewStartsAtTheHeroOrTheMapCentre) {
    LevelRecord& level = Level(7, 4, 0);
    ViewCamera camera = StartCamera(level);
    EXPECT_DOUBLE_EQ(camera.x, 3.5);
    EXPECT_DOUBLE_EQ(camera.y, 2.5);
    EXPECT_DOUBLE_EQ(camera.degrees, 0);
    Place(level, 5, 1, 135);  // direction 270 degrees
    camera = StartCamera(level);
    EXPECT_DOUBLE_EQ(camera.x, 5.5);
    EXPECT_DOUBLE_EQ(camera.y, 1.5);
    EXPECT_DOUBLE_EQ(camera.degrees, 270);
    level.width = 5;  // the hero now lies outside the map
    camera = StartCamera(level);
    EXPECT_DOUBLE_EQ(camera.x, 2.5);
}

TEST_F(Preview, WalkingStopsAtWallsClosedDoorsAndTheBorderAndSlidesAlongWalls) {
    struct Case {
        const char* what;
        bool top;           // wall on the top (else left) edges along a line
        int line;           // x of the left edges, or y of the top edges, over the whole map
        WallCode code;
        ViewCamera from;
        double forward, right;
        double minX, maxX, minY, maxY;  // where the camera may end
    };
    const double r = kPreviewBodyRadius;
    const Case cases[] = {
        {"nothing in the way", false, 3, kNoWall, {1.5, 1.5, 90}, 1.0, 0, 2.5, 2.5, 1.5, 1.5},
        {"a wall ahead", false, 2, 0, {1.5, 1.5, 90}, 1.0, 0, 1.6, 2 - r, 1.5, 1.5},
        {"a Middle door ahead", false, 2, Door(0, DoorKind::Middle), {1.5, 1.5, 90}, 1.0, 0, 1.6, 2 - r, 1.5, 1.5},
        {"a Left door ahead", false, 2, Door(0, DoorKind::Left), {1.5, 1.5, 90}, 1.0, 0, 1.6, 2 - r, 1.5, 1.5},
        {"a Right door ahead", false, 2, Door(0, DoorKind::Right), {1.5, 1.5, 90}, 1.0, 0, 1.6, 2 - r, 1.5, 1.5},
        {"a Vanish door ahead", false, 2, Door(0, DoorKind::Vanish), {1.5, 1.5, 90}, 1.0, 0, 1.6, 2 - r, 1.5, 1.5},
        {"a long step does not jump the wall", false, 2, 0, {1.5, 1.5, 90}, 3.0, 0, 1.6, 2 - r, 1.5, 1.5},
        {"strafing into a wall", true, 1, 0, {1.5, 1.5, 90}, 0, -1.0, 1.5, 1.5, 1 + r, 1.4},
        {"the map's border", false, 3, kNoWall, {1.5, 1.5, 270}, 2.0, 0, r, 0.4, 1.5, 1.5},
        {"sliding east along a wall to the north", true, 1, 0, {1.5, 1.5, 45}, 1.0, 0, 2.1, 2.3, 1 + r, 1.4},
        {"sliding north along a wall to the east", false, 3, 0, {2.5, 2.5, 60}, 1.5, 0, 2.6, 3 - r, 1.6, 1.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRecord& level = Level(5, 4, 1);
        if (c.top)
            TopWalls(level, c.line, 0, 4, c.code);
        else
            LeftWalls(level, c.line, 0, 3, c.code);
        ViewCamera camera = c.from;
        WalkCamera(level, camera, c.forward, c.right);
        const double slack = 1e-9;
        EXPECT_GE(camera.x, c.minX - slack);
        EXPECT_LE(camera.x, c.maxX + slack);
        EXPECT_GE(camera.y, c.minY - slack);
        EXPECT_LE(camera.y, c.maxY + slack);
        EXPECT_FALSE(BodyBlocked(level, camera.x, camera.y));
    }
}

TEST_F(Preview, TheBodyMeetsAWallOverEveryRowAndColumnItCovers) {
    // Walls that begin in the second row (column) of the cells the body covers.
    LevelRecord& level = Level(5, 5, 1);
    LeftWalls(level, 2, 2, 4, 0);
    TopWalls(level, 2, 3, 4, 0);
    ViewCamera east{1.5, 1.9, 90};  // covers rows 1 and 2
    WalkCamera(level, east, 1.0, 0);
    EXPECT_LE(east.x, 2 - kPreviewBodyRadius + 1e-9);
    ViewCamera north{2.9, 3.5, 0};  // covers columns 2 and 3
    WalkCamera(level, north, 1.0, 0);
    EXPECT_GE(north.y, 2 + kPreviewBodyRadius - 1e-9);
}

TEST_F(Preview, AViewerInsideANewWallCanStepOutButNotThrough) {
    // A wall drawn through the viewer's body, on a top edge and on a left edge,
    // with the viewer's centre on either side of it.
    struct Case {
        const char* what;
        bool top;
        ViewCamera camera;     // looking away from the wall: forward steps out
        double outX, outY;     // where half a cell forward ends
    };
    const Case cases[] = {
        {"south of a top wall", true, {1.5, 1.1, 180}, 1.5, 1.6},
        {"north of a top wall", true, {1.5, 0.9, 0}, 1.5, 0.4},
        {"east of a left wall", false, {1.1, 1.5, 90}, 1.6, 1.5},
        {"west of a left wall", false, {0.9, 1.5, 270}, 0.4, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelRecord& level = Level(4, 4, 1);
        (c.top ? level.cells[1][1].topWall : level.cells[1][1].leftWall) = 0;
        ViewCamera camera = c.camera;
        ASSERT_TRUE(BodyBlocked(level, camera.x, camera.y));
        EXPECT_FALSE(WalkCamera(level, camera, -0.5, 0)) << "backwards: through the wall";
        EXPECT_NEAR(camera.x, c.camera.x, 1e-9);
        EXPECT_NEAR(camera.y, c.camera.y, 1e-9);
        EXPECT_TRUE(WalkCamera(level, camera, 0.5, 0)) << "forward: away from it";
        EXPECT_NEAR(camera.x, c.outX, 1e-9);
        EXPECT_NEAR(camera.y, c.outY, 1e-9);
    }
}

TEST_F(Preview, TurningAndPlacingTheCamera) {
    LevelRecord& level = Level(5, 3, 0);
    ViewCamera camera{1.5, 1.5, 350};
    TurnCamera(camera, 20);
    EXPECT_NEAR(camera.degrees, 10, 1e-9);
    TurnCamera(camera, -30);
    EXPECT_NEAR(camera.degrees, 340, 1e-9);
    EXPECT_TRUE(PlaceCamera(level, camera, 9, -2));
    EXPECT_DOUBLE_EQ(camera.x, 4.5);
    EXPECT_DOUBLE_EQ(camera.y, 0.5);
    EXPECT_DOUBLE_EQ(camera.degrees, 340);
    level.height = 2;
    camera = {3.5, 2.7, 0};
    EXPECT_TRUE(KeepCameraInMap(level, camera));
    EXPECT_DOUBLE_EQ(camera.y, 1.5);
    EXPECT_FALSE(KeepCameraInMap(level, camera));
}

}  // namespace
