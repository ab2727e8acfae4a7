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
// what still blocks each tile (its block byte) and handles each tile once,
// at the moment it becomes free:
//   - a tile of a fixed pair goes with its mate if the mate is free too
//     (otherwise the mate, when it becomes free, finds it free);
//   - a tile of an open group that has lost no member yet counts as one
//     more free member; the second makes rule 0a take the group's free
//     members, and from then on rule 0b takes every member as it frees.
// So each removal costs only its few neighbours.  The working state is
// local: the records' removed and done flags are not touched, and nothing
// else changes.
namespace {

constexpr int16_t opengroup = -1, never = -2;  // mate codes beside tile indices

}  // namespace

// The mates of q's members under its state: the partner's index for a
// fixed pair, opengroup for an undecided group, never for a member that
// cannot go (a two-member group whose pair is not played).
void Solver::setmates(const Quartet &q)
{
    const int16_t *m = q.index;
    const int32_t code = q.state;
    if (q.nmembers == 4) {
        if (code >= pairing1 && code <= pairing3) {
            const int16_t x = m[code == pairing1 ? 2 : 1], y = m[code == pairing1 ? 3 : code ^ 1];
            mate[m[0]] = m[code];
            mate[m[code]] = m[0];
            mate[x] = y;
            mate[y] = x;
        } else {
            const int16_t c = code == open ? opengroup : never;
            mate[m[0]] = mate[m[1]] = mate[m[2]] = mate[m[3]] = c;
        }
    } else if (q.nmembers == 2) {
        const bool pair = code == twomember;
        mate[m[0]] = pair ? m[1] : never;
        mate[m[1]] = pair ? m[0] : never;
    }
}

int32_t Solver::evaluate()
{
    ++counters.evaluations;

    uint8_t b[maxtiles];
    std::memcpy(b, blocks, size_t(_ntiles));
    uint8_t nfreed[maxquartets];  // open groups: free members seen, or ngone + 4 once started
    std::memset(nfreed, 0, size_t(nquartets));
    // Between two evaluations the search changes the state of a group or
    // two; the mates of the others are still right.
    for (int32_t g = 0; g < nquartets; ++g) {
        const Quartet &q = qt[g];
        const int8_t key = int8_t(3 * (q.state + 2) + q.rotation);
        if (key != matekey[g]) {
            matekey[g] = key;
            setmates(q);
        }
    }

    // Tiles that have just become free, waiting to be handled.
    int16_t freed[maxtiles];
    int32_t top = nstartfree;
    std::memcpy(freed, startfree, sizeof freed[0] * size_t(nstartfree));

    auto take = [&](int32_t t) {
        b[t] |= gonebit;
        for (const Touch *e = touch[t], *end = e + ntouch[t]; e != end; ++e) {
            const int32_t n = e->tile;
            const uint8_t old = b[n];
            b[n] = uint8_t(old - e->step);
            if (openbytes.opens[e->side][old]) freed[top++] = int16_t(n);
        }
    };

    int32_t left = _ntiles;
    while (top) {
        const int32_t t = freed[--top];
        if (b[t] & gonebit) continue;  // went with its mate meanwhile
        const int32_t m = mate[t];
        if (m >= 0) {
            if (openbytes.open[b[m]]) {
                take(t);
                take(m);
                left -= 2;
            }
        } else if (m == opengroup) {
            const int32_t g = groupof[t];
            if (nfreed[g] >= 4) {
                // Rule 0b: a single member; the last one settles the group.
                take(t);
                if (++nfreed[g] == 8) left -= 2;
            } else if (++nfreed[g] == 2) {
                // Rule 0a, and at once rule 0b for any third or fourth free member.
                const Quartet &q = qt[g];
                nfreed[g] = 4;
                left -= 2;
                for (int32_t i = 0; i < 4; ++i) {
                    const int32_t k = q.index[i];
                    if (openbytes.open[b[k]]) {
                        take(k);
                        ++nfreed[g];
                    }
                }
                if (nfreed[g] == 8) left -= 2;
            }
        }
    }
    return left;
}

}  // namespace tavrendr
