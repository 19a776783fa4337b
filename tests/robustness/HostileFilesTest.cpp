// Crafted files opened through the editor's Open command: refused files leave
// the open document alone; damaged episodes show what could be read, say what
// was lost, and a following Save writes a file that corvane-ep check accepts.
#include <QTemporaryDir>

#include "HostileFiles.h"
#include "MainWindowDriver.h"
#include "support/TempFiles.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Each test gets its own fixture, and with it a fresh window, empty scripted dialogs and a new
// folder. The driver is a protected base, so test bodies call click(), rows() and dialogs
// directly. Files pass through the window by open() and saveAs(), while CheckFile() judges the
// same files apart from it.
class HostileFiles : public testing::Test, protected MainWindowDriver {
protected:
    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    // The answer has to be in place before the click, because the click runs the whole command,
    // dialog included, before it returns.
    void open(const std::string& file) {
        dialogs.openAnswers = {QString::fromStdString(file)};
        click("EpBtn5");
    }
    void saveAs(const std::string& file) {
        dialogs.saveAnswers = {QString::fromStdString(file)};
        click("EpBtn7");
    }

    // Selects every episode in turn and checks the message, the tables and
    // every page that shows them.
    void selectEach(const std::vector<CraftedEpisode>& episodes, bool fromFile) {
        // Row i of the list must be episodes[i], so the caller passes the cases in file order.
        // With fromFile false the same reduced counts are expected but no warning, since the saved
        // file no longer holds the damage.
        for (int i = 0; i < static_cast<int>(episodes.size()); ++i) {
            const CraftedEpisode& e = episodes[static_cast<std::size_t>(i)];
            SCOPED_TRACE(e.name);
            // Recorded dialogs pile up over the whole test, so a new warning shows only as a
            // difference from this count.
            const int warningsBefore = dialogs.count("warning");
            clickRow("EpList1", i);
            ASSERT_EQ(Model().selectedEpisode, i);
            const DecodeSection expected = fromFile ? e.damaged : DecodeSection::None;
            if (expected == DecodeSection::None) {
                EXPECT_EQ(dialogs.count("warning"), warningsBefore);
            } else {
                // This must stop the function on failure, because the next lines dereference the
                // last warning.
                ASSERT_EQ(dialogs.count("warning"), warningsBefore + 1);
                EXPECT_EQ(dialogs.last("warning")->caption, "Select episode");
                EXPECT_TRUE(dialogs.last("warning")->text.contains(QStringLiteral("its %1 could").arg(SectionName(expected))))
                    << dialogs.last("warning")->text.toStdString();
            }
            EXPECT_EQ(dialogs.count("error"), 0);
            // A damaged section comes out empty together with the sections stored after it: "65
            // walls" keeps its 2 levels but shows 0 walls and 0 objects.
            EXPECT_EQ(Model().levelCount, e.levels);
            EXPECT_EQ(Model().wallCount, e.walls);
            EXPECT_EQ(Model().objectCount, e.objects);
            EXPECT_EQ(rows("EpList2"), e.levels);

            EXPECT_TRUE(showTab("Walls"));
            EXPECT_EQ(rows("WallList1"), e.walls);
            EXPECT_TRUE(showTab("Objects"));
            EXPECT_EQ(rows("ObjList1"), e.objects);
            if (e.objects > 0) clickRow("ObjList1", 0);
            for (int k = 0; k < e.levels; ++k) {
                // The level list is on the Episodes page, and the previous pass left a level page
                // showing, so the page must come back before the click.
                showTab("Episodes");
                clickRow("EpList2", k);
                EXPECT_TRUE(showTab(Model().levels[k].kind == LevelKind::Action ? "Level map" : "Story text"));
            }
            showTab("Episodes");
        }
    }

    QTemporaryDir dir;
};

TEST_F(HostileFiles, DamagedEpisodesShowWhatCouldBeReadAndSaveAsAFileCheckAccepts) {
    const std::vector<CraftedEpisode> all = CraftedEpisodes();
    // A file holds at most kMaxEpisodes episodes, so the cases are spread over as many files as
    // they need.
    for (std::size_t first = 0; first < all.size(); first += kMaxEpisodes) {
        const std::vector<CraftedEpisode> chunk(all.begin() + static_cast<long>(first),
                                                all.begin() + static_cast<long>(std::min(all.size(), first + kMaxEpisodes)));
        std::vector<StoredEpisode> stored;
        for (const CraftedEpisode& e : chunk) stored.push_back({e.name, e.data});
        const std::string crafted = path("crafted" + std::to_string(first) + ".ep");
        WriteFile(crafted, Container(stored));
        bool anyDamaged = false;
        for (const CraftedEpisode& e : chunk) anyDamaged |= e.damaged != DecodeSection::None;
        // One damaged episode is enough for check to report the whole file as damaged.
        EXPECT_EQ(CheckFile(crafted).exitCode, anyDamaged ? cli::kExitDamaged : cli::kExitOk);

        open(crafted);
        // Open succeeds even on damaged episodes, since the damage is reported when an episode is
        // selected. The streamed text is evaluated only when the assertion fails, so last() is not
        // dereferenced without an error.
        ASSERT_EQ(dialogs.count("error"), 0) << dialogs.last("error")->text.toStdString();
        ASSERT_EQ(rows("EpList1"), static_cast<int>(chunk.size()));
        selectEach(chunk, true);

        // What could be read is what is saved, and nothing else.
        const std::string saved = path("saved" + std::to_string(first) + ".ep");
        saveAs(saved);
        ASSERT_EQ(dialogs.count("error"), 0) << dialogs.last("error")->text.toStdString();
        const CheckResult check = CheckFile(saved);
        EXPECT_EQ(check.exitCode, cli::kExitOk) << check.output;

        // Read again, every episode is whole and holds the reduced tables.
        open(saved);
        // The second pass shows that the saved tables are the ones the first pass displayed.
        selectEach(chunk, false);
    }
}

