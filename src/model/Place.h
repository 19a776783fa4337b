// A place in the selected episode that the editor can point the user at: the
// episode itself, a level, a cell or one side of a cell, a placed entry, a
// wall or an object of the library.
#pragma once

#include <cstdint>

namespace corvane {

enum class PlaceKind : std::uint8_t { Episode, Level, Cell, Edge, Placed, Wall, Object };

// The side of a cell. Top and Left are the cell's own edge fields; Right and
// Bottom are the left edge of the cell to the east and the top edge of the cell
// below (on the map's last column and row they hold no value).
enum class EdgeSide : std::uint8_t { Top, Left, Right, Bottom };

struct Place {
    PlaceKind kind = PlaceKind::Episode;
    std::int16_t episode = -1;
    std::int16_t level = -1;        // Level, Cell, Edge, Placed
    std::int16_t x = 0;             // Cell, Edge, Placed: the cell
    std::int16_t y = 0;
    EdgeSide side = EdgeSide::Top;  // Edge
    std::int16_t index = -1;        // Placed: the entry; Wall: the wall; Object: the object
    std::int16_t picture = -1;      // Object: a picture of it (from 0), -1 none

    friend bool operator==(const Place&, const Place&) = default;
};

// "top", "left", "right", "bottom".
const char* EdgeSideName(EdgeSide side);

// Calls add(name, value) for each field that says where `p` is, in this order:
// "level" (all but objects), "x" and "y" (edges and placed entries), "side"
// (edges, by its name), "entry" (placed entries), "object" (objects), and for a
// level the line of its text, named `lineName`.
template <class Add>
void ForEachPlaceField(const Place& p, const char* lineName, Add add) {
    if (p.kind != PlaceKind::Object) add("level", p.level);
    if (p.kind == PlaceKind::Edge || p.kind == PlaceKind::Placed) {
        add("x", p.x);
        add("y", p.y);
    }
    if (p.kind == PlaceKind::Edge) add("side", EdgeSideName(p.side));
    if (p.kind == PlaceKind::Placed) add("entry", p.index);
    if (p.kind == PlaceKind::Object) add("object", p.index);
    if (p.kind == PlaceKind::Level) add(lineName, p.y);
}

}  // namespace corvane
