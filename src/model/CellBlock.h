#pragma once

namespace corvane {

// A block of cells: columns left..right and rows top..bottom, all inclusive.
struct CellBlock {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

}  // namespace corvane
