// A random clearing order: the layout played two free tiles at a time,
// whatever their groups.  A winnable deal is built on one (dealwinnable.cpp)
// and so is a rescue's reshuffle (rescue.cpp).
#include "analyze.h"

namespace tavrendr {

int32_t clearingorder(const Solver &s, Random &rng, int16_t *order)
{
    Table t;
    t.start(s);
    int16_t freed[maxtiles];  // the free tiles still on the table
    int32_t nopen = 0, npaired = 0;
    auto add = [&](int32_t k) { freed[nopen++] = int16_t(k); };
    for (int32_t i = 0; i < s.nstartfree; ++i) add(s.startfree[i]);
    while (nopen >= 2) {
        int16_t two[2];
        for (int16_t &x : two) {
            const int32_t i = int32_t(rng.next64() % uint64_t(nopen));
            x = freed[i];
            freed[i] = freed[--nopen];
        }
        for (int16_t x : two) t.take(s, x, add);
        order[2 * npaired] = two[0];
        order[2 * npaired + 1] = two[1];
        ++npaired;
    }
    return npaired;
}

}  // namespace tavrendr
