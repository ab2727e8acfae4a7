/*
 * Picks percentiles by rank and hands Wilson intervals to the library.
 */
#include "summary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "wilson.h"

namespace tavrendr::tools {

uint64_t nearestrank(double p, uint64_t n)
{
    // For p 0.5 and n 5, ceil(2.5) gives rank 3, index 2. An n of 0 gives rank 1, hence
    // percentile()'s empty check.
    const double rank = std::ceil(p * double(n));
    return rank < 1 ? 1 : rank > double(n) ? n : uint64_t(rank);
}

double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty()) return 0;
    return sorted[size_t(nearestrank(p, sorted.size())) - 1];
}

void wilson(uint64_t k, uint64_t n, double &low, double &high) { tavrendr::wilson(k, n, low, high); }

}  // namespace tavrendr::tools
