/*
 * Feeds the JSON lexer bytes piece by piece, from a file or straight out of the caller's text, and
 * shortens the parser's messages. Next() calls Fill() when a piece is used up.
 */
#include "model/JsonStream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace corvane::json {

std::string ParseErrorText(const std::exception& error) {
    std::string what = error.what();
    if (const std::size_t end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos)
        what.erase(0, end + 2);
    return what;
}

bool ByteSource::Fill() {
    if (mostBytes_ != 0 && total_ >= mostBytes_) {
        // One byte more tells a text of exactly the limit from a longer one.
        char extra;
        const bool more = fd_ >= 0 ? ::read(fd_, &extra, 1) > 0 : !text_.empty();
        if (more) Stop("more than " + std::to_string(mostBytes_) + " bytes of text");
        return false;
    }
    // Keeps total_ from passing the limit: with a limit of 100000, a first piece of 65536 bytes
    // leaves room for 34464.
    const std::size_t room = mostBytes_ == 0 ? sizeof buffer_ : std::min(sizeof buffer_, mostBytes_ - total_);
    if (fd_ < 0) {
        const std::size_t n = std::min(text_.size(), room);
        if (n == 0) return false;
        data_ = text_.data();
        text_.remove_prefix(n);
        pos_ = 0;
        size_ = n;
        total_ += n;
        return true;
    }
    for (;;) {
        data_ = buffer_;
        const ssize_t got = ::read(fd_, buffer_, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) readError = errno;
        if (got <= 0) return false;
        pos_ = 0;
        size_ = static_cast<std::size_t>(got);
        total_ += size_;
        return true;
    }
}

// Drops the current piece and both sources, so every later Next() gives -1 as well.
int ByteSource::Stop(std::string what) {
    overlong = std::move(what);
    pos_ = size_ = 0;
    fd_ = -1;
    text_ = {};
    return -1;
}

}  // namespace corvane::json
