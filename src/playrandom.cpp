// Random playouts: the cheap first stage of the search for a pairing.
#include <bit>

#include "solver.h"

namespace tavrendr {

namespace {

constexpr int32_t npairs[5] = {0, 0, 1, 3, 6};  // pairs among n free members

constexpr int32_t maskwords = (maxquartets + 63) / 64;

}  // namespace

// Runs up to budget playouts.  Each plays the whole layout: a pair whose
// pairing is decided (or an open group with all four members free) goes as
// soon as it can, without a draw; only when none can is a pair drawn, every
// pair of free members of an undecided group equally likely.  A playout that
// leaves no more than maxleft tiles is recorded in beststate and lowers
// maxleft to two below its count.  Returns true as soon as maxleft falls
// below minleft.
//
// A playout works on copies of its own: the block bytes of the tiles (as
// the evaluator keeps them), and per group its state, its done mark and
// nfree, with the forced groups as a bit set and the sum of the pairs that
// a draw may choose.  The first forced group by table index is then one bit
// scan, and a removal re-counts only the neighbours that it frees.  The
// draws, the pairs and the records are those of the plain passes over qt:
// the same table order, the same choices.  The records' states and removed
// flags are not touched; only beststate and maxleft are written.
bool Solver::playrandom(int32_t budget)
{
    for (int32_t p = 0; p < budget; ++p) {
        uint8_t b[maxtiles];
        startblocks(b);
        int32_t state[maxquartets];
        bool done[maxquartets];
        uint64_t forced[maskwords] = {};    // npairs[nfree] + 4 * done > 4
        int32_t nfree[maxquartets];         // free members not gone, per group
        int32_t weight[maxquartets];        // npairs[nfree]
        int32_t total = 0;  // sum of npairs[nfree[k]]: what a draw chooses from when nothing is forced

        // One more free member of group k: its bits and its share of the
        // total follow.  Forced: a decided group with its pair free, or an
        // open group with all four free.
        auto freeone = [&](int32_t k) {
            const int32_t n = ++nfree[k];
            total += n - 1;  // npairs[n] - npairs[n - 1]
            weight[k] = npairs[n];
            if (n >= 2 && (done[k] || n == 4)) forced[k >> 6] |= uint64_t(1) << (k & 63);
        };
        // Tile t goes: each neighbour that this frees counts in its group.
        auto take = [&](int32_t t) {
            b[t] |= gonebit;
            unblock(b, t, [&](int32_t n) { freeone(groupof[n]); });
        };

        int32_t left = _ntiles;
        for (int32_t k = 0; k < nquartets; ++k) {
            state[k] = unused;
            done[k] = qt[k].nmembers == 2;
            const int32_t n = nfree[k] = groupfree[k];
            total += weight[k] = npairs[n];
            if (npairs[n] + 4 * done[k] > 4) forced[k >> 6] |= uint64_t(1) << (k & 63);
        }

        for (;;) {
            int32_t k = -1, c = 0;
            for (int32_t w = 0; w < maskwords; ++w)
                if (forced[w]) {
                    k = 64 * w + std::countr_zero(forced[w]);  // forced: take it with c = 0
                    break;
                }
            if (k < 0) {
                if (total == 0) break;
                // The first group at which the running sum of npairs in table
                // order exceeds r; groups without a pair add nothing.
                int32_t r = int32_t(rng.next() % uint32_t(total));
                for (k = 0; r >= weight[k]; ++k) r -= weight[k];
                c = r;
            }

            // The members that c names among those not gone and free:
            // c = 0 the first two, c = 1 the first and the last, c = 2 the
            // last two.
            const Quartet &q = qt[k];
            auto usable = [&](int32_t i) { return openbytes.open[b[q.index[i]]]; };
            const int32_t last = q.nmembers - 1;
            int32_t i, j;
            if (c == 2) {
                for (j = last; !usable(j); --j) {}
                for (i = j - 1; !usable(i); --i) {}
            } else {
                for (i = 0; !usable(i); ++i) {}
                if (c == 0)
                    for (j = i + 1; !usable(j); ++j) {}
                else
                    for (j = last; !usable(j); --j) {}
            }

            take(q.index[i]);
            take(q.index[j]);
            left -= 2;
            state[k] = pairingof(i, j);
            done[k] = true;
            // The pair leaves the count; the group stays forced while its
            // other pair is free.
            const int32_t n = nfree[k] -= 2;
            total -= weight[k] - npairs[n];
            weight[k] = npairs[n];
            if (n < 2) forced[k >> 6] &= ~(uint64_t(1) << (k & 63));
        }
        ++counters.playouts;

        if (left < unprovenleft) {
            unprovenleft = left;
            for (int32_t g = 0; g < nquartets; ++g)
                unprovenstate[g] = qt[g].nmembers == 2 ? twomember : state[g];
        }
        if (left <= maxleft) {
            for (int32_t g = 0; g < nquartets; ++g)
                qt[g].beststate = qt[g].nmembers == 2 ? twomember : state[g];
            maxleft = left - 2;
            if (maxleft < minleft) return true;
        }
        if (exhausted()) break;
    }
    return false;
}

}  // namespace tavrendr
