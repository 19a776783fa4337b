/*
 * Exercises the grid of animation frames of one object, the thumbnail sizes of pictures, and what
 * storing an episode does to pictures that no frame needs. A cell's column and row are turned into
 * an index into the object's frames array, whose entries count pictures from 1, with 0 for an
 * empty frame. The editing, selecting and stepping tests all work on that array. The thumbnail
 * tests need no model, just the two size bytes at the start of a picture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/EpisodeCodec.h"
#include "objects/Frames.h"
#include "objects/ObjectCommands.h"
#include "model/Thumbnails.h"

using namespace corvane;

namespace {

class Frames : public ::testing::Test {
protected:
    void SetUp() override {
        model_ = AllocateModel();
        ResetModelSelections(*model_);
        AddObject(*model_);
        // Adding an object does not select it, so the tests that edit through the selection need
        // this line.
        model_->selectedObject = 0;
    }
    EditorModel& m() { return *model_; }
    ObjectRecord& object() { return m().objects[0]; }
    ModelPtr model_;
};

// Writes just the size: the width sits above the lowest bit of byte 0, the height in byte 1. A
// width of 60 gives 121, and 127 gives 255, the largest that fits. The slot is returned so that
// the call can stand inside another one's arguments.
PictureSlot& Slot(PictureSlot& slot, int width, int height) {
    slot[0] = static_cast<std::uint8_t>(width * 2 + 1);
    slot[1] = static_cast<std::uint8_t>(height);
    return slot;
}

}  // namespace

// The index is column * 6 + row - 1, so column 3, row 4 gives 18 + 3 = 21. Seven columns of six
// rows make the entries 0 to 41; the title row and anything outside the grid give -1.
TEST(FrameCells, ColumnsAreAnimationsAndRowsFramesBelowTheTitle) {
    struct Case { int column, row, index; };
    for (Case c : {Case{0, 1, 0}, Case{1, 1, 6}, Case{6, 6, 41}, Case{3, 4, 21}, Case{0, 0, -1}, Case{1, 0, -1},
                   Case{7, 1, -1}, Case{0, 7, -1}, Case{-1, 3, -1}}) {
        EXPECT_EQ(FrameEntryIndex(c.column, c.row), c.index) << c.column << "," << c.row;
    }
    EXPECT_STREQ(AnimationName(1), "Walk");
    EXPECT_STREQ(AnimationName(6), "Die");
    EXPECT_EQ(AnimationName(7), nullptr);
}

TEST_F(Frames, EntriesOutsideTheObjectsPicturesAreRefused) {
    object().pictureCount = 2;
    struct Case { const char* text; int before; int after; bool stored; };
    for (Case c : {Case{"3", 1, 1, false}, Case{"2", 0, 2, true}, Case{"-1", 1, 1, false}, Case{"0", 2, 0, true},
                   Case{"1x", 2, 2, false}, Case{"", 1, 1, false}, Case{"x", 5, 5, false}}) {
        // Column 1, row 1 is entry 6. A refused text leaves the old entry alone, even the 5 that
        // names no picture here.
        object().frames[6] = c.before;
        EXPECT_EQ(SetFrameEntry(m(), 1, 1, c.text), c.stored) << c.text;
        EXPECT_EQ(object().frames[6], c.after) << c.text;
    }
    object().frames[6] = 0;
    EXPECT_EQ(GetFrameEntryText(m(), 1, 1), "0");
    EXPECT_FALSE(SetFrameEntry(m(), 1, 0, "1")) << "the title row is no entry";
    EXPECT_FALSE(GetFrameEntryText(m(), 1, 0).has_value());
    m().selectedObject = -1;
    EXPECT_FALSE(SetFrameEntry(m(), 0, 1, "1"));
    EXPECT_FALSE(GetFrameEntryText(m(), 0, 1).has_value());
    EXPECT_EQ(object().frames[0], 0);
}

TEST_F(Frames, SelectingACellSelectsItsPicture) {
    object().pictureCount = 4;
    object().frames[41] = 4;
    m().selectedPicture = 1;
    EXPECT_FALSE(SelectFrameCell(m(), 0, 1)) << "entry 0";
    EXPECT_FALSE(SelectFrameCell(m(), 6, 0)) << "title row";
    EXPECT_EQ(m().selectedPicture, 1);
    EXPECT_TRUE(SelectFrameCell(m(), 6, 6));
    // Entry 4 selects index 3, because frame entries count from 1 and selectedPicture from 0.
    EXPECT_EQ(m().selectedPicture, 3);
    m().selectedObject = 1;
    m().selectedPicture = 0;
    EXPECT_FALSE(SelectFrameCell(m(), 6, 6));
    EXPECT_EQ(m().selectedPicture, 0);
}

TEST_F(Frames, AnimationStepsSkipEmptyFrames) {
    object().pictureCount = 2;
    const int walk[6] = {0, 2, 0, 3 /* names no picture */, 1, 0};
    std::copy(walk, walk + 6, object().frames + 6);
    std::vector<int> shown;
    // Each result is fed back as the current frame, and -1 starts before the first. From 1 the
    // search passes the empty frame 2 and frame 3, whose entry 3 exceeds the 2 pictures, and stops
    // at 4; from there it wraps round to 1.
    for (int frame = -1, i = 0; i < 5; ++i) shown.push_back(frame = NextAnimationFrame(object(), 1, frame));
    EXPECT_EQ(shown, (std::vector<int>{1, 4, 1, 4, 1}));

    object().frames[0] = 1;  // "Wait" with one frame stays on it
    EXPECT_EQ(NextAnimationFrame(object(), 0, 0), 0);
    EXPECT_EQ(NextAnimationFrame(object(), 2, -1), -1) << "no frames";
    EXPECT_EQ(NextAnimationFrame(object(), 7, -1), -1);
}

