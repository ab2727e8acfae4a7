// The bench signature: a fixed suite of dealt standard layouts, solved with
// fixed seeds, whose work counters add up to one number.  The counters (and
// so the number) change only when the search's behaviour changes: its draws,
// its cuts or its results.  A faster evaluator or playout leaves it as it is.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "deal.h"

namespace tavrendr::tools {

// The standard layout `name` of dir (see standard.h), read and checked for
// dealing, for the signature and the benchmarks.  Throws std::runtime_error
// saying why when there is none or it cannot be read or dealt.
Layout benchlayout(const std::string &dir, const std::string &name);

// The 12 largest standard layouts by tiles.
inline const char *const largest[] = {
    "kmahjongg_tower",  "kmahjongg_cross",    "kmahjongg_up_down", "kmahjongg_hole",
    "kmahjongg_pyramid", "kmahjongg_maze",    "kmahjongg_triangle", "kmahjongg_girl",
    "kmahjongg_mask",   "kmahjongg_stax",     "kmahjongg_castle",  "kmahjongg_theatre",
};

struct LayoutTotals {
    std::string name;
    int32_t tiles = 0, deals = 0;
    int32_t solved = 0, impossible = 0;  // deals cleared / proven not clearable
    uint64_t evaluations = 0, playouts = 0, nodes = 0;
    double seconds = 0;
};

struct Signature {
    std::vector<LayoutTotals> layouts;
    uint64_t value = 0;   // the signature number
    double seconds = 0;   // wall time of the whole suite
};

// Solves the suite (deals numbered 1.. on each layout, the deal number as
// the solve seed, bounds 0 and 0) on one handle, with the search that flags
// select (0 the classic search, TAVREND_SEARCH_STRONG the stronger one,
// TAVREND_SEARCH_AUTO both taking turns; each has a signature of its own).  Throws std::runtime_error
// when a layout cannot be read or a solve fails.
Signature signature(const std::string &dir, uint32_t flags = 0);

// The flags of a search by its name: "classic" 0, "strong"
// TAVREND_SEARCH_STRONG, "auto" TAVREND_SEARCH_AUTO; any other name throws
// std::invalid_argument.
uint32_t searchflags(const std::string &name);

// One line per layout, then the signature and the time.
void printsignature(const Signature &s, std::FILE *out);

}  // namespace tavrendr::tools
