#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "episodes/EpisodeCommands.h"
#include "model/Document.h"
#include "model/StoredPictures.h"
#include "objects/ObjectCommands.h"
#include "support/TempFiles.h"

using namespace corvane;

namespace {

constexpr std::int32_t kPage = 1;

// A document of two episodes, "First" (selected, one level "Hall") and
// "Second" (empty), every change made as a recorded step.
class DocumentTest : public testing::Test {
protected:
    void SetUp() override {
        ResetModelSelections(m);
        doc.SetListener([this](Document::Event e) { events.push_back(e); });
        edit("Add episode", [&] { AddEpisode(m); });
        edit("Add episode", [&] { AddEpisode(m); });
        ASSERT_TRUE(doc.SwitchEpisode(1));
        edit("Rename episode", [&] { RenameEpisode(m, "Second"); });
        ASSERT_TRUE(doc.SwitchEpisode(0));
        edit("Rename episode", [&] { RenameEpisode(m, "First"); });
        edit("Add level", [&] { AddLevel(m); });
        SelectLevel(m, 0);
        edit("Rename level", [&] { RenameLevel(m, "Hall"); });
        events.clear();
    }

    template <class F>
    void edit(const char* name, F&& command) {
        DocumentEdit step(&doc.History(), m, kPage, name);
        command();
        step.End();
    }

    // Pictures added to a new object that no frame uses: storing the
    // selected episode would drop them.
    void AddUnstoredPictures() {
        ASSERT_TRUE(AddObject(m));
        SelectObject(m, m.objectCount - 1);
        ASSERT_TRUE(AddObjectPicture(m));
        ASSERT_FALSE(LostPicturesText(m).empty());
    }

    std::string LevelName(int level) const { return std::string(NameView(m.levels[level].name)); }
    int Count(Document::Event event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }

    Document doc{std::size_t{4} << 20};
    EditorModel& m = doc.Model();
    std::vector<Document::Event> events;
    test::TempDir dir{"corvane-document"};
};

}  // namespace

TEST_F(DocumentTest, SaveAsNewAndOpenKeepTheFileNameTheSavePointAndTheHistory) {
    const std::string path = (dir / "castle.ep").string();
    EXPECT_TRUE(doc.Modified());
    // Untitled: Save has no file to write to.
    EXPECT_FALSE(doc.Save());
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_TRUE(doc.SaveAs(path));
    EXPECT_EQ(doc.FileName(), path);
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(Count(Document::Event::Saved), 1);
    edit("Rename level", [&] { RenameLevel(m, "Changed after the save"); });
    EXPECT_TRUE(doc.Modified());

    doc.New();
    EXPECT_EQ(m.episodeCount, 0);
    EXPECT_EQ(doc.FileName(), "");
    EXPECT_FALSE(doc.Modified());
    EXPECT_FALSE(doc.History().CanUndo());

    // A file that cannot be read leaves the document as it was.
    edit("Add episode", [&] { AddEpisode(m); });
    const Outcome missing = doc.Open((dir / "missing.ep").string());
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.Reason().empty());
    EXPECT_EQ(m.episodeCount, 1);
    EXPECT_TRUE(doc.History().CanUndo());

    ASSERT_TRUE(doc.Open(path));
    EXPECT_EQ(doc.FileName(), path);
    EXPECT_FALSE(doc.Modified());
    EXPECT_FALSE(doc.History().CanUndo());
    ASSERT_EQ(m.episodeCount, 2);
    EXPECT_EQ(m.selectedEpisode, -1);
    ASSERT_TRUE(doc.SwitchEpisode(0));
    EXPECT_EQ(LevelName(0), "Hall");   // as saved, not as changed later
    EXPECT_EQ(Count(Document::Event::Replaced), 2);
    // Saving to its own name again.
    edit("Rename level", [&] { RenameLevel(m, "Again"); });
    ASSERT_TRUE(doc.Save());
    EXPECT_FALSE(doc.Modified());
}

TEST_F(DocumentTest, StoringThatWouldDropPicturesAsksFirstAndAnEpisodeThatCannotBeStoredStaysSelected) {
    const std::string path = (dir / "pictures.ep").string();
    AddUnstoredPictures();
    for (const DocumentOutcome& asked : {doc.SwitchEpisode(1), doc.SaveAs(path)}) {
        EXPECT_TRUE(asked.Asks());
        EXPECT_EQ(asked.LostPictures(), LostPicturesText(m));
    }
    // Nothing was done while the question stood.
    EXPECT_EQ(m.selectedEpisode, 0);
    EXPECT_FALSE(std::filesystem::exists(path));

    ASSERT_TRUE(doc.SaveAs(path, Consent::DropPictures));
    EXPECT_TRUE(std::filesystem::exists(path));
    // The pictures agreed to are not asked about again.
    EXPECT_TRUE(doc.SwitchEpisode(1));
    ASSERT_TRUE(doc.SwitchEpisode(0));

    // A map side the format cannot store: nothing is written, nothing switched.
    const std::string other = (dir / "other.ep").string();
    edit("Map width", [&] {
        TouchLevel(m, 0);
        m.levels[0].width = 300;
    });
    const DocumentOutcome save = doc.SaveAs(other);
    EXPECT_FALSE(save);
    EXPECT_TRUE(save.EpisodeNotStored()) << save.Reason();
    EXPECT_FALSE(std::filesystem::exists(other));
    const DocumentOutcome away = doc.SwitchEpisode(1);
    EXPECT_FALSE(away);
    EXPECT_TRUE(away.EpisodeNotStored());
    EXPECT_EQ(m.selectedEpisode, 0);
    EXPECT_EQ(m.levels[0].width, 300);
}

