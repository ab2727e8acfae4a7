// The summary rules of a study, shared by `tavrend stats` and the benchmark
// study so that both report the same figures.
#pragma once

#include <cstdint>
#include <vector>

namespace tavrendr::tools {

// Percentiles are by nearest rank: the p-th percentile (0 < p <= 1) of n
// values is the value of rank nearestrank(p, n) in ascending order, the
// smallest rank k (1 .. n) with k >= p * n.
uint64_t nearestrank(double p, uint64_t n);

// The p-th percentile of values sorted ascending; 0 when there are none.
double percentile(const std::vector<double> &sorted, double p);

// The 95% Wilson interval of k successes out of n (the library's rule,
// src/wilson.h): [0, 1] when n is 0.
void wilson(uint64_t k, uint64_t n, double &low, double &high);

}  // namespace tavrendr::tools
