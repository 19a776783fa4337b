/*
 * Feeds one hand-written conflict report to ReadConflictReport and checks, line by line, which
 * place in the document each conflict is read as, and which lines are passed over.
 */
#include "versions/ConflictReport.h"

#include <gtest/gtest.h>

namespace corvane::versions {
namespace {

TEST(ConflictReport, EachLineNamesItsEpisodeAndWhereItCanItsLevelAndEdge) {
    // Eight lines give five conflicts: the count line, the line with "episode x" and the empty
    // line are passed over. The third line's episode name holds a comma, a colon and quotes, so a
    // reader that stops at the first of these gets the place wrong.
    const std::string report =
        "episode 0 \"Main\", level 0 \"Gate\", edge 2,0 top: base wall 0, ours wall 2, theirs empty; ours kept\n"
        "episode 0 \"Main\", level 1 \"Great hall\", name: base \"Hall\", ours \"Great hall\", theirs \"Long hall\"; ours kept\n"
        "episode 3 \"A, b: \"c\"\", level 12 \"x\", edge 254,17 left: base empty, ours wall 1, theirs wall 2; ours kept\n"
        "episode 1 \"Cellars\", wall 63 of theirs: base none, ours none, theirs added, but there is no room; ours kept\n"
        "2 conflicts; the merged file holds our side there.\n"
        "episode x: not a place\n"
        "\n"
        "episode 2 \"Last\", level 5";   // no line feed at the end
    const std::vector<ReportedConflict> found = ReadConflictReport(report);
    // This has to be fatal, because the loop below indexes `expected` by the size of `found`.
    ASSERT_EQ(found.size(), 5u);
    const struct {
        PlaceKind kind;
        int episode, level, x, y;
        EdgeSide side;
    } expected[] = {
        {PlaceKind::Edge, 0, 0, 2, 0, EdgeSide::Top},   {PlaceKind::Level, 0, 1, 0, 0, EdgeSide::Top},
        {PlaceKind::Edge, 3, 12, 254, 17, EdgeSide::Left}, {PlaceKind::Episode, 1, -1, 0, 0, EdgeSide::Top},
        {PlaceKind::Level, 2, 5, 0, 0, EdgeSide::Top},
    };
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Place& p = found[i].place;
        EXPECT_EQ(p.kind, expected[i].kind) << i;
        EXPECT_EQ(p.episode, expected[i].episode) << i;
        EXPECT_EQ(p.level, expected[i].level) << i;
        EXPECT_EQ(p.x, expected[i].x) << i;
        EXPECT_EQ(p.y, expected[i].y) << i;
        EXPECT_EQ(p.side, expected[i].side) << i;
    }
    // The conflict keeps its whole line without the line feed.
    EXPECT_EQ(found[0].text, report.substr(0, report.find('\n')));
}

}  // namespace
}  // namespace corvane::versions
