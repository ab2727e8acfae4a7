// Test support: layouts from the shared folder, deals and tile-list texts,
// beside the random small layouts and the two independent judges of the
// solver's answers (the replay checker and the brute force) of tools/.  The
// layout reader, the dealing rule and the checker are those of tools/ and
// the library, so that a test's "deal 3" is `tavrend deal LAYOUT --seed 3`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "deal.h"
#include "judge.h"
#include "smalllayout.h"
#include "tavrend.h"

namespace support {

using Position = tavrendr::tools::Position;
using Tile = tavrendr::tools::Tile;
using Tiles = tavrendr::tools::Tiles;

// A solver handle for one test, freed at its end.  A null one (out of
// memory) fails the test at its first call, which refuses it.
struct Handle {
    tavrend_solver_t *h = tavrend_solver_create();
    Handle() = default;
    ~Handle() { tavrend_solver_free(h); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
};

// Positions of a standard layout of data/layouts (name without ".txt"), read by
// tools::loadlayout; throws with its message when the file is wrong.
std::vector<Position> layout(const std::string &name);

// The one dealing rule (tavrend_deal through tools::deal).
Tiles deal(const std::vector<Position> &positions, uint64_t seed);

// The tile list "row col lev group" a line, padded with blanks so that the
// answer fits (12 bytes a tile), or to `length` bytes when given.
std::string text(const Tiles &tiles, size_t length = SIZE_MAX);

// The words of every check of a tile list, as every host must give them:
// tests/diagnostics.tsv, one rejected list a case.
struct Rejection {
    std::string name, list, words;
};
std::vector<Rejection> rejections();

// Words with the cells a host adds, " (row R, column C, level L[, group G])",
// taken out: what is left is the library's wording.
std::string withoutcells(const std::string &words);

// The random small layouts and the judges of tools/, which the fuzzers
// share: smalllayout, replay (Replay), moves and bruteforce.
using tavrendr::tools::bruteforce;
using tavrendr::tools::moves;
using tavrendr::tools::Replay;
using tavrendr::tools::replay;
using tavrendr::tools::smalllayout;

}  // namespace support
