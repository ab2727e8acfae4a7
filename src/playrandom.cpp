// Random playouts: the cheap first stage of the search for a pairing.
#include <bit>

#include "solver.h"

namespace tavrendr {

namespace {

constexpr int32_t maskwords = (maxquartets + 63) / 64;

// What a playout may do with a group: per mode (an undecided group's
// domain, bit p - 1 for pairing p, or decided) and mask of free members,
// the pairs a draw may take of it, which they are, in the order (i, j)
// with i < j by i, then j, and whether it goes without a draw.  With every
// pairing allowed that is the order of the draw: of three free members, 0
// the first two, 1 the first and the last, 2 the last two.  A decided
// group is drawn never and forced once its last two are free; an undecided
// one is forced with all four free, and takes its first pair.
constexpr int32_t decided = 8;
struct Drawable {
    uint8_t n[decided + 1][16];
    uint8_t i[decided + 1][16][6], j[decided + 1][16][6];
    bool forced[decided + 1][16];
    constexpr Drawable() : n{}, i{}, j{}, forced{}
    {
        for (int m = 0; m <= decided; ++m)
            for (int f = 0; f < 16; ++f) {
                int pairs = 0;
                for (int a = 0; a < 4; ++a)
                    for (int b = a + 1; b < 4; ++b)
                        if ((f >> a & 1) && (f >> b & 1) && (m == decided || (m & domainbit(pairingof(a, b))))) {
                            i[m][f][pairs] = uint8_t(a);
                            j[m][f][pairs] = uint8_t(b);
                            ++pairs;
                        }
                n[m][f] = m == decided ? 0 : uint8_t(pairs);
                forced[m][f] = m == decided ? pairs > 0 : f == 0b1111 && pairs > 0;
            }
    }
};
inline constexpr Drawable drawable{};

// Every pairing of every group: the domains of a playout that nothing bounds.
struct Alldomains {
    uint8_t d[maxquartets];
    constexpr Alldomains() : d{}
    {
        for (uint8_t &x : d) x = 0b111;
    }
};
inline constexpr Alldomains alldomains{};

}  // namespace

// Runs up to budget playouts.  Each plays the whole layout: a pair whose
// pairing is decided (or an open group with all four members free) goes as
// soon as it can, without a draw; only when none can is a pair drawn, every
// pair of free members of an undecided group that its domain allows equally
// likely.  A playout that leaves no more than maxleft tiles is recorded in
// beststate and lowers maxleft to two below its count.  Returns true as
// soon as maxleft falls below minleft.
//
// A playout works on copies of its own: the block bytes of the tiles (as
// the evaluator keeps them), and per group its state, its mode (drawable) and the
// mask of its free members, with the forced groups as a bit set and the sum
// of the pairs that a draw may choose.  The first forced group by table
// index is then one bit scan, and a removal re-counts only the neighbours
// that it frees.  With every pairing allowed, the draws, the pairs and the
// records are those of the plain passes over qt: the same table order, the
// same choices.  The records' states and removed flags are not touched;
// only beststate and maxleft are written.
bool Solver::playrandom(int32_t budget, const uint8_t *domain)
{
    if (!domain) domain = alldomains.d;
    for (int32_t p = 0; p < budget; ++p) {
        uint8_t b[maxtiles];
        startblocks(b);
        int32_t state[maxquartets];
        uint8_t mode[maxquartets];          // its domain, or decided
        uint64_t forced[maskwords] = {};    // groups that go without a draw
        uint8_t freemask[maxquartets];      // free members not gone, per group, by slot
        int32_t weight[maxquartets];        // the pairs a draw may take of it
        int32_t total = 0;  // sum of weight: what a draw chooses from when nothing is forced

        // Group k's free members are now f: its weight, its share of the
        // total and its forced bit follow.
        auto refresh = [&](int32_t k, uint8_t f) {
            freemask[k] = f;
            const int32_t w = drawable.n[mode[k]][f];
            total += w - weight[k];
            weight[k] = w;
            const uint64_t bit = uint64_t(1) << (k & 63);
            forced[k >> 6] = drawable.forced[mode[k]][f] ? forced[k >> 6] | bit : forced[k >> 6] & ~bit;
        };
        // Tile t goes: each neighbour that this frees counts in its group.
        auto take = [&](int32_t t) {
            b[t] |= gonebit;
            unblock(b, t, [&](int32_t n) {
                const int32_t k = groupof[n];
                refresh(k, uint8_t(freemask[k] | 1u << slotof[n]));
            });
        };

        int32_t left = _ntiles;
        for (int32_t k = 0; k < nquartets; ++k) {
            state[k] = unused;
            mode[k] = qt[k].nmembers == 2 ? uint8_t(decided) : domain[k];
            weight[k] = 0;
            refresh(k, groupfree[k]);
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
                // The first group at which the running sum of weights in
                // table order exceeds r; groups without a pair add nothing.
                int32_t r = int32_t(rng.next() % uint32_t(total));
                for (k = 0; r >= weight[k]; ++k) r -= weight[k];
                c = r;
            }

            // Pair c of those the group may take now.
            const uint8_t f = freemask[k];
            const int32_t i = drawable.i[mode[k]][f][c], j = drawable.j[mode[k]][f][c];
            const Quartet &q = qt[k];
            take(q.index[i]);
            take(q.index[j]);
            left -= 2;
            state[k] = pairingof(i, j);
            mode[k] = decided;
            refresh(k, uint8_t(freemask[k] & ~(1u << i | 1u << j)));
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
