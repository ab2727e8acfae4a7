// The checks of the input and of the caller's text.  Each has a fixed
// condition text and line; a broken one stops the call and is reported as a
// value, never as an abort.
#pragma once

#include <cstdint>
#include <iterator>

#include "tavrend.h"

namespace tavrendr {

// The public names of the checks (tavrend_check_t), and their rows below in
// the same order.
enum class Check : uint8_t {
    none = TAVREND_CHECK_NONE,
    missingcol = TAVREND_CHECK_MISSING_COL,   // the list ends after a row
    missinglev = TAVREND_CHECK_MISSING_LEV,   // ... after a column
    missingvau = TAVREND_CHECK_MISSING_GROUP, // ... after a level
    tile = TAVREND_CHECK_TILE,                // capacity, ranges, cell already taken
    overlap = TAVREND_CHECK_OVERLAP,          // two tiles on one level within one 2 x 2 block
    group = TAVREND_CHECK_GROUP,              // a fifth tile in one group
    oddgroup = TAVREND_CHECK_ODD_GROUP,       // a group of one or three tiles
    length = TAVREND_CHECK_LENGTH,            // the caller's text is too short for the answer
    notalist = TAVREND_CHECK_NOT_A_LIST,      // handle API: a letter in the text
    notile = TAVREND_CHECK_NO_TILE,           // handle API: no tile in a text that is not blank
    movecell = TAVREND_CHECK_MOVE_CELL,       // a move names a cell with no tile on the table
    movepair = TAVREND_CHECK_MOVE_PAIR,       // ... one tile twice, or tiles of two groups
    movefree = TAVREND_CHECK_MOVE_FREE,       // ... a tile that is not free
};
constexpr int32_t nchecks = static_cast<int32_t>(Check::movefree) + 1;  // none included

struct CheckText {
    const char *condition;
    int32_t line;
};

constexpr const char *checksource = "Tavrendr";

inline constexpr CheckText checktexts[] = {
    {nullptr, 0},
    {"!!g", 1037},
    {"!!g", 1039},
    {"!!g", 1041},
    {"k < 4*maxquartets && row >= 0 && row < maxheight && col >= 0 && col < maxwidth && "
     "lev >= 0 && lev < maxdepth && vau >= 0 && vau < maxquartets && lo[row][col][lev] == NULL",
     1048},
    {"(lo[row-1][col-1][lev] != NULL) + (lo[row-1][col-0][lev] != NULL) + "
     "(lo[row-0][col-1][lev] != NULL) + (lo[row-0][col-0][lev] != NULL) < 2",
     1065},
    {"v >= 0 && v < maxquartets && qt[v].nmembers < 4", 233},
    {"(qt[k].nmembers & 1) == 0", 242},
    {"l >= 12*_ntiles", 1101},
    {"!isalpha(c)", 0},
    {"_ntiles > 0 || blank", 0},
    // The moves of a game (tavrend_rescue): checks of the handle API, with
    // no line in the classic engine.
    {"lo[row][col][lev] != NULL && !lo[row][col][lev]->removed", 0},
    {"a != b && a->vau == b->vau", 0},
    {"isfree(a) && isfree(b)", 0},
};
static_assert(std::size(checktexts) == size_t(nchecks), "one row per check, none included");

// A broken check with what it concerns (-1 where it names nothing).
struct Failure {
    Check check = Check::none;
    int32_t tile = -1, other = -1;
    int32_t row = -1, col = -1, lev = -1;
    int32_t group = -1;
};

}  // namespace tavrendr
