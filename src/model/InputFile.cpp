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

OutcomeOf<int> OpenRegularFileForReading(const std::string& path) {
    // The type first: opening a named pipe for reading waits for a writer.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Outcome::Refused(ErrnoSentence(errno));
    if (std::string reason = NotARegularFileSentence(info.st_mode); !reason.empty()) return Outcome::Refused(reason);
    // The path may have been replaced since: open without waiting, then look again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Outcome::Refused(ErrnoSentence(errno));
    std::string reason;
    if (::fstat(fd, &info) != 0 || !(reason = NotARegularFileSentence(info.st_mode)).empty()) {
        if (reason.empty()) reason = ErrnoSentence(errno);
        ::close(fd);
        return Outcome::Refused(reason);
    }
    // Reads of a regular file never wait; clear the flag all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OutcomeOf<int>::Done(fd);
}

}  // namespace corvane
