// Reading JSON text as a stream, shared by the readers of documents
// (`corvane-ep build`) and of parts (model/PartJson.h): the text is read in
// pieces and never held whole; the readers build their entries as they arrive
// and hold only one at a time as JSON values. Every string, number, run of
// blanks, object and nesting is limited as it arrives, so the memory used is
// bounded and the time linear, whatever the input.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "model/JsonForm.h"

namespace corvane::json {

inline constexpr std::size_t kMaxTokenBytes = 64 << 10;   // a string (texts take at most 4095 characters), or blanks in a row
inline constexpr std::size_t kMaxNumberBytes = 64;
inline constexpr std::size_t kMaxDepth = 32;
inline constexpr std::size_t kMaxMembers = 64;            // members of one object
inline constexpr std::size_t kMaxValuesHeld = 1 << 18;    // an object with 42 full pictures holds 139 188

// The parser's message without its exception prefix: "syntax error while
// parsing value - invalid literal; last read: 'x'".
std::string ParseErrorText(const std::exception& error);

// Bytes from an open file or from memory, with the length of the string or
// number being read counted: the JSON lexer would gather one whole, whatever
// its size. `mostBytes` (0: no limit) stops the reading after that many bytes.
class ByteSource {
public:
    ByteSource(int fd, std::string_view text, std::size_t mostBytes = 0)
        : fd_(fd), text_(text), mostBytes_(mostBytes) {}

    // The next byte, or -1 at the end, after a read error or at a token
    // beyond its limit (then `overlong` or `readError` says which).
    int Next() {
        if (pos_ == size_) {
            if (!Fill()) return -1;
        }
        const auto c = static_cast<unsigned char>(data_[pos_]);
        if (inString_) {
            if (escaped_) escaped_ = false;
            else if (c == '\\') escaped_ = true;
            else if (c == '"') inString_ = false;
            if (++tokenBytes_ > kMaxTokenBytes) return Stop("a string of more than " + std::to_string(kMaxTokenBytes) + " bytes");
        } else if (c == '"') {
            inString_ = true;
            tokenBytes_ = blankBytes_ = 0;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E') {
            if (++numberBytes_ > kMaxNumberBytes) return Stop("a number of more than " + std::to_string(kMaxNumberBytes) + " characters");
            blankBytes_ = 0;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // The lexer keeps the blanks before a token too.
            if (++blankBytes_ > kMaxTokenBytes) return Stop("more than " + std::to_string(kMaxTokenBytes) + " blank characters in a row");
            numberBytes_ = 0;
        } else {
            numberBytes_ = blankBytes_ = 0;
        }
        ++pos_;
        return c;
    }

    std::string overlong;   // what was too long
    int readError = 0;      // errno of a failed read

private:
    bool Fill();
    int Stop(std::string what);

    int fd_;
    std::string_view text_;
    std::size_t mostBytes_;
    std::size_t total_ = 0;
    const char* data_ = buffer_;   // the piece being read: in buffer_, or in the text itself
    char buffer_[64 << 10];
    std::size_t pos_ = 0, size_ = 0;
    bool inString_ = false, escaped_ = false;
    std::size_t tokenBytes_ = 0, numberBytes_ = 0, blankBytes_ = 0;
};

// An input iterator over a ByteSource, as the JSON parser takes one.
class ByteIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    ByteIterator() = default;
    explicit ByteIterator(ByteSource* source) : source_(source) { ++*this; }
    const char& operator*() const { return current_; }
    ByteIterator& operator++() {
        const int c = source_->Next();
        if (c < 0) source_ = nullptr;
        current_ = static_cast<char>(c);
        return *this;
    }
    bool operator==(const ByteIterator& other) const { return source_ == other.source_; }
    bool operator!=(const ByteIterator& other) const { return source_ != other.source_; }

private:
    ByteSource* source_ = nullptr;
    char current_ = 0;
};

// The events of the JSON parser's SAX interface, passed on to the reader
// `Derived`: Value(Json) for a plain value, Open(bool object) and Close() for
// objects and arrays, Name(std::string&) for a member's name, Spend(cost) for
// what a value held whole costs, and Where() for the path of the value being
// read, which the parser's own errors name.
template <class Derived>
class SaxReader {
public:
    bool null() { return Self().Value(Json(nullptr)); }
    bool boolean(bool value) { return Self().Value(Json(value)); }
    bool number_integer(std::int64_t value) { return Self().Value(Json(value)); }
    bool number_unsigned(std::uint64_t value) { return Self().Value(Json(value)); }
    bool number_float(double value, const std::string&) { return Self().Value(Json(value)); }
    bool string(std::string& value) {
        Self().Spend(value.size() / 16);
        return Self().Value(Json(std::move(value)));
    }
    bool binary(Json::binary_t&) { return Self().Value(Json(nullptr)); }
    bool key(std::string& name) { return Self().Name(name); }
    bool start_object(std::size_t) { return Self().Open(true); }
    bool start_array(std::size_t) { return Self().Open(false); }
    bool end_object() { return Self().Close(); }
    bool end_array() { return Self().Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        parseError_ = Self().Where() + ": invalid JSON: " + ParseErrorText(error);
        return false;
    }
    const std::string& ParseError() const { return parseError_; }

protected:
    // A member's name read: into `key`, counted in `members`.
    void ReadKey(std::string& key, std::size_t& members, std::string& name) {
        key = std::move(name);
        if (++members > kMaxMembers) Bad(Self().Where(), "more than " + std::to_string(kMaxMembers) + " members in one object");
        Self().Spend(1 + key.size() / 16);
    }
    // The path of the value after `count` entries of an array, or of the member `key`.
    static std::string Inside(const std::string& path, bool array, const std::string& key, std::size_t count) {
        if (array) return Index(path, count);
        if (key.empty()) return path.empty() ? "document" : path;
        return Key(path, key.c_str());
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
    std::string parseError_;
};

}  // namespace corvane::json
