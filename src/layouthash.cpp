// The hash of a layout's set of positions, by which the grade finds a
// deal's layout in its table and the tools name a layout in a study.
#include <algorithm>
#include <cstdio>

#include "canonical.h"
#include "layout.h"
#include "tavrend.h"

using namespace tavrendr;

extern "C" uint64_t TAVREND_CALL tavrend_layout_hash(const tavrend_position_t *positions, int32_t n)
{
    if (n < 0 || n > maxtiles || (n > 0 && !positions)) return 0;
    int16_t order[maxtiles];
    canonicalorder(positions, n, order);
    tavrend_position_t least = n ? positions[0] : tavrend_position_t{0, 0, 0};
    for (int32_t i = 0; i < n; ++i)
        least = {std::min(least.row, positions[i].row), std::min(least.col, positions[i].col),
                 std::min(least.lev, positions[i].lev)};
    uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a 64
    char line[40];
    for (int32_t i = 0; i < n; ++i) {
        const tavrend_position_t &p = positions[order[i]];
        const int bytes = std::snprintf(line, sizeof line, "%lld %lld %lld\n", 0ll + p.row - least.row,
                                        0ll + p.col - least.col, 0ll + p.lev - least.lev);
        for (int j = 0; j < bytes; ++j) h = (h ^ uint8_t(line[j])) * 0x100000001b3ull;
    }
    return h;
}
