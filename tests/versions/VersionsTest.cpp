// Diff and three-way merge of documents: the exact lines of each kind of
// change, merges that join, conflict, renumber and stop at capacities, and
// the identities of a merge with an unchanged side on random documents.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/EpisodeCodec.h"
#include "model/MapCells.h"
#include "model/ObjectTypes.h"
#include "support/EpisodeFixtures.h"
#include "versions/Versions.h"

namespace corvane::versions {
namespace {

using test::Pick;

// A 1 x 1 wall picture of one grey, so that walls differ by content.
void GreyPicture(PictureSlot& picture, int grey) {
    // Clears the whole slot first, so two of these pictures differ in nothing but byte 2. Greys
    // are stored as a byte, so tests can pass any number up to 255 to get pictures that differ,
    // for example 162 and 212.
    std::memset(picture, 0, kPictureCapacity);
    picture[0] = static_cast<std::uint8_t>((1 << 1) | 1);  // 1 wide, 2 bits
    picture[1] = 1;                                        // 1 high
    picture[2] = static_cast<std::uint8_t>(grey);
}

// Stores the working tables in the slot of `episode` and then deselects it. The ASSERT returns
// from this helper alone: after a failure the caller goes on, with the episode still selected.
void Encode(EditorModel& model, int episode) {
    model.selectedEpisode = episode;
    ASSERT_TRUE(EncodeEpisode(model).ok);
    model.selectedEpisode = -1;
}

// The base document: episode "Main" with levels "Gate" and "Hall" (8 x 6
// maps, a few walls, a hero and two objects placed) and story "Intro"; walls
// 0..2 of greys 0..2; objects 0 (an Enemy) and 1 (a Furniture); and episode
// "Cellars" with one empty level.
ModelPtr BaseDocument() {
    // The two episodes are built one after the other in the same working tables, and each Encode
    // packs them into its own slot. The expected lines of the tests below quote these names,
    // positions and numbers, so a change here changes them too.
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    EditorModel& m = *model;
    m.episodeCount = 2;
    SetName(m.episodes[0].name, "Main");
    SetName(m.episodes[1].name, "Cellars");
    m.selectedEpisode = 0;
    m.levelCount = 3;
    const char* names[] = {"Gate", "Hall"};
    for (int l = 0; l < 2; ++l) {
        LevelRecord& level = m.levels[l];
        InitNewLevel(level);
        SetName(level.name, names[l]);
        level.width = 8;
        level.height = 6;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 6; ++y) level.cells[x][y] = {kNoWall, kNoWall};
        // Gate's upper edge is made of wall 0 and Hall's of wall 1, over columns 0 to 6; column 7
        // stays empty.
        for (int x = 0; x < 7; ++x) level.cells[x][0].topWall = static_cast<WallCode>(l);
        // A door on wall 2, without further position bits; the diff calls it "door 2 middle".
        level.cells[3][2].leftWall = static_cast<WallCode>(kDoorFlag | 2);
        level.placedCount = 3;
        // For the hero the type is half the angle: 45 stands for 90 degrees, and 90 for 180.
        level.placed[0] = {1, 1, 45};  // hero facing 90
        level.placed[1] = {2, 2, 0};
        level.placed[2] = {4, 4, 1};
    }
    InitNewLevel(m.levels[2]);
    SetName(m.levels[2].name, "Intro");
    m.levels[2].kind = 1;
    std::strcpy(reinterpret_cast<char*>(m.levels[2].text), "First line\nSecond line\nThird line");
    m.wallCount = 3;
    // The corner pictures are filled in but switched off, so a test can add one by setting the
    // flag alone.
    for (int w = 0; w < 3; ++w) {
        GreyPicture(m.walls[w].image, w);
        GreyPicture(m.walls[w].cornerImage, 3);
        m.walls[w].useCornerImage = 0;
    }
    m.objectCount = 2;
    for (int o = 0; o < 2; ++o) {
        // Clearing the record also sets parameter 9 to 0, which names object 0. The test that
        // swaps the objects relies on this.
        std::memset(&m.objects[o], 0, sizeof(ObjectRecord));
        m.objects[o].params[0] = o == 0 ? kEnemy : kFurniture;
        m.objects[o].params[1] = 10 + o;
        m.objects[o].pictureCount = 1;
        m.objects[o].frames[0] = 1;
        m.objects[o].pictures[0].horizSize = 64;
        m.objects[o].pictures[0].vertSize = 64;
        GreyPicture(m.objects[o].pictures[0].picture, o);
    }
    Encode(m, 0);
    // From here the tables hold Cellars. Main is already encoded, so overwriting level 0 and the
    // counts does not touch it.
    m.selectedEpisode = 1;
    m.levelCount = 1;
    InitNewLevel(m.levels[0]);
    SetName(m.levels[0].name, "Vault");
    m.wallCount = 0;
    m.objectCount = 0;
    Encode(m, 1);
    return model;
}

// A copy of a document (its stored episodes).
ModelPtr CopyOf(const EditorModel& from) {
    // The working tables are not copied, so a caller that wants to read levels or walls has to
    // select an episode and decode it first. Edits to the copy leave `from` as it was.
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    model->episodeCount = from.episodeCount;
    std::memcpy(model->episodes, from.episodes, sizeof from.episodes);
    return model;
}

using Edit = std::function<void(EditorModel&)>;

// A copy of `from` with `edit` applied to the working tables of episode 0.
ModelPtr Edited(const EditorModel& from, const Edit& edit, int episode = 0) {
    // Works by decoding the chosen episode, running `edit` on the tables and encoding them again.
    // `episode` selects another one than the default 0, as the test with the full Cellars does.
    ModelPtr model = CopyOf(from);
    model->selectedEpisode = episode;
    EXPECT_EQ(DecodeEpisode(*model), DecodeSection::None);
    edit(*model);
    // Encodes whatever episode is selected after the edit. An edit that deselects it would leave
    // the stored bytes unchanged.
    if (model->selectedEpisode >= 0) Encode(*model, model->selectedEpisode);
    return model;
}

// The difference lines in the order DiffDocuments gives them, which the tests compare as well.
// Both models are passed as non-const, so callers hand in copies when they still need a const
// document.
std::vector<std::string> DiffLines(EditorModel& a, EditorModel& b) {
    const OutcomeOf<std::vector<Difference>> found = DiffDocuments(a, b);
    EXPECT_TRUE(found.IsDone()) << found.Reason();
    std::vector<std::string> lines;
    for (const Difference& d : found.Value()) lines.push_back(d.Line());
    return lines;
}

// The other prefixes are built from this one when the program starts, so it has to stay above
// them.
const std::string kMain = "episode 0 \"Main\"";
const std::string kGate = kMain + ", level 0 \"Gate\": ";
const std::string kHall = kMain + ", level 1 \"Hall\": ";
const std::string kIntro = kMain + ", level 2 \"Intro\": ";

// Moves wall `from` to the end of the library and renumbers the maps, as the
// Walls page's move does.
void MoveWallToEnd(EditorModel& m, int from) {
    // With three walls and `from` 0, walls 1 and 2 slide down to 0 and 1 and the saved record goes
    // into slot 2. It must be saved first, because the first step of the shift overwrites it.
    WallRecord kept;
    std::memcpy(&kept, &m.walls[from], sizeof kept);
    for (int w = from; w + 1 < m.wallCount; ++w) std::memcpy(&m.walls[w], &m.walls[w + 1], sizeof kept);
    std::memcpy(&m.walls[m.wallCount - 1], &kept, sizeof kept);
    // Gives the new number of an old one. For `from` 0 of three walls: 0 becomes 2, 1 becomes 0
    // and 2 becomes 1. Numbers below `from` stay.
    auto renumber = [&](int index) { return index == from ? m.wallCount - 1 : index > from ? index - 1 : index; };
    // Negative codes name no wall and are skipped. For the others just the wall number is
    // replaced, so the door at 3,2 must still be a door on the same picture afterwards; the diff
    // then has no edge to report.
    for (int l = 0; l < m.levelCount; ++l)
        for (int x = 0; x < m.levels[l].width; ++x)
            for (int y = 0; y < m.levels[l].height; ++y)
                for (WallCode* code : {&m.levels[l].cells[x][y].leftWall, &m.levels[l].cells[x][y].topWall})
                    if (*code >= 0) *code = WithWallIndex(*code, renumber(WallCodeIndex(*code)));
}

// Each case edits a copy of the base document and lists the exact lines expected, in order. A new
// case needs no other change than an entry in this table.
TEST(Diff, EachKindOfChangeInTheEditorsWords) {
    const ModelPtr base = BaseDocument();
    struct Case {
        const char* what;
        Edit edit;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"nothing", [](EditorModel&) {}, {}},
        {"edges", [](EditorModel& m) {
             // Edges are reported row by row: 0,0 first, then 3,2, then 2,3, although they are set
             // in another order here. The extra bit 0x10 turns the same door from "middle" to
             // "left".
             m.levels[1].cells[2][3].leftWall = 1;
             m.levels[1].cells[3][2].leftWall = static_cast<WallCode>(kDoorFlag | 0x10 | 2);
             m.levels[1].cells[0][0].topWall = kNoWall;
         },
         {kHall + "edge 0,0 top: wall 1 -> empty", kHall + "edge 3,2 left: door 2 middle -> door 2 left",
          kHall + "edge 2,3 left: empty -> wall 1"}},
        {"placed entries", [](EditorModel& m) {
             // Entry 0 is the hero, so the plain entries start at 1. An entry whose position alone
             // changed is "moved", one whose type alone changed is "retyped". Type 255 is called a
             // marker rather than an object.
             LevelRecord& l = m.levels[0];
             l.placed[1] = {3, 2, 0};   // moved
             l.placed[2].type = 0;      // retyped
             l.placed[3] = {6, 5, 255};  // added
             l.placedCount = 4;
         },
         {kGate + "placed 1: moved 2,2 -> 3,2", kGate + "placed 2: retyped object 1 -> object 0",
          kGate + "placed 3: added (marker 255 at 6,5)"}},
        {"a placed entry removed", [](EditorModel& m) {
             // The entry behind the removed one slides down into its place, from 2 to 1. One
             // removal is expected, not a change of entry 1 plus a removal of entry 2, so entries
             // must be matched by content and not by number.
             m.levels[0].placed[1] = m.levels[0].placed[2];
             m.levels[0].placedCount = 2;
         },
         {kGate + "placed 1: removed (object 0 at 2,2)"}},
        {"hero", [](EditorModel& m) { m.levels[0].placed[0] = {2, 3, 90}; },
         {kGate + "hero: moved 1,1 -> 2,3", kGate + "hero: turned 90 -> 180"}},
        {"story text lines", [](EditorModel& m) {
             // A reworded line counts as one line removed and one added. Text lines are numbered
             // from 1, and the unchanged first and third lines are not mentioned.
             std::strcpy(reinterpret_cast<char*>(m.levels[2].text), "First line\nThe second line\nThird line\nFourth");
         },
         {kIntro + "text line 2: removed \"Second line\"", kIntro + "text line 2: added \"The second line\"",
          kIntro + "text line 4: added \"Fourth\""}},
        {"level name, size, greys", [](EditorModel& m) {
             // The new column 8 has to be filled in by hand, since the base document sets no cells
             // beyond its 8 columns. The first value of a cell is its top wall, hence "edge 8,0
             // top". The library ends at wall 2, yet the diff still names wall 3. Both greys start
             // at 3, as InitNewLevel leaves them.
             SetName(m.levels[1].name, "Great hall");
             m.levels[1].width = 9;
             m.levels[1].cells[8][0] = {3, kNoWall};
             for (int y = 1; y < 6; ++y) m.levels[1].cells[8][y] = {kNoWall, kNoWall};
             m.levels[1].ceilingColor = 1;
             m.levels[1].floorColor = 0;
         },
         {kHall + "renamed \"Great hall\"", kHall + "size 8 x 6 -> 9 x 6", kHall + "ceiling grey 3 -> 1",
          kHall + "floor grey 3 -> 0", kHall + "edge 8,0 top: empty -> wall 3"}},
        {"level kind", [](EditorModel& m) { m.levels[0].kind = 1; }, {kGate + "kind action -> story text"}},
        {"levels added, removed, moved", [](EditorModel& m) {
             // Slot 3 lies beyond the three levels and serves as a scratch place for Gate. The
             // order goes from Gate, Hall, Intro to Hall, Tower, Gate. Hall slips from 1 to 0
             // merely because Gate left, so it gets no line.
             LevelRecord& moved = m.levels[3];
             std::memcpy(&moved, &m.levels[0], sizeof(LevelRecord));  // Gate to the end
             std::memcpy(&m.levels[0], &m.levels[1], sizeof(LevelRecord));
             InitNewLevel(m.levels[1]);                               // Intro is replaced by a new level
             SetName(m.levels[1].name, "Tower");
             std::memcpy(&m.levels[2], &moved, sizeof(LevelRecord));
             m.levelCount = 3;
         },
         {kGate + "moved to 2", kIntro + "removed", kMain + ", level 1 \"Tower\": added"}},
        {"a wall moved: its edges do not change", [](EditorModel& m) { MoveWallToEnd(m, 0); }, {kMain + ": wall 0: moved to 2"}},
        {"a wall moved and edges changed: the old value as it is called now", [](EditorModel& m) {
             // After the move this edge holds 2, the new number of its old wall. Comparing bare
             // numbers would see 0 before and 0 now and miss the change, so the line gives the old
             // wall under both numbers.
             MoveWallToEnd(m, 0);
             m.levels[0].cells[0][0].topWall = 0;  // was wall 0, now wall 2: wall 1 of before
         },
         {kMain + ": wall 0: moved to 2", kGate + "edge 0,0 top: wall 0 (as wall 2) -> wall 0"}},
        {"objects swapped: the placed entries follow", [](EditorModel& m) {
             // The loop starts at 1 because entry 0 is the hero, whose type is an angle: flipping
             // its lowest bit would turn 45 into 44. For the others the flip exchanges objects 0
             // and 1, which is just what the swap did.
             std::swap(m.objects[0], m.objects[1]);
             for (int l = 0; l < 2; ++l)
                 for (int k = 1; k < m.levels[l].placedCount; ++k) m.levels[l].placed[k].type ^= 1;
             m.levels[1].placed[1].type = 0;  // retyped: it was object 0, now object 1, and becomes object 0
         },
         // The Enemy's power-up (parameter 9) names object 0, itself, and was not renumbered.
         {kMain + ": object 0: moved to 1", kMain + ": object 0: parameter 9 0 (as 1) -> 0",
          kHall + "placed 1: retyped object 0 (as object 1) -> object 0"}},
        {"walls changed, added, removed", [](EditorModel& m) {
             // Grey 1 becomes grey 3 in a picture of the same size, so the line shows equal sizes
             // on both sides and still reports a change. The raised count is what makes wall 3
             // part of the library.
             GreyPicture(m.walls[1].image, 3);
             m.walls[2].useCornerImage = 1;
             GreyPicture(m.walls[3].image, 7);
             m.walls[3].useCornerImage = 0;
             m.wallCount = 4;
         },
         {kMain + ": wall 1: picture changed (1 x 1 -> 1 x 1)", kMain + ": wall 2: corner picture added",
          kMain + ": wall 3: added"}},
        {"objects", [](EditorModel& m) {
             // Object 2 is copied after object 0 was changed, but as an added object it gets one
             // line with its kind and no list of parameters. Pictures are numbered from 1 in the
             // lines, so pictures[0] is "picture 1".
             m.objects[0].params[3] = 7;
             m.objects[0].frames[6] = 1;
             m.objects[1].pictures[0].vertShift = -8;
             std::memcpy(&m.objects[2], &m.objects[0], sizeof(ObjectRecord));
             m.objects[2].params[0] = kWeapon;
             m.objectCount = 3;
         },
         {kMain + ": object 0: parameter 3 0 -> 7", kMain + ": object 0: frame 6 0 -> 1",
          kMain + ": object 1: picture 1 placement 64 x 64 shift 0,0 -> 64 x 64 shift 0,-8",
          kMain + ": object 2: added (Weapon)"}},
    };
    // Each case gets new copies of both documents, so no case sees what an earlier one left in the
    // tables.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelPtr edited = Edited(*base, c.edit);
        ModelPtr before = CopyOf(*base);
        EXPECT_EQ(DiffLines(*before, *edited), c.lines);
    }
}

