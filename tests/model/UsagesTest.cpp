/*
 * Counts where walls and objects are used in a small three-level episode and checks the sentences
 * built from the counts. Each test refills one shared Uses record with FindWallUses or
 * FindObjectUses, then reads its fields and hands it to the describing functions. Where a sentence
 * promises that references will be renumbered, the test copies them, runs the real delete and
 * compares the number that changed with laterTotal. The find has to come before the delete,
 * because the counts describe the model as it was at the call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "model/Usages.h"
#include "objects/ObjectCommands.h"
#include "support/DrawnLevels.h"
#include "walls/WallLibrary.h"

using namespace corvane;

namespace {

class Usages : public ::testing::Test {
protected:
    Usages() : model_(AllocateModel()), m(*model_) {
        // Level 0 uses walls 0, 1 (three edges, one a door), 2 and 3 and places
        // objects 0, 3 and 2; level 1 is a story text level whose map names
        // wall 1; level 2 uses wall 1 once.
        test::OneLevelEpisode(m, {"+-+1+3+ ", "|H1  0| ", "+ +D+2+ ", "|3   2| ", "+-+-+-+ ", "        "}, 4, 5);
        m.levelCount = 3;
        test::DrawLevel(m.levels[1], {" 1", "  "}, "Story");
        m.levels[1].kind = LevelKind::StoryText;
        test::DrawLevel(m.levels[2], {"+1", "|H"}, "Small");
    }

    // Walls and doors on the action levels' maps whose value differs from `before`.
    int ChangedEdges(const std::vector<MapCell>& before) const {
        // The snapshot is a flat list, so k must advance in the same order in which Edges() filled
        // it: levels 0 and 2, then columns, then rows. The maps must keep their size in between.
        int changed = 0;
        std::size_t k = 0;
        for (int l : {0, 2})
            for (int x = 0; x < m.levels[l].width; ++x)
                for (int y = 0; y < m.levels[l].height; ++y, ++k) {
                    // A negative value in the snapshot means there was no wall, so that edge is
                    // skipped; otherwise the comparison adds 0 or 1.
                    changed += before[k].topWall >= 0 && m.levels[l].cells[x][y].topWall != before[k].topWall;
                    changed += before[k].leftWall >= 0 && m.levels[l].cells[x][y].leftWall != before[k].leftWall;
                }
        return changed;
    }
    std::vector<MapCell> Edges() const {
        std::vector<MapCell> edges;
        for (int l : {0, 2})
            for (int x = 0; x < m.levels[l].width; ++x)
                for (int y = 0; y < m.levels[l].height; ++y) edges.push_back(m.levels[l].cells[x][y]);
        return edges;
    }

    // Members are initialised in the order of declaration, so model_ must stay before m, which
    // refers to the model it owns.
    ModelPtr model_;
    EditorModel& m;
    Uses uses;
};

TEST_F(Usages, WallsByLevelWithTheirDoors) {
    FindWallUses(m, 1, uses);
    ASSERT_EQ(uses.levelCount, 2);
    EXPECT_EQ(uses.levels[0].level, 0);
    EXPECT_EQ(uses.levels[0].count, 3);
    EXPECT_EQ(uses.levels[0].doors, 1);
    EXPECT_EQ(uses.levels[1].level, 2);
    EXPECT_EQ(uses.levels[1].count, 1);
    EXPECT_EQ(uses.total, 4);
    EXPECT_EQ(uses.laterTotal, 2);  // walls 2 and 3, once each
    EXPECT_EQ(DescribeWallUses(uses), "Used in level 0 (3 edges, 1 of them a door), level 2 (1 edge).");
    // The second argument limits how many levels are spelled out; the rest are summed up as a
    // number.
    EXPECT_EQ(DescribeWallUses(uses, 1), "Used in level 0 (3 edges, 1 of them a door) and 1 more level.");

    FindWallUses(m, 3, uses);
    EXPECT_EQ(DescribeWallUses(uses), "Used in level 0 (1 edge).");
    m.levels[0].cells[2][0].topWall = kNoWall;
    FindWallUses(m, 3, uses);
    EXPECT_EQ(DescribeWallUses(uses), "Used in no level.");
    // Wall 3 is now unused and is the last of the 4 walls, so its deletion touches no edge and
    // there is nothing to say.
    EXPECT_EQ(WallDeleteConsequences(uses, 3, 4), "");
}

TEST_F(Usages, WallDeleteSaysWhatDeleteWallDoes) {
    FindWallUses(m, 1, uses);
    EXPECT_EQ(WallDeleteConsequences(uses, 1, 4),
              "4 edges in 2 levels use wall 1; they keep the number 1 and will show wall 2, which takes its place.\n"
              "2 edges naming the walls after it are renumbered.");
    const std::vector<MapCell> before = Edges();
    m.selectedWall = 1;
    ASSERT_TRUE(DeleteWall(m));
    // Edges that name wall 1 keep their number, so they do not count as changed. The former walls
    // 2 and 3 become 1 and 2, one edge each, which gives the 2 of laterTotal.
    EXPECT_EQ(ChangedEdges(before), uses.laterTotal);

    FindWallUses(m, 2, uses);  // now the last wall
    EXPECT_EQ(WallDeleteConsequences(uses, 2, 3), "1 edge in 1 level uses wall 2; it will then name no wall of the library.");
}

TEST_F(Usages, ObjectsPlacedAndNamedByParameters) {
    // Level 2 places object 3 and a marker too.
    LevelRecord& small = m.levels[2];
    small.placed[1] = {0, 0, 3};
    small.placed[2] = {0, 0, 255};
    small.placedCount = 3;
    // Furniture parameters name no objects, so the weapon and the enemy set below are the two
    // referrers.
    for (int o = 0; o < 5; ++o) m.objects[o].params[0] = kFurniture;
    m.objects[1].params[0] = kWeapon;
    m.objects[1].params[kWeaponDamageSlot] = -3;  // fires object 3
    m.objects[4].params[0] = kEnemy;
    m.objects[4].params[kEnemyPowerUpSlot] = 3;   // leaves object 3 behind

    FindObjectUses(m, 3, uses);
    ASSERT_EQ(uses.levelCount, 2);
    EXPECT_EQ(uses.levels[0].count, 1);
    EXPECT_EQ(uses.levels[1].count, 1);
    EXPECT_EQ(uses.referrerCount, 2);
    EXPECT_EQ(DescribeObjectUses(uses), "Placed in level 0 (once), level 2 (once). Named by the parameters of objects 1, 4.");
    EXPECT_EQ(ObjectDeleteConsequences(uses, 3, 5),
              "2 placed entries in 2 levels and the parameters of 2 objects name object 3; they keep the number 3 "
              "and will name object 4, which takes its place.");

    FindObjectUses(m, 1, uses);
    EXPECT_EQ(DescribeObjectUses(uses), "Placed in no level.");
    // Placed 3 and 2 (level 0), 3 (level 2), the power-up of enemy 4; the
    // weapon's own reference goes with it.
    EXPECT_EQ(uses.laterTotal, 4);
    EXPECT_EQ(ObjectDeleteConsequences(uses, 1, 5), "4 references to the objects after it are renumbered.");

    // The promise holds: deleting object 1 changes exactly that many references.
    std::vector<int> before;
    // Entry 0 is the hero, whose type byte is not an object number, so both loops start at 1.
    for (int l : {0, 2})
        for (int i = 1; i < m.levels[l].placedCount; ++i) before.push_back(m.levels[l].placed[i].type);
    const std::int32_t powerUp = m.objects[4].params[kEnemyPowerUpSlot];
    m.selectedObject = 1;
    ASSERT_TRUE(DeleteObject(m));
    int changed = 0;
    std::size_t k = 0;
    for (int l : {0, 2})
        for (int i = 1; i < m.levels[l].placedCount; ++i) changed += m.levels[l].placed[i].type != before[k++];
    changed += m.objects[3].params[kEnemyPowerUpSlot] != powerUp;  // object 4 is now object 3
    EXPECT_EQ(changed, uses.laterTotal) << "placed entries and the enemy's power-up";
}

}  // namespace
