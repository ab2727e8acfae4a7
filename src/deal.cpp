// The dealing rule: groups onto the positions of a layout, from a seed, and
// the numbering of a study's deals.  The tools, the benchmarks, the web
// module and the bindings all deal through tavrend_deal and number through
// tavrend_deal_seed, so that a seed names the same deal everywhere.
#include <algorithm>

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
    static_assert(maxtiles < 0x7fff);
    int16_t owner[maxdepth][maxheight][maxwidth];  // 32 KB on the stack, no heap
    std::fill_n(&owner[0][0][0], maxdepth * maxheight * maxwidth, int16_t(-1));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = p[i].row, c = p[i].col, l = p[i].lev;
        if (r < 0 || r >= maxheight || c < 0 || c >= maxwidth || l < 0 || l >= maxdepth) return false;
        for (int32_t rr = std::max(r - 1, 0); rr <= std::min(r + 1, maxheight - 1); ++rr)
            for (int32_t cc = std::max(c - 1, 0); cc <= std::min(c + 1, maxwidth - 1); ++cc)
                if (owner[l][rr][cc] >= 0) return false;
        owner[l][r][c] = int16_t(i);
    }
    return true;
}

}  // namespace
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
    for (int32_t i = 0; i < n; ++i) groups[i] = i / 4;
    Random rng;
    rng.seed(seed);
    for (int32_t i = n; i-- > 1;) std::swap(groups[i], groups[rng.next64() % uint64_t(i + 1)]);
    return 0;
}