// Episodes are matched by more than their number: Main is found at its new place by name, and
// Cellars, renamed and moved, by its unchanged bytes. Lines for existing episodes use the number
// and name of the first document.
TEST(Diff, EpisodesAddedRemovedRenamedMoved) {
    const ModelPtr base = BaseDocument();
    ModelPtr changed = CopyOf(*base);
    // Both slots change places, but one "moved" line is expected: with Main taken out, Cellars has
    // kept its order.
    std::swap(changed->episodes[0], changed->episodes[1]);  // Main moves behind Cellars
    SetName(changed->episodes[0].name, "Deep cellars");     // Cellars renamed; same bytes
    changed->episodeCount = 3;
    SetName(changed->episodes[2].name, "Roof");
    // An episode without any stored bytes is still listed as added.
    changed->episodes[2].length = 0;
    ModelPtr before = CopyOf(*base);
    EXPECT_EQ(DiffLines(*before, *changed),
              (std::vector<std::string>{kMain + ": moved to 1", "episode 1 \"Cellars\": renamed \"Deep cellars\"",
                                        "episode 2 \"Roof\": added"}));
    ModelPtr fewer = CopyOf(*base);
    // Lowering the count is enough to drop the last episode; its bytes stay in the slot but no
    // longer belong to the document.
    fewer->episodeCount = 1;
    EXPECT_EQ(DiffLines(*before, *fewer), (std::vector<std::string>{"episode 1 \"Cellars\": removed"}));
}

