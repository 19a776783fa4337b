/*
 * Maps a cell side to its lower-case word, or to an empty string for a value outside the enum.
 */
#include "model/Place.h"

namespace corvane {

const char* EdgeSideName(EdgeSide side) {
    switch (side) {
        case EdgeSide::Top: return "top";
        case EdgeSide::Left: return "left";
        case EdgeSide::Right: return "right";
        case EdgeSide::Bottom: return "bottom";
    }
    return "";
}

}  // namespace corvane
