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

// One node of the depth-first search over the pairings of
// order[start..nquartets-1]: Steps 1 to 5 of it, up to the branching.
//
// Pre:  order[start..] are open; order[nfixed..start-1] hold codes 1..3.
// Post: Node::failed: order[start..] are open again (their sequence and
//       member rotations may have changed), and no assignment of them leaves
//       maxleft tiles or fewer.  Node::over: a recorded assignment brought
//       maxleft below minleft, or a limit stopped the search (stop is then
//       set).  Node::again: an assignment was recorded, maxleft fell, and the
//       node must be searched once more from Step 1.  Node::branch: top is
//       the highest position Step 6 branches from, order[start..top-1] hold
//       pairing 1 and order[top] is open.
//
// Each complete assignment within maxleft is recorded in beststate, in input
// member order, and maxleft falls to two below its count.  When pairing 1 of
// a group F breaks the bound, the groups before it that take part in the
// conflict are found by opening them one at a time; only those are branched
// on, and the uninvolved ones are rotated so that the next pass tries another
// pairing of theirs first.
Node Solver::classicnode(int32_t start, int32_t &top)
{
    ++counters.nodes;

    // Step 1. Entry test.  The limits are polled after every evaluation,
    // this one too, so that a work limit is never overrun.
    const int32_t entry = evaluate();
    if (exhausted()) return Node::over;
    if (entry > maxleft) return Node::failed;

    // Step 2. Forward pass: pairing 1 everywhere, as far as the bound allows.
    int32_t i = start;
    for (; i < nquartets; ++i) {
        order[i]->state = pairing1;
        const int32_t e = evaluate();
        if (exhausted()) return Node::over;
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
        return content || exhausted() ? Node::over : Node::again;
    }

    // Step 4. Conflict analysis: which of order[start..i-1] keep F's pairing 1
    // beyond the bound.
    Quartet *const f = order[i];
    reorder[0] = f;
    int32_t m = 1;
    top = i;
    for (int32_t j = i - 1; j >= start; --j) {
        Quartet *q = order[j];
        q->state = open;
        const int32_t e = evaluate();
        if (exhausted()) return Node::over;
        if (e <= maxleft) {
            reorder[m++] = q;
            q->state = pairing1;
        } else {
            rotate(*q, rng.next());  // Step 5.
            order[top--] = q;
        }
    }
    for (int32_t p = top; p >= start; --p) order[p] = reorder[--m];
    return Node::branch;
}

// Step 6 of every node, with the nodes kept in classic.frames: from top down
// to start, each position that leaves pairing 1 is tried with pairing 2 and
// then 3, the positions after it searched below; then it is opened again.
// A slice stops only before a node's Step 1, so the next one goes on exactly
// where this one stopped, and the search is the recursive one, node for
// node and draw for draw.  Depth is at most 1 + quartets, since a child's
// start is above its parent's.
void Solver::startclassic(int32_t start)
{
    classic.depth = 1;
    classic.frames[0] = {int16_t(start), 0, entering};
}

Slice Solver::classicslice(uint64_t until)
{
    for (;;) {
        if (classic.depth == 0) return Slice::failed;
        ClassicFrame &f = classic.frames[classic.depth - 1];
        if (f.phase == entering) {
            if (counters.evaluations + counters.playouts >= until) return Slice::more;
            int32_t top = 0;
            const Node n = classicnode(f.start, top);
            if (n == Node::over) return Slice::over;
            if (n == Node::again) continue;
            if (n == Node::failed) {
                --classic.depth;
                continue;
            }
            f.top = int16_t(top);
            f.phase = 0;
        }
        if (f.top < f.start) {
            --classic.depth;  // every position tried: the node fails
            continue;
        }
        Quartet *q = order[f.top];
        if (f.phase == 2) {
            q->state = open;
            --f.top;
            f.phase = 0;
            continue;
        }
        q->state = f.phase == 0 ? pairing2 : pairing3;
        ++f.phase;
        classic.frames[classic.depth++] = {int16_t(f.top + 1), 0, entering};
    }
}

bool Solver::searchpairings(int32_t start)
{
    startclassic(start);
    return classicslice(UINT64_MAX) == Slice::over;
}

}  // namespace tavrendr