// The limit on listed edges belongs to the text form. The list of differences and the JSON hold
// all of them.
TEST(Diff, ManyEdgesAreCountedUnlessAllAreAsked) {
    const ModelPtr base = BaseDocument();
    // Eight columns by three rows make 24 changes. The cell 3,2 counts as well: it held a door on
    // wall 2 and now holds the plain wall 2.
    ModelPtr edited = Edited(*base, [](EditorModel& m) {
        for (int x = 0; x < 8; ++x)
            for (int y = 1; y < 4; ++y) m.levels[0].cells[x][y].leftWall = 2;
    });
    ModelPtr before = CopyOf(*base);
    const OutcomeOf<std::vector<Difference>> found = DiffDocuments(*before, *edited);
    ASSERT_TRUE(found.IsDone());
    ASSERT_EQ(found.Value().size(), 24u);
    const std::string shortText = DiffText(found.Value(), false);
    // The listed edges plus one summary line. The summary speaks of 14 more out of 24, so ten are
    // written out.
    EXPECT_EQ(std::count(shortText.begin(), shortText.end(), '\n'), kFirstPlaces + 1);
    EXPECT_NE(shortText.find(kGate + "and 14 more edges changed, 24 in all (--all lists every one)\n"), std::string::npos);
    const std::string all = DiffText(found.Value(), true);
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 24);
    const nlohmann::json json = nlohmann::json::parse(DiffJsonText(found.Value()));
    EXPECT_EQ(json["same"], false);
    ASSERT_EQ(json["differences"].size(), 24u);
    // Row order again: the first changed row is 1, so the first difference is at 0,1.
    EXPECT_EQ(json["differences"][0]["line"], kGate + "edge 0,1 left: empty -> wall 2");
    EXPECT_EQ(json["differences"][0]["level"], 0);
    EXPECT_EQ(json["differences"][0]["group"], "edge");
}

