/*
 * Loads a regular file whole into memory and hands its text to ReadPart. The part is emptied
 * first, so the early returns for a failed open, stat, read or allocation leave it empty.
 */
#include "model/PartFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "model/AtomicFile.h"
#include "model/InputFile.h"
#include "model/PartJson.h"

namespace corvane {

std::string ReadPartFile(const std::string& path, Part& part) {
    ClearPart(part);
    std::string refused;
    const int fd = OpenRegularFileForReading(path, refused);
    if (fd < 0) return "The file could not be opened. " + refused;
    // Closes the descriptor on every return below, including the early ones.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return "The file could not be read. " + ErrnoSentence(errno);
    if (static_cast<std::size_t>(info.st_size) > kMaxPartTextBytes)
        return "At " + std::to_string(info.st_size) + " bytes it is far too large for a part.";
    std::string text;
    try {
        text.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        return "There is not enough memory to read the file.";
    }
    std::size_t done = 0;
    // A read may deliver less than asked: of 100 bytes, 60 may come first and 40 next. An
    // interrupted read is simply repeated.
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return "The file could not be read. " + ErrnoSentence(errno);
        if (got == 0) {
            text.resize(done);   // it became shorter while it was read
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    try {
        return ReadPart(text, part);
    } catch (const std::bad_alloc&) {
        // Memory may run out midway through filling the part.
        ClearPart(part);
        return "There is not enough memory to read the file.";
    }
}

}  // namespace corvane
