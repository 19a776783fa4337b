#include "model/AtomicFile.h"
#include "model/InputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace corvane {

namespace {

// Closes the temporary file and removes it unless it was committed.
class TempFile {
public:
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!committed && !name.empty()) ::unlink(name.c_str());
    }
    int fd = -1;
    std::string name;
    bool committed = false;
};

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

Outcome Failure(const std::string& cause) {
    return Outcome::Refused(cause + " The file on disk was left as it was.");
}

// The part of a temporary name after "." + base + ".tmp": "<pid>-<counter>".
// Returns the process id, or 0 when `rest` is not of that form.
long TempNameProcess(const std::string& rest) {
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() || dash > 10) return 0;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return 0;
    return std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
}

// Removes the temporary files that writes of `base` in `folder` left behind
// when their process ended before it could finish (a crash, a kill): regular
// files of our own temporary-name pattern whose process no longer runs.
void RemoveLeftTempFiles(const std::string& folder, const std::string& base) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::string prefix = "." + base + ".tmp";
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const long process = TempNameProcess(name.substr(prefix.size()));
        if (process <= 0 || process == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) continue;   // still running
        const std::string path = (folder.back() == '/' ? folder : folder + "/") + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

}  // namespace

std::string ErrnoSentence(int error) {
    switch (error) {
        case ENOENT: return "The file or its folder does not exist.";
        case ENOTDIR: return "A part of the path is not a folder.";
        case EACCES:
        case EPERM: return "Permission was denied.";
        case EROFS: return "The disk is read-only.";
        case ENOSPC:
        case EDQUOT: return "The disk is full.";
        case EFBIG: return "The file is too large for this disk or account.";
        case EISDIR: return "The path names a folder, not a file.";
        default: break;
    }
    return std::string("The system reported: ") + std::strerror(error) + ".";
}

Outcome WriteFileAtomically(const std::string& path,
                            std::initializer_list<std::span<const std::uint8_t>> parts) {
    if (path.empty()) return Failure("No file name was given.");

    // Write where a symbolic link points, so that the link stays.
    std::string target = path;
    struct stat linkInfo {};
    if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) return Failure("The path is a symbolic link that leads to no file.");
        target = resolved;
        std::free(resolved);
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // Only a file is replaced: never a folder, a device, a named pipe or a socket.
    if (exists && !S_ISREG(existing.st_mode)) return Failure(NotARegularFileSentence(existing.st_mode));

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);

    TempFile temp;
    static std::atomic<unsigned> counter = 0;   // saves and recovery copies run on two threads
    for (int attempt = 0; attempt < 100 && temp.fd < 0; ++attempt) {
        temp.name = (slash == std::string::npos ? std::string() : folder) + "." + base + ".tmp" +
                    std::to_string(::getpid()) + "-" + std::to_string(++counter);
        temp.fd = ::open(temp.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (temp.fd < 0 && errno != EEXIST) {
            const int error = errno;
            temp.name.clear();
            return Failure(ErrnoSentence(error));
        }
    }
    if (temp.fd < 0) {
        temp.name.clear();
        return Failure("No temporary file could be created next to it.");
    }

    if (exists) {
        if (::fchmod(temp.fd, existing.st_mode & 07777) != 0) return Failure(ErrnoSentence(errno));
        // Keeping the owner needs privileges; without them the new file is ours.
        [[maybe_unused]] const int owned = ::fchown(temp.fd, existing.st_uid, existing.st_gid);
    }
    for (std::span<const std::uint8_t> part : parts)
        if (!WriteAll(temp.fd, part.data(), part.size())) return Failure(ErrnoSentence(errno));
    if (::fsync(temp.fd) != 0) return Failure(ErrnoSentence(errno));
    const int fd = temp.fd;
    temp.fd = -1;
    if (::close(fd) != 0) return Failure(ErrnoSentence(errno));
    if (::rename(temp.name.c_str(), target.c_str()) != 0) return Failure(ErrnoSentence(errno));
    temp.committed = true;

    // Make the rename itself durable; the new file is complete either way.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    RemoveLeftTempFiles(folder, base);
    return {};
}

}  // namespace corvane
