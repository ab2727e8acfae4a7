// Test support: layouts from the shared folder, deals, tile-list texts, and
// two independent judges of the solver's answers: the replay checker of
// tools/ (it re-derives freeness from the cells), and a brute-force solver
// of the game on the same free-tile test.  The layout reader, the dealing
// rule and the checker are those of tools/ and the library, so that a
// test's "deal 3" is `tavrend deal LAYOUT --seed 3`.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "deal.h"

namespace support {

using Position = tavrendr::tools::Position;
using Tile = tavrendr::tools::Tile;
using Tiles = tavrendr::tools::Tiles;

// Positions of a layout in ../shared/layouts (name without ".txt"), read by
// tools::loadlayout; throws with its message when the file is wrong.
std::vector<Position> layout(const std::string &name);

// The one dealing rule (tavrend_deal through tools::deal).
Tiles deal(const std::vector<Position> &positions, uint64_t seed);

// A random small layout of up to maxtiles tiles in groups of two and four:
// rows where sides block, stacks and overhangs.  Always valid.
Tiles smalllayout(uint64_t seed, int maxtiles = 24);

// The tile list "row col lev group" a line, padded with blanks so that the
// answer fits (12 bytes a tile), or to `length` bytes when given.
std::string text(const Tiles &tiles, size_t length = SIZE_MAX);

// Replays a removal sequence against the tiles (tools::checksolution).
struct Replay {
    bool legal = true;
    std::string error;  // first illegal line, when not legal
    int removed = 0;    // tiles taken
    bool stuck = true;  // no pair of matching free tiles remains at the end
};
Replay replay(const Tiles &tiles, const char *lines);

// The moves of a position, by the checker's free-tile test: every pair
// (a, b), a < b, of free tiles of one group, as indices into tiles.
std::vector<std::pair<int, int>> moves(const Tiles &tiles);

// Fewest tiles any order of play can leave (any two free tiles of one group
// may go).  For up to 32 tiles.
int bruteforce(const Tiles &tiles);

}  // namespace support
