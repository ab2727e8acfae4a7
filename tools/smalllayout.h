// Random small layouts for the tests and the fuzzers: few enough tiles for
// the brute force (tools/judge.h) to solve, shaped like real ones.
#pragma once

#include <cstdint>

#include "deal.h"

namespace tavrendr::tools {

// A random valid layout of an even number of tiles, at most maxtiles (and
// at most 2 when maxtiles is below 2), in groups of two and four: rows where sides block,
// stacks and overhangs, group numbers shuffled and sometimes sparse.  The
// same seed gives the same layout everywhere.
Tiles smalllayout(uint64_t seed, int maxtiles = 24);

}  // namespace tavrendr::tools
