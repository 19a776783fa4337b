/*
 * Records the points WalkLine hands to its callback and checks them against properties that hold
 * for any line: their number, both ends, unbroken steps and closeness to the true line. One short
 * line is also compared point by point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "model/LineWalk.h"

using namespace corvane;

namespace {

std::vector<std::pair<int, int>> Walk(int x0, int y0, int x1, int y1) {
    std::vector<std::pair<int, int>> points;
    WalkLine(x0, y0, x1, y1, [&](int x, int y) { points.emplace_back(x, y); });
    return points;
}

}  // namespace

TEST(LineWalk, VisitsOnePointPerStepAlongTheLongerAxisCloseToTheLine) {
    struct Case {
        int x0, y0, x1, y1;
    };
    const Case cases[] = {
        {0, 0, 0, 0},   {0, 0, 19, 0},  {19, 0, 0, 0},   {3, 2, 3, 40},   {0, 0, 19, 9},
        {19, 9, 0, 0},  {5, 5, -7, 30}, {-3, 4, 12, -1}, {0, 0, 10, 10},  {126, 0, 0, 126},
    };
    for (const Case& c : cases) {
        const auto points = Walk(c.x0, c.y0, c.x1, c.y1);
        const int dx = c.x1 - c.x0, dy = c.y1 - c.y0;
        // From (5,5) to (-7,30) the distances are 12 and 25, so 25 steps and 26 points, as both
        // ends count.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        const auto where = testing::Message() << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ")";
        ASSERT_EQ(static_cast<int>(points.size()), steps + 1) << where;
        EXPECT_EQ(points.front(), std::pair(c.x0, c.y0)) << where;
        EXPECT_EQ(points.back(), std::pair(c.x1, c.y1)) << where;
        const double length = std::hypot(dx, dy);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto [x, y] = points[i];
            if (i > 0) {
                const auto [px, py] = points[i - 1];
                EXPECT_EQ(std::max(std::abs(x - px), std::abs(y - py)), 1) << where << " step " << i;
            }
            // Distance from the true line, at most half a cell along the shorter axis.
            if (length > 0) {
                // The cross product divided by the length is the perpendicular distance. For
                // (0,0)-(4,2), point (1,1) gives |4*1 - 2*1| / 4.47, about 0.45.
                const double off = std::abs(dx * (y - c.y0) - dy * (x - c.x0)) / length;
                EXPECT_LE(off, 0.5 + 1e-9) << where << " point " << i;
            }
        }
    }
    // Settles the ties: the true y is 0.5 at x = 1 and 1.5 at x = 3, and both go up.
    EXPECT_EQ(Walk(0, 0, 4, 2), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
}
