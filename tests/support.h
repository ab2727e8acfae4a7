// Test support: layouts from the shared folder, deals, tile-list texts, and
// two independent judges of the solver's answers: a replay checker that
// re-derives freeness from the cells, and a brute-force solver of the game.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace support {

struct Position {
    int row, col, lev;
};

struct Tile {
    int row, col, lev, group;
};

using Tiles = std::vector<Tile>;

// Positions of a layout in ../shared/layouts (name without ".txt").
std::vector<Position> layout(const std::string &name);

// Groups of four dealt uniformly onto the positions (one group of two when
// the count is 2 modulo 4), tiles in the order of the positions.
Tiles deal(const std::vector<Position> &positions, uint64_t seed);

// A random small layout of up to maxtiles tiles in groups of two and four:
// rows where sides block, stacks and overhangs.  Always valid.
Tiles smalllayout(uint64_t seed, int maxtiles = 24);

// The tile list "row col lev group" a line, padded with blanks so that the
// answer fits (12 bytes a tile), or to `length` bytes when given.
std::string text(const Tiles &tiles, size_t length = SIZE_MAX);

// Replays a removal sequence against the tiles, with its own free-tile test.
struct Replay {
    bool legal = true;
    std::string error;  // first illegal line, when not legal
    int removed = 0;    // tiles taken
    bool stuck = true;  // no pair of matching free tiles remains at the end
};
Replay replay(const Tiles &tiles, const char *lines);

// The moves of a position, by the replay's own free-tile test: every pair
// (a, b), a < b, of free tiles of one group, as indices into tiles.
std::vector<std::pair<int, int>> moves(const Tiles &tiles);

// Fewest tiles any order of play can leave (any two free tiles of one group
// may go).  For up to 32 tiles.
int bruteforce(const Tiles &tiles);

}  // namespace support
