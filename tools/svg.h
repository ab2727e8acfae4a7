// Drawing a layout or a deal as SVG: the levels stacked as games draw them,
// each higher level offset up and to the left so that the tiles below show.
//
// Portable C++ only (the web module compiles this file too).
#pragma once

#include <string>
#include <vector>

#include "deal.h"

namespace tavrendr::tools {

// What to write on the tiles: the group number, or for a bare layout the
// level ("L2"); with steps, the step ("#12", or "stays").
struct Drawing {
    Tiles tiles;              // cells and groups (group -1: a layout without groups)
    std::vector<int> step;    // for each tile, the step of the solution it goes at (1 = first), 0 if
                              // it stays; empty when there is no solution
    std::string title;        // shown above the picture, "" for none
};

// The whole SVG document.
std::string svg(const Drawing &drawing);

}  // namespace tavrendr::tools
