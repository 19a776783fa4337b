#include <gtest/gtest.h>

#include "episodes/LevelParts.h"
#include "map/Regions.h"
#include "model/ObjectTypes.h"
#include "support/DrawnLevels.h"

namespace corvane {
namespace {

// A level places enemy 0, whose power-up is weapon 2, whose damage names
// projectile 4: a chain of three. Objects 1 and 3 are told apart by a
// parameter and used by nothing.
class LevelPartReferences : public ::testing::Test {
protected:
    void SetUp() override {
        test::OneLevelEpisode(*source, {"+-+-+-+ ", "|H 0  | ", "+ + + + ", "|     | ", "+-+-+-+ ", "        "}, 1, 5,
                              "Source");
        for (int o = 0; o < 5; ++o) {
            source->objects[o].params[0] = kFurniture;
            source->objects[o].params[1] = 100 + o;
        }
        source->objects[0].params[0] = kEnemy;
        source->objects[0].params[kEnemyPowerUpSlot] = 2;
        source->objects[2].params[0] = kWeapon;
        source->objects[2].params[kWeaponDamageSlot] = -4;
        source->objects[4].params[0] = kProjectile;
        // The target holds two objects the chain does not match.
        test::OneLevelEpisode(*target, test::kClosedRoom, 1, 2, "Target");
        target->objects[0].params[1] = 200;
        target->objects[1].params[1] = 201;
    }
    ModelPtr source = AllocateModel();
    ModelPtr target = AllocateModel();
    PartPtr part = AllocatePart();
};

TEST_F(LevelPartReferences, ALevelBringsTheObjectsItsObjectsNameAndTheyNameEachOtherWhereTheyLand) {
    ASSERT_TRUE(CopyLevelToPart(*source, 0, *part));
    ASSERT_EQ(part->objectCount, 3);
    EXPECT_EQ(part->objectNumber[0], 0);
    EXPECT_EQ(part->objectNumber[1], 2);
    EXPECT_EQ(part->objectNumber[2], 4);

    const LevelInsertResult done = InsertLevelPart(*target, *part);
    ASSERT_TRUE(done.done) << done.message;
    EXPECT_EQ(done.message, "3 objects added to the library");
    ASSERT_EQ(target->objectCount, 5);   // source 0, 2, 4 at 2, 3, 4
    EXPECT_EQ(target->objects[2].params[kEnemyPowerUpSlot], 3);
    EXPECT_EQ(target->objects[3].params[kWeaponDamageSlot], -4);
    EXPECT_EQ(target->objects[4].params[1], 104);
    EXPECT_EQ(target->levels[1].placed[1].type, 2);
}

TEST_F(LevelPartReferences, ARegionBringsTheChainTooAndALoopEnds) {
    source->objects[4].params[0] = kEnemy;   // the projectile's place: an enemy naming the first
    source->objects[4].params[kEnemyPowerUpSlot] = 0;
    source->selectedLevel = 0;
    ASSERT_TRUE(CopyRegion(*source, CellBlock{1, 0, 1, 0}, *part, false));
    EXPECT_EQ(part->objectCount, 3);
}

}  // namespace
}  // namespace corvane