// A refusal has to tell the user which document, which episode and which part of it cannot be
// read. The name comes from the slot, so it is known even when the bytes are not readable.
TEST(Diff, ADamagedEpisodeIsRefusedByName) {
    const ModelPtr base = BaseDocument();
    ModelPtr damaged = CopyOf(*base);
    damaged->episodes[0].length = 3;  // cut inside the level count
    ModelPtr before = CopyOf(*base);
    const OutcomeOf<std::vector<Difference>> found = DiffDocuments(*before, *damaged);
    ASSERT_TRUE(found.IsRefused());
    EXPECT_EQ(found.Reason(), "Episode 0 \"Main\" of the second document is damaged in its levels, so it cannot be compared.");
}

// Result of one merge. `out` holds stored episodes, so a test that looks at levels or walls has to
// select an episode and decode it.
struct Merged {
    ModelPtr out;
    std::vector<std::string> conflicts;
};

// Merges copies, so that the const documents of a test can be used again afterwards, for example
// as the base of Changes. The order of the arguments matters: the second document is the one that
// wins a conflict.
Merged Merge(const EditorModel& base, const EditorModel& ours, const EditorModel& theirs) {
    ModelPtr o = CopyOf(base), a = CopyOf(ours), b = CopyOf(theirs);
    Merged merged{AllocateModel(), {}};
    ResetModelSelections(*merged.out);
    const OutcomeOf<std::vector<Conflict>> result = MergeDocuments(*o, *a, *b, *merged.out);
    EXPECT_TRUE(result.IsDone()) << result.Reason();
    for (const Conflict& c : result.Value()) merged.conflicts.push_back(c.Line());
    return merged;
}

// What `merged` holds against `base`, as diff lines.
std::vector<std::string> Changes(const EditorModel& base, const EditorModel& merged) {
    // Reading the merged document as a diff against the base shows two things at once: the wanted
    // changes are there, and nothing else has changed.
    ModelPtr b = CopyOf(base), m = CopyOf(merged);
    return DiffLines(*b, *m);
}

// The sides touch different edges and entries, so everything is taken. The floor grey is changed
// to the same value on both sides, which counts as one change and not as a conflict.
TEST(Merge, ChangesOfOneSideAndTheSameChangeOnBothAreTaken) {
    const ModelPtr base = BaseDocument();
    const ModelPtr ours = Edited(*base, [](EditorModel& m) {
        m.levels[0].cells[5][5].leftWall = 1;
        m.levels[1].floorColor = 0;  // on both sides
    });
    const ModelPtr theirs = Edited(*base, [](EditorModel& m) {
        m.levels[1].cells[6][4].topWall = 2;
        m.levels[1].placed[2] = {5, 5, 1};
        m.levels[1].floorColor = 0;
    });
    const Merged merged = Merge(*base, *ours, *theirs);
    EXPECT_EQ(merged.conflicts, std::vector<std::string>{});
    EXPECT_EQ(Changes(*base, *merged.out),
              (std::vector<std::string>{kGate + "edge 5,5 left: empty -> wall 1", kHall + "floor grey 3 -> 0",
                                        kHall + "edge 6,4 top: empty -> wall 2", kHall + "placed 2: moved 4,4 -> 5,5"}));
}

