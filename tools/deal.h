// Layouts as lists of positions, and the dealing of groups onto them: the
// one rule that the tool, the benchmarks and the web module share, so that a
// seed names the same deal everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrendr::tools {

struct Position {
    int row, col, lev;
};

struct Tile {
    int row, col, lev, group;
};

using Layout = std::vector<Position>;
using Tiles = std::vector<Tile>;

// Says why a layout cannot be dealt ("" when it can): more than 400 tiles,
// an odd count, a cell outside the grid, or two tiles on one level within
// one 2 x 2 block.
std::string dealable(const Layout &layout);

// Deals groups uniformly at random onto the positions of a dealable layout:
// n/4 groups of four, numbered 0, 1, ..., and one group of two (the last
// number) when n is 2 modulo 4.  The multiset of group numbers, in that
// order, is shuffled by Fisher-Yates from the last position down, position i
// swapping with j = next() mod (i + 1), next() being SplitMix64 seeded with
// `seed`.  Tile i stands on position i.
Tiles deal(const Layout &layout, uint64_t seed);

// The tile list as the library reads it: "row col lev group" a line, padded
// with blanks so that the removal sequence fits in the same buffer.
std::string tilelist(const Tiles &tiles);

}  // namespace tavrendr::tools
