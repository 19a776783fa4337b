/*
 * Exercises the wall library directly on a model, without a page. A fixture builds an episode
 * whose walls carry their original number in a picture byte, so a test can run a command and read
 * both where walls went and how level edges were renumbered to follow them. Apart from adding, the
 * commands act on the selected wall, so tests set the selection first. The remaining tests cover
 * picture defaults, the corner switch and transparency, whose refusal must leave the stored bytes
 * alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/EditorModel.h"
#include "model/Picture.h"
#include "walls/WallLibrary.h"

using namespace corvane;

namespace {

// An episode with `walls` walls (the face picture's pixel byte holds the wall's
// original number, so moves can be followed) and three 3 x 3 levels.
struct Library {
    ModelPtr owned = AllocateModel();
    // Bound to the model above, so owned must stay declared first.
    EditorModel& m = *owned;

    explicit Library(int walls) {
        ResetModelSelections(m);
        m.episodeCount = 1;
        m.selectedEpisode = 0;
        for (int i = 0; i < walls; ++i) {
            AddWall(m);
            m.walls[i].image[2] = static_cast<std::uint8_t>(i);
        }
        m.levelCount = 3;
        m.selectedLevel = 1;
        for (LevelRecord& level : std::span(m.levels, 3)) {
            InitNewLevel(level);
            level.width = 3;
            level.height = 3;
            // Cells one past the 3 x 3 map are emptied too, because a test writes to them to prove
            // they are ignored.
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y) level.cells[x][y] = MapCell{-1, -1};
        }
        m.levels[1].kind = LevelKind::StoryText;  // a story text level's cells are renumbered as well
    }
    // Original wall number of library entry i.
    int Origin(int i) const { return m.walls[i].image[2]; }
    WallCode& Left(int level, int x, int y) { return m.levels[level].cells[x][y].leftWall; }
    WallCode& Top(int level, int x, int y) { return m.levels[level].cells[x][y].topWall; }
};

// The wall number has the low four bits to itself: Door(2, 0x10) is 0x52. A 16 would spill into
// the kind bits.
constexpr WallCode Door(int wall, int kind) { return static_cast<WallCode>(0x40 | kind | wall); }

}  // namespace

TEST(WallLibrary, AddGivesDefaultPicturesUpToSixtyFour) {
    Library lib(0);
    // Planted before the add, past the picture bytes checked below, to detect a command that
    // clears the whole slot.
    lib.m.walls[0].image[5] = 0x77;
    ASSERT_TRUE(AddWall(lib.m));
    EXPECT_EQ(lib.m.wallCount, 1);
    EXPECT_EQ(lib.m.selectedWall, -1) << "the new wall is not selected";
    const WallRecord& wall = lib.m.walls[0];
    for (const PictureSlot* p : {&wall.image, &wall.cornerImage}) {
        EXPECT_EQ((*p)[0], 3);
        EXPECT_EQ((*p)[1], 1);
        EXPECT_EQ((*p)[2], 0);
    }
    EXPECT_EQ(wall.useCornerImage, 0);
    EXPECT_EQ(wall.image[5], 0x77) << "the rest of the record keeps its bytes";
    while (lib.m.wallCount < kMaxWalls) ASSERT_TRUE(AddWall(lib.m));
    EXPECT_FALSE(AddWall(lib.m));
    EXPECT_EQ(lib.m.wallCount, kMaxWalls);
}

TEST(WallLibrary, DeleteAndMovesRenumberEveryLevel) {
    struct Case {
        const char* name;
        int selected;
        WallMove (*command)(EditorModel&);  // nullptr: delete
        int selectedAfter;
        std::vector<int> order;           // original numbers of the walls afterwards
        std::vector<WallCode> edges;      // `before` afterwards
    };
    // Edges before: plain 0, 1, 2, 3, 4; doors of 2 (Left) and 3 (Vanish); empty.
    // An empty edge keeps its bytes: its raw index field (15) is no wall.
    const std::vector<WallCode> before{0, 1, 2, 3, 4, Door(2, 0x10), Door(3, 0x30), -1};
    // Deleting lowers numbers above the deleted one and leaves the rest: without wall 2, edges 3
    // and 4 become 2 and 3, while an edge that named 2 keeps it and now shows the old wall 3. A
    // move swaps two numbers: 4 up turns 3 into 4 and 4 into 3, the door of 3 included. Deleting
    // keeps the selected index; a move takes it along.
    const Case cases[] = {
        {"delete 2 of 5", 2, nullptr, 2, {0, 1, 3, 4}, {0, 1, 2, 2, 3, Door(2, 0x10), Door(2, 0x30), -1}},
        {"delete the last", 4, nullptr, 4, {0, 1, 2, 3}, {0, 1, 2, 3, 4, Door(2, 0x10), Door(3, 0x30), -1}},
        {"delete 0", 0, nullptr, 0, {1, 2, 3, 4}, {0, 0, 1, 2, 3, Door(1, 0x10), Door(2, 0x30), -1}},
        {"move 4 up", 4, MoveWallUp, 3, {0, 1, 2, 4, 3}, {0, 1, 2, 4, 3, Door(2, 0x10), Door(4, 0x30), -1}},
        {"move 2 down", 2, MoveWallDown, 3, {0, 1, 3, 2, 4}, {0, 1, 3, 2, 4, Door(3, 0x10), Door(2, 0x30), -1}},
        {"move 0 up", 0, MoveWallUp, 0, {0, 1, 2, 3, 4}, before},
        {"move the last down", 4, MoveWallDown, 4, {0, 1, 2, 3, 4}, before},
        {"no selection", -1, MoveWallDown, -1, {0, 1, 2, 3, 4}, before},
        {"selection past the end", 5, nullptr, 5, {0, 1, 2, 3, 4}, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Library lib(5);
        // Edge k on cell (k % 3, k / 3): left edges on level 0, top edges on level 2.
        for (int k = 0; k < 8; ++k) {
            lib.Left(0, k % 3, k / 3) = before[k];
            lib.Top(2, k % 3, k / 3) = before[k];
        }
        lib.Left(1, 2, 1) = 4;
        lib.Left(0, 3, 0) = 4;  // outside the 3 x 3 map: not part of it, never renumbered
        lib.Top(0, 0, 3) = 3;
        lib.m.selectedWall = c.selected;

        const bool changed = c.command == nullptr ? DeleteWall(lib.m) : c.command(lib.m) == WallMove::Moved;
        // Deleting the last wall alters no edge here, so the wall count is what tells that case
        // from a refused command.
        EXPECT_EQ(changed, c.edges != before || c.order.size() != 5);
        EXPECT_EQ(lib.m.selectedWall, c.selectedAfter);
        EXPECT_EQ(lib.m.selectedLevel, 1);
        // Must stop the test on a mismatch, or the loop below could index past the end of order.
        ASSERT_EQ(lib.m.wallCount, static_cast<int>(c.order.size()));
        for (int i = 0; i < lib.m.wallCount; ++i) EXPECT_EQ(lib.Origin(i), c.order[i]) << "wall " << i;
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(lib.Left(0, k % 3, k / 3), c.edges[k]) << "level 0, left edge " << k;
            EXPECT_EQ(lib.Top(2, k % 3, k / 3), c.edges[k]) << "level 2, top edge " << k;
        }
        EXPECT_EQ(lib.Left(1, 2, 1), c.edges[4]) << "story text level";
        // Had the cell been counted as map, deleting wall 0 would have turned this 4 into 3.
        EXPECT_EQ(lib.Left(0, 3, 0), 4);
        EXPECT_EQ(lib.Top(0, 0, 3), 3);
    }
}

TEST(WallLibrary, DoorsCannotBeMovedPastWallFifteen) {
    Library lib(17);
    lib.Left(2, 1, 1) = Door(15, 0x20);
    lib.Top(0, 0, 0) = 15;
    lib.Top(0, 1, 0) = 16;

    // Moving 16 up and moving 15 down are the same swap. It would turn the door's 15 into 16,
    // which four bits can't hold, so both directions must refuse, though the plain edges could
    // follow.
    lib.m.selectedWall = 16;
    EXPECT_EQ(MoveWallUp(lib.m), WallMove::DoorLimit);
    lib.m.selectedWall = 15;
    EXPECT_EQ(MoveWallDown(lib.m), WallMove::DoorLimit);
    EXPECT_EQ(lib.m.selectedWall, 15);
    EXPECT_EQ(lib.Origin(15), 15) << "nothing moved";
    EXPECT_EQ(lib.Left(2, 1, 1), Door(15, 0x20));
    EXPECT_EQ(lib.Top(0, 0, 0), 15);

    lib.Left(2, 1, 1) = Door(14, 0x20);
    lib.m.selectedWall = 14;
    EXPECT_EQ(MoveWallDown(lib.m), WallMove::Moved) << "doors may name 14 and 15";
    EXPECT_EQ(lib.Left(2, 1, 1), Door(15, 0x20));
    EXPECT_EQ(lib.Top(0, 0, 0), 14);
    EXPECT_EQ(lib.m.selectedWall, 15);

    // All bits of -1 are set, the door bit and index 15 among them, so the sign has to be tested
    // before the door bit or this move would be refused.
    lib.Left(2, 1, 1) = -1;  // no door names 15 now: plain walls move freely
    lib.m.selectedWall = 16;
    EXPECT_EQ(MoveWallUp(lib.m), WallMove::Moved);
    EXPECT_EQ(lib.Top(0, 0, 0), 14);
    EXPECT_EQ(lib.Top(0, 1, 0), 15);
    EXPECT_LT(lib.Left(2, 1, 1), 0) << "an empty edge stays empty";
}

TEST(WallLibrary, CornerSwitchKeepsThePicture) {
    Library lib(2);
    lib.m.selectedWall = 1;
    // A marker in the unused corner picture: the switch changes a flag and must not reset these
    // bytes.
    lib.m.walls[1].cornerImage[2] = 0x2A;
    EXPECT_EQ(WallPictureToEdit(lib.m, WallPicture::Corner), nullptr) << "no corner picture yet";
    EXPECT_EQ(WallPictureToEdit(lib.m, WallPicture::Face), &lib.m.walls[1].image);
    EXPECT_TRUE(SetWallCornerImage(lib.m, true));
    EXPECT_FALSE(SetWallCornerImage(lib.m, true));
    EXPECT_EQ(WallPictureToEdit(lib.m, WallPicture::Corner), &lib.m.walls[1].cornerImage);
    EXPECT_TRUE(SetWallCornerImage(lib.m, false));
    EXPECT_TRUE(SetWallCornerImage(lib.m, true));
    EXPECT_EQ(lib.m.walls[1].cornerImage[2], 0x2A);
    lib.m.selectedWall = 2;
    EXPECT_FALSE(SetWallCornerImage(lib.m, false));
    EXPECT_EQ(WallPictureToEdit(lib.m, WallPicture::Face), nullptr);
}

TEST(WallLibrary, TransparencyMasksWithTheBitsAfterThePixelsAndStaysInTheSlot) {
    Library lib(1);
    lib.m.selectedWall = 0;
    lib.m.walls[0].image[2] = 0;
    OutcomeOf<bool> r = SetWallTransparency(lib.m, WallPicture::Face, true);
    EXPECT_TRUE(r && r.Value());
    // Byte 1 holds the height with 0x80 as the mask flag, so 1 becomes 129.
    EXPECT_EQ(lib.m.walls[0].image[1], 129);
    EXPECT_EQ(PicturePixelColor(lib.m.walls[0].image, 0, 0), 0xFFFF00u) << "mask bit 2 of byte 2 is 0";
    // Success with the value false means nothing changed; a refusal is a failed outcome with a
    // reason.
    EXPECT_FALSE(SetWallTransparency(lib.m, WallPicture::Face, true).Value());
    EXPECT_TRUE(SetWallTransparency(lib.m, WallPicture::Face, false).Value());
    EXPECT_EQ(lib.m.walls[0].image[1], 1);

    // Without its corner image a wall keeps no corner picture: nothing to switch.
    ASSERT_EQ(lib.m.walls[0].useCornerImage, 0);
    EXPECT_FALSE(CanSetWallTransparency(lib.m, WallPicture::Corner));
    EXPECT_FALSE(SetWallTransparency(lib.m, WallPicture::Corner, true).Value());
    EXPECT_EQ(lib.m.walls[0].cornerImage[1], 1);
    ASSERT_TRUE(SetWallCornerImage(lib.m, true));

    // 115 x 115 with 2 bits: 3309 bytes, 4962 with a mask.
    lib.m.walls[0].cornerImage[0] = 115 * 2 + 1;
    // 13225 pixels of 2 bits take 3307 bytes plus 2 for the size; a mask bit each makes it 4960
    // plus 2.
    lib.m.walls[0].cornerImage[1] = 115;
    r = SetWallTransparency(lib.m, WallPicture::Corner, true);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.Reason(), "With transparency the picture would need 4962 bytes, 1648 more than the 3314 bytes a picture "
                          "may take. Make it smaller first.");
    EXPECT_EQ(lib.m.walls[0].cornerImage[1], 115);
    // The largest square that fits: 93 x 93 at 3 bits takes 3246 bytes, 94 x 94 would take 3316.
    lib.m.walls[0].cornerImage[0] = 93 * 2 + 1;  // 93 x 93 fits with a mask
    lib.m.walls[0].cornerImage[1] = 93;
    EXPECT_TRUE(SetWallTransparency(lib.m, WallPicture::Corner, true).Value());
}