TEST(Merge, TheSameThingChangedOtherwiseOnBothSidesIsAConflictThatKeepsOurs) {
    const ModelPtr base = BaseDocument();
    const ModelPtr ours = Edited(*base, [](EditorModel& m) {
        // Here the base has wall 0, ours wall 2 and theirs nothing: three different values, so
        // neither side can be taken as the unchanged one.
        m.levels[0].cells[2][0].topWall = 2;
        SetName(m.levels[1].name, "Great hall");
    });
    const ModelPtr theirs = Edited(*base, [](EditorModel& m) {
        m.levels[0].cells[2][0].topWall = kNoWall;
        SetName(m.levels[1].name, "Long hall");
        m.levels[0].cells[7][5].leftWall = 1;  // not in conflict: taken
    });
    const Merged merged = Merge(*base, *ours, *theirs);
    // The second conflict calls the level "Great hall", the name kept from ours, and gives the
    // base name after it.
    EXPECT_EQ(merged.conflicts,
              (std::vector<std::string>{kMain + ", level 0 \"Gate\", edge 2,0 top: base wall 0, ours wall 2, theirs empty; ours kept",
                                        kMain + ", level 1 \"Great hall\", name: base \"Hall\", ours \"Great hall\", theirs \"Long hall\"; ours kept"}));
    // A conflict settles one edge or one name, not the level: the edge at 7,5 comes from theirs
    // although another edge of the same level is in conflict.
    EXPECT_EQ(Changes(*base, *merged.out),
              (std::vector<std::string>{kGate + "edge 2,0 top: wall 0 -> wall 2", kGate + "edge 7,5 left: empty -> wall 1",
                                        kHall + "renamed \"Great hall\""}));
}

TEST(Merge, WallsAddedOnBothSidesAreBothKeptAndTheirEdgesRenumbered) {
    const ModelPtr base = BaseDocument();
    auto addWall = [](int grey, int level) {
        // The inner function outlives this call, so it has to capture the grey and the level by
        // value.
        return [=](EditorModel& m) {
            GreyPicture(m.walls[3].image, grey);
            m.walls[3].useCornerImage = 0;
            m.wallCount = 4;
            m.levels[level].cells[4][4].leftWall = 3;
            m.levels[level].cells[4][3].leftWall = static_cast<WallCode>(kDoorFlag | 3);
        };
    };
    const ModelPtr ours = Edited(*base, addWall(3, 0));
    // This picture also equals the one of wall 1 in the base. The merge must still keep it as a
    // wall of its own, which is why five walls are expected: three from the base and one from each
    // side.
    const ModelPtr theirs = Edited(*base, addWall(1, 1));  // grey 1 at the same number: another wall
    Merged merged = Merge(*base, *ours, *theirs);
    EXPECT_EQ(merged.conflicts, std::vector<std::string>{});
    EditorModel& out = *merged.out;
    out.selectedEpisode = 0;
    ASSERT_EQ(DecodeEpisode(out), DecodeSection::None);
    ASSERT_EQ(out.wallCount, 5);
    // Each level's new edges name the wall of its own side's picture.
    for (const auto& [level, grey] : {std::pair{0, 3}, std::pair{1, 1}}) {
        SCOPED_TRACE(level);
        const int plain = out.levels[level].cells[4][4].leftWall;
        const WallCode door = out.levels[level].cells[4][3].leftWall;
        // Wall 1 has the same grey as the wall theirs added, so the picture check below would
        // accept an edge that names wall 1. Asking for a number from 3 up rules that out.
        ASSERT_GE(plain, 3);
        EXPECT_EQ(out.walls[plain].image[2], grey);
        EXPECT_TRUE(IsDoor(door));
        // The door was drawn on the same new wall as the plain edge, so renumbering must change
        // both alike and keep the door flag.
        EXPECT_EQ(WallCodeIndex(door), plain);
    }
    EXPECT_NE(out.levels[0].cells[4][4].leftWall, out.levels[1].cells[4][4].leftWall);
}

TEST(Merge, PlacedEntriesBeyondTheCapacityAreAConflictAndTheFileStaysValid) {
    ModelPtr base = Edited(*BaseDocument(), [](EditorModel& m) {
        LevelRecord& l = m.levels[0];
        // The map grows from 8 x 6 to 40 x 40, so its cells are emptied before use. Entries 1 to
        // 999 then fill the rows 0 to 24, which leaves rows 30 and 31 free for the two sides.
        l.width = l.height = 40;
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 40; ++y) l.cells[x][y] = {kNoWall, kNoWall};
        for (int k = 1; k < 1000; ++k) l.placed[k] = {static_cast<std::uint8_t>(k % 40), static_cast<std::uint8_t>(k / 40), 0};
        l.placedCount = 1000;
    });
    auto add = [](int row) {
        return [=](EditorModel& m) {
            LevelRecord& l = m.levels[0];
            // One side uses row 30 and the other row 31, so no entry of one side can be taken for
            // an entry of the other.
            for (int k = 0; k < 20; ++k) l.placed[l.placedCount++] = {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(row), 1};
        };
    };
    const ModelPtr ours = Edited(*base, add(30)), theirs = Edited(*base, add(31));
    Merged merged = Merge(*base, *ours, *theirs);
    ASSERT_EQ(merged.conflicts.size(), 16u);  // 1000 + 20 + 20 passes 1024 by 16
    // Theirs' entries are given up from the last one back, so the one at column 19 is reported
    // first and the one at column 4 last.
    EXPECT_EQ(merged.conflicts.front(),
              kMain + ", level 0 \"Gate\", placed entries: base -, ours -, theirs object 1 at 19,31 added, but "
                      "there is no room (1024 placed entries at most); ours kept");
    EditorModel& out = *merged.out;
    out.selectedEpisode = 0;
    ASSERT_EQ(DecodeEpisode(out), DecodeSection::None);
    EXPECT_EQ(out.levels[0].placedCount, kMaxPlaced);
    // Entries 0 to 999 come from the base and 1000 to 1019 from ours. That leaves 1020 to 1023 for
    // theirs.
    EXPECT_EQ(out.levels[0].placed[1023].y, 31);  // theirs' first four came in
}

