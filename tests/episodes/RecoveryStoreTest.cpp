#include <gtest/gtest.h>

#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "episodes/EpisodeCommands.h"
#include "episodes/RecoveryStore.h"
#include "model/AtomicFile.h"
#include "model/EpisodeCodec.h"
#include "model/EpisodeFile.h"
#include "support/EpisodeFixtures.h"
#include "support/TempFiles.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

// A document of two episodes with random tables; episode 1 selected, its
// working tables changed since it was stored (only the snapshot sees that).
void FillDocument(EditorModel& m, unsigned seed, const std::string& path) {
    // The seed alone decides the tables, so another process can build the same document again. The
    // killed-writer test relies on this with seeds 100 and 101.
    std::mt19937 rng(seed);
    ResetModelSelections(m);
    m.episodeCount = 2;
    for (int e = 0; e < 2; ++e) {
        SetName(m.episodes[e].name, "Episode " + std::to_string(e));
        // The slot is selected before the tables are filled, because EncodeEpisode stores the
        // working tables into the selected episode. A failed ASSERT here returns from this helper
        // only, not from the test that called it.
        m.selectedEpisode = e;
        test::FillRandomEpisode(m, rng);
        ASSERT_TRUE(EncodeEpisode(m).ok);
    }
    // The loop leaves episode 1 selected, so its stored data is what the working tables hold from
    // here on.
    DecodeEpisode(m);
    // Random tables may come without a level, and the rename needs one. No EncodeEpisode follows
    // the rename, so the slot stays behind the working tables.
    m.levelCount = std::max(m.levelCount, 1);
    RenameLevel(m, "Changed " + std::to_string(seed));
    SetFileName(m, path);
}

// The document a copy holds, as the file it would be saved to.
std::vector<std::uint8_t> Saved(EditorModel& m) {
    // Comparing encoded bytes covers the whole document at once. Where a model has changes pending
    // in its working tables, the tests call EncodeEpisode first, so that the slots are up to date.
    // A failed encoding is reported but does not stop the test.
    std::vector<std::uint8_t> file;
    EXPECT_TRUE(EncodeEpisodeFile(m, file).ok);
    return file;
}

// Googletest builds a new fixture for each test, so no copy, lock or model is carried from one
// test to the next.
class RecoveryStore : public ::testing::Test {
protected:
    std::string folder() const { return (dir / "recovery").string(); }
    // Takes the snapshot and writes it in one go. The time is passed in rather than read from a
    // clock, so tests can check exact times and the order of the list.
    std::string write(EditorModel& m, const std::string& id, std::int64_t when) {
        RecoverySnapshot snapshot;
        TakeRecoverySnapshot(m, snapshot);
        // The fixture itself does not make the folder; creating it again when it exists is no
        // error, so write can be called repeatedly.
        fs::create_directories(folder());
        return WriteRecoveryFile(RecoveryCopyPath(folder(), id), snapshot, when);
    }
    test::TempDir dir{"corvane-store"};
    ModelPtr model = AllocateModel();
    // Must stay declared after model: members are initialised in order of declaration, and this
    // reference is bound to what model points to.
    EditorModel& m = *model;
};

}  // namespace

