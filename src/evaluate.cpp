// The removal evaluator: the innermost loop of every search.
#include "solver.h"

namespace tavrendr {

// Plays every group by its state code, greedily, in passes over qt in table
// order, until a pass takes nothing; returns the tiles left.
//   - fixed pairings (1..3) and two-member groups: a pair goes once both of
//     its tiles are free;
//   - open groups (0): rule 0a takes the first pair of members that are free
//     together; after that, rule 0b takes each member on its own once free.
//     An open group counts 4 until its first pair, 2 until its last member,
//     then 0, so it never counts more than its best pairing would leave.
// The result depends only on the tiles removed at the end.  On return every
// removed and done flag is clear again and nothing else has changed.
int32_t Solver::evaluate()
{
    ++counters.evaluations;
    int32_t left = _ntiles;
    Quartet *const end = qt + nquartets;
    bool progress;
    do {
        progress = false;
        for (Quartet *q = qt; q != end; ++q) {
            if (q->done || q->state == unused) continue;
            Tile **m = q->members;
            const int32_t code = q->state;

            if (code == twomember) {
                if (isfree(m[0]) && isfree(m[1])) {
                    m[0]->removed = m[1]->removed = true;
                    left -= 2;
                    q->done = progress = true;
                }
            } else if (code != open) {
                Tile *a = m[0], *b = m[code];
                Tile *c = m[code == pairing1 ? 2 : 1], *d = m[code == pairing1 ? 3 : code ^ 1];
                if (!a->removed && isfree(a) && isfree(b)) {
                    a->removed = b->removed = true;
                    left -= 2;
                    progress = true;
                    q->done = c->removed;
                }
                if (!c->removed && isfree(c) && isfree(d)) {
                    c->removed = d->removed = true;
                    left -= 2;
                    progress = true;
                    q->done = a->removed;
                }
            } else if (!m[0]->removed && !m[1]->removed && !m[2]->removed) {
                // Rule 0a: the first pair in the order 01 02 03 12 13 23.
                const bool f0 = isfree(m[0]), f1 = isfree(m[1]), f2 = isfree(m[2]);
                if (f0 + f1 + f2 >= 2 || ((f0 || f1 || f2) && isfree(m[3]))) {
                    const int32_t i = f0 ? 0 : f1 ? 1 : 2;
                    const int32_t j = (i < 1 && f1) ? 1 : (i < 2 && f2) ? 2 : 3;
                    m[i]->removed = m[j]->removed = true;
                    left -= 2;
                    progress = true;
                }
            } else {
                // Rule 0b: single members once free; the last one settles the group.
                for (int32_t k = 0; k < 4; ++k)
                    if (!m[k]->removed && isfree(m[k])) {
                        m[k]->removed = true;
                        progress = true;
                    }
                if (m[0]->removed && m[1]->removed && m[2]->removed && m[3]->removed) {
                    q->done = true;
                    left -= 2;
                }
            }
        }
    } while (progress);

    for (int32_t k = 0; k < _ntiles; ++k) tiles[k].removed = false;
    for (Quartet *q = qt; q != end; ++q) q->done = false;
    return left;
}

}  // namespace tavrendr
