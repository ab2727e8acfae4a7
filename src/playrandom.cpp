// Random playouts: the cheap first stage of the search for a pairing.
#include "solver.h"

namespace tavrendr {

namespace {

constexpr int32_t npairs[5] = {0, 0, 1, 3, 6};  // pairs among n free members

constexpr int32_t paircode(int32_t i, int32_t j) { return i ^ j; }

// Keeps nfree exact while tile t goes: a side neighbour counts again only if
// t's removal freed it, and a tile below t was covered, so neither free nor
// removed, until now.
inline void take(Tile *t, int32_t *nfree)
{
    for (Tile **p = t->left; *p; ++p)
        if (!(*p)->removed && isfree(*p)) --nfree[(*p)->vau];
    for (Tile **p = t->right; *p; ++p)
        if (!(*p)->removed && isfree(*p)) --nfree[(*p)->vau];
    t->removed = true;
    for (Tile **p = t->left; *p; ++p)
        if (!(*p)->removed && isfree(*p)) ++nfree[(*p)->vau];
    for (Tile **p = t->right; *p; ++p)
        if (!(*p)->removed && isfree(*p)) ++nfree[(*p)->vau];
    for (Tile **p = t->below; *p; ++p)
        if (isfree(*p)) ++nfree[(*p)->vau];
}

// The members a choice c names among those not removed and free:
// c = 0 the first two, c = 1 the first and the last, c = 2 the last two.
inline void choose(const Quartet &q, int32_t c, int32_t &i, int32_t &j)
{
    auto usable = [&](int32_t k) { return !q.members[k]->removed && isfree(q.members[k]); };
    const int32_t last = q.nmembers - 1;
    if (c == 2) {
        for (j = last; !usable(j); --j) {}
        for (i = j - 1; !usable(i); --i) {}
        return;
    }
    for (i = 0; !usable(i); ++i) {}
    if (c == 0)
        for (j = i + 1; !usable(j); ++j) {}
    else
        for (j = last; !usable(j); --j) {}
}

}  // namespace

// Runs up to budget playouts.  Each plays the whole layout: a pair whose
// pairing is decided (or an open group with all four members free) goes as
// soon as it can, without a draw; only when none can is a pair drawn, every
// pair of free members of an undecided group equally likely.  A playout that
// leaves no more than maxleft tiles is recorded in beststate and lowers
// maxleft to two below its count.  Returns true as soon as maxleft falls
// below minleft.  On return states hold their prepared codes again and all
// flags are clear.
bool Solver::playrandom(int32_t budget)
{
    for (int32_t p = 0; p < budget; ++p) {
        int32_t left = _ntiles;
        for (int32_t k = 0; k < nquartets; ++k) {
            Quartet &q = qt[k];
            int32_t n = 0;
            for (int32_t i = 0; i < q.nmembers; ++i) n += isfree(q.members[i]);
            nfree[k] = n;
            q.state = unused;
            q.done = q.nmembers == 2;
        }

        for (;;) {
            int32_t k = 0, c = 0, total = 0;
            for (; k < nquartets; ++k) {
                const int32_t w = npairs[nfree[k]];
                if (w + 4 * qt[k].done > 4) break;  // forced: take it with c = 0
                total += w;
            }
            if (k == nquartets) {
                if (total == 0) break;
                int32_t r = int32_t(rng.next() % uint32_t(total));
                for (k = 0; r >= npairs[nfree[k]]; ++k) r -= npairs[nfree[k]];
                c = r;
            }
            Quartet &q = qt[k];
            int32_t i, j;
            choose(q, c, i, j);
            take(q.members[i], nfree);
            take(q.members[j], nfree);
            left -= 2;
            q.state = paircode(i, j);
            q.done = true;
            nfree[k] -= 2;
        }

        for (int32_t k = 0; k < _ntiles; ++k) tiles[k].removed = false;
        for (int32_t k = 0; k < nquartets; ++k) {
            qt[k].done = false;
            if (qt[k].nmembers == 2) qt[k].state = twomember;
        }
        ++counters.playouts;

        if (left <= maxleft) {
            for (int32_t k = 0; k < nquartets; ++k) qt[k].beststate = qt[k].state;
            maxleft = left - 2;
            if (maxleft < minleft) {
                for (int32_t k = 0; k < nquartets; ++k)
                    if (qt[k].nmembers == 4) qt[k].state = open;
                return true;
            }
        }
        if (exhausted()) break;
    }
    for (int32_t k = 0; k < nquartets; ++k)
        if (qt[k].nmembers == 4) qt[k].state = open;
    return false;
}

}  // namespace tavrendr
