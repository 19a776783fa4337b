/*
 * Saves documents to a temporary folder, loads them back and compares bytes, fields and the
 * reasons given for refusals. The fixture owns a model with its selections reset and the folder;
 * `FillDocument` puts three episodes into the model, and each test then calls `SaveEpisodeFile` or
 * `LoadEpisodeFile` on paths made by `Path`. A load that succeeds replaces the document and clears
 * its selection, while a refused one must leave both alone, so the tests set telling values before
 * they load. The save tests look at the disk as well: old content, stray files, permissions and
 * links.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "support/CraftedFiles.h"
#include "support/EpisodeFixtures.h"
#include "support/TempFiles.h"

using namespace corvane;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

// Copies the characters into unsigned bytes, so that values above 127 compare equal to the numbers
// written in the tests.
Bytes ReadAll(const fs::path& path) {
    const std::string text = test::ReadFile(path);
    return Bytes(text.begin(), text.end());
}

class EpisodeFile : public ::testing::Test {
protected:
    // `m` refers into `model_`, and `dir_` into `temp_`: members are initialised in the order of
    // their declaration, so each owner has to stay declared before its reference.
    EpisodeFile() : model_(AllocateModel()), m(*model_) { ResetModelSelections(m); }

    // Three episodes: random data, no data, and a 32-character name.
    void FillDocument(unsigned seed) {
        std::mt19937 rng(seed);
        m.episodeCount = 3;
        SetName(m.episodes[0].name, "First");
        SetName(m.episodes[1].name, "Never selected");
        m.episodes[1].length = 0;
        SetName(m.episodes[2].name, std::string(32, 'N'));
        // Both calls take the model alone, so `selectedEpisode` has to name the slot before the
        // working data is filled and encoded into it. Slot 1 is left out and keeps its length of
        // 0.
        for (int e : {0, 2}) {
            m.selectedEpisode = e;
            test::FillRandomEpisode(m, rng);
            ASSERT_TRUE(EncodeEpisode(m).IsDone());
        }
        m.selectedEpisode = -1;
    }

    fs::path Path(const char* name) const { return temp_ / name; }

    ModelPtr model_;
    EditorModel& m;
    test::TempDir temp_{"corvane-file"};
    const fs::path& dir_ = temp_.path();
};

}  // namespace

TEST_F(EpisodeFile, AnEmptyDocumentIsTheHeaderAndAnEmptyBlock) {
    m.episodeCount = 0;
    ASSERT_TRUE(SaveEpisodeFile(m, Path("empty.ep")).IsDone());
    // Eleven bytes: the four of the signature, four zeros, and the three of the empty block. With
    // no episodes, no sizes stand between the zeros and the block.
    EXPECT_EQ(ReadAll(Path("empty.ep")), (Bytes{'C', 'R', 'V', 'N', 0, 0, 0, 0, 0x11, 0, 0}));
    // A wrong count, so that the 0 expected below can come only from the load.
    m.episodeCount = 5;
    const Outcome loaded = LoadEpisodeFile(m, Path("empty.ep"));
    ASSERT_TRUE(loaded.IsDone()) << loaded.Reason();
    EXPECT_EQ(m.episodeCount, 0);
}

TEST_F(EpisodeFile, DocumentsSurviveSavingAndLoading) {
    FillDocument(1);
    m.episodes[0].name[10] = 'x';  // after the zero: normalised away on saving
    ASSERT_TRUE(SaveEpisodeFile(m, Path("doc.ep")).IsDone());
    const Bytes file = ReadAll(Path("doc.ep"));
    // 8 bytes of header and three sizes of 4 bytes make 20; without this check the copy below
    // could read past the end.
    ASSERT_GE(file.size(), 20u);
    std::int32_t sizes[3];
    std::memcpy(sizes, &file[8], sizeof sizes);
    // A size counts the 32 bytes of the name and then the data, which is why the episode without
    // data has 32 and not 0.
    EXPECT_EQ(sizes[0], 32 + m.episodes[0].length);
    EXPECT_EQ(sizes[1], 32);

    ModelPtr other = AllocateModel();
    // Selections that the load has to reset to -1, since they would point into a document that is
    // gone.
    other->selectedEpisode = 2;
    other->selectedLevel = 1;
    const Outcome loaded = LoadEpisodeFile(*other, Path("doc.ep"));
    ASSERT_TRUE(loaded.IsDone()) << loaded.Reason();
    EXPECT_EQ(other->episodeCount, 3);
    EXPECT_EQ(other->selectedEpisode, -1);
    EXPECT_EQ(other->selectedLevel, -1);
    for (int e = 0; e < 3; ++e) {
        const EpisodeSlot& a = m.episodes[e];
        const EpisodeSlot& b = other->episodes[e];
        // Compares the whole name field, not just the text up to the zero. As `name[10]` of the
        // loaded copy is 0, this also shows that saving cleared the stray 'x' in `m` itself.
        EXPECT_EQ(0, std::memcmp(a.name, b.name, kNameBytes)) << e;
        ASSERT_EQ(a.length, b.length) << e;
        EXPECT_EQ(0, std::memcmp(a.data, b.data, static_cast<std::size_t>(a.length))) << e;
    }
    EXPECT_EQ(NameView(other->episodes[0].name), "First");
    EXPECT_EQ(other->episodes[0].name[10], 0);
    // 32 characters fill the field and leave no room for a closing zero, so the name has to end
    // with the field.
    EXPECT_EQ(NameView(other->episodes[2].name), std::string(32, 'N'));

    // Saving what was loaded gives the same bytes.
    ASSERT_TRUE(SaveEpisodeFile(*other, Path("again.ep")).IsDone());
    EXPECT_EQ(ReadAll(Path("again.ep")), file);
}

TEST_F(EpisodeFile, FilesThatAreNotEpisodeFilesAreRefusedAndTheDocumentKept) {
    FillDocument(2);
    ASSERT_TRUE(SaveEpisodeFile(m, Path("good.ep")).IsDone());
    const Bytes good = ReadAll(Path("good.ep"));

    const std::int32_t length0 = m.episodes[0].length;
    for (const test::RefusedFile& f : test::RefusedFiles()) {
        test::WriteFile(Path("bad.ep"), f.bytes);
        // A successful load would set this to -1; finding 0 afterwards shows that the refusal came
        // before the selection was touched.
        m.selectedEpisode = 0;
        const Outcome result = LoadEpisodeFile(m, Path("bad.ep"));
        EXPECT_FALSE(result.IsDone()) << f.name;
        // `rfind` with position 0 looks at the start alone, so this tests for a prefix.
        EXPECT_EQ(result.Reason().rfind("This is not an episode file: ", 0), 0u) << f.name << ": " << result.Reason();
        EXPECT_NE(result.Reason().find(f.reason), std::string::npos) << f.name << ": " << result.Reason();
        EXPECT_EQ(m.episodeCount, 3) << f.name;
        EXPECT_EQ(m.episodes[0].length, length0) << f.name;
        EXPECT_EQ(m.selectedEpisode, 0) << f.name;
    }

    const Outcome missing = LoadEpisodeFile(m, Path("missing.ep"));
    EXPECT_FALSE(missing.IsDone());
    EXPECT_NE(missing.Reason().find("does not exist"), std::string::npos) << missing.Reason();
    const Outcome folder = LoadEpisodeFile(m, dir_.string());
    EXPECT_FALSE(folder.IsDone());
    EXPECT_NE(folder.Reason().find("folder"), std::string::npos) << folder.Reason();
    EXPECT_EQ(m.episodeCount, 3);
    // A huge file is refused before it is read (sparse: it takes no disk space).
    test::WriteFile(Path("huge.ep"), good);
    // One byte more than 64 MiB (67108864). The file still begins with the bytes of a good one, so
    // its size is what sets it apart.
    fs::resize_file(Path("huge.ep"), (64u << 20) + 1);
    const Outcome huge = LoadEpisodeFile(m, Path("huge.ep"));
    EXPECT_FALSE(huge.IsDone());
    EXPECT_NE(huge.Reason().find("far too large"), std::string::npos) << huge.Reason();

    // Only bytes 2 and 3 of the signature are examined.
    Bytes changed = good;
    changed[0] = 'X';
    changed[1] = 'Y';
    test::WriteFile(Path("ok.ep"), changed);
    EXPECT_TRUE(LoadEpisodeFile(m, Path("ok.ep")).IsDone());
}

TEST_F(EpisodeFile, AFailedSaveLeavesThePreviousFileAsItWas) {
    FillDocument(3);
    const fs::path target = Path("kept.ep");
    const Bytes old = {'o', 'l', 'd'};
    test::WriteFile(target, old);

    // No such folder; a folder in the file's place.
    EXPECT_FALSE(SaveEpisodeFile(m, (dir_ / "no-such-folder" / "x.ep").string()).IsDone());
    // A folder under the target's name can't be replaced by a file. It isn't a regular file, so
    // the count at the end of the test passes over it.
    fs::create_directories(Path("taken.ep"));
    const Outcome onFolder = SaveEpisodeFile(m, Path("taken.ep"));
    EXPECT_FALSE(onFolder.IsDone());
    EXPECT_NE(onFolder.Reason().find("folder"), std::string::npos) << onFolder.Reason();

    // The disk fills up midway: the process may write only 100 bytes per file.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore {}, previous{};
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the save can report, so this must come before the limit is
    // lowered.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit tiny = saved;
    // Lowers the soft limit alone; the hard limit stays, so the old value can be set again without
    // privileges.
    tiny.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const Outcome midway = SaveEpisodeFile(m, target);
    // The limit holds for the whole process, so it is lifted before the checks, and before the
    // signal gets its old handling back.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(midway.IsDone());
    EXPECT_NE(midway.Reason().find("too large"), std::string::npos) << midway.Reason();
    EXPECT_NE(midway.Reason().find("left as it was"), std::string::npos) << midway.Reason();
    EXPECT_EQ(ReadAll(target), old);
    int entries = 0;
    // Adds 1 for a regular file and 0 for anything else; `kept.ep` is the one expected.
    for (const auto& entry : fs::directory_iterator(dir_)) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST_F(EpisodeFile, SavingKeepsPermissionsAndSymbolicLinks) {
    FillDocument(4);
    const fs::path target = Path("shared.ep");
    test::WriteFile(target, Bytes{1});
    // Set with `chmod`, because the mode given when a file is created is cut down by the umask.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    fs::create_symlink(target, Path("link.ep"));

    ASSERT_TRUE(SaveEpisodeFile(m, Path("link.ep").string()).IsDone());
    // Had the save put a new file in place of the path it was given, the link would now be a
    // regular file and its target would still hold one byte.
    EXPECT_TRUE(fs::is_symlink(Path("link.ep")));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type and keeps the permission bits, with set-user-ID, set-group-ID
    // and sticky among them.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_GT(info.st_size, 8);
    EXPECT_TRUE(LoadEpisodeFile(m, target.string()).IsDone());
}