// A picture that exceeds either limit is drawn with every second pixel, and the halved size is
// then cut to the limits: 127 by 127 becomes 63 by 63, and then 63 by 32. One pixel too many is
// enough, as 92 by 33 shows.
TEST(Thumbnails, ListsShowUpTo92By32AndHalveLargerPictures) {
    PictureSlot slot{};
    struct Case { int w, h; Thumbnail t; };
    for (Case c : {Case{100, 20, {50, 10, 2}}, Case{90, 32, {90, 32, 1}}, Case{127, 127, {63, 32, 2}},
                   Case{92, 33, {46, 16, 2}}, Case{1, 1, {1, 1, 1}}, Case{0, 5, {0, 5, 1}}}) {
        const Thumbnail t = ListThumbnail(Slot(slot, c.w, c.h));
        EXPECT_EQ((std::vector<int>{t.width, t.height, t.step}), (std::vector<int>{c.t.width, c.t.height, c.t.step}))
            << c.w << "x" << c.h;
    }
}

TEST(Thumbnails, FrameCellsLeave18PixelsForTheNumber) {
    PictureSlot slot{};
    struct Case { int w, h; Thumbnail t; };
    for (Case c : {Case{40, 30, {40, 30, 1}}, Case{60, 30, {57, 30, 2}}, Case{57, 34, {57, 34, 1}},
                   Case{57, 35, {57, 34, 2}}, Case{127, 127, {57, 34, 2}}}) {
        // The 75 pixel cell leaves 75 - 18 = 57 for the picture. Unlike in the lists, the size of
        // a larger picture is cut and not halved: 60 by 30 gives 57 by 30 with step 2.
        const Thumbnail t = FrameThumbnail(Slot(slot, c.w, c.h), 75, 34);
        EXPECT_EQ((std::vector<int>{t.width, t.height, t.step}), (std::vector<int>{c.t.width, c.t.height, c.t.step}))
            << c.w << "x" << c.h;
    }
}

TEST_F(Frames, PicturesAboveTheLargestEntryAreDroppedByTheStoredForm) {
    m().episodeCount = 1;
    m().selectedEpisode = 0;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(AddObjectPicture(m()));
    object().pictures[1].vertShift = -9;
    object().frames[0] = 1;
    // This is the largest entry, so pictures 1 and 2 survive and the other three are dropped,
    // although it stands near the end of the array.
    object().frames[40] = 2;
    object().frames[7] = 1;
    ASSERT_TRUE(EncodeEpisode(m()).IsDone());
    ASSERT_EQ(DecodeEpisode(m()), DecodeSection::None);
    ASSERT_EQ(m().objectCount, 1);
    EXPECT_EQ(object().pictureCount, 2);
    EXPECT_EQ(object().pictures[1].vertShift, -9);
    EXPECT_EQ(object().frames[40], 2);
}
