/*
 * Packs and unpacks runs of equal 4-byte words and replays recorded byte ranges onto a base
 * address, backwards for undo and forwards for redo. ApplySegments finds the segments and hands
 * the ranges of each to ApplySegment, which copies or unpacks the wanted side. ForEachRange walks
 * the same layout without writing, so a change to the layout has to be made in both walks.
 */
#include "model/ByteRuns.h"

namespace corvane {

namespace {

std::uint32_t Word(const std::uint8_t* at) { return ReadU32(at); }

// Writes the old (undo) or the new bytes of the ranges of one segment.
void ApplySegment(std::uint8_t* base, const std::uint8_t* at, const std::uint8_t* segmentEnd, bool undo) {
    while (at < segmentEnd) {
        const std::uint32_t offset = ReadU32(at);
        const std::uint32_t word = ReadU32(at + 4);
        const std::uint32_t length = word & ~kPackedRange;
        const std::uint8_t* bytes = at + 8;
        if ((word & kPackedRange) != 0) {
            const std::uint32_t oldSize = ReadU32(bytes);
            const std::uint32_t newSize = ReadU32(bytes + 4);
            const std::uint8_t* oldPacked = bytes + 8;
            const std::uint8_t* newPacked = oldPacked + oldSize;
            if (undo)
                UnpackRuns(oldPacked, oldSize, base + offset, length);
            else
                UnpackRuns(newPacked, newSize, base + offset, length);
            // The next range starts after both sides, whichever was applied. A plain range of
            // length 6 takes 8 + 2 * 6 = 20 bytes.
            at = newPacked + newSize;
        } else {
            std::memcpy(base + offset, undo ? bytes : bytes + length, length);
            at = bytes + 2 * std::size_t{length};
        }
    }
}

}  // namespace

// Runs are followed two words at a time.
std::size_t PackRuns(const std::uint8_t* bytes, std::size_t length, std::uint8_t* out, std::size_t limit) {
    const std::size_t words = length / 4;
    std::size_t size = 0;
    for (std::size_t w = 0; w < words;) {
        // Reaching the limit already counts as not fitting: with limit 16 one run is accepted, and
        // a second, ending at exactly 16, is not.
        if (size + 8 >= limit) return limit;
        const std::uint32_t value = Word(bytes + 4 * w);
        // The product repeats the word in both halves (7 becomes 0x0000000700000007), so the
        // comparison holds in either byte order.
        const std::uint64_t pair = std::uint64_t{value} * 0x100000001u;
        std::size_t end = w + 1;
        while (end + 2 <= words && ReadU64(bytes + 4 * end) == pair) end += 2;
        // Picks up the odd word that the steps of two leave over: in A A B the pair test at the
        // second word fails, and this makes the run 2.
        if (end < words && Word(bytes + 4 * end) == value) ++end;
        if (out != nullptr) {
            WriteU32(out + size, static_cast<std::uint32_t>(end - w));
            std::memcpy(out + size + 4, &value, 4);
        }
        size += 8;
        w = end;
    }
    // The tail is stored without a count: 14 bytes holding three equal words take 8 + 2 = 10
    // bytes.
    if (size + length % 4 >= limit) return limit;
    if (out != nullptr && length % 4 != 0) std::memcpy(out + size, bytes + 4 * words, length % 4);
    return size + length % 4;
}

void UnpackRuns(const std::uint8_t* packed, std::size_t packedSize, std::uint8_t* to, std::size_t length) {
    // The runs end where the unpacked tail begins, so `length` must be the one that was packed;
    // for the 10 bytes above, 10 - 14 % 4 = 8.
    const std::uint8_t* end = packed + packedSize - length % 4;
    std::uint8_t* at = to;
    while (packed < end) {
        const std::uint32_t count = ReadU32(packed);
        for (std::uint32_t k = 0; k < count; ++k, at += 4) std::memcpy(at, packed + 4, 4);
        packed += 8;
    }
    if (length % 4 != 0) std::memcpy(at, packed, length % 4);
}

void ApplySegments(std::uint8_t* base, const std::uint8_t* begin, const std::uint8_t* end, bool undo) {
    if (undo) {
        // Reads the trailing size first. For size 20 the segment starts 28 bytes before `at`.
        // Where segments overlap, the earliest old bytes are thus written last and remain.
        const std::uint8_t* at = end;
        while (at > begin) {
            const std::uint32_t size = ReadU32(at - 4);
            const std::uint8_t* segmentStart = at - 4 - size - 4;
            ApplySegment(base, segmentStart + 4, at - 4, true);
            at = segmentStart;
        }
    } else {
        const std::uint8_t* at = begin;
        while (at < end) {
            const std::uint32_t size = ReadU32(at);
            ApplySegment(base, at + 4, at + 4 + size, false);
            at += 4 + size + 4;
        }
    }
}

void ForEachRange(const std::uint8_t* begin, const std::uint8_t* end,
                  void (*range)(void* context, std::uint32_t offset, std::uint32_t length), void* context) {
    const std::uint8_t* segment = begin;
    while (segment < end) {
        const std::uint32_t size = ReadU32(segment);
        const std::uint8_t* at = segment + 4;
        const std::uint8_t* segmentEnd = at + size;
        while (at < segmentEnd) {
            const std::uint32_t offset = ReadU32(at);
            const std::uint32_t word = ReadU32(at + 4);
            const std::uint32_t length = word & ~kPackedRange;
            // Overlapping ranges of different segments are each reported, in stored order.
            range(context, offset, length);
            const std::uint8_t* bytes = at + 8;
            if ((word & kPackedRange) != 0)
                at = bytes + 8 + ReadU32(bytes) + ReadU32(bytes + 4);
            else
                at = bytes + 2 * std::size_t{length};
        }
        segment = segmentEnd + 4;
    }
}

}  // namespace corvane
