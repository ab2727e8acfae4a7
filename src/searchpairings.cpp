// The recursive pairing search: exact answers when the playouts fail.
#include "solver.h"

namespace tavrendr {

void turn(Quartet &q, bool forward)
{
    Tile **m = q.members;
    Tile *m1 = m[1], *m2 = m[2], *m3 = m[3];
    int16_t *x = q.index;
    const int16_t x1 = x[1], x2 = x[2], x3 = x[3];
    if (forward) {
        m[1] = m3; m[2] = m1; m[3] = m2;
        x[1] = x3; x[2] = x1; x[3] = x2;
        q.rotation = q.rotation == 2 ? 0 : q.rotation + 1;
    } else {
        m[1] = m2; m[2] = m3; m[3] = m1;
        x[1] = x2; x[2] = x3; x[3] = x1;
        q.rotation = q.rotation == 0 ? 2 : q.rotation - 1;
    }
}

void rotate(Quartet &q, uint32_t draw) { turn(q, draw & 1); }

// Depth-first search over the pairings of order[start..nquartets-1].
//
// Pre:  order[start..] are open; order[nfixed..start-1] hold codes 1..3.
// Post: false: order[start..] are open again (their sequence and member
//       rotations may have changed), and no assignment of them leaves maxleft
//       tiles or fewer.  true: a recorded assignment brought maxleft below
//       minleft, or a limit stopped the search (stop is then set).
//
// Each complete assignment within maxleft is recorded in beststate, in input
// member order, and maxleft falls to two below its count.  When pairing 1 of
// a group F breaks the bound, the groups before it that take part in the
// conflict are found by opening them one at a time; only those are branched
// on, and the uninvolved ones are rotated so that the next pass tries another
// pairing of theirs first.  Depth is at most 1 + quartets + records.
bool Solver::searchpairings(int32_t start)
{
    ++counters.nodes;

    // Step 1. Entry test.  The limits are polled after every evaluation,
    // this one too, so that a work limit is never overrun.
    const int32_t entry = evaluate();
    if (exhausted()) return true;
    if (entry > maxleft) return false;

    // Step 2. Forward pass: pairing 1 everywhere, as far as the bound allows.
    int32_t i = start;
    for (; i < nquartets; ++i) {
        order[i]->state = pairing1;
        const int32_t e = evaluate();
        if (exhausted()) return true;
        if (e > maxleft) break;
    }

    // Step 3. A complete assignment within the bound: record it.
    if (i == nquartets) {
        for (int32_t k = 0; k < nquartets; ++k) qt[k].beststate = qt[k].state;
        for (int32_t p = nfixed; p < nquartets; ++p) {
            Quartet *q = order[p];
            int32_t b = q->beststate - q->rotation;
            q->beststate = b < 1 ? b + 3 : b;
        }
        maxleft = evaluate() - 2;
        const bool content = maxleft < minleft;
        for (int32_t p = content ? nfixed : start; p < nquartets; ++p) order[p]->state = open;
        if (content || exhausted()) return true;
        return searchpairings(start);
    }

    // Step 4. Conflict analysis: which of order[start..i-1] keep F's pairing 1
    // beyond the bound.
    Quartet *const f = order[i];
    reorder[0] = f;
    int32_t m = 1, top = i;
    for (int32_t j = i - 1; j >= start; --j) {
        Quartet *q = order[j];
        q->state = open;
        const int32_t e = evaluate();
        if (exhausted()) return true;
        if (e <= maxleft) {
            reorder[m++] = q;
            q->state = pairing1;
        } else {
            rotate(*q, rng.next());  // Step 5.
            order[top--] = q;
        }
    }
    for (int32_t p = top; p >= start; --p) order[p] = reorder[--m];

    // Step 6. Branching: the lowest position that leaves pairing 1.
    for (int32_t t = top; t >= start; --t) {
        order[t]->state = pairing2;
        if (searchpairings(t + 1)) return true;
        order[t]->state = pairing3;
        if (searchpairings(t + 1)) return true;
        order[t]->state = open;
    }
    return false;
}

}  // namespace tavrendr
