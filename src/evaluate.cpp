// The removal evaluator: the innermost loop of every search.
#include <cstring>

#include "solver.h"

namespace tavrendr {

// Plays every group by its state code, greedily, until nothing more can go;
// returns the tiles left.
//   - fixed pairings (1..3) and two-member groups: a pair goes once both of
//     its tiles are free;
//   - open groups (0): rule 0a takes the first pair of members that are free
//     together; after that, rule 0b takes each member on its own once free.
//     An open group counts 4 until its first pair, 2 until its last member,
//     then 0, so it never counts more than its best pairing would leave.
//
// The result depends only on the tiles removed at the end, and taking tiles
// away never makes another tile less free, so any order of play that goes
// on until no rule applies gives it (the passes over qt of the plain form
// are one such order).  This one is driven by tiles, not groups: it keeps
// what still blocks each tile (its block byte) and counts each tile once,
// at the moment it becomes free, in the counter of what it goes with: its
// fixed pair, or its open group.  The count says what goes:
//   - the second free tile of a counter takes itself and the first (a fixed
//     pair, or rule 0a on an open group);
//   - a third and fourth (open groups only) take themselves (rule 0b).
// A tile that can never go (a two-member group not played as a pair)
// counts in a counter that never gets there.  A tile goes at most once, since
// it becomes free at most once.  So each removal costs only its few
// neighbours.  The working state is local: the records' removed flags are
// not touched, and nothing else changes but the counter of each
// tile, kept in the solver between calls (it follows the groups' states).
namespace {

constexpr int32_t sinkcounter = 2 * maxquartets;  // the counter of tiles that never go

}  // namespace

// The counters of q's members under its state: group g owns counters 2g and
// 2g + 1 (a fixed pairing puts member 0's pair in the first, the other
// pair in the second; an open group and a played two-member group use
// the first); the others go to the sink.
void Solver::setcounters(const Quartet &q)
{
    const int16_t *m = q.index;
    const int32_t code = q.state;
    const uint8_t first = uint8_t(2 * (&q - qt)), second = uint8_t(first + 1);
    if (q.nmembers == 4) {
        if (code >= pairing1 && code <= pairing3) {
            const int16_t x = m[secondlow(code)], y = m[partner(secondlow(code), code)];
            counter[m[0]] = counter[m[code]] = first;
            counter[x] = counter[y] = second;
        } else {
            const uint8_t c = code == open ? first : uint8_t(sinkcounter);
            counter[m[0]] = counter[m[1]] = counter[m[2]] = counter[m[3]] = c;
        }
    } else if (q.nmembers == 2) {
        counter[m[0]] = counter[m[1]] = code == twomember ? first : uint8_t(sinkcounter);
    }
}

int32_t Solver::evaluate()
{
    ++counters.evaluations;

    uint8_t b[maxtiles];
    startblocks(b);
    // Between two evaluations the search changes the state of a group or
    // two; the counters of the others are still right.
    for (int32_t g = 0; g < nquartets; ++g) {
        const Quartet &q = qt[g];
        const int8_t key = int8_t(3 * (q.state + 2) + q.rotation);
        if (key != counterkey[g]) {
            counterkey[g] = key;
            setcounters(q);
        }
    }
    int16_t nfreed[sinkcounter + 1];  // free tiles per counter
    int16_t lastfreed[sinkcounter + 1];  // the last tile counted (read only once one was)
    std::memset(nfreed, 0, sizeof nfreed[0] * size_t(2 * nquartets));
    nfreed[sinkcounter] = -maxtiles - 1;

    // Tiles to take, each pushed once, first in first out: the tile handled
    // next was pushed a while ago, so its touch list does not wait on the
    // push that was just made.
    int16_t todo[maxtiles];
    int32_t tail = 0, left = _ntiles;

    auto count = [&](int32_t n) {
        const int32_t s = counter[n];
        const int32_t c = ++nfreed[s];
        if (c >= 2) {
            todo[tail++] = int16_t(n);
            if (c == 2) todo[tail++] = lastfreed[s];
            if (c == 2 || c == 4) left -= 2;
        } else {
            lastfreed[s] = int16_t(n);
        }
    };
    for (int32_t i = 0; i < nstartfree; ++i) count(startfree[i]);

    for (int32_t head = 0; head < tail;) unblock(b, todo[head++], count);
    return left;
}

}  // namespace tavrendr
