#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "model/EpisodeCodec.h"
#include "model/StoredPictures.h"
#include "objects/ObjectCommands.h"

using namespace corvane;

namespace {

// One selected episode whose library holds `objects` objects without pictures.
class StoredPictures : public testing::Test {
protected:
    void SetUp() override {
        ResetModelSelections(m);
        m.episodeCount = 1;
        m.selectedEpisode = 0;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(AddObject(m));
    }
    // Gives object `object` `count` new pictures and leaves it selected.
    void AddPictures(int object, int count) {
        SelectObject(m, object);
        for (int i = 0; i < count; ++i) ASSERT_TRUE(AddObjectPicture(m));
    }
    void SetFrames(int object, std::initializer_list<int> entries) {
        int f = 0;
        for (int entry : entries) m.objects[object].frames[f++] = entry;
    }
    // Stores and reads back the episode, as an episode switch does.
    void StoreAndRead() {
        ASSERT_TRUE(EncodeEpisode(m).IsDone());
        ASSERT_EQ(DecodeEpisode(m), DecodeSection::None);
    }

    ModelPtr owned = AllocateModel();
    EditorModel& m = *owned;
};

}  // namespace

TEST_F(StoredPictures, StoredCountIsTheLargestFrameEntryThatNamesAPicture) {
    struct Case { std::initializer_list<int> frames; int pictures; int stored; };
    for (const Case& c : {Case{{}, 3, 0}, Case{{1}, 3, 1}, Case{{2, 0, 1}, 3, 2}, Case{{3, 3}, 3, 3},
                          Case{{4}, 3, 0} /* names no picture: stored as 0 */, Case{{-1, 2}, 3, 2}, Case{{2}, 0, 0}}) {
        ObjectRecord& object = m.objects[0];
        std::fill(std::begin(object.frames), std::end(object.frames), 0);
        SetFrames(0, c.frames);
        object.pictureCount = c.pictures;
        EXPECT_EQ(StoredPictureCount(object), c.stored) << "pictures " << c.pictures;
        for (int p = 0; p < 4; ++p) EXPECT_EQ(PictureStored(object, p), p < c.stored) << p;
    }
}

TEST_F(StoredPictures, EncodingKeepsExactlyTheStoredPictures) {
    AddPictures(0, 5);
    SetFrames(0, {1, 3, 0, 2});
    AddPictures(1, 2);
    const int stored0 = StoredPictureCount(m.objects[0]);
    const int stored1 = StoredPictureCount(m.objects[1]);
    StoreAndRead();
    EXPECT_EQ(m.objects[0].pictureCount, stored0);
    EXPECT_EQ(stored0, 3);
    EXPECT_EQ(m.objects[1].pictureCount, stored1);
    EXPECT_EQ(stored1, 0);
}

TEST_F(StoredPictures, NamesAddedAndChangedPicturesThatStoringWouldDrop) {
    EXPECT_EQ(LostPicturesText(m), "");
    AddPictures(1, 4);
    SetFrames(1, {1});
    EXPECT_EQ(LostPicturesText(m), "object 1: pictures 2, 3 and 4");
    AddPictures(2, 1);
    EXPECT_EQ(LostPicturesText(m), "object 1: pictures 2, 3 and 4\nobject 2: picture 1");
    SetFrames(1, {4});
    EXPECT_EQ(LostPicturesText(m), "object 2: picture 1");

    // Without a selected episode nothing is stored, so nothing is lost.
    m.selectedEpisode = -1;
    EXPECT_EQ(LostPicturesText(m), "");
}

TEST_F(StoredPictures, PicturesAsReadAreNotAskedAbout) {
    AddPictures(0, 3);
    SetFrames(0, {3});
    StoreAndRead();
    EXPECT_EQ(LostPicturesText(m), "");
    // Lowering the frames drops pictures 2 and 3 that came from the file: the
    // pictures list shows them as not stored, but they were not changed.
    SetFrames(0, {1});
    EXPECT_EQ(LostPicturesText(m), "");

    // A placement value that changes marks the picture; storing the same value does not.
    SelectObject(m, 0);
    SelectObjectPicture(m, 1);
    ASSERT_TRUE(SetPlacementValue(m, PlacementField::HorizSize, 0));
    EXPECT_EQ(LostPicturesText(m), "");
    ASSERT_TRUE(SetPlacementValue(m, PlacementField::HorizSize, 40));
    EXPECT_EQ(LostPicturesText(m), "object 0: picture 2");
    // The Image Editor's "OK" on picture 3.
    SelectObjectPicture(m, 2);
    MarkSelectedPictureChanged(m);
    EXPECT_EQ(LostPicturesText(m), "object 0: pictures 2 and 3");
}

TEST_F(StoredPictures, MarksFollowTheirPicturesAndEndWhenTheEpisodeIsRead) {
    AddPictures(0, 3);
    StoreAndRead();  // no frames: the three pictures are gone
    ASSERT_EQ(m.objects[0].pictureCount, 0);
    AddPictures(0, 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(AddObjectPicture(m));
        m.objects[0].pictureChanged[i + 1] = 0;  // as if read from the file
    }
    SetFrames(0, {1});  // pictures 2..4 not stored; picture 1 added
    EXPECT_EQ(LostPicturesText(m), "");

    SelectObjectPicture(m, 0);
    ASSERT_TRUE(MoveObjectPictureDown(m));  // the added picture becomes picture 2; frames follow it
    EXPECT_EQ(m.objects[0].frames[0], 2);
    SetFrames(0, {1});
    EXPECT_EQ(LostPicturesText(m), "object 0: picture 2");
    SelectObjectPicture(m, 0);
    ASSERT_TRUE(DeleteObjectPicture(m));     // the added picture is picture 1 again
    SetFrames(0, {1});
    EXPECT_EQ(LostPicturesText(m), "");
    SetFrames(0, {0});
    EXPECT_EQ(LostPicturesText(m), "object 0: picture 1");

    // Objects move with their marks.
    SelectObject(m, 0);
    ASSERT_EQ(MoveObjectDown(m), MoveOutcome::Moved);
    EXPECT_EQ(LostPicturesText(m), "object 1: picture 1");

    StoreAndRead();
    for (int i = 0; i < m.objectCount; ++i)
        for (int p = 0; p < kMaxPictures; ++p) EXPECT_FALSE(PictureChanged(m.objects[i], p)) << i << " " << p;
    // A new object starts without marks, whatever its slot held before.
    m.objects[m.objectCount].pictureChanged[0] = 1;
    ASSERT_TRUE(AddObject(m));
    EXPECT_FALSE(PictureChanged(m.objects[m.objectCount - 1], 0));
}

TEST_F(StoredPictures, GoingOnForgetsOnlyTheDroppedPictures) {
    AddPictures(0, 2);
    SetFrames(0, {1});
    AddPictures(1, 1);
    ForgetLostPictures(m);
    EXPECT_EQ(LostPicturesText(m), "");
    EXPECT_TRUE(PictureChanged(m.objects[0], 0));   // stored: keeps its mark
    EXPECT_FALSE(PictureChanged(m.objects[0], 1));
    // A later change asks again.
    SelectObject(m, 0);
    SelectObjectPicture(m, 1);
    MarkSelectedPictureChanged(m);
    EXPECT_EQ(LostPicturesText(m), "object 0: picture 2");
}