TEST_F(HostileFiles, RefusedFilesLeaveTheOpenDocumentAsItWas) {
    const std::string good = path("good.ep");
    WriteFile(good, Container({{"Good", Join({GoodLevels(), GoodWalls(), GoodObjects()})}}));
    open(good);
    clickRow("EpList1", 0);
    ASSERT_EQ(Model().levelCount, 2);
    // A selected episode and level give the refused files something to disturb.
    clickRow("EpList2", 0);
    ASSERT_TRUE(showTab("Level map"));

    int errors = 0;
    for (const RefusedFile& f : RefusedFiles()) {
        SCOPED_TRACE(f.name);
        const std::string file = path("refused.ep");
        WriteFile(file, f.bytes);
        EXPECT_EQ(CheckFile(file).exitCode, cli::kExitFailed);
        open(file);
        // Each refused file adds exactly one error, so the running total catches both a missing
        // and a repeated message.
        ASSERT_EQ(dialogs.count("error"), ++errors);
        EXPECT_EQ(dialogs.last("error")->caption, "Open episode");
        EXPECT_EQ(Model().episodeCount, 1);
        EXPECT_EQ(Model().selectedEpisode, 0);
        EXPECT_EQ(Model().levelCount, 2);
        // The name must still be that of the good file, because the Save at the end writes to it.
        EXPECT_EQ(std::string(FileNameView(Model())), good);
        EXPECT_EQ(rows("EpList1"), 1);
        EXPECT_TRUE(showTab("Level map"));
    }

    click("EpBtn6");
    EXPECT_EQ(dialogs.count("error"), errors);
    const CheckResult check = CheckFile(good);
    EXPECT_EQ(check.exitCode, cli::kExitOk) << check.output;
}

}  // namespace

namespace {

// The episode reads, but what was read does not fit an episode: it stays
// selected and unsaved, the file on disk stays as it was, and once levels are
// deleted until it fits, Save writes a file that check accepts.
TEST_F(HostileFiles, AnEpisodeTooLargeToStoreAgainStaysSelectedUntilItFits) {
    const std::string file = path("overlapping.ep");
    WriteFile(file, Container({{"Overlapping", OverlappingLevels()}, {"Other", Join({GoodLevels(), GoodWalls(), GoodObjects()})}}));
    const std::string before = ReadFile(file);
    open(file);
    clickRow("EpList1", 0);
    ASSERT_EQ(dialogs.count("warning"), 0);
    ASSERT_EQ(Model().levelCount, 256);
    EXPECT_EQ(Model().levels[255].width, 20);
    // Cell 19,19 is position 19 * 20 + 19 = 399, the last one of the map, and 399 % 64 gives wall
    // code 15.
    EXPECT_EQ(Model().levels[255].cells[19][19].topWall, 399 % 64);

    // Unchanged, it keeps the bytes it was read from: nothing to store.
    clickRow("EpList1", 1);
    ASSERT_EQ(dialogs.count("error"), 0);
    EXPECT_EQ(Model().selectedEpisode, 1);
    clickRow("EpList1", 0);
    ASSERT_EQ(Model().levelCount, 256);

    // Changed, it must be stored, and it does not fit.
    clickRow("EpList2", 0);
    // The answer is for the prompt that the next click brings up, which changes the selected
    // level.
    dialogs.inputAnswers = {"Changed"};
    click("EpBtn10");
    clickRow("EpList1", 1);
    ASSERT_EQ(dialogs.count("error"), 1);
    EXPECT_EQ(dialogs.last("error")->caption, "Select episode");
    EXPECT_EQ(Model().selectedEpisode, 0);
    EXPECT_EQ(Model().levelCount, 256);

    click("EpBtn6");
    ASSERT_EQ(dialogs.count("error"), 2);
    EXPECT_EQ(dialogs.last("error")->caption, "Save episode");
    // The refused save must leave the file byte for byte as it was.
    EXPECT_EQ(ReadFile(file), before);

    clickRow("EpList2", 0);
    int deleted = 0;
    while (Model().levelCount > 0) {
        dialogs.confirmAnswers = {true};
        click("EpBtn9");
        ++deleted;
        // Clearing the record makes the error count below speak only of the save that follows, so
        // the loop ends at the first save that succeeds.
        dialogs.asked.clear();
        click("EpBtn6");
        if (dialogs.count("error") == 0) break;
        if (!LevelSelected(Model())) clickRow("EpList2", 0);
    }
    // More than 100 deletions leave at most 155 of the 256 levels, and fewer than 256 leave at
    // least one to read back.
    EXPECT_GT(deleted, 100);
    EXPECT_LT(deleted, 256);
    const CheckResult check = CheckFile(file);
    EXPECT_EQ(check.exitCode, cli::kExitOk) << check.output;
    open(file);
    clickRow("EpList1", 0);
    EXPECT_EQ(Model().levelCount, 256 - deleted);
    // The record was last cleared just before the successful save, so this covers that save, the
    // Open and the selection.
    EXPECT_EQ(dialogs.count("error") + dialogs.count("warning"), 0);
}

}  // namespace
