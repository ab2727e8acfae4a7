// Runs the deals of a study on J threads, each with a handle of its own, and
// hands the records back in the order of the deal numbers, whatever order
// the threads finish in.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "stats_study.h"

namespace tavrendr::cli::stats {

// How a run shows its progress on standard error: not at all, as a bar
// redrawn in place (a terminal), or as a line every 10 seconds (a log).
enum class Progress { none, bar, lines };

struct Run {
    Study study;
    tools::Layout layout;
    // The deals to run: count of them, the k-th being deal(k), increasing
    // in k (a function, so that a study of any size costs no list).
    uint64_t count = 0;
    std::function<uint64_t(uint64_t)> deal;
    unsigned jobs = 1;
    Progress progress = Progress::none;
    // Called on the calling thread for each record, in the order of k.
    std::function<void(const Record &)> emit;
};

// Throws std::runtime_error when a handle cannot be created or the library
// refuses a solve; the records emitted before stay emitted.
void run(const Run &r);

}  // namespace tavrendr::cli::stats
