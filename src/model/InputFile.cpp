#include "model/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "model/AtomicFile.h"

namespace corvane {

std::string NotARegularFileSentence(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return ErrnoSentence(EISDIR);
    const char* what = S_ISFIFO(mode)                     ? "a named pipe (FIFO)"
                       : S_ISCHR(mode) || S_ISBLK(mode)   ? "a device"
                       : S_ISSOCK(mode)                   ? "a socket"
                                                          : "something other than a file";
    return std::string("The path names ") + what + ", not a regular file.";
}

int OpenRegularFileForReading(const std::string& path, std::string& reason) {
    // The type first: opening a named pipe for reading waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        reason = ErrnoSentence(errno);
        return -1;
    }
    if (reason = NotARegularFileSentence(info.st_mode); !reason.empty()) return -1;
    // The path may have been replaced since: open without waiting, then look again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = ErrnoSentence(errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !(reason = NotARegularFileSentence(info.st_mode)).empty()) {
        if (reason.empty()) reason = ErrnoSentence(errno);
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait; clear the flag all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace corvane