TEST(Merge, WallsAndStoredBytesBeyondTheCapacityAreConflictsAndTheFileStaysValid) {
    // 62 walls; each side adds two; theirs names its last one on level 1.
    const ModelPtr base = Edited(*BaseDocument(), [](EditorModel& m) {
        // Walls 3 to 61 get greys equal to their numbers, so each differs from its neighbours and
        // the library is two short of full.
        for (int w = 3; w < 62; ++w) {
            GreyPicture(m.walls[w].image, w);
            m.walls[w].useCornerImage = 0;
        }
        m.wallCount = 62;
    });
    auto addWalls = [](int grey, bool use) {
        return [=](EditorModel& m) {
            for (int w = 62; w < 64; ++w) {
                // Gives greys 162 and 163 for ours and 212 and 213 for theirs. If the pictures
                // were equal, the sides would not have added different walls and the library might
                // not overflow.
                GreyPicture(m.walls[w].image, grey + w);
                m.walls[w].useCornerImage = 0;
            }
            m.wallCount = 64;
            // An edge that names a wall the merge cannot take in. It must not end up showing
            // whatever wall has number 63 in the result, which is one of ours.
            if (use) m.levels[1].cells[5][5].leftWall = 63;
        };
    };
    const ModelPtr ours = Edited(*base, addWalls(100, false)), theirs = Edited(*base, addWalls(150, true));
    Merged merged = Merge(*base, *ours, *theirs);
    // Ours' two walls take the last places, so both of theirs are refused, the last one first. The
    // edge follows as a conflict of its own, because it is left empty instead of pointing to a
    // wrong wall.
    EXPECT_EQ(merged.conflicts,
              (std::vector<std::string>{
                  kMain + ", wall 63 of theirs: base none, ours none, theirs added, but there is no room (64 walls at most); ours kept",
                  kMain + ", wall 62 of theirs: base none, ours none, theirs added, but there is no room (64 walls at most); ours kept",
                  kMain + ", level 1 \"Hall\", edge 5,5 left: base -, ours -, theirs wall 63 (its wall is not in the result: "
                          "left empty); ours kept"}));
    merged.out->selectedEpisode = 0;
    ASSERT_EQ(DecodeEpisode(*merged.out), DecodeSection::None);
    EXPECT_EQ(merged.out->wallCount, kMaxWalls);
    EXPECT_EQ(merged.out->levels[1].cells[5][5].leftWall, kNoWall);

    // Story texts that fill the Cellars' 120007 bytes once both sides' levels are in.
    auto story = [](EditorModel& m, int level, char c, int length) {
        // The text needs its closing zero at index `length`, so 4095 characters take up 4096
        // bytes.
        InitNewLevel(m.levels[level]);
        m.levels[level].kind = 1;
        std::memset(m.levels[level].text, c, static_cast<std::size_t>(length));
        m.levels[level].text[length] = 0;
    };
    const ModelPtr full = Edited(*BaseDocument(), [&](EditorModel& m) {
        // 27 texts of 4000 make 108000 characters. Two more of 4095 from one side bring 116190,
        // which still fits; two from each side bring 124380, which is more than the episode can
        // store.
        for (int l = 0; l < 27; ++l) story(m, l, 'x', 4000);
        m.levelCount = 27;
    }, 1);
    auto addStories = [&](char c) {
        return [=](EditorModel& m) {
            story(m, 27, c, 4095);
            story(m, 28, c, 4095);
            m.levelCount = 29;
        };
    };
    const ModelPtr left = Edited(*full, addStories('a'), 1), right = Edited(*full, addStories('b'), 1);
    Merged stored = Merge(*full, *left, *right);
    ASSERT_EQ(stored.conflicts.size(), 1u);
    EXPECT_NE(stored.conflicts[0].find("episode 1 \"Cellars\": base -, ours -, theirs the merged episode cannot be stored ("),
              std::string::npos) << stored.conflicts[0];
    // When the merged episode cannot be stored, ours is kept as a whole: the same length and the
    // same bytes, with none of theirs' levels mixed in.
    EXPECT_EQ(stored.out->episodes[1].length, left->episodes[1].length);
    EXPECT_EQ(std::memcmp(stored.out->episodes[1].data, left->episodes[1].data, static_cast<std::size_t>(left->episodes[1].length)), 0);
}

TEST(Merge, AMovedLevelKeepsTheOtherSidesChangesAndAddedLevelsAreAllKept) {
    const ModelPtr base = BaseDocument();
    auto append = [](const char* name) {
        return [=](EditorModel& m) {
            InitNewLevel(m.levels[m.levelCount]);
            SetName(m.levels[m.levelCount].name, name);
            ++m.levelCount;
        };
    };
    const ModelPtr ours = Edited(*base, [&](EditorModel& m) {
        // Ours edits Intro where it stands, while theirs moves it. The edit has to follow the
        // level to its new place.
        m.levels[2].text[0] = 'f';  // Intro's first line
        append("Tower")(m);
    });
    const ModelPtr theirs = Edited(*base, [&](EditorModel& m) {
        LevelRecord intro;
        std::memcpy(&intro, &m.levels[2], sizeof intro);  // Intro to the front
        // The source and target ranges overlap, so this must be memmove. Gate and Hall go from 0
        // and 1 to 1 and 2, and the saved Intro then takes slot 0.
        std::memmove(&m.levels[1], &m.levels[0], 2 * sizeof(LevelRecord));
        std::memcpy(&m.levels[0], &intro, sizeof intro);
        append("Cellar")(m);
    });
    Merged merged = Merge(*base, *ours, *theirs);
    EXPECT_EQ(merged.conflicts, std::vector<std::string>{});
    // The merged order is Intro, Gate, Hall, Cellar, Tower: theirs' added level comes before
    // ours'. Lines about Intro still use its base number 2.
    EXPECT_EQ(Changes(*base, *merged.out),
              (std::vector<std::string>{kIntro + "moved to 0", kIntro + "text line 1: removed \"First line\"",
                                        kIntro + "text line 1: added \"first line\"", kMain + ", level 3 \"Cellar\": added",
                                        kMain + ", level 4 \"Tower\": added"}));
}

TEST(Merge, ADamagedEpisodeThatMustBeMergedIsRefused) {
    const ModelPtr base = BaseDocument();
    // Ours needs a change of its own: both sides then differ from the base in this episode, and
    // the merge has to read its contents.
    const ModelPtr ours = Edited(*base, [](EditorModel& m) { m.levels[0].floorColor = 1; });
    ModelPtr theirs = CopyOf(*base);
    // The objects are at the end of the stored bytes, so taking off the last three damages them
    // and leaves the levels readable.
    theirs->episodes[0].length -= 3;  // cut inside the objects
    ModelPtr o = CopyOf(*base), a = CopyOf(*ours), out = AllocateModel();
    const OutcomeOf<std::vector<Conflict>> result = MergeDocuments(*o, *a, *theirs, *out);
    ASSERT_TRUE(result.IsRefused());
    EXPECT_EQ(result.Reason(), "Episode 0 \"Main\" of theirs is damaged in its objects, so it cannot be merged.");
}

