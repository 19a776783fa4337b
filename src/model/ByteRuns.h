// The bytes of a history step: segments of ranges, each range the old and the
// new bytes at one offset of the model.
//
// A segment is its size (4 bytes), its ranges, and its size again, so that it
// can be walked both ways. A range is (offset, length, old bytes, new bytes);
// each side either as it is or, when that is shorter (long runs of one value:
// the empty edges of a map that a wall deletion rewrites), both sides packed
// as runs of one 4-byte word: (count, word) pairs for the whole words, then
// the last bytes as they are, after the two packed sizes. The flag is the
// length's top bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace corvane {

inline constexpr std::uint32_t kPackedRange = 0x80000000u;

inline std::uint32_t ReadU32(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

inline void WriteU32(std::uint8_t* at, std::uint32_t value) { std::memcpy(at, &value, 4); }

inline std::uint64_t ReadU64(const std::uint8_t* at) {
    std::uint64_t value;
    std::memcpy(&value, at, 8);
    return value;
}

inline constexpr std::size_t kNoPackLimit = std::numeric_limits<std::size_t>::max();

// Packs the `length` bytes at `bytes` into `out` (null: only counts) while the
// packed form takes fewer than `limit` bytes; returns the packed size, or
// `limit` or more when it would not fit.
std::size_t PackRuns(const std::uint8_t* bytes, std::size_t length, std::uint8_t* out, std::size_t limit = kNoPackLimit);

// Writes back the `length` bytes that PackRuns packed into `packedSize` bytes.
void UnpackRuns(const std::uint8_t* packed, std::size_t packedSize, std::uint8_t* to, std::size_t length);

// Applies the segments [begin, end) to the bytes at `base`: the old bytes
// (undo) or the new ones. The ranges of one segment never overlap, those of
// different segments may (an edit's passes and its end, the edits merged
// into one step): undo takes the segments back last first.
void ApplySegments(std::uint8_t* base, const std::uint8_t* begin, const std::uint8_t* end, bool undo);

// Calls `range(context, offset, length)` for every range of the segments
// [begin, end): where in the model they write.
void ForEachRange(const std::uint8_t* begin, const std::uint8_t* end,
                  void (*range)(void* context, std::uint32_t offset, std::uint32_t length), void* context);

}  // namespace corvane
