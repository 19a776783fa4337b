// The points of a straight line between two points of a grid: what a stroke
// covers between two mouse positions, however far apart they are.
#pragma once

#include <cstdlib>

namespace corvane {

// Calls visit(x, y) for every point of the line from (x0, y0) to (x1, y1),
// both ends included, in order from the first: one point per step along the
// longer axis, each next to the one before (diagonal neighbours included).
template <class Visit>
void WalkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        visit(x0, y0);
        if (x0 == x1 && y0 == y1) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

}  // namespace corvane
