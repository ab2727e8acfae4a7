// A solver instance on the heap with a small layout read and prepared, for
// the tests that look inside the solver.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "solver.h"
#include "support.h"

namespace support {

inline std::unique_ptr<tavrendr::Solver> prepared(const Tiles &tiles, uint64_t seed = 1)
{
    auto s = std::make_unique<tavrendr::Solver>();
    const std::string list = text(tiles);
    EXPECT_TRUE(s->read(list.c_str()));
    EXPECT_TRUE(s->prepare(seed));
    return s;
}

// The record of the tile at a cell.
inline tavrendr::Tile *at(tavrendr::Solver &s, int row, int col, int lev) { return s.lo[row][col][lev]; }

}  // namespace support
