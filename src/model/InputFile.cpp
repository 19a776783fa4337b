/*
 * Opens and reads input files while refusing anything that is not a regular file. The path is
 * checked by name, opened without blocking, and checked again through the descriptor, so a file
 * swapped in between is caught too. The text reader builds on that opener and adds a size limit.
 */
#include "model/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "model/AtomicFile.h"

namespace corvane {

// An empty result means the type is acceptable; both checks in the opener rely on that.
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
    // stat follows symbolic links, so a link is judged by its target.
    if (::stat(path.c_str(), &info) != 0) return Outcome::Refused(ErrnoSentence(errno));
    if (std::string reason = NotARegularFileSentence(info.st_mode); !reason.empty()) return Outcome::Refused(reason);
    // The path may have been replaced since: open without waiting, then look again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Outcome::Refused(ErrnoSentence(errno));
    std::string reason;
    if (::fstat(fd, &info) != 0 || !(reason = NotARegularFileSentence(info.st_mode)).empty()) {
        // An empty reason here means fstat itself failed. The sentence is made before close, which
        // could overwrite errno.
        if (reason.empty()) reason = ErrnoSentence(errno);
        ::close(fd);
        return Outcome::Refused(reason);
    }
    // Reads of a regular file never wait; clear the flag all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return OutcomeOf<int>::Done(fd);
}

OutcomeOf<std::string> ReadRegularTextFile(const std::string& path, std::size_t most, const std::string& tooLong) {
    const OutcomeOf<int> opened = OpenRegularFileForReading(path);
    if (!opened) return opened;
    const int fd = opened.Value();
    std::string text;
    std::string reason;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Leaves the loop instead of returning, so that the descriptor is closed below.
            reason = "The file could not be read. " + ErrnoSentence(errno);
            break;
        }
        if (got == 0) break;
        // Tested before appending, so text stays within the limit; a file of exactly that many
        // bytes is accepted.
        if (text.size() + static_cast<std::size_t>(got) > most) {
            reason = tooLong;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!reason.empty()) return Outcome::Refused(reason);
    return OutcomeOf<std::string>::Done(std::move(text));
}

}  // namespace corvane