TEST(Merge, RandomDocumentsMergedWithAnUnchangedSideGiveTheOtherSide) {
    // A fixed seed, so that a failing round comes back in the next run. The order of the random
    // calls is part of the test data.
    std::mt19937 rng(34);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        auto randomDocument = [&](ModelPtr& model) {
            model = AllocateModel();
            ResetModelSelections(*model);
            // Can be 0, so empty documents are merged too.
            model->episodeCount = Pick(rng, 0, 4);
            for (int e = 0; e < model->episodeCount; ++e) {
                test::RandomName(rng, model->episodes[e].name);
                model->selectedEpisode = e;
                test::FillRandomEpisode(*model, rng);
                Encode(*model, e);
            }
        };
        ModelPtr base, x;
        randomDocument(base);
        // x: base with episodes edited, dropped, added and renamed at random.
        x = CopyOf(*base);
        for (int e = 0; e < x->episodeCount; ++e)
            if (Pick(rng, 0, 2) == 0) {
                x->selectedEpisode = e;
                ASSERT_EQ(DecodeEpisode(*x), DecodeSection::None);
                if (x->levelCount > 0) x->levels[0].ceilingColor = Pick(rng, 0, 3);
                test::RandomName(rng, x->levels[0].name);
                Encode(*x, e);
            }
        // Exchanges the first episode with the last, which also makes episodes move. With one
        // episode it is exchanged with itself.
        if (x->episodeCount > 0 && Pick(rng, 0, 1) == 0) std::swap(x->episodes[0], x->episodes[x->episodeCount - 1]);
        if (x->episodeCount < kMaxEpisodes && Pick(rng, 0, 1) == 0) {
            ModelPtr other;
            randomDocument(other);
            if (other->episodeCount > 0) std::memcpy(&x->episodes[x->episodeCount++], &other->episodes[0], sizeof(EpisodeSlot));
        }
        // May take away the episode just appended, or the former first one if it was swapped to
        // the end.
        if (x->episodeCount > 1 && Pick(rng, 0, 2) == 0) --x->episodeCount;
        // Compares names, lengths and stored bytes up to the length. Bytes beyond the length and
        // the working tables do not count, since they are not part of the document.
        auto sameDocument = [](const EditorModel& p, const EditorModel& q) {
            if (p.episodeCount != q.episodeCount) return false;
            for (int e = 0; e < p.episodeCount; ++e)
                if (NameView(p.episodes[e].name) != NameView(q.episodes[e].name) || p.episodes[e].length != q.episodes[e].length ||
                    std::memcmp(p.episodes[e].data, q.episodes[e].data, static_cast<std::size_t>(p.episodes[e].length)) != 0)
                    return false;
            return true;
        };
        // With theirs equal to the base, every difference comes from ours, so the result must be x
        // byte for byte. The second merge checks the same with the sides exchanged.
        const Merged theirsUnchanged = Merge(*base, *x, *base);
        EXPECT_TRUE(theirsUnchanged.conflicts.empty());
        EXPECT_TRUE(sameDocument(*theirsUnchanged.out, *x));
        const Merged oursUnchanged = Merge(*base, *base, *x);
        EXPECT_TRUE(oursUnchanged.conflicts.empty());
        EXPECT_TRUE(sameDocument(*oursUnchanged.out, *x));
    }
}

TEST(Merge, RandomEditsOfDifferentLevelsOnTwoSidesAreBothKept) {
    std::mt19937 rng(3434);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        ModelPtr base = AllocateModel();
        ResetModelSelections(*base);
        base->episodeCount = 1;
        base->selectedEpisode = 0;
        test::FillRandomEpisode(*base, rng);
        // Each side edits a level of its own, so episodes are drawn again until one has at least
        // two levels.
        while (base->levelCount < 2) {
            base->selectedEpisode = 0;
            test::FillRandomEpisode(*base, rng);
        }
        Encode(*base, 0);
        auto editLevel = [&](int level) {
            // The level is captured by value because the parameter is gone when the edit runs. The
            // generator is captured by reference, so that both sides draw from one sequence.
            return [&, level](EditorModel& m) {
                LevelRecord& l = m.levels[level];
                // Story levels have no map to edit, so their first letter is changed instead.
                if (l.kind != 0) {
                    l.text[0] = 'Z';
                    return;
                }
                // The row's upper limit is kept from going below 0 for a map without height; such
                // a map gets its edits in row 0.
                for (int n = 0; n < 5; ++n)
                    l.cells[Pick(rng, 0, l.width - 1)][Pick(rng, 0, std::max(l.height - 1, 0))].leftWall =
                        static_cast<WallCode>(Pick(rng, -1, 127));
                l.ceilingColor = Pick(rng, 0, 3);
            };
        };
        const ModelPtr ours = Edited(*base, editLevel(0));
        const ModelPtr theirs = Edited(*base, editLevel(1));
        Merged merged = Merge(*base, *ours, *theirs);
        EXPECT_EQ(merged.conflicts, std::vector<std::string>{});
        // Level 0 as ours has it, level 1 as theirs has it, the rest as before.
        ModelPtr expected = CopyOf(*ours);
        // The expected tables are put together by hand: all of ours, then level 1 from theirs.
        // Copying the level as it is works because neither side changes the wall or object lists,
        // so the numbers mean the same on both.
        expected->selectedEpisode = 0;
        ASSERT_EQ(DecodeEpisode(*expected), DecodeSection::None);
        ModelPtr theirsTables = CopyOf(*theirs);
        theirsTables->selectedEpisode = 0;
        ASSERT_EQ(DecodeEpisode(*theirsTables), DecodeSection::None);
        std::memcpy(&expected->levels[1], &theirsTables->levels[1], sizeof(LevelRecord));
        merged.out->selectedEpisode = 0;
        ASSERT_EQ(DecodeEpisode(*merged.out), DecodeSection::None);
        // Compares decoded tables, and a failure prints what differs.
        EXPECT_EQ(test::TablesDifference(*expected, *merged.out), "");
    }
}

