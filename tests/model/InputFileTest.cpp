// Files the program reads and writes are regular files: the core refuses the
// rest before it reads from them or replaces them. The editor's Open and its
// start-up file, and every command of corvane-ep, read through here.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "model/AtomicFile.h"
#include "model/EpisodeFile.h"
#include "support/TempFiles.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {

TEST(InputFile, OnlyRegularFilesAreReadOrReplaced) {
    test::TempDir dir("corvane-input");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (dir / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    struct Case {
        std::string path;
        const char* read;   // LoadEpisodeFile's reason
        const char* write;  // WriteFileAtomically's reason
    };
    const std::array<Case, 5> cases = {{
        {(dir / "pipe").string(), "The path names a named pipe (FIFO), not a regular file.",
         "The path names a named pipe (FIFO), not a regular file."},
        {"/dev/null", "The path names a device, not a regular file.", "The path names a device, not a regular file."},
        {(dir / "folder").string(), "The path names a folder, not a file.", "The path names a folder, not a file."},
        {socketPath, "The path names a socket, not a regular file.", "The path names a socket, not a regular file."},
        {(dir / "dangling").string(), "The file or its folder does not exist.",
         "The path is a symbolic link that leads to no file."},
    }};
    ModelPtr model = AllocateModel();
    ResetModelSelections(*model);
    const std::uint8_t bytes[] = {'C', 'R', 'V', 'N', 0, 0, 0, 0, 0x11, 0, 0};  // no episodes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        struct stat before {};
        ASSERT_EQ(::lstat(c.path.c_str(), &before), 0);
        const Outcome loaded = LoadEpisodeFile(*model, c.path);
        EXPECT_FALSE(loaded.IsDone());
        EXPECT_EQ(loaded.Reason(), std::string("The file could not be opened. ") + c.read);
        EXPECT_EQ(WriteFileAtomically(c.path, {bytes}).Reason(), std::string(c.write) + " The file on disk was left as it was.");
        struct stat after {};
        ASSERT_EQ(::lstat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    ::close(sock);
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    // Nothing was left behind in the folder: no temporary file.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 4);

    // A link to a regular file is read and written through; it stays a link.
    fs::create_symlink(dir / "file.ep", dir / "link.ep");
    test::WriteFile(dir / "file.ep", std::string("old"));
    EXPECT_TRUE(WriteFileAtomically((dir / "link.ep").string(), {bytes}));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ep"));
    EXPECT_TRUE(LoadEpisodeFile(*model, (dir / "link.ep").string()).IsDone());
}

}  // namespace
