/*
 * Checks the editor's in-memory record: how it is allocated, reset and given names, selections and
 * new levels. Each test allocates its own model or works on a bare name buffer. Several put
 * non-zero values in place first, so that a zero or a default found afterwards must have been
 * written by the call under test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "model/EditorModel.h"

using namespace corvane;

namespace {

// Takes the resident size from the VmRSS line; std::stol skips the padding and stops at the unit.
// Returns -1 when there is no such line, which the caller rejects by asserting a positive first
// reading.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

TEST(EditorModel, StartsZeroedAndResetsToTheEmptyDocument) {
    ModelPtr model = AllocateModel();
    EXPECT_EQ(model->episodeCount, 0);
    EXPECT_EQ(model->selectedPicture, 0);
    EXPECT_EQ(model->levels[255].cells[255][255].topWall, 0);
    EXPECT_EQ(FileNameView(*model), "");

    // Zeroed memory alone would name entry 0 as selected, so the reset has to write -1;
    // selectedPicture stays 0.
    ResetModelSelections(*model);
    EXPECT_EQ(model->selectedEpisode, -1);
    EXPECT_EQ(model->selectedLevel, -1);
    EXPECT_EQ(model->selectedPlaced, -1);
    EXPECT_EQ(model->selectedWall, -1);
    EXPECT_EQ(model->selectedObject, -1);
    EXPECT_EQ(model->selectedPicture, 0);
    EXPECT_FALSE(EpisodeSelected(*model));
    EXPECT_EQ(SelectedLevel(*model), nullptr);
}

TEST(EditorModel, UntouchedCapacityCostsNoResidentMemory) {
    static_assert(sizeof(EditorModel) > 100'000'000, "the record holds every table at capacity");
    const long before = ResidentKiB();
    ModelPtr model = AllocateModel();
    // Writes to just two places, so few pages of the large record become resident.
    model->episodeCount = 1;
    model->levels[0].width = 1;
    const long after = ResidentKiB();
    ASSERT_GT(before, 0);
    EXPECT_LT(after - before, 1024) << "resident growth in KiB";
}

TEST(EditorModel, NamesKeep32BytesAndAZeroTail) {
    std::uint8_t name[kNameBytes];
    std::memset(name, 'x', sizeof name);
    SetName(name, "Untitled");
    EXPECT_EQ(NameView(name), "Untitled");
    for (int i = 8; i < kNameBytes; ++i) EXPECT_EQ(name[i], 0) << i;

    SetName(name, std::string(40, 'a'));
    EXPECT_EQ(NameView(name), std::string(32, 'a'));
    EXPECT_EQ(name[32], 0);

    // The bytes after the first zero, 'c' at 3 and 'd' at 4, must be cleared.
    std::memcpy(name, "ab\0cd", 5);
    NormaliseName(name);
    EXPECT_EQ(name[3], 0);
    EXPECT_EQ(name[4], 0);
    EXPECT_EQ(NameView(name), "ab");
}

TEST(EditorModel, SelectionIsValidOnlyBelowItsCount) {
    ModelPtr model = AllocateModel();
    model->episodeCount = 2;
    model->levelCount = 3;
    // With 2 episodes and 3 levels, {1, 2} is the last valid pair; {2, 0} and {0, 3} are one past
    // it.
    struct Case { int episode, level; bool selected; };
    for (Case c : {Case{0, 0, true}, Case{1, 2, true}, Case{2, 0, false}, Case{-1, 0, false},
                   Case{0, 3, false}, Case{0, -1, false}}) {
        model->selectedEpisode = c.episode;
        model->selectedLevel = c.level;
        EXPECT_EQ(LevelSelected(*model), c.selected) << c.episode << "," << c.level;
    }
}

TEST(EditorModel, NewLevelValues) {
    ModelPtr model = AllocateModel();
    LevelRecord& level = model->levels[0];
    level.cells[0][0] = {5, 6};
    level.text[0] = 'x';
    InitNewLevel(level);
    EXPECT_EQ(NameView(level.name), "Untitled");
    EXPECT_EQ(level.kind, 0);
    EXPECT_EQ(level.width, 1);
    EXPECT_EQ(level.height, 1);
    EXPECT_EQ(level.cells[0][0].topWall, -1);
    EXPECT_EQ(level.cells[0][0].leftWall, -1);
    EXPECT_EQ(level.placedCount, 0);
    EXPECT_EQ(TextView(level), "");
    EXPECT_EQ(level.ceilingColor, 3);
    EXPECT_EQ(level.floorColor, 3);
}