TEST_F(RecoveryStore, ACopyHoldsTheDocumentAsItStandsWithItsFileNameAndTime) {
    FillDocument(m, 7, "/somewhere/story.ep");
    // A full copy of the slot from before the write, so that the comparison below notices a
    // snapshot that encodes into the live document.
    const EpisodeSlot before = m.episodes[1];
    ASSERT_EQ(write(m, "a", 1234567), "");
    EXPECT_EQ(std::memcmp(&before, &m.episodes[1], sizeof before), 0) << "taking the copy stores nothing";

    const std::vector<RecoveryEntry> entries = ListRecoveryCopies(folder(), "");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].readable) << entries[0].reason;
    EXPECT_EQ(entries[0].id, "a");
    EXPECT_EQ(entries[0].originalPath, "/somewhere/story.ep");
    EXPECT_EQ(entries[0].writtenAtMs, 1234567);
    EXPECT_GT(entries[0].size, 0);
    EXPECT_TRUE(ListRecoveryCopies(folder(), "a").empty()) << "an editor's own copy is not offered to it";

    // Opened, it is the document with the working tables' change stored.
    ModelPtr other = AllocateModel();
    ResetModelSelections(*other);
    ASSERT_TRUE(OpenRecoveryFile(*other, entries[0].file).ok);
    EXPECT_EQ(FileNameView(*other), "/somewhere/story.ep");
    // The copy already holds the rename but the slot of m does not yet. Without this call the two
    // encoded files would differ.
    ASSERT_TRUE(EncodeEpisode(m).ok);
    EXPECT_EQ(Saved(*other), Saved(m));
    // An untitled document keeps no name.
    SetFileName(m, "");
    ASSERT_EQ(write(m, "b", 1), "");
    // The same second model is used again. It still carries the name from the first open, so this
    // also shows that opening an untitled copy clears an earlier name.
    ASSERT_TRUE(OpenRecoveryFile(*other, RecoveryCopyPath(folder(), "b")).ok);
    EXPECT_EQ(FileNameView(*other), "");
}

// Working tables that cannot be stored (maps full of walls): the copy keeps
// the episode as it was last stored; the encoding gives up as the full one does.
TEST_F(RecoveryStore, TablesTooLargeToStoreLeaveTheEpisodeAsLastStored) {
    FillDocument(m, 11, "/doc.ep");
    const EpisodeSlot& slot = m.episodes[1];
    // Taken before the tables are overfilled. Only the first slot.length bytes count as stored
    // data.
    const std::vector<std::uint8_t> stored(slot.data, slot.data + slot.length);
    m.levelCount = 3;
    for (int i = 0; i < m.levelCount; ++i) {
        // The level is set up first and then enlarged, so that the size and cells set below are
        // the ones that stand.
        InitNewLevel(m.levels[i]);
        m.levels[i].width = m.levels[i].height = kMaxMapDimension;
        for (int x = 0; x < kMaxMapDimension; ++x)
            for (int y = 0; y < kMaxMapDimension; ++y) m.levels[i].cells[x][y] = {1, 1};
    }
    // The buffer has the full capacity of an episode, so a failure below comes from the size of
    // the tables and not from a short buffer.
    std::vector<std::uint8_t> scratch(kEpisodeDataCapacity);
    EXPECT_FALSE(EncodeEpisodeData(m, scratch).ok);
    EXPECT_FALSE(EncodeEpisodeData(m, scratch, true).ok);
    // The write has to succeed although the encoding fails: losing the latest table changes must
    // not cost the user the whole copy.
    ASSERT_EQ(write(m, "full", 1), "");
    ModelPtr other = AllocateModel();
    ResetModelSelections(*other);
    ASSERT_TRUE(OpenRecoveryFile(*other, RecoveryCopyPath(folder(), "full")).ok);
    EXPECT_EQ(std::vector<std::uint8_t>(other->episodes[1].data, other->episodes[1].data + other->episodes[1].length),
              stored);
}

