/*
 * Checks the functions that turn the text of an edit field into a story level's stored text and
 * that reflow it into short lines or one paragraph. Three tables of cases run through normalising,
 * unwrapping and wrapping; the plain tests then chain these, compare the can-checks with them, and
 * store into a level record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "story/StoryText.h"

using namespace corvane;

namespace {

struct Case {
    const char* name;
    std::string field;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so a parameter is printed by its
// name and not by its strings of up to 5000 characters.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NormaliseCase : public testing::TestWithParam<Case> {};
class UnwrapCase : public testing::TestWithParam<Case> {};
class WrapCase : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(NormaliseCase, StoresTheFieldAsTheLevelKeepsIt) {
    EXPECT_EQ(NormaliseStoryText(GetParam().field), GetParam().expected);
}

// The cut to 4095 characters comes before the trimming of the end: 4093 letters, two spaces and
// "y" lose the "y" to the cut, then both spaces, leaving 4093.
INSTANTIATE_TEST_SUITE_P(StoryText, NormaliseCase, testing::Values(
    Case{"two lines", "Hello\nworld", "Hello\nworld"},
    Case{"trailing empty lines and spaces", "Hello \nworld  \n\n \n", "Hello \nworld"},
    Case{"only blanks", "  \n\n \n", ""},
    Case{"empty", "", ""},
    Case{"leading spaces kept", "  indented", "  indented"},
    Case{"long line cut", std::string(5000, 'x'), std::string(4095, 'x')},
    Case{"cut lands after a space", std::string(4093, 'x') + "  y", std::string(4093, 'x')},
    Case{"cut lands on a line break", std::string(4094, 'x') + "\nnext", std::string(4094, 'x')}));

TEST_P(UnwrapCase, JoinsTheLinesIntoOneParagraph) {
    EXPECT_EQ(UnwrapStoryText(GetParam().field), GetParam().expected);
}

// With several lines, each is trimmed and followed by a space, so an empty line between two others
// yields two spaces in a row. The "\x01" literal is split because the "a" would otherwise be read
// as another hex digit.
INSTANTIATE_TEST_SUITE_P(StoryText, UnwrapCase, testing::Values(
    Case{"two lines", "Hello\n world", "Hello world "},
    Case{"single line trimmed only", "  Hello world \t", "Hello world"},
    Case{"blank line between paragraphs", "One\n\nTwo", "One  Two "},
    Case{"final line break is no extra line", "Hello\n", "Hello"},
    Case{"control characters trimmed", "\x01" "a\x1f\nb", "a b "},
    Case{"empty field", "", ""}));

TEST_P(WrapCase, BreaksLinesAtFourteenCharacters) {
    EXPECT_EQ(WrapStoryText(GetParam().field), GetParam().expected);
}

// A space must lie within the first 14 characters to serve as a break: "aaaa bbbb cccc" fills all
// 14, yet the line breaks after "bbbb".
INSTANTIATE_TEST_SUITE_P(StoryText, WrapCase, testing::Values(
    Case{"sentence", "The quick brown fox jumps", "The quick\nbrown fox\njumps"},
    Case{"20-letter word", "abcdefghijklmnopqrst", "abcdefghijklmn\nopqrst"},
    Case{"short text", "Short text", "Short text"},
    Case{"empty field", "", ""},
    Case{"13 letters and a space", "abcdefghijklm nop", "abcdefghijklm\nnop"},
    Case{"space at position 0 is no break", " abcdefghijklmnop", " abcdefghijklm\nnop"},
    Case{"exactly 14", "abcdefghijklmn", "abcdefghijklmn"},
    Case{"line breaks kept", "Hello\nworld", "Hello\nworld"},
    Case{"blank line and final break kept", "One\n\nTwo\n", "One\n\nTwo\n"},
    Case{"each line wrapped on its own", "aaaa bbbb cccc dddd\nee", "aaaa bbbb\ncccc dddd\nee"}));

TEST(StoryText, WrapIsStableOnWrappedTextAndUnwrapUndoesIt) {
    const std::string text = "Once upon a time a small robot walked into a very dark maze.";
    const std::string wrapped = WrapStoryText(UnwrapStoryText(text));
    EXPECT_EQ(wrapped, "Once upon a\ntime a small\nrobot walked\ninto a very\ndark maze.");
    EXPECT_EQ(WrapStoryText(wrapped), wrapped);
    EXPECT_EQ(NormaliseStoryText(UnwrapStoryText(wrapped)), text);

    // The buttons can act exactly while their command changes the kept text.
    EXPECT_TRUE(CanWrapStoryText(text));
    EXPECT_FALSE(CanWrapStoryText(wrapped));
    EXPECT_TRUE(CanUnwrapStoryText(wrapped));
    EXPECT_FALSE(CanUnwrapStoryText(text));
    // Unwrapping would trim these spaces, but normalising drops them as well, so the kept text
    // stays equal.
    EXPECT_FALSE(CanUnwrapStoryText(text + "  "));
    EXPECT_FALSE(CanWrapStoryText(""));
    EXPECT_FALSE(CanUnwrapStoryText(""));
}

TEST(StoryText, StoreWritesTheNormalisedTextWithItsZero) {
    ModelPtr model = AllocateModel();
    LevelRecord& level = model->levels[0];
    // The filler ensures that the zero found at index 11 was written by the store.
    std::memset(level.text, 'z', sizeof level.text);
    StoreStoryText(level, "Hello\nworld \n");
    EXPECT_EQ(TextView(level), "Hello\nworld");
    EXPECT_EQ(level.text[11], 0);

    StoreStoryText(level, std::string(5000, 'q'));
    EXPECT_EQ(TextView(level), std::string(4095, 'q'));
    EXPECT_EQ(level.text[4095], 0);
}
