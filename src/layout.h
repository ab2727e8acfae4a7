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
// member partner(i, p), so p is the position of the partner of member 0.
constexpr int32_t unused = -1;   // empty slot; in a playout, no pair taken yet
constexpr int32_t open = 0;      // four-member group, pairing undecided
constexpr int32_t pairing1 = 1;  // {m0,m1} {m2,m3}
constexpr int32_t pairing2 = 2;  // {m0,m2} {m1,m3}
constexpr int32_t pairing3 = 3;  // {m0,m3} {m1,m2}
constexpr int32_t twomember = 4; // two-member group {m0,m1}

// The XOR rule, written only here.  Read the other way (XOR is its own
// inverse) it gives the pairing that puts members i and j together.
constexpr int32_t partner(int32_t member, int32_t code) { return member ^ code; }
constexpr int32_t pairingof(int32_t i, int32_t j) { return partner(i, j); }

// A set of pairings of one group (a domain, a nogood's decision) holds
// pairing p as bit p - 1.
constexpr uint8_t domainbit(int32_t pairing) { return uint8_t(1u << (pairing - 1)); }

// The lower member of a fixed pairing's second pair; the first pair is
// {m0, m[code]}, the second {m[secondlow(code)], m[partner(secondlow(code), code)]}.
constexpr int32_t secondlow(int32_t code) { return code == pairing1 ? 2 : 1; }

// Neighbour lists end at their first null slot; the capacities hold because
// no two tiles on one level share a 2 x 2 block.
constexpr int sidelinks = 3;  // at most 2, then the null end
constexpr int stacklinks = 5; // at most 4, then the null end
constexpr int touchlinks = 2 * (sidelinks - 1) + (stacklinks - 1); // left, right and below

// What blocks a tile, packed in one byte for the hot loops: the tiles on it
// (bits 0-2), on its left (3-4) and on its right (5-6) that are still in
// place, and bit 7 once the tile itself is gone.  A removal lowers one field
// of each neighbour by its blockstep.
constexpr uint8_t gonebit = 0x80;
enum Blockside : uint8_t { fromabove, fromleft, fromright };
constexpr uint8_t blockstep[3] = {1, 8, 32};

constexpr uint8_t packblocks(int above, int left, int right)
{
    return uint8_t(above * blockstep[fromabove] + left * blockstep[fromleft] + right * blockstep[fromright]);
}

// isfree for a packed byte, and not gone.
constexpr bool openbyte(uint8_t b) { return !(b & gonebit) && !(b & 7) && (!(b & 0x18) || !(b & 0x60)); }

// openbyte of every byte, and whether lowering a byte by one blockstep is
// what makes it open (opens[byte][side]: byte and side make the index in
// one address step of the unblocking loop, where side first took a shift).
struct Openbytes {
    bool open[256];
    bool opens[256][4];
    constexpr Openbytes() : open{}, opens{}
    {
        for (int b = 0; b < 256; ++b) open[b] = openbyte(uint8_t(b));
        for (int side = 0; side < 3; ++side)
            for (int b = 0; b < 256; ++b)
                opens[b][side] = b >= blockstep[side] && !open[b] &&
                                 open[uint8_t(b - blockstep[side])];
    }
};
inline constexpr Openbytes openbytes{};

// One entry of a tile's touch list: the neighbour whose block byte the
// tile's removal lowers, by how much, and from which side.
struct Touch {
    uint16_t tile;
    uint8_t step;  // blockstep[side]
    uint8_t side;  // a Blockside
};

// The loop under every unblocking (Solver::unblock): the n touch entries
// of a tile that goes each take one blocker off their tile's byte in b, and
// freed(k) is called for each tile k that this makes free.
template <class Freed>
inline void unblocktouched(const Touch *e, int32_t n, uint8_t *b, Freed &&freed)
{
    for (const Touch *end = e + n; e != end; ++e) {
        const int32_t k = e->tile;
        const uint8_t old = b[k];
        b[k] = uint8_t(old - e->step);
        if (openbytes.opens[old][e->side]) freed(k);
    }
}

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
    int16_t index[4];         // the same members as indices into tiles (-1 past nmembers)
    int32_t beststate;        // code in the best assignment, always in input member order
    int32_t rotation;         // 0..2: forward steps of members[1..3] from input order
};

// What still blocks t under the removed flags, as a block byte (t's own
// flag is not read).
inline uint8_t blockbyte(const Tile *t)
{
    auto remaining = [](Tile *const *p) {
        int n = 0;
        for (; *p; ++p) n += !(*p)->removed;
        return n;
    };
    return packblocks(remaining(t->above), remaining(t->left), remaining(t->right));
}

// A tile is free when nothing on it remains and its left or its right side
// is open: openbyte, the one free-tile test, read off the records.
inline bool isfree(const Tile *t) { return openbyte(blockbyte(t)); }

}  // namespace tavrendr