// What cannot be read is listed with the reason and never opened; a pipe or
// a folder in a copy's place is looked at, not opened, so nothing waits. The
// listing reads only headers: a copy damaged inside is found out when it is
// opened.
TEST_F(RecoveryStore, CopiesThatCannotBeReadAreListedWithTheReason) {
    FillDocument(m, 3, "/doc.ep");
    ASSERT_EQ(write(m, "whole", 10), "");
    const std::string whole = test::ReadFile(RecoveryCopyPath(folder(), "whole"));
    struct Case {
        const char* id;
        std::string bytes;  // written as a file unless a folder, pipe or link is wanted
        const char* reason;
        bool headerWhole = false;   // listed as readable; refused when opened
    };
    std::string flipped = whole;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
    std::string longer = whole + "x";
    // Whole copies (their checksums match) whose path record is not a path.
    const auto withPath = [&](const std::string& path) {
        RecoverySnapshot snapshot;
        TakeRecoverySnapshot(m, snapshot);
        snapshot.originalPath = path;
        const std::string scratch = RecoveryCopyPath(folder(), "scratch");
        EXPECT_EQ(WriteRecoveryFile(scratch, snapshot, 10), "");
        const std::string bytes = test::ReadFile(scratch);
        fs::remove(scratch);
        return bytes;
    };
    const std::vector<Case> cases = {
        {"damaged", flipped, "damaged", true},
        {"cut", whole.substr(0, whole.size() - 100), "cut off"},
        {"header", whole.substr(0, 20), "cut off"},
        {"longer", longer, "more than"},
        {"foreign", std::string("CRVN\0\0\0\0", 8) + whole.substr(8), "not a recovery copy"},
        {"empty", "", "cut off"},
        {"zero in path", withPath(std::string("/doc\0.ep", 8)), "file name in it is damaged"},
        {"path too long", withPath(std::string(kFileNameBytes, 'p')), "header is damaged"},
        {"sparse", "", "damaged", true},
        {"folder", "", "folder"},
        {"pipe", "", "pipe"},
        {"link", "", "symbolic link"},
    };
    for (const Case& c : cases) {
        const std::string path = RecoveryCopyPath(folder(), c.id);
        if (std::string(c.id) == "sparse") {
            // A whole header that announces 60 MiB of document, and a hole.
            std::string header = whole.substr(0, 40);
            for (int i = 0; i < 8; ++i) header[24 + i] = static_cast<char>(((60ull << 20) >> (8 * i)) & 0xff);
            header.replace(12, 4, std::string(4, '\0'));   // no path
            test::WriteFile(path, header);
            fs::resize_file(path, 40 + (60ull << 20));
        } else if (std::string(c.id) == "folder") fs::create_directories(path + "/inside");
        else if (std::string(c.id) == "pipe") ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        else if (std::string(c.id) == "link") fs::create_symlink(RecoveryCopyPath(folder(), "whole"), path);
        else test::WriteFile(path, c.bytes);
    }
    const std::vector<RecoveryEntry> entries = ListRecoveryCopies(folder(), "");
    ASSERT_EQ(entries.size(), cases.size() + 1);
    for (const Case& c : cases) {
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const RecoveryEntry& e) { return e.id == c.id; });
        ASSERT_NE(found, entries.end()) << c.id;
        EXPECT_EQ(found->readable, c.headerWhole) << c.id << ": " << found->reason;
        ModelPtr other = AllocateModel();
        ResetModelSelections(*other);
        const FileResult opened = OpenRecoveryFile(*other, found->file);
        EXPECT_FALSE(opened.ok) << c.id;
        const std::string& reason = c.headerWhole ? opened.reason : found->reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.id << ": " << reason;
        EXPECT_EQ(other->episodeCount, 0) << c.id;
        EXPECT_EQ(RemoveRecoveryFiles(folder(), c.id, true), "") << c.id;
        EXPECT_FALSE(fs::exists(fs::symlink_status(found->file))) << c.id;
    }
    EXPECT_TRUE(fs::exists(RecoveryCopyPath(folder(), "whole"))) << "removing a link leaves what it points to";
}

