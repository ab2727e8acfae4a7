// Preparation of a solve: the neighbour links of every tile, the group table,
// the seeding of the random source and the search order.
#include <algorithm>
#include <cstdlib>

#include "solver.h"

namespace tavrendr {

bool Solver::prepare(uint64_t seed)
{
    link();
    return group(seed);
}

// Derives left, right, above and below from the grid, tile by tile.  Lists
// fill from slot 0 in ascending row (then column) order; the layout rule
// keeps every list within its capacity, null end included.  Only the
// records that this or an earlier layout used are cleared.
void Solver::link()
{
    for (int32_t k = 0; k < std::max(nlinked, _ntiles); ++k) {
        Tile &t = tiles[k];
        std::fill_n(t.left, sidelinks, nullptr);
        std::fill_n(t.right, sidelinks, nullptr);
        std::fill_n(t.above, stacklinks, nullptr);
        std::fill_n(t.below, stacklinks, nullptr);
        t.removed = false;
    }
    nlinked = _ntiles;

    for (int32_t k = 0; k < _ntiles; ++k) {
        Tile &t = tiles[k];
        const int32_t r = where[k].row, c = where[k].col, l = where[k].lev;
        const int32_t r0 = std::max(r - 1, 0), r1 = std::min(r + 1, maxheight - 1);
        const int32_t c0 = std::max(c - 1, 0), c1 = std::min(c + 1, maxwidth - 1);
        Tile **out = t.left;
        if (c >= 2)
            for (int32_t rr = r0; rr <= r1; ++rr)
                if (Tile *n = lo[rr][c - 2][l]) *out++ = n;
        out = t.right;
        if (c + 2 < maxwidth)
            for (int32_t rr = r0; rr <= r1; ++rr)
                if (Tile *n = lo[rr][c + 2][l]) *out++ = n;
        if (overlapcovers) continue;
        out = t.above;
        if (l + 1 < maxdepth)
            for (int32_t rr = r0; rr <= r1; ++rr)
                for (int32_t cc = c0; cc <= c1; ++cc)
                    if (Tile *n = lo[rr][cc][l + 1]) *out++ = n;
        out = t.below;
        if (l >= 1)
            for (int32_t rr = r0; rr <= r1; ++rr)
                for (int32_t cc = c0; cc <= c1; ++cc)
                    if (Tile *n = lo[rr][cc][l - 1]) *out++ = n;
    }
    if (overlapcovers) linkcovers();
    compact();
}

// above and below under the rule that any overlapping tile on a higher
// level covers.  A tile keeps in above only its nearest coverers: one that
// lies on another coverer of the same tile is gone before that one can go,
// so it adds nothing.  Two coverers that share a cell of the tile overlap
// each other, so the nearest ones hold a cell each: at most 4, as the
// lists allow, and likewise each tile is the nearest cover of at most 4.
void Solver::linkcovers()
{
    auto overlap = [&](int32_t a, int32_t b) {
        return std::abs(where[a].row - where[b].row) <= 1 && std::abs(where[a].col - where[b].col) <= 1;
    };
    for (int32_t k = 0; k < _ntiles; ++k) {
        const int32_t r = where[k].row, c = where[k].col, l = where[k].lev;
        int16_t covers[4 * maxdepth];
        int32_t n = 0;
        for (int32_t ll = l + 1; ll < maxdepth; ++ll)
            for (int32_t rr = std::max(r - 1, 0); rr <= std::min(r + 1, maxheight - 1); ++rr)
                for (int32_t cc = std::max(c - 1, 0); cc <= std::min(c + 1, maxwidth - 1); ++cc)
                    if (Tile *x = lo[rr][cc][ll]) covers[n++] = int16_t(x - tiles);
        Tile **out = tiles[k].above;
        for (int32_t i = 0; i < n; ++i) {
            bool nearest = true;
            for (int32_t j = 0; j < n && nearest; ++j)
                nearest = !(where[covers[j]].lev < where[covers[i]].lev && overlap(covers[i], covers[j]));
            if (!nearest) continue;
            *out++ = &tiles[covers[i]];
            Tile **below = tiles[covers[i]].below;
            while (*below) ++below;
            *below = &tiles[k];
        }
    }
}

// The block bytes and touch lists of the hot loops, from the pointer lists.
// Removing tile k unblocks its left neighbours from the right, its right
// neighbours from the left and the tiles below it from above.
void Solver::compact()
{
    auto count = [](Tile *const *p) {
        uint8_t n = 0;
        while (p[n]) ++n;
        return n;
    };
    for (int32_t k = 0; k < _ntiles; ++k) {
        const Tile &t = tiles[k];
        blocks[k] = packblocks(count(t.above), count(t.left), count(t.right));
        groupof[k] = uint8_t(t.vau);
        Touch *out = touch[k];
        auto add = [&](Tile *const *p, Blockside side) {
            for (; *p; ++p) *out++ = {uint16_t(*p - tiles), blockstep[side], side};
        };
        add(t.left, fromright);
        add(t.right, fromleft);
        add(t.below, fromabove);
        ntouch[k] = uint8_t(out - touch[k]);
    }
    nstartfree = 0;
    for (int32_t k = _ntiles; k-- > 0;)
        if (openbytes.open[blocks[k]]) startfree[nstartfree++] = int16_t(k);
}

// Gathers the tiles into qt by group number, in input order, refuses groups
// of five or of an odd size, seeds the random source and builds order: the
// two-member groups, then the empty slots, then the four-member groups
// shuffled as they are appended (inside-out Fisher-Yates).
bool Solver::group(uint64_t seed)
{
    for (Quartet &q : qt) q = Quartet{unused, 0, {}, {-1, -1, -1, -1}, unused, 0};

    for (int32_t k = 0; k < _ntiles; ++k) {
        const int32_t v = tiles[k].vau;
        if (v < 0 || v >= maxquartets || qt[v].nmembers >= 4) {
            failure = {Check::group, k, -1, where[k].row, where[k].col, where[k].lev, v};
            return false;
        }
        qt[v].index[qt[v].nmembers] = int16_t(k);
        qt[v].members[qt[v].nmembers++] = &tiles[k];
    }

    rng.seed(seed);

    int32_t count = 0, highest = 0;
    for (int32_t k = 0; k < maxquartets; ++k) {
        Quartet &q = qt[k];
        if (q.nmembers & 1) {
            failure = {Check::oddgroup, int32_t(q.members[0] - tiles), -1, -1, -1, -1, k};
            return false;
        }
        if (q.nmembers == 2) {
            order[count++] = &q;
            q.state = twomember;
        }
        if (q.nmembers) highest = k;
    }
    for (int32_t k = 0; k <= highest; ++k)
        if (qt[k].nmembers == 0) order[count++] = &qt[k];
    nfixed = count;

    for (int32_t k = 0; k <= highest; ++k) {
        if (qt[k].nmembers != 4) continue;
        qt[k].state = open;
        const int32_t n = count;
        const int32_t j = nfixed + int32_t(rng.next() % uint32_t(n + 1 - nfixed));
        order[n] = order[j];
        order[j] = &qt[k];
        count = n + 1;
    }
    nquartets = count;
    std::fill_n(counterkey, maxquartets, int8_t(0));
    for (int32_t k = 0; k < nquartets; ++k) {
        groupfree[k] = 0;
        for (int32_t i = 0; i < qt[k].nmembers; ++i) {
            slotof[qt[k].index[i]] = uint8_t(i);
            if (openbytes.open[blocks[qt[k].index[i]]]) groupfree[k] |= uint8_t(1u << i);
        }
    }
    return true;
}

}  // namespace tavrendr