TEST(Merge, RandomEditsOnBothSidesGiveADocumentThatDecodes) {
    std::mt19937 rng(340);
    auto randomEdits = [&](EditorModel& m) {
        // Up to six edits per side, each of a random kind, so later edits work on what earlier
        // ones left. That is why each case checks the counts again before it touches a level, wall
        // or object.
        for (int n = Pick(rng, 0, 6); n-- > 0;) {
            switch (Pick(rng, 0, 6)) {
                case 0:  // edges
                    if (m.levelCount > 0 && m.levels[0].kind == 0 && m.levels[0].height > 0)
                        for (int k = 0; k < 8; ++k)
                            m.levels[0].cells[Pick(rng, 0, m.levels[0].width - 1)][Pick(rng, 0, m.levels[0].height - 1)].topWall =
                                static_cast<WallCode>(Pick(rng, -1, 127));
                    break;
                case 1:  // a size
                    // Resizes the last level if it is a map, to between 1 and 40 either way, so it
                    // can grow in one direction and shrink in the other.
                    if (m.levelCount > 0 && m.levels[m.levelCount - 1].kind == 0) {
                        LevelRecord& l = m.levels[m.levelCount - 1];
                        const int width = Pick(rng, 1, 40), height = Pick(rng, 1, 40);
                        // Empties just the cells that the new size uncovers. Going from 8 x 6 to
                        // 10 x 4 clears columns 8 and 9 and leaves the old cells alone.
                        for (int x = 0; x < width; ++x)
                            for (int y = 0; y < height; ++y)
                                if (x >= l.width || y >= l.height) l.cells[x][y] = {kNoWall, kNoWall};
                        l.width = width;
                        l.height = height;
                        // Pulls entries back inside the smaller map: at width 5, an entry at
                        // column 9 goes to column 4. The new sizes are at least 1, so the limit is
                        // not below 0.
                        for (int k = 0; k < l.placedCount; ++k) {
                            l.placed[k].x = static_cast<std::uint8_t>(std::min<int>(l.placed[k].x, width - 1));
                            l.placed[k].y = static_cast<std::uint8_t>(std::min<int>(l.placed[k].y, height - 1));
                        }
                    }
                    break;
                case 2:  // a wall added
                    if (m.wallCount < kMaxWalls) {
                        test::RandomPicture(rng, m.walls[m.wallCount].image, 20);
                        m.walls[m.wallCount++].useCornerImage = 0;
                    }
                    break;
                case 3:  // placed entries added
                    // Position and type are any byte, so entries may lie outside the map or name
                    // an object that does not exist. The merge has to cope with both.
                    for (int l = 0; l < m.levelCount; ++l)
                        if (m.levels[l].kind == 0 && m.levels[l].placedCount < kMaxPlaced)
                            m.levels[l].placed[m.levels[l].placedCount++] = {static_cast<std::uint8_t>(Pick(rng, 0, 255)),
                                                                             static_cast<std::uint8_t>(Pick(rng, 0, 255)),
                                                                             static_cast<std::uint8_t>(Pick(rng, 0, 255))};
                    break;
                case 4:  // a level added or the last removed
                    // At the highest level count the first condition fails and the last level is
                    // removed instead. With no levels and the other draw, nothing happens.
                    if (Pick(rng, 0, 1) == 0 && m.levelCount < kMaxLevels) {
                        InitNewLevel(m.levels[m.levelCount]);
                        test::RandomName(rng, m.levels[m.levelCount++].name);
                    } else if (m.levelCount > 0) {
                        --m.levelCount;
                    }
                    break;
                case 5:  // a wall or an object removed
                    // Edges and entries that name the removed wall or object are left as they are,
                    // so the merge also meets numbers beyond the end of a list.
                    if (Pick(rng, 0, 1) == 0 && m.wallCount > 0) --m.wallCount;
                    else if (m.objectCount > 0) --m.objectCount;
                    break;
                default:  // a level renamed
                    if (m.levelCount > 0) test::RandomName(rng, m.levels[Pick(rng, 0, m.levelCount - 1)].name);
                    break;
            }
        }
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        ModelPtr base = AllocateModel();
        ResetModelSelections(*base);
        base->episodeCount = Pick(rng, 1, 3);
        for (int e = 0; e < base->episodeCount; ++e) {
            base->selectedEpisode = e;
            test::FillRandomEpisode(*base, rng);
            Encode(*base, e);
        }
        // Both sides edit the same episode, so that it has to be merged and not just taken from
        // one side.
        const int episode = Pick(rng, 0, base->episodeCount - 1);
        // `randomEdits` holds the generator by reference, so this call and the next draw different
        // edits although they pass the same function.
        const ModelPtr ours = Edited(*base, randomEdits, episode);
        const ModelPtr theirs = Edited(*base, randomEdits, episode);
        ModelPtr o = CopyOf(*base), a = CopyOf(*ours), b = CopyOf(*theirs), out = AllocateModel();
        ResetModelSelections(*out);
        const OutcomeOf<std::vector<Conflict>> result = MergeDocuments(*o, *a, *b, *out);
        // Conflicts are allowed here, since the edits may collide. What must hold is that the
        // merge is not refused and that each episode of its result can be decoded.
        ASSERT_TRUE(result.IsDone()) << result.Reason();
        ASSERT_EQ(out->episodeCount, base->episodeCount);
        for (int e = 0; e < out->episodeCount; ++e) {
            out->selectedEpisode = e;
            EXPECT_EQ(DecodeEpisode(*out), DecodeSection::None) << "episode " << e;
        }
    }
}

}  // namespace
}  // namespace corvane::versions
