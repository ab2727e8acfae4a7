// Reading a tile list as the library reads it, and checking a removal
// sequence against it with a free-tile test of its own, derived from the
// cells alone (it shares nothing with the solver, so it can judge it).
//
// Portable C++ only (the web module compiles this file too).
#pragma once

#include <string>
#include <vector>

#include "deal.h"

namespace tavrendr::tools {

// The tiles of a tile list, read as the library reads them: every maximal
// run of the digits 0-9 is a number (a run too long for 32 bits reads as
// 2147483647), every other byte separates; the numbers go four to a tile
// (row, col, lev, group).  No range or layout check is made.  `leftover`
// (when not null) receives how many numbers (0..3) follow the last whole tile.
Tiles readtiles(const std::string &text, int *leftover = nullptr);

// A tile is free when no tile stands on the level directly above within
// rows row-1..row+1 and columns col-1..col+1, and no tile on its own level
// in column col-2 (or else none in column col+2) within rows row-1..row+1.
// `present[i]` says whether tiles[i] is still on the table.
// With overlap, any tile on a higher level that overlaps it covers it (the
// covering rule TAVREND_RULE_OVERLAP), not only one on the level above.
bool isfree(const Tiles &tiles, const std::vector<bool> &present, size_t index, bool overlap = false);

// A removal sequence checked: legal or not, and where it stopped.
struct Checked {
    bool legal = false;
    int line = 0;      // the first illegal line of the sequence (1 = first line), 0 when legal
    std::string why;   // what is wrong with it, "" when legal
    int pairs = 0;     // pairs taken before it stopped
    int left = 0;      // tiles still on the table then
    std::vector<int> order;  // for each tile, the step (1 = first pair) it went at, or 0
};

// Replays a removal sequence, lines "row col lev group", two lines a pair in
// the order of play (the library's output; blank lines and lines starting
// with '#' are skipped), against a tile list.  Every line must name a tile
// still on the table, with its group; the two tiles of a pair must be
// different tiles of one group, and both free when the pair is taken.
// The tiles must be a valid list (the caller runs the library's checks).
// With overlap, freeness is judged under the covering rule of isfree.
Checked checksolution(const Tiles &tiles, const std::string &solution, bool overlap = false);

}  // namespace tavrendr::tools
