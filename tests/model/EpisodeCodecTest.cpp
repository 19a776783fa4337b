/*
 * Pins down the stored form of an episode by encoding the working tables into the selected
 * episode's slot and decoding that slot back into the same tables. An episode is a level section,
 * a wall section and an object section, each a 32-bit count, a size table and the records. Some
 * tests compare exact bytes, some go round trip, and others hand-build data, put it in the slot
 * with Store and decode it. Damaged data must report the section where reading failed, and an
 * episode that cannot be encoded must leave the slot as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "model/EpisodeCodec.h"
#include "model/Picture.h"
#include "support/EpisodeFixtures.h"

using namespace corvane;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A model with one selected episode and empty working tables.
class Codec : public ::testing::Test {
protected:
    // The reset leaves no episode selected, so the selection is set after it; without one,
    // encoding and decoding do nothing.
    Codec() : model_(AllocateModel()), m(*model_) {
        ResetModelSelections(m);
        m.episodeCount = 1;
        m.selectedEpisode = 0;
    }

    // Appends a level without checking for room. InitNewLevel prepares a 1 x 1 map, so the loop
    // sets every cell of the requested area to -1, no wall; otherwise cells left by an earlier
    // case would be encoded as walls.
    LevelRecord& AddActionLevel(const char* name, int width, int height) {
        LevelRecord& level = m.levels[m.levelCount++];
        InitNewLevel(level);
        SetName(level.name, name);
        level.width = width;
        level.height = height;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) level.cells[x][y] = {-1, -1};
        return level;
    }

    // Encodes the working tables and returns a copy of the slot's bytes. A refusal is reported as
    // a test failure, but the function still returns whatever the slot held before. Some tests
    // call it just to fill the slot for DecodeEpisode.
    Bytes Encoded() {
        const EncodeOutcome result = EncodeEpisode(m);
        EXPECT_TRUE(result.IsDone()) << result.Reason();
        const EpisodeSlot& slot = m.episodes[0];
        return Bytes(slot.data, slot.data + slot.length);
    }

    // Replaces the start of the slot and sets its length; bytes beyond the new length stay in
    // place. The data must fit the slot, as nothing here checks it.
    void Store(const Bytes& data) {
        std::memcpy(m.episodes[0].data, data.data(), data.size());
        m.episodes[0].length = static_cast<std::int32_t>(data.size());
    }

    // Must be declared before m: members are initialised in declaration order, and m refers to the
    // record this pointer owns.
    ModelPtr model_;
    EditorModel& m;
};

// Least significant byte first. The value goes through an unsigned type before shifting, so -1
// gives four 0xFF bytes.
void Append32(Bytes& out, std::int32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

// A stored name is 32 bytes, padded with zeros and with no terminator of its own, so the name
// passed may have at most 32 characters.
Bytes Name32(const char* name) {
    Bytes out(32, 0);
    std::memcpy(out.data(), name, std::strlen(name));
    return out;
}

// Level count, size table and records, then no walls and no objects.
Bytes EpisodeOfLevels(const std::vector<Bytes>& records) {
    Bytes out;
    Append32(out, static_cast<std::int32_t>(records.size()));
    for (const Bytes& r : records) Append32(out, static_cast<std::int32_t>(r.size()));
    for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
    Append32(out, 0);
    Append32(out, 0);
    return out;
}

// The map code part of a one-level episode: after the 4 + 4 + 32 + 2 bytes of
// count, size, name and dimensions, before placedCount and the two colours.
Bytes MapCodeOf(const Bytes& episode) {
    // The 8 bytes at the end are the wall and object counts, both 0. The cut is right only for a
    // level with nothing placed, since placed objects would stand between placedCount and the
    // colours.
    return Bytes(episode.begin() + 42, episode.end() - 8 - 4 - 2);
}

}  // namespace

TEST_F(Codec, ActionAndStoryLevelsEncodeToTheirKnownBytes) {
    LevelRecord& action = AddActionLevel("Cave", 2, 2);
    action.cells[1][1].leftWall = 5;
    action.placedCount = 1;
    action.placed[0] = {1, 0, 45};
    action.ceilingColor = 2;
    action.floorColor = 0;
    LevelRecord& story = m.levels[m.levelCount++];
    InitNewLevel(story);
    SetName(story.name, "Intro");
    story.kind = LevelKind::StoryText;
    std::memcpy(story.text, "Hi\nyou", 7);

    Bytes first = Name32("Cave");
    // Width 2, height 2, then the map: cell (1, 1) is position 1 * 2 + 1 = 3, so skip 3, left wall
    // 5, and a final skip of 4 - 3 = 1. Next come placedCount 1, the placed object's three bytes,
    // and the ceiling and floor colours.
    first.insert(first.end(), {2, 2, 3, 5, 1, 1, 0, 0, 0, 1, 0, 45, 2, 0});
    Bytes second = Name32("Intro");
    // Width and height 0 mark a story text; the text follows with its closing zero, and there is
    // no map, placed count or colour.
    second.insert(second.end(), {0, 0, 'H', 'i', '\n', 'y', 'o', 'u', 0});
    EXPECT_EQ(Encoded(), EpisodeOfLevels({first, second}));
}

// Positions run row by row, y * width + x. Each wall is a skip from the previous wall's position
// followed by its value, with the top bit set for a top edge; a second edge in the same cell has
// skip 0. The final skip runs from the last wall's position to the cell count. Skips up to 127
// take one byte, larger ones two: the high byte with its top bit set, then the low byte. So 300,
// which is 0x12C, becomes 0x81, 0x2C.
TEST_F(Codec, MapCodeEntriesAndSkipCounts) {
    struct Case {
        const char* what;
        int width, height, x, y;
        WallCode left, top;
        Bytes code;
    };
    // An x of -1 leaves the map empty. In the last case 151 * 217 = 32767 cells, the largest skip
    // that two bytes with one marker bit can hold.
    const Case cases[] = {
        {"empty map: only the final skip", 10, 10, -1, -1, -1, -1, {100}},
        {"final skip of two bytes", 255, 100, -1, -1, -1, -1, {0x80 | (25500 >> 8), 25500 & 0xFF}},
        {"both edges of a cell, left first", 3, 1, 1, 0, 7, 9, {1, 7, 0, 0x80 | 9, 2}},
        {"top edge only", 3, 1, 0, 0, -1, 127, {0, 0xFF, 3}},
        {"skip 128", 200, 2, 128, 0, 1, -1, {0x80, 0x80, 1, 0x81, 400 - 128 - 256}},
        {"skip 300", 200, 2, 100, 1, 1, -1, {0x81, 0x2C, 1, 100}},
        {"skip 32767 at the end", 151, 217, 0, 0, 3, -1, {0, 3, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        m.levelCount = 0;
        LevelRecord& level = AddActionLevel("m", c.width, c.height);
        // A cell lists its top edge first, whereas the case lists the left edge first.
        if (c.x >= 0) level.cells[c.x][c.y] = {c.top, c.left};
        const Bytes data = Encoded();
        EXPECT_EQ(MapCodeOf(data), c.code) << c.what;
        ASSERT_EQ(DecodeEpisode(m), DecodeSection::None) << c.what;
        if (c.x >= 0) {
            EXPECT_EQ(m.levels[0].cells[c.x][c.y].leftWall, c.left) << c.what;
            EXPECT_EQ(m.levels[0].cells[c.x][c.y].topWall, c.top) << c.what;
        }
    }
}

TEST_F(Codec, SeededRandomEpisodesSurviveEncodingAndDecoding) {
    std::mt19937 rng(20240611);
    ModelPtr copy = AllocateModel();
    for (int round = 0; round < 200; ++round) {
        // Copying the generator before it is used makes both fills draw the same numbers, so copy
        // holds the expected tables while m is overwritten.
        std::mt19937 same = rng;
        test::FillRandomEpisode(m, rng);
        test::FillRandomEpisode(*copy, same);
        const Bytes first = Encoded();
        // Leftovers in the working tables must not matter.
        std::mt19937 other(round);
        test::FillRandomEpisode(m, other);
        ASSERT_EQ(DecodeEpisode(m), DecodeSection::None) << "round " << round;
        ASSERT_EQ(test::TablesDifference(*copy, m), "") << "round " << round;
        // Encoding the decoded tables again must give the same bytes, so each episode has a single
        // stored form.
        ASSERT_EQ(Encoded(), first) << "round " << round;
    }
}

TEST_F(Codec, StoryTextLimitsAndNewLevelMapValues) {
    // The map size, the placed count and the cell are set so that the decoded story level can be
    // seen to have new-level values there instead: none of them is stored with a story text.
    LevelRecord& level = AddActionLevel("Text", 9, 9);
    level.kind = LevelKind::StoryText;
    level.placedCount = 4;
    level.cells[0][0] = {1, 2};
    std::memset(level.text, 'a', kMaxTextLength);
    level.text[kMaxTextLength] = 0;
    Encoded();
    ASSERT_EQ(DecodeEpisode(m), DecodeSection::None);
    EXPECT_EQ(TextView(m.levels[0]).size(), 4095u);
    EXPECT_EQ(m.levels[0].kind, LevelKind::StoryText);
    EXPECT_EQ(m.levels[0].placedCount, 0);
    EXPECT_EQ(m.levels[0].width, 1);
    EXPECT_EQ(m.levels[0].height, 1);
    EXPECT_EQ(m.levels[0].cells[0][0].leftWall, -1);
    EXPECT_EQ(m.levels[0].cells[0][0].topWall, -1);
    EXPECT_EQ(m.levels[0].ceilingColor, 3);
    EXPECT_EQ(m.levels[0].floorColor, 3);

    Bytes record = Name32("Long");
    record.insert(record.end(), {0, 0});
    // One character more than the tables hold: the text is cut to 4095 and still counts as
    // undamaged.
    record.insert(record.end(), 4096, 'b');
    record.push_back(0);
    Store(EpisodeOfLevels({record}));
    ASSERT_EQ(DecodeEpisode(m), DecodeSection::None);
    EXPECT_EQ(TextView(m.levels[0]), std::string(4095, 'b'));
    EXPECT_EQ(NameView(m.levels[0].name), "Long");
}

// A wall's corner image is stored only when useCornerImage is set, and an object's pictures only
// up to the highest one its frames name. Here frame 0 names picture 3, counting from 1, so 3 of
// the 5 pictures are stored and the last two are dropped.
TEST_F(Codec, WallsAndObjectsAreStoredAsTheFramesUseThem) {
    m.wallCount = 2;
    WallRecord& plain = m.walls[0];
    const std::uint8_t image[] = {0x10, 0x08, 1, 2, 3, 4, 5, 6, 7, 8};  // 8 x 8, 1 bit: 10 bytes
    std::memcpy(plain.image, image, sizeof image);
    plain.useCornerImage = 0;
    std::memcpy(plain.cornerImage, image, sizeof image);
    WallRecord& cornered = m.walls[1];
    SetDefaultWallPicture(cornered.image);
    std::memcpy(cornered.cornerImage, image, sizeof image);
    cornered.useCornerImage = 1;

    m.objectCount = 1;
    ObjectRecord& object = m.objects[0];
    object.pictureCount = 5;
    for (int f = 0; f < kFrameCount; ++f) object.frames[f] = 0;
    object.frames[0] = 3;
    object.frames[1] = 6;    // beyond the pictures: stored as 0
    object.frames[2] = -1;   // stored as 0
    for (int p = 0; p < 5; ++p) {
        object.pictures[p] = {static_cast<std::uint8_t>(p), 2, -3, 4, {}};
        SetDefaultObjectPicture(object.pictures[p].picture);
    }

    const Bytes data = Encoded();
    Bytes walls;
    Append32(walls, 2);
    // Two sizes for each wall. A first size of 0 means no corner image, and the second is then the
    // plain image: 0, 10. With a corner image the plain one comes first: 3 for the default
    // picture, then 10.
    for (std::int32_t size : {0, 10, 3, 10}) Append32(walls, size);
    walls.insert(walls.end(), image, image + 10);
    walls.insert(walls.end(), {3, 1, 0});
    walls.insert(walls.end(), image, image + 10);
    ASSERT_GE(data.size(), 4 + walls.size());
    EXPECT_EQ(Bytes(data.begin() + 4, data.begin() + 4 + static_cast<long>(walls.size())), walls);
    EXPECT_EQ(data.size(), 4 + walls.size() + 4 + 4 + 48 + 42 + 3 * 7u);

    // Puts a real picture in the unused corner image, so that the default found after decoding
    // must have been written by the decoder.
    std::memcpy(plain.cornerImage, image, sizeof image);
    ASSERT_EQ(DecodeEpisode(m), DecodeSection::None);
    EXPECT_EQ(m.walls[0].useCornerImage, 0);
    EXPECT_EQ(Bytes(m.walls[0].cornerImage, m.walls[0].cornerImage + 3), (Bytes{3, 1, 0}));
    EXPECT_EQ(m.walls[1].useCornerImage, 1);
    EXPECT_EQ(m.objects[0].pictureCount, 3);
    EXPECT_EQ(m.objects[0].frames[0], 3);
    EXPECT_EQ(m.objects[0].frames[1], 0);
    EXPECT_EQ(m.objects[0].frames[2], 0);
    EXPECT_EQ(m.objects[0].pictures[2].horizSize, 2);
    EXPECT_EQ(m.objects[0].pictures[2].horizShift, -3);
}

TEST_F(Codec, WallPicturesThatDisagreeWithTheirHeaders) {
    // First wall: stored 3400 bytes of a picture whose header claims 6051;
    // only 3314 are kept and reading goes on after them, where the second
    // wall's 3-byte picture is taken from. Third wall: 2 bytes of a picture
    // whose header claims 10; the missing bytes read as 0.
    Bytes data;
    Append32(data, 0);
    Append32(data, 3);
    for (std::int32_t size : {0, 3400, 0, 3, 0, 2}) Append32(data, size);
    data.push_back(0xFF);
    data.push_back(0xFF);
    data.insert(data.end(), 3312, 0xAB);
    data.insert(data.end(), {3, 1, 0x02});
    data.insert(data.end(), {0x10, 0x08});
    Append32(data, 0);
    data.resize(data.size() + 200, 0);  // the tail the stated 3400 bytes still need
    // A leftover within the 10 bytes claimed by the third wall's header; decoding must clear it,
    // as the data supplies just the first two.
    m.walls[2].image[5] = 0x77;
    Store(data);

    ASSERT_EQ(DecodeEpisode(m), DecodeSection::None);
    ASSERT_EQ(m.wallCount, 3);
    EXPECT_EQ(m.walls[0].image[3313], 0xAB);
    EXPECT_EQ(Bytes(m.walls[1].image, m.walls[1].image + 3), (Bytes{3, 1, 2}));
    EXPECT_EQ(Bytes(m.walls[2].image, m.walls[2].image + 10), (Bytes{0x10, 0x08, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Written back, the long picture takes its slot's 3314 bytes.
    const Bytes again = Encoded();
    // The size table starts after the level count and the wall count, 4 bytes each, and holds two
    // 4-byte sizes for each of the 3 walls.
    Bytes sizes(again.begin() + 8, again.begin() + 8 + 24);
    Bytes expected;
    for (std::int32_t size : {0, 3314, 0, 3, 0, 10}) Append32(expected, size);
    EXPECT_EQ(sizes, expected);
}

// Cuts one valid episode at every length and works out from its own size tables which section each
// cut falls in. Sections that end before the cut keep their contents; the one it falls in and
// those after it come back empty.
TEST_F(Codec, DamageInEachSectionKeepsOnlyTheSectionsBeforeIt) {
    std::mt19937 rng(7);
    // Each section needs at least one entry, so that cuts fall within records of all three kinds.
    do test::FillRandomEpisode(m, rng);
    while (m.levelCount == 0 || m.wallCount == 0 || m.objectCount == 0);
    const int levels = m.levelCount, walls = m.wallCount;
    const Bytes data = Encoded();
    // Where the wall and object sections start.
    std::size_t wallsAt = 4 + 4 * static_cast<std::size_t>(levels);
    for (int i = 0; i < levels; ++i) {
        std::int32_t size;
        std::memcpy(&size, &data[4 + 4 * static_cast<std::size_t>(i)], 4);
        wallsAt += static_cast<std::size_t>(size);
    }
    // Past the wall count and two 4-byte sizes for each wall; the loop then adds the stored
    // picture sizes.
    std::size_t objectsAt = wallsAt + 4 + 8 * static_cast<std::size_t>(walls);
    for (int i = 0; i < 2 * walls; ++i) {
        std::int32_t size;
        std::memcpy(&size, &data[wallsAt + 4 + 4 * static_cast<std::size_t>(i)], 4);
        objectsAt += static_cast<std::size_t>(size);
    }

    // Starts at 1 because a length of 0 means an empty episode, not a damaged one. The slot still
    // holds the rest of the valid episode behind the cut, so a decoder that read past the length
    // would not notice the damage.
    for (std::size_t cut = 1; cut < data.size(); ++cut) {
        Store(Bytes(data.begin(), data.begin() + static_cast<long>(cut)));
        const DecodeSection expected = cut < wallsAt     ? DecodeSection::Levels
                                       : cut < objectsAt ? DecodeSection::Walls
                                                         : DecodeSection::Objects;
        ASSERT_EQ(DecodeEpisode(m), expected) << "cut at " << cut;
        EXPECT_EQ(m.levelCount, expected == DecodeSection::Levels ? 0 : levels) << cut;
        EXPECT_EQ(m.wallCount, expected == DecodeSection::Objects ? walls : 0) << cut;
        EXPECT_EQ(m.objectCount, 0) << cut;
        EXPECT_EQ(m.selectedLevel, -1);
    }
}

// Each count is one above its capacity: 256 levels, 1024 placed objects, 64 walls and 256 objects.
// The list also has a negative size and a map with just one side 0, which is neither a story text
// nor a valid map.
TEST_F(Codec, CountsBeyondCapacityFailAtThatCount) {
    Bytes placed = Name32("p");
    placed.insert(placed.end(), {1, 1, 1});
    Append32(placed, 1025);
    placed.resize(placed.size() + 3 * 1025 + 2, 0);
    Bytes noLevels;
    Append32(noLevels, 0);
    struct Case {
        const char* what;
        Bytes data;
        DecodeSection failed;
    };
    Bytes levels257;
    Append32(levels257, 257);
    Bytes walls65 = noLevels;
    Append32(walls65, 65);
    Bytes objects257 = noLevels;
    Append32(objects257, 0);
    Append32(objects257, 257);
    Bytes negativeSize;
    Append32(negativeSize, 1);
    Append32(negativeSize, -1);
    Bytes widthless = Name32("w");
    widthless.insert(widthless.end(), {0, 4, 4});
    const Case cases[] = {
        {"257 levels", levels257, DecodeSection::Levels},
        {"1025 placed objects", EpisodeOfLevels({placed}), DecodeSection::Levels},
        {"negative level size", negativeSize, DecodeSection::Levels},
        {"width 0 with a height", EpisodeOfLevels({widthless}), DecodeSection::Levels},
        {"65 walls", walls65, DecodeSection::Walls},
        {"257 objects", objects257, DecodeSection::Objects},
    };
    for (const Case& c : cases) {
        Bytes data = c.data;
        // Zeros behind the data leave enough to read, so the failure comes from the count or value
        // itself and not from the data running out.
        data.resize(data.size() + 5000, 0);
        Store(data);
        EXPECT_EQ(DecodeEpisode(m), c.failed) << c.what;
    }
}

TEST_F(Codec, AnEpisodeWithoutDataIsEmptyNotDamaged) {
    m.levelCount = m.wallCount = m.objectCount = 3;
    m.selectedLevel = 1;
    m.episodes[0].length = 0;
    EXPECT_EQ(DecodeEpisode(m), DecodeSection::None);
    EXPECT_EQ(m.levelCount + m.wallCount + m.objectCount, 0);
    EXPECT_EQ(m.selectedLevel, -1);
    // An empty episode encodes to its three 32-bit counts, all 0.
    EXPECT_EQ(Encoded(), Bytes(12, 0));
}

TEST_F(Codec, WithoutSelectionNothingIsEncodedOrDecoded) {
    m.episodes[0].length = 5;
    m.levelCount = 2;
    // -1 is no selection and 1 is one past the only episode; both count as nothing to do, so
    // encoding reports success and the slot and tables stay untouched.
    for (int selected : {-1, 1}) {
        m.selectedEpisode = selected;
        EXPECT_TRUE(EncodeEpisode(m).IsDone());
        EXPECT_EQ(DecodeEpisode(m), DecodeSection::None);
        EXPECT_EQ(m.episodes[0].length, 5);
        EXPECT_EQ(m.levelCount, 2);
    }
}

TEST_F(Codec, EpisodesTheFormatCannotHoldAreRefusedAndTheSlotKept) {
    const Bytes before = {9, 8, 7};
    Store(before);
    struct Case {
        const char* what;
        int width, height;
        int x, y, wallValue;  // one wall, when x >= 0
        const char* reasonPart;
    };
    // Each case is just outside a limit or well past it. The first wall is at position 163 * 200 +
    // 168 = 32768, one more than a skip can hold; the second map has 255 * 129 = 32895 cells. A
    // width must fit one byte, and a wall value must leave the top bit free.
    const Case cases[] = {
        {"a run of 32768 empty positions before a wall", 200, 200, 168, 163, 1,
         "Level 2 (\"Big\") cannot be stored: its map has more than 32767 empty"},
        {"32895 empty positions at the end", 255, 129, -1, 0, 0, "more than 32767 empty"},
        {"a map 256 wide", 256, 4, -1, 0, 0, "256 x 4"},
        {"a wall value above 127", 4, 4, 1, 1, 200, "wall value 200"},
    };
    for (const Case& c : cases) {
        m.levelCount = 0;
        // A valid level in front shows that the reason names the failing level, counting from 1:
        // "Big" is level 2.
        AddActionLevel("Small", 1, 1);
        LevelRecord& level = AddActionLevel("Big", c.width, c.height);
        if (c.x >= 0) level.cells[c.x][c.y].leftWall = static_cast<WallCode>(c.wallValue);
        const EncodeOutcome result = EncodeEpisode(m);
        EXPECT_FALSE(result.IsDone()) << c.what;
        EXPECT_NE(result.Reason().find(c.reasonPart), std::string::npos) << c.what << ": " << result.Reason();
        EXPECT_EQ(Bytes(m.episodes[0].data, m.episodes[0].data + m.episodes[0].length), before) << c.what;
    }

    // Too large: 40 levels of 250 x 100 cells, every edge a wall (about 50000 bytes each).
    m.levelCount = 0;
    for (int i = 0; i < 40; ++i) {
        LevelRecord& level = AddActionLevel("Full", 250, 100);
        for (int x = 0; x < 250; ++x)
            for (int y = 0; y < 100; ++y) level.cells[x][y] = {1, 2};
    }
    const EncodeOutcome result = EncodeEpisode(m);
    EXPECT_FALSE(result.IsDone());
    // Per level: 4 for the size entry, 32 name, 2 dimensions, 4 for each of 25000 cells, 4
    // placedCount, 2 colours and 1 final skip, together 100045. Forty of them and the three counts
    // make 4001812 bytes.
    EXPECT_NE(result.Reason().find("needs " + std::to_string(40 * (4 + 32 + 2 + 4 * 25000 + 4 + 2 + 1) + 4 + 4 + 4) +
                                 " bytes, more than the 120007"),
              std::string::npos)
        << result.Reason();
    EXPECT_EQ(m.episodes[0].length, 3);
    EXPECT_EQ(m.episodes[0].data[0], 9);

    // One 255 x 255 level with both edges of every cell set: more walls than
    // any episode that fits can hold, still measured to the byte (4 bytes a
    // cell, one final skip).
    m.levelCount = 0;
    LevelRecord& full = AddActionLevel("Full", 255, 255);
    for (int x = 0; x < 255; ++x)
        for (int y = 0; y < 255; ++y) full.cells[x][y] = {3, 4};
    const EncodeOutcome whole = EncodeEpisode(m);
    EXPECT_FALSE(whole.IsDone());
    // The same sum for one level: 65025 cells of 4 bytes and 57 bytes around them, 260157 in all.
    // The reason must give this full size, so measuring cannot stop once the limit is passed.
    EXPECT_NE(whole.Reason().find("needs " + std::to_string(4 + 4 + 32 + 2 + 255 * 255 * 4 + 1 + 4 + 2 + 4 + 4) +
                                " bytes"),
              std::string::npos)
        << whole.Reason();
    EXPECT_EQ(m.episodes[0].length, 3);
}
