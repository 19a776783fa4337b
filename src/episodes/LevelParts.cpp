/*
 * Carries one level between an episode and a part that stands on its own. Copying out takes the
 * text, or the map with the library entries it uses; bringing in first matches or adds those
 * entries, then writes the level with its wall and object numbers translated through the resulting
 * plan. The level count rises last, once the new record is complete.
 */
#include "episodes/LevelParts.h"

#include <algorithm>
#include <cstring>

#include "model/DocumentHistory.h"
#include "model/MapCells.h"
#include "model/PartLibrary.h"

namespace corvane {

bool CopyLevelToPart(const EditorModel& model, int index, Part& part) {
    // Emptied before the check, so a false return never leaves an earlier part's content behind.
    ClearPart(part);
    if (!EpisodeSelected(model) || !ValidIndex(index, std::min(model.levelCount, kMaxLevels))) return false;
    const LevelRecord& level = model.levels[index];
    part.kind = PartKind::Level;
    std::memcpy(part.name, level.name, sizeof part.name);
    part.name[kNameLength] = 0;
    // Any kind other than Action becomes StoryText, so the part holds one of the two.
    part.levelKind = level.kind != LevelKind::Action ? LevelKind::StoryText : LevelKind::Action;
    if (part.levelKind != LevelKind::Action) {
        const std::string_view text = TextView(level);
        std::memcpy(part.text, text.data(), text.size());
        part.text[text.size()] = 0;
        return true;
    }
    part.width = std::clamp(level.width, 0, kMaxMapDimension);
    part.height = std::clamp(level.height, 0, kMaxMapDimension);
    ClearPartMap(part);
    auto& grid = PartGrid(part);
    for (int x = 0; x < part.width; ++x) std::copy(level.cells[x], level.cells[x] + part.height, grid[x]);
    const int count = std::clamp(level.placedCount, 0, kMaxPlaced);
    if (count > 0) {
        part.hasHero = 1;
        part.heroCarried = 1;
        // Entry 0 of the placed list is the hero, which a part holds separately: a count of 5
        // gives the hero and 4 placed objects, and InsertLevelPart puts the hero back first.
        part.hero = level.placed[0];
        std::copy(level.placed + 1, level.placed + count, part.placed);
        part.placedCount = count - 1;
    }
    part.ceilingColor = level.ceilingColor;
    part.floorColor = level.floorColor;
    // Comes after the cells and placed objects are filled in, as they decide which entries are
    // gathered.
    GatherPartLibrary(part, model);
    return true;
}

bool CanInsertLevelPart(const EditorModel& model, const Part& part) {
    return EpisodeSelected(model) && model.levelCount >= 0 && model.levelCount < kMaxLevels &&
           part.kind == PartKind::Level;
}

OutcomeOf<LevelInserted> InsertLevelPart(EditorModel& model, const Part& part) {
    if (!CanInsertLevelPart(model, part))
        return Outcome::Refused(part.kind != PartKind::Level ? "The clipboard holds " + DescribePart(part) + ", not a level."
                                : EpisodeSelected(model)     ? "The episode holds 256 levels, as many as it can."
                                                             : "No episode is selected.");
    LibraryPlan plan;
    // Done before the level record is touched, so a library without room ends the command with no
    // level written.
    if (Outcome brought = BringInLibrary(model, part, plan); !brought) return brought;
    const int index = model.levelCount;
    TouchLevel(model, index);
    LevelRecord& level = model.levels[index];
    InitNewLevel(level);
    std::memcpy(level.name, part.name, sizeof level.name);
    level.kind = part.levelKind;
    if (part.levelKind != LevelKind::Action) {
        std::memcpy(level.text, part.text, sizeof level.text);
        level.text[kMaxTextLength] = 0;
    } else {
        level.text[0] = 0;
        level.width = part.width;
        level.height = part.height;
        const auto& grid = PartGrid(part);
        for (int x = 0; x < part.width; ++x)
            for (int y = 0; y < part.height; ++y)
                level.cells[x][y] = {PlannedEdge(plan, grid[x][y].topWall), PlannedEdge(plan, grid[x][y].leftWall)};
        int count = 0;
        // The hero keeps its type as it is, while the types of the other objects go through the
        // plan.
        if (part.hasHero != 0) level.placed[count++] = part.hero;
        for (int k = 0; k < std::clamp(part.placedCount, 0, kMaxPlaced - 1) && count < kMaxPlaced; ++k)
            level.placed[count++] = {part.placed[k].x, part.placed[k].y, PlannedObjectType(plan, part.placed[k].type)};
        level.placedCount = count;
        level.ceilingColor = part.ceilingColor;
        level.floorColor = part.floorColor;
    }
    model.levelCount = index + 1;
    model.selectedLevel = index;
    return OutcomeOf<LevelInserted>::Done({index, LibraryAdditionText(plan)});
}

}  // namespace corvane
