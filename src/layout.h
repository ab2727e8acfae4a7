// The layout model: the grid, the tile and group records, the pairing codes
// and the free-tile test that every search reads.
#pragma once

#include <cstdint>

namespace tavrendr {

constexpr int32_t maxheight = 40;   // rows 0..39
constexpr int32_t maxwidth = 40;    // columns 0..39
constexpr int32_t maxdepth = 10;    // levels 0..9, 0 the lowest
constexpr int32_t maxquartets = 100;
constexpr int32_t maxtiles = 4 * maxquartets;
constexpr int32_t maxpairs = maxtiles / 2;

// Pairing state codes.  For a fixed pairing p (1..3) member i pairs with
// member i ^ p, so p is the position of the partner of member 0.
constexpr int32_t unused = -1;   // empty slot; in a playout, no pair taken yet
constexpr int32_t open = 0;      // four-member group, pairing undecided
constexpr int32_t pairing1 = 1;  // {m0,m1} {m2,m3}
constexpr int32_t pairing2 = 2;  // {m0,m2} {m1,m3}
constexpr int32_t pairing3 = 3;  // {m0,m3} {m1,m2}
constexpr int32_t twomember = 4; // two-member group {m0,m1}

constexpr int32_t partner(int32_t member, int32_t code) { return member ^ code; }

// Neighbour lists end at their first null slot; the capacities hold because
// no two tiles on one level share a 2 x 2 block.
constexpr int sidelinks = 3;  // at most 2, then the null end
constexpr int stacklinks = 5; // at most 4, then the null end

struct Tile {
    Tile *left[sidelinks];    // same level, two columns to the left
    Tile *right[sidelinks];   // same level, two columns to the right
    Tile *above[stacklinks];  // level above, overlapping this tile
    Tile *below[stacklinks];  // level below, that this tile lies on
    int32_t vau;              // group number, index into qt
    bool removed;             // taken in the running simulation; clear outside one
};

struct Quartet {
    int32_t state;            // pairing state code
    int32_t nmembers;         // 0 (empty slot), 2 or 4
    Tile *members[4];         // slots from nmembers on are null
    bool done;                // per-simulation mark, clear outside simulations
    int32_t beststate;        // code in the best assignment, always in input member order
    int32_t rotation;         // 0..2: forward steps of members[1..3] from input order
};

// A tile is free when nothing on it remains and its left or its right side
// is open.  Does not look at t's own removed flag.
inline bool isfree(const Tile *t)
{
    for (Tile *const *p = t->above; *p; ++p)
        if (!(*p)->removed) return false;
    Tile *const *p = t->left;
    while (*p && (*p)->removed) ++p;
    if (!*p) return true;
    for (p = t->right; *p; ++p)
        if (!(*p)->removed) return false;
    return true;
}

}  // namespace tavrendr
