// A small episode for the find and replace tests: every kind of thing a
// query can find, in known places.
#pragma once

#include <algorithm>
#include <cstring>

#include "model/EditorModel.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"

namespace corvane::test {

inline WallCode Door(int wall, DoorKind kind) { return static_cast<WallCode>(kDoorFlag | static_cast<int>(kind) | wall); }

// Episode "Keep": a story level, an action level of 4 x 3 cells, six walls and
// three objects: 0 an Enemy whose power-up is object 1, 1 a Powerup, 2 a
// Weapon whose damage names object 1.
inline void BuildKeep(EditorModel& m) {
    m.levelCount = 2;
    LevelRecord& story = m.levels[0];
    InitNewLevel(story);
    SetName(story.name, "Intro");
    story.kind = 1;
    const char text[] = "Find the KEY\nno door here\nthe key, the key";
    std::memcpy(story.text, text, sizeof text);

    LevelRecord& hall = m.levels[1];
    InitNewLevel(hall);
    SetName(hall.name, "Hall");
    hall.width = 4;
    hall.height = 3;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y) hall.cells[x][y] = {kNoWall, kNoWall};
    hall.cells[0][0].topWall = 2;
    hall.cells[1][0].leftWall = Door(2, DoorKind::Vanish);
    hall.cells[2][1].topWall = Door(3, DoorKind::Middle);
    hall.cells[3][2].leftWall = 5;
    hall.cells[3][2].topWall = 2;
    hall.placedCount = 4;
    hall.placed[0] = {1, 1, 45};   // the hero, facing 90 degrees
    hall.placed[1] = {2, 2, 1};
    hall.placed[2] = {0, 2, 254};
    hall.placed[3] = {3, 0, 0};

    m.wallCount = 6;
    m.objectCount = 3;
    for (int i = 0; i < 3; ++i) std::fill(std::begin(m.objects[i].params), std::end(m.objects[i].params), 0);
    m.objects[0].params[0] = kEnemy;
    m.objects[0].params[kEnemyPowerUpSlot] = 1;
    m.objects[1].params[0] = kPowerup;
    m.objects[2].params[0] = kWeapon;
    m.objects[2].params[kWeaponDamageSlot] = -1;
}

}  // namespace corvane::test
