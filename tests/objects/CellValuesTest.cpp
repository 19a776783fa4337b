// What the parameter and frame cells of the Objects page can store, and the
// sentence that refuses the rest.
#include <gtest/gtest.h>

#include <climits>

#include "model/EditorModel.h"
#include "objects/CellValues.h"

using namespace corvane;

namespace {

struct Case {
    const char* text;
    std::optional<std::int32_t> value;   // stored; nothing: refused
    const char* refusalStart;            // the refusal's first words
};

// Checks one result against its row. An accepted text must leave the refusal empty; a refused one
// must begin with the given words and also contain the permitted range somewhere.
void Check(const CellValue& got, const Case& c, const char* range) {
    EXPECT_EQ(got.value, c.value) << c.text;
    if (c.value) {
        EXPECT_EQ(got.refusal, "") << c.text;
        return;
    }
    // rfind with position 0 can match at the very start and nowhere else, so this tests for a
    // prefix.
    EXPECT_EQ(got.refusal.rfind(c.refusalStart, 0), 0u) << got.refusal;
    EXPECT_NE(got.refusal.find(range), std::string::npos) << got.refusal;
}

}  // namespace

// The rows lie on both sides of each limit: 2147483647 is stored and 2147483648 is refused. Whole
// numbers too large for 32 bits must still be called out of range, not "Not a number", and the
// sentence repeats the text as typed, plus sign included.
TEST(CellValues, AParameterIsASigned32BitNumber) {
    const char* range = "from -2147483648 to 2147483647";
    for (const Case& c : {Case{"0", 0, ""}, Case{"-12", -12, ""}, Case{"+7", 7, ""}, Case{"2147483647", INT_MAX, ""},
                          Case{"-2147483648", INT_MIN, ""}, Case{"2147483648", {}, "Out of range: 2147483648."},
                          Case{"-2147483649", {}, "Out of range: -2147483649."},
                          Case{"99999999999", {}, "Out of range: 99999999999."},
                          Case{"+99999999999", {}, "Out of range: +99999999999."},
                          Case{"12a", {}, "Not a number: \"12a\"."}, Case{"", {}, "Not a number: \"\"."},
                          Case{"-", {}, "Not a number"}, Case{"1.5", {}, "Not a number"},
                          Case{" 5", {}, "Not a number"}, Case{"+-7", {}, "Not a number"},
                          Case{"0x10", {}, "Not a number"}}) {
        Check(ParameterCellValue(c.text), c, range);
    }
    // A long text is cut in the sentence.
    const std::string digits(400, '9');
    // The 400 digits would make the refusal longer than 400 characters if they were quoted in
    // full.
    const CellValue got = ParameterCellValue(digits);
    EXPECT_FALSE(got.value);
    EXPECT_LT(got.refusal.size(), 200u) << got.refusal;
}

// Frame entries count pictures from 1 and use 0 for none, so with 5 pictures the entries 0 to 5
// fit and 6 does not.
TEST(CellValues, AFrameIsNoneOrOneOfTheObjectsPictures) {
    ModelPtr model = AllocateModel();
    ObjectRecord& object = model->objects[0];
    object.pictureCount = 5;
    for (const Case& c : {Case{"0", 0, ""}, Case{"1", 1, ""}, Case{"5", 5, ""}, Case{"+3", 3, ""},
                          Case{"6", {}, "Out of range: 6."}, Case{"23", {}, "Out of range: 23."},
                          Case{"-1", {}, "Out of range: -1."}, Case{"99999999999", {}, "Out of range: 99999999999."},
                          Case{"+99999999999", {}, "Out of range: +99999999999."},
                          Case{"two", {}, "Not a number: \"two\"."}, Case{"", {}, "Not a number"}}) {
        Check(FrameCellValue(object, c.text), c, "0 for none, or 1 to 5");
    }
    // The range in the sentence follows the picture count, and its wording differs for one picture
    // and for none.
    object.pictureCount = 1;
    Check(FrameCellValue(object, "2"), Case{"2", {}, "Out of range: 2."}, "0 for none, or 1 for the object's only");
    object.pictureCount = 0;
    Check(FrameCellValue(object, "1"), Case{"1", {}, "Out of range: 1."}, "0 for none: the object has no pictures");
    // 0 is accepted even without pictures; Check returns before it looks at the empty range.
    Check(FrameCellValue(object, "0"), Case{"0", 0, ""}, "");
}
