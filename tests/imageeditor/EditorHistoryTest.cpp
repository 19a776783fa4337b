/*
 * Checks that the picture editor's history restores pixels, size and palette, and that it drops
 * its oldest snapshots when full. A history is reset on an opened picture, which becomes the first
 * snapshot, and then records after each change; undo and redo move between the snapshots and write
 * them into the editor state.
 */
#include <gtest/gtest.h>

#include <memory>

#include "imageeditor/EditorHistory.h"
#include "imageeditor/ImageEditor.h"
#include "model/Picture.h"

using namespace corvane;

namespace {

// Opens a blank square picture from a header of two bytes: width times 2 plus 1 for two bits per
// pixel, then the height without the mask bit. Side 4 gives 9 and 4; the zeros after them are
// pixels of value 0.
std::unique_ptr<ImageEditorState> Opened(int side) {
    auto s = std::make_unique<ImageEditorState>();
    ResetEditorState(*s);
    PictureSlot slot{};
    slot[0] = static_cast<std::uint8_t>(side * 2 + 1);
    slot[1] = static_cast<std::uint8_t>(side);
    LoadEditorPicture(*s, &slot, 0);
    return s;
}

}  // namespace

TEST(EditorHistory, UndoAndRedoEveryKindOfChange) {
    auto s = Opened(4);
    EditorHistory history;
    history.Reset(*s);
    EXPECT_FALSE(history.CanUndo());

    s->pixels[1][1] = 2;
    EXPECT_TRUE(history.Record(*s));
    SetEditorWidth(*s, 6);
    history.Record(*s);
    ASSERT_TRUE(ImportEditorPicture(*s, "2, 129, 1"));  // 1 x 1, 1 bit, masked: palette of 3
    s->leftColorIndex = 2;
    history.Record(*s);
    EXPECT_FALSE(history.Record(*s)) << "an unchanged picture is no step";

    ASSERT_TRUE(history.Undo(*s));
    EXPECT_EQ(s->width, 6);
    EXPECT_EQ(s->depth, 2);
    EXPECT_EQ(s->paletteCount, 4);
    EXPECT_EQ(s->leftColorIndex, 2) << "a colour the palette still has stays";
    ASSERT_TRUE(history.Undo(*s));
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->pixels[1][1], 2);
    ASSERT_TRUE(history.Undo(*s));
    EXPECT_EQ(s->pixels[1][1], 0);
    EXPECT_FALSE(history.Undo(*s));

    ASSERT_TRUE(history.Redo(*s));
    ASSERT_TRUE(history.Redo(*s));
    ASSERT_TRUE(history.Redo(*s));
    EXPECT_EQ(s->paletteCount, 3);
    EXPECT_EQ(s->width, 1);
    EXPECT_FALSE(history.Redo(*s));

    // Steps back from the import so that there is a redo step for the new change to drop.
    history.Undo(*s);
    FlipEditorDiagonal(*s);  // 4 x 6 becomes 6 x 4
    history.Record(*s);
    EXPECT_FALSE(history.CanRedo()) << "a new change drops the redo steps";
    history.Undo(*s);
    EXPECT_EQ(s->width, 6);
    EXPECT_EQ(s->height, 4);
}

TEST(EditorHistory, AFullRingDropsTheOldestSteps) {
    auto s = Opened(100);  // the ring below holds 3 snapshots of it
    const std::size_t snapshot = EditorHistory::SnapshotSize(*s);
    EXPECT_GE(snapshot, 100u * 100u);
    // The half snapshot on top is too little room for a fourth, and the limit of 100 entries is
    // not reached. Of the opened picture and the five changes, those with i = 3, 4 and 5 remain,
    // which allows two undos.
    EditorHistory history(3 * snapshot + snapshot / 2, 100);
    history.Reset(*s);
    for (int i = 1; i <= 5; ++i) {
        s->pixels[0][0] = i % 4;
        s->pixels[99][99] = i;
        history.Record(*s);
    }
    EXPECT_EQ(history.SnapshotCount(), 3);
    ASSERT_TRUE(history.Undo(*s));
    EXPECT_EQ(s->pixels[99][99], 4);
    ASSERT_TRUE(history.Undo(*s));
    EXPECT_EQ(s->pixels[99][99], 3);
    EXPECT_FALSE(history.Undo(*s));
    ASSERT_TRUE(history.Redo(*s));
    ASSERT_TRUE(history.Redo(*s));
    EXPECT_EQ(s->pixels[99][99], 5);
    EXPECT_EQ(s->pixels[0][0], 1);

    // Few small snapshots: the entry table is the limit.
    auto small = Opened(2);
    EditorHistory few(1 << 16, 4);
    few.Reset(*small);
    // Two pixels together tell the step: i = 7 is stored as 3 and 1. Of eleven snapshots the last
    // four remain, 7 to 10, so undoing to the end stops at 7.
    for (int i = 1; i <= 10; ++i) {
        small->pixels[0][0] = i % 4;
        small->pixels[1][0] = i / 4;
        few.Record(*small);
    }
    EXPECT_EQ(few.SnapshotCount(), 4);
    while (few.Undo(*small)) {
    }
    EXPECT_EQ(small->pixels[0][0], 7 % 4);
    EXPECT_EQ(small->pixels[1][0], 7 / 4);
}
