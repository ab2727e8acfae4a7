// The 95% Wilson score interval of a count of successes, the one home of
// the rule: the grade's win rate, and the tools' study summaries (through
// tools/summary.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavrendr {

// The interval of wins out of n: [0, 1] when n is 0; exactly 0 and 1 at
// the ends, where the formula only comes close.
inline void wilson(uint64_t wins, uint64_t n, double &low, double &high)
{
    if (n == 0) {
        low = 0;
        high = 1;
        return;
    }
    const double z = 1.959963984540054, z2 = z * z, m = double(n), p = double(wins) / m;
    const double centre = (p + z2 / (2 * m)) / (1 + z2 / m);
    const double half = z / (1 + z2 / m) * std::sqrt(p * (1 - p) / m + z2 / (4 * m * m));
    low = wins == 0 ? 0.0 : std::max(0.0, centre - half);
    high = wins == n ? 1.0 : std::min(1.0, centre + half);
}

}  // namespace tavrendr