// Editors of an older version kept "recovery.ep" (the document as an episode
// file) and "recovery.path" (its path) in the data folder. The pair is
// listed beside the copies of editors that ended: the document is checked as
// Open checks a file; a path file that cannot be read leaves it untitled.
TEST_F(RecoveryStore, TheOlderFormsPairIsListedOpenedAndRemovedWithItsPathFile) {
    FillDocument(m, 9, "");
    ASSERT_TRUE(EncodeEpisode(m).ok);
    const std::vector<std::uint8_t> saved = Saved(m);
    const std::string document(saved.begin(), saved.end());
    enum Kind { kBytes, kNone, kFolder, kPipe };
    struct Case {
        const char* name;
        Kind copyKind;
        std::string copy;
        Kind pathKind;
        std::string path;
        bool readable;        // its header is whole
        std::string originalPath;
        const char* reason;   // when it cannot be read or opened
        bool opens = readable;
    };
    const std::string longPath(kFileNameBytes, 'p');
    const std::vector<Case> cases = {
        {"named", kBytes, document, kBytes, "/work/story.ep", true, "/work/story.ep", ""},
        {"no path file", kBytes, document, kNone, "", true, "", ""},
        {"empty path file", kBytes, document, kBytes, "", true, "", ""},
        {"path file is a folder", kBytes, document, kFolder, "", true, "", ""},
        {"path file is a pipe", kBytes, document, kPipe, "", true, "", ""},
        {"zero in path", kBytes, document, kBytes, std::string("/a\0b.ep", 7), true, "", ""},
        {"path too long", kBytes, document, kBytes, longPath, true, "", ""},
        {"cut block", kBytes, document.substr(0, document.size() / 2), kBytes, "/work/story.ep", true, "/work/story.ep",
         "compressed block", false},
        {"cut header", kBytes, document.substr(0, 6), kBytes, "/work/story.ep", false, "", "shorter than"},
        {"not an episode file", kBytes, "just some text", kNone, "", false, "", "signature"},
        {"document is a folder", kFolder, "", kBytes, "/work/story.ep", false, "", "folder"},
        {"document is a pipe", kPipe, "", kBytes, "/work/story.ep", false, "", "pipe"},
    };
    const auto make = [](const std::string& path, Kind kind, const std::string& bytes) {
        if (kind == kBytes) test::WriteFile(path, bytes);
        if (kind == kFolder) fs::create_directories(path + "/inside");
        if (kind == kPipe) {
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        }
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string data = (dir / ("data" + std::to_string(n++))).string();
        fs::create_directories(data);
        make(data + "/recovery.ep", c.copyKind, c.copy);
        make(data + "/recovery.path", c.pathKind, c.path);
        const std::vector<RecoveryEntry> entries = ListRecoveryCopies(folder(), "", data);
        ASSERT_EQ(entries.size(), 1u) << c.name;
        const RecoveryEntry& entry = entries[0];
        EXPECT_TRUE(entry.legacy) << c.name;
        EXPECT_EQ(entry.readable, c.readable) << c.name << ": " << entry.reason;
        EXPECT_EQ(entry.originalPath, c.originalPath) << c.name;
        EXPECT_GT(entry.writtenAtMs, 0) << c.name;

        ModelPtr other = AllocateModel();
        ResetModelSelections(*other);
        SetFileName(*other, "/untouched.ep");
        const FileResult opened = OpenRecoveryEntry(*other, entry);
        EXPECT_EQ(opened.ok, c.opens) << c.name;
        const std::string& reason = c.readable ? opened.reason : entry.reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
        if (c.opens) {
            EXPECT_EQ(Saved(*other), saved) << c.name;
            EXPECT_EQ(FileNameView(*other), c.originalPath) << c.name;
        } else {
            EXPECT_EQ(other->episodeCount, 0) << c.name;
            EXPECT_EQ(FileNameView(*other), "/untouched.ep") << c.name;
        }

        EXPECT_EQ(RemoveRecoveryEntry(folder(), entry), "") << c.name;
        EXPECT_TRUE(fs::is_empty(data)) << c.name << ": both files go";
        EXPECT_TRUE(ListRecoveryCopies(folder(), "", data).empty()) << c.name;
    }
    // A path file alone is no copy; without a folder to look in, none is looked for.
    const std::string data = (dir / "path-only").string();
    fs::create_directories(data);
    test::WriteFile(data + "/recovery.path", std::string("/work/story.ep"));
    EXPECT_TRUE(ListRecoveryCopies(folder(), "", data).empty());
    test::WriteFile(data + "/recovery.ep", document);
    EXPECT_EQ(ListRecoveryCopies(folder(), "", data).size(), 1u);
    EXPECT_TRUE(ListRecoveryCopies(data, "").empty());
}

