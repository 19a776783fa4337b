/*
 * Checks how the search for an action level steps over story levels, and how a step moves the
 * model's selection. The search takes its start as an argument, while a step starts from the
 * selected level, so the calls of the second test build on each other.
 */
#include <gtest/gtest.h>

#include "map/LevelSteps.h"
#include "map/MapTestLevel.h"

namespace corvane {
namespace {

// Levels: 0 action, 1 story, 2 story, 3 action, 4 action, 5 story.
struct LevelStepsTest : ::testing::Test {
    LevelStepsTest() {
        test::SelectEmptyLevel(*model, 8, 8, 1, 6);
        for (int i : {1, 2, 5}) model->levels[i].kind = LevelKind::StoryText;
    }
    ModelPtr model = AllocateModel();
};

TEST_F(LevelStepsTest, StepsOverStoryLevelsAndStopsAtTheEnds) {
    struct Case {
        int from, direction, expected;
    } cases[] = {{0, 1, 3}, {3, 1, 4}, {4, 1, -1}, {4, -1, 3}, {3, -1, 0}, {0, -1, -1},
                 {1, 1, 3}, {5, -1, 4}, {2, -1, 0}, {-1, 1, -1}, {6, -1, -1}, {3, 0, -1}};
    // A start outside 0 to 5 finds nothing, even with an action level in that direction: from 6
    // downwards the answer is -1, not level 4.
    for (const Case& c : cases)
        EXPECT_EQ(NeighbourActionLevel(*model, c.from, c.direction), c.expected)
            << "from " << c.from << " direction " << c.direction;
}

TEST_F(LevelStepsTest, StepSelectsOrLeavesTheSelection) {
    model->selectedLevel = 3;
    EXPECT_TRUE(StepToActionLevel(*model, -1));
    EXPECT_EQ(model->selectedLevel, 0);
    EXPECT_FALSE(StepToActionLevel(*model, -1));
    EXPECT_EQ(model->selectedLevel, 0);
    model->selectedEpisode = -1;
    EXPECT_FALSE(StepToActionLevel(*model, 1));
    EXPECT_EQ(model->selectedLevel, 0);
}

}  // namespace
}  // namespace corvane
