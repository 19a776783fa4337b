#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/ByteRuns.h"

using namespace corvane;

namespace {

std::vector<std::uint8_t> Words(std::initializer_list<std::uint32_t> words, std::size_t tail = 0) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    for (std::size_t i = 0; i < tail; ++i) bytes.push_back(static_cast<std::uint8_t>(0xA0 + i));
    return bytes;
}

}  // namespace

// One packer for both uses: counting (no output) and writing give the same
// size, the packed bytes unpack to the input, and a limit stops it before it
// writes that many bytes.
TEST(ByteRuns, CountingAndPackingAgreeAndUnpackGivesTheBytesBack) {
    // 1000 zero words, then a word and one byte that differ.
    std::vector<std::uint8_t> longRun(4 * 1000 + 5, 0);
    for (std::size_t i = 0; i < 5; ++i) longRun[4 * 1000 + i] = static_cast<std::uint8_t>(1 + i);
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {7, 8, 9},
        Words({5}),
        Words({5, 5, 5, 5, 5}, 2),                    // one run, odd word count, a tail
        Words({1, 2, 1, 2, 1, 2}),                    // no run longer than one word
        Words({9, 9, 9, 4, 4, 9, 9, 9, 9, 9, 9, 3}),  // runs ending on either word of a pair
        longRun,
    };
    for (std::size_t c = 0; c < inputs.size(); ++c) {
        const std::vector<std::uint8_t>& in = inputs[c];
        const std::size_t counted = PackRuns(in.data(), in.size(), nullptr);
        std::vector<std::uint8_t> packed(counted + 16, 0xEE);
        EXPECT_EQ(PackRuns(in.data(), in.size(), packed.data()), counted) << "case " << c;
        for (std::size_t i = counted; i < packed.size(); ++i) ASSERT_EQ(packed[i], 0xEE) << "wrote past its size, case " << c;
        std::vector<std::uint8_t> out(in.size(), 0x55);
        UnpackRuns(packed.data(), counted, out.data(), out.size());
        EXPECT_EQ(out, in) << "case " << c;

        if (counted < 8) continue;
        std::vector<std::uint8_t> cut(counted, 0xEE);
        const std::size_t limit = counted - 1;
        EXPECT_GE(PackRuns(in.data(), in.size(), cut.data(), limit), limit) << "case " << c;
        for (std::size_t i = limit; i < cut.size(); ++i) EXPECT_EQ(cut[i], 0xEE) << "case " << c;
    }
    EXPECT_EQ(PackRuns(longRun.data(), longRun.size(), nullptr), 8u + 8u + 1u);
}
