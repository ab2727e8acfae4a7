// Independent judges of the solver's answers, for the tests and the
// fuzzers: the replay of a removal sequence by the checker of check.h, the
// moves of a position and a brute-force solver of the game, all on the
// checker's own free-tile test, so that they share nothing with the solver.
// Each takes the covering rule: with overlap, that of isfree(..., true).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "deal.h"

namespace tavrendr::tools {

// A removal sequence replayed against the tiles (checksolution).
struct Replay {
    bool legal = true;
    std::string error;  // "line N: why" of the first illegal line, when not legal
    int removed = 0;    // tiles taken
    bool stuck = true;  // no pair of matching free tiles remains at the end
};
Replay replay(const Tiles &tiles, const char *lines, bool overlap = false);

// Whether some pair of present free tiles of one group remains.
bool anymove(const Tiles &tiles, const std::vector<bool> &present, bool overlap = false);

// The moves of a position: every pair (a, b), a < b, of free tiles of one
// group, as indices into tiles.
std::vector<std::pair<int, int>> moves(const Tiles &tiles, bool overlap = false);

// Fewest tiles any order of play can leave (any two free tiles of one group
// may go).  For up to 32 tiles; throws std::invalid_argument beyond.  With
// overlap, under the covering rule of isfree(..., true).
int bruteforce(const Tiles &tiles, bool overlap = false);

}  // namespace tavrendr::tools
