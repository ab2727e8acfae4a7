// The dealing rule: groups onto the positions of a layout, from a seed, and
// the numbering of a study's deals.  The tools, the benchmarks, the web
// module and the bindings all deal through tavrend_deal and number through
// tavrend_deal_seed, so that a seed names the same deal everywhere.
//
// A layout is the set of its positions: the shuffle runs over them in one
// canonical order (by row, column, level, the order the layout readers give),
// so a caller's order changes nothing but where each group is written.
#include <algorithm>
#include <bitset>
#include <numeric>

#include "canonical.h"
#include "layout.h"
#include "random.h"
#include "tavrend.h"

namespace tavrendr {
namespace {

// The positions fit the grid and keep the layout rule: on one level, no
// two within one 2 x 2 block.
bool dealable(const tavrend_position_t *p, int32_t n)
{
    if (n % 2 || n > maxtiles) return false;
    std::bitset<maxdepth * maxheight * maxwidth> taken;  // 2 KB: a wasm stack is small
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = p[i].row, c = p[i].col, l = p[i].lev;
        if (r < 0 || r >= maxheight || c < 0 || c >= maxwidth || l < 0 || l >= maxdepth) return false;
        for (int32_t rr = std::max(r - 1, 0); rr <= std::min(r + 1, maxheight - 1); ++rr)
            for (int32_t cc = std::max(c - 1, 0); cc <= std::min(c + 1, maxwidth - 1); ++cc)
                if (taken[size_t((l * maxheight + rr) * maxwidth + cc)]) return false;
        taken.set(size_t((l * maxheight + r) * maxwidth + c));
    }
    return true;
}

}  // namespace

void canonicalorder(const tavrend_position_t *p, int32_t n, int16_t *order)
{
    std::iota(order, order + n, int16_t(0));
    std::sort(order, order + n, [p](int16_t a, int16_t b) {
        if (p[a].row != p[b].row) return p[a].row < p[b].row;
        if (p[a].col != p[b].col) return p[a].col < p[b].col;
        return p[a].lev < p[b].lev;
    });
}

}  // namespace tavrendr

using namespace tavrendr;

extern "C" uint64_t TAVREND_CALL tavrend_deal_seed(uint64_t seed, uint64_t index)
{
    Random rng;
    rng.seed(seed);
    rng.skip(index);
    return rng.next64();
}

extern "C" int TAVREND_CALL tavrend_deal(const tavrend_position_t *positions, int32_t n, uint64_t seed,
                                         int32_t *groups)
{
    if (n < 0 || (n > 0 && (!positions || !groups))) return TAVREND_ERROR_ARGUMENT;
    if (!dealable(positions, n)) return TAVREND_ERROR_LAYOUT;
    // dealable refuses two positions in one cell, so the order is strict.
    int16_t order[maxtiles];
    canonicalorder(positions, n, order);
    int32_t dealt[maxtiles];
    for (int32_t i = 0; i < n; ++i) dealt[i] = i / 4;
    Random rng;
    rng.seed(seed);
    shuffle(dealt, n, rng);
    for (int32_t i = 0; i < n; ++i) groups[order[i]] = dealt[i];
    return 0;
}