TEST_F(RecoveryStore, ACopyWhoseEditorRunsIsNotListedUntilItsLockGoes) {
    FillDocument(m, 4, "/doc.ep");
    RecoveryLock lock;
    // The lock is taken before the copy is written, so the copy is at no moment on disk without
    // its owner's lock.
    ASSERT_EQ(lock.Acquire(folder(), "live"), "");
    ASSERT_EQ(write(m, "live", 1), "");
    ASSERT_EQ(write(m, "gone", 2), "");
    EXPECT_TRUE(RecoveryCopyInUse(folder(), "live"));
    std::vector<RecoveryEntry> entries = ListRecoveryCopies(folder(), "");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, "gone");
    // Both locks belong to this process, so the refusal has to work between two holders in one
    // process as well as between processes.
    RecoveryLock second;
    EXPECT_NE(second.Acquire(folder(), "live"), "") << "one editor at a time holds a copy";

    // A process that ends lets go of its lock however it ends.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecoveryLock held;
        if (!held.Acquire(folder(), "killed").empty()) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    while (!RecoveryCopyInUse(folder(), "killed")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The parent writes this copy while the child holds the lock. What hides a copy is the lock on
    // its id, whoever wrote the file, so only "gone" is listed.
    ASSERT_EQ(write(m, "killed", 3), "");
    EXPECT_EQ(ListRecoveryCopies(folder(), "").size(), 1u);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has returned, so the child is certainly gone and its lock with it. "gone" and
    // "killed" are now both listed.
    EXPECT_EQ(ListRecoveryCopies(folder(), "").size(), 2u);

    // Called with false, the release leaves the copy on disk. It was written at time 1, the others
    // at 2 and 3, so it comes first.
    lock.Release(false);
    entries = ListRecoveryCopies(folder(), "");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, "live") << "oldest first";
    EXPECT_EQ(second.Acquire(folder(), "live"), "");
}

// Run only by the test below, as a process of its own: writes copies of two
// documents in turn, without end.
TEST_F(RecoveryStore, DISABLED_WriterThatIsKilled) {
    // The folder comes through the environment because this process has a fixture, and so a
    // temporary folder, of its own.
    const char* data = std::getenv("CORVANE_TEST_DATA");
    ASSERT_NE(data, nullptr);
    // Both snapshots are prepared before the loop, so the loop does nothing but write and a kill
    // is likely to land inside a write.
    RecoverySnapshot snapshots[2];
    for (int i = 0; i < 2; ++i) {
        FillDocument(m, 100 + static_cast<unsigned>(i), i == 0 ? "/first.ep" : "/second.ep");
        TakeRecoverySnapshot(m, snapshots[i]);
    }
    // The counter picks the document and is also stored as the time: even times belong to
    // /first.ep, odd ones to /second.ep. The reader checks that pairing.
    for (std::int64_t n = 0;; ++n)
        ASSERT_EQ(WriteRecoveryFile(std::string(data) + "/copy.rcopy", snapshots[n % 2], n), "");
}