TEST_F(DocumentTest, UndoAndRedoSelectTheStepsEpisodeFirstThenApplyIt) {
    ASSERT_TRUE(doc.SwitchEpisode(1));
    ASSERT_EQ(m.levelCount, 0);
    // "Rename level" was made on episode 0: it is read first, then the step taken back.
    const DocumentOutcome undone = doc.Undo();
    ASSERT_TRUE(undone);
    EXPECT_TRUE(undone.Stepped());
    EXPECT_TRUE(undone.Switched());
    EXPECT_EQ(undone.Page(), kPage);
    EXPECT_EQ(m.selectedEpisode, 0);
    EXPECT_EQ(LevelName(0), "Untitled");

    ASSERT_TRUE(doc.SwitchEpisode(1));
    const DocumentOutcome redone = doc.Redo();
    EXPECT_TRUE(redone.Stepped() && redone.Switched());
    EXPECT_EQ(m.selectedEpisode, 0);
    EXPECT_EQ(LevelName(0), "Hall");

    // The switch asks as a click in the episode list does; until it is
    // allowed nothing changes.
    ASSERT_TRUE(doc.SwitchEpisode(1));
    AddUnstoredPictures();
    const std::int32_t undoable = doc.History().UndoCount();
    const DocumentOutcome asked = doc.Undo();
    EXPECT_TRUE(asked.Asks());
    EXPECT_FALSE(asked.Stepped());
    EXPECT_EQ(m.selectedEpisode, 1);
    EXPECT_EQ(doc.History().UndoCount(), undoable);
    const DocumentOutcome agreed = doc.Undo(Consent::DropPictures);
    EXPECT_TRUE(agreed.Stepped());
    EXPECT_EQ(m.selectedEpisode, 0);
    EXPECT_EQ(doc.History().UndoCount(), undoable - 1);
}

TEST_F(DocumentTest, UndoEndsAnOpenEditAndTakesItsStepBack) {
    std::optional<DocumentEdit> stroke;
    stroke.emplace(&doc.History(), m, kPage, "Draw");
    RenameLevel(m, "Drawn");
    EXPECT_TRUE(doc.History().EditOpen());
    ASSERT_TRUE(doc.Undo().Stepped());
    EXPECT_TRUE(stroke->Ended());
    EXPECT_FALSE(doc.History().EditOpen());
    EXPECT_EQ(LevelName(0), "Hall");
    EXPECT_EQ(doc.History().RedoName(), "Draw");
    stroke.reset();   // the page lets go of it: nothing more is recorded
    EXPECT_TRUE(doc.History().CanRedo());
}

TEST_F(DocumentTest, TheRecoverySnapshotHoldsTheWorkingTablesAsASaveStoresThem) {
    edit("Rename level", [&] { RenameLevel(m, "Not stored yet"); });
    RecoverySnapshot snapshot;
    doc.TakeSnapshot(snapshot);
    ASSERT_TRUE(doc.SaveAs((dir / "saved.ep").string()));
    ASSERT_EQ(snapshot.episodeCount, 2);
    std::vector<std::uint8_t> stored;
    for (int e = 0; e < 2; ++e) {
        const EpisodeSlot& slot = m.episodes[e];
        stored.insert(stored.end(), slot.name, slot.name + kNameLength);
        stored.insert(stored.end(), slot.data, slot.data + slot.length);
        EXPECT_EQ(snapshot.recordSizes[e], kNameLength + slot.length) << e;
    }
    EXPECT_EQ(snapshot.records, stored);
    EXPECT_EQ(snapshot.originalPath, "");
}

// An edit over episodes asks first when storing the selected episode would
// drop pictures: nothing runs until the user agrees. A refusal gives it up.
TEST_F(DocumentTest, AnEditOverEpisodesAsksBeforePicturesAreDroppedAndARefusalChangesNothing) {
    AddUnstoredPictures();
    const std::int32_t steps = doc.History().UndoCount();
    int runs = 0;
    auto rename = [&] {
        ++runs;
        RenameLevel(m, "Renamed");
        return Outcome::Done();
    };
    const DocumentOutcome asked = doc.EditEpisodes("Script a.js", kPage, rename);
    EXPECT_TRUE(asked.Asks());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(LevelName(0), "Hall");

    const DocumentOutcome refused = doc.EditEpisodes("Script a.js", kPage, [&] {
        RenameLevel(m, "Renamed");
        return Outcome::Refused("a.js:1: Error: no");
    }, Consent::DropPictures);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Reason(), "a.js:1: Error: no");
    EXPECT_EQ(LevelName(0), "Hall");
    EXPECT_EQ(doc.History().UndoCount(), steps);

    ASSERT_TRUE(doc.EditEpisodes("Script a.js", kPage, rename, Consent::DropPictures));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(doc.History().UndoName(), "Script a.js");
    ASSERT_TRUE(doc.Undo().Stepped());
    EXPECT_EQ(LevelName(0), "Hall");
}