TEST_F(RecoveryStore, AWriteKilledAtAnyMomentLeavesTheOldCopyOrTheNewOneWithItsFileName) {
    std::vector<std::uint8_t> expected[2];
    for (int i = 0; i < 2; ++i) {
        // Same seeds as the writer, so the same documents. The name can be left blank because the
        // encoded file is compared without it.
        FillDocument(m, 100 + static_cast<unsigned>(i), "");
        ASSERT_TRUE(EncodeEpisode(m).ok);
        expected[i] = Saved(m);
    }
    fs::create_directories(folder());
    // The writer uses the same file name, and the final write with id "copy" must reach this file
    // too.
    const std::string copy = folder() + "/copy.rcopy";
    // The path of the running test program on Linux; the child starts it again with only the
    // writer test selected.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::mt19937 rng(5);
    int seen[2] = {0, 0};
    for (int round = 0; round < 24; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("CORVANE_TEST_DATA", folder().c_str(), 1);
            ::execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
                    "--gtest_filter=RecoveryStore.DISABLED_WriterThatIsKilled", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The first copy, then a kill at some moment of a later write.
        const auto start = std::chrono::steady_clock::now();
        // Waits only until some copy exists. The copy stays between rounds, so later rounds go
        // straight on and their kill may come before that writer's first write. The limit of 30
        // seconds keeps a broken writer from hanging the test.
        while (!fs::exists(copy) && std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Only a death by signal counts. If the program could not be started, the child exits with
        // 127 and the status printed is 127 * 256 = 32512.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own, status " << status;

        const RecoveryEntry entry = ReadRecoveryEntry(copy);
        ASSERT_TRUE(entry.readable) << "round " << round << ": " << entry.reason;
        ASSERT_TRUE(entry.originalPath == "/first.ep" || entry.originalPath == "/second.ep") << entry.originalPath;
        const int which = entry.originalPath == "/first.ep" ? 0 : 1;
        // A time of 6 must come with /first.ep and a time of 7 with /second.ep; a mix would mean
        // that parts of two writes ended up in one file.
        EXPECT_EQ(entry.writtenAtMs % 2, which) << "the name belongs to the document written with it";
        ModelPtr opened = AllocateModel();
        ResetModelSelections(*opened);
        ASSERT_TRUE(OpenRecoveryFile(*opened, copy).ok);
        EXPECT_EQ(Saved(*opened), expected[which]) << "round " << round;
        ++seen[which];
    }
    EXPECT_GT(seen[0] + seen[1], 0);
    // The kills left temporary files; the next write of the copy removes them.
    ASSERT_EQ(write(m, "copy", 1), "");
    for (const auto& item : fs::directory_iterator(folder()))
        EXPECT_EQ(item.path().filename().string().find(".copy.rcopy.tmp"), std::string::npos) << item.path();
}

// Only files of the temporary-name pattern of a write of the same file whose
// process is gone are removed; a write running in another process keeps its own.
TEST(AtomicFile, AWriteRemovesTheTemporaryFilesThatKilledWritesOfTheSameFileLeft) {
    test::TempDir dir("corvane-atomic");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);   // a process id that no longer runs
    // The child has been waited for, so its id names no running process. The parent of the test
    // program serves as a foreign process that is still alive.
    const std::string dead = std::to_string(child), live = std::to_string(::getppid());
    // The pattern is a dot, the file name, ".tmp", a process id, a dash and a number. The number
    // may have several digits.
    const std::vector<std::string> removed = {".doc.ep.tmp" + dead + "-1", ".doc.ep.tmp" + dead + "-27"};
    const std::vector<std::string> kept = {".doc.ep.tmp" + live + "-1",   // another process still writing
                                           ".other.ep.tmp" + dead + "-1", // another document
                                           ".doc.ep.tmp" + dead,          // not the pattern
                                           ".doc.ep.tmp" + dead + "-1x", "doc.ep.tmp" + dead + "-1", "notes.txt"};
    for (const auto& name : removed) test::WriteFile(dir / name, std::string("left"));
    for (const auto& name : kept) test::WriteFile(dir / name, std::string("mine"));
    // The name fits the pattern in full, so only the check of the file type can spare it.
    fs::create_directory(dir / (".doc.ep.tmp" + dead + "-5"));   // a folder is never ours
    const std::uint8_t bytes[] = {1, 2, 3};
    ASSERT_EQ(WriteFileAtomically((dir / "doc.ep").string(), {std::span<const std::uint8_t>(bytes)}), "");
    for (const auto& name : removed) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / (".doc.ep.tmp" + dead + "-5")));
    EXPECT_EQ(test::ReadFile(dir / "doc.ep"), std::string("\1\2\3"));
}
