// tavrend_study: solves many dealt layouts (the Turtle by default) and prints
// the time per deal, the deals per second and where the time goes.
//
//   tavrend_study [--deals N] [--seed S] [--threads J] [--layout NAME] [--layouts DIR]
//
// Deals are numbered as `tavrend stats` numbers them: deal d (0..N-1) has the
// seed tavrend_deal_seed(S, d), which deals it and seeds its solve (bounds 0
// and 0, on handles of its own per thread), so `tavrend stats LAYOUT --deals
// N --seed S` solves the same deals.  Time per deal is the wall time of
// tavrend_solve and tavrend_solution_text together; percentiles by nearest
// rank (tools::percentile).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "deal.h"
#include "signature.h"
#include "standard.h"
#include "summary.h"
#include "tavrend.h"

namespace {

// Deals the whole batch up front, then lets the threads draw deal indexes from one shared counter,
// solve each deal on the thread's own handle and store a Record in the slot of that index. An
// index is handed out once and the vector of records is sized beforehand, so the slots need no
// lock. After the join the main thread alone sums, sorts and prints. The thread count can change
// the times, but not which deals are solved.
struct Record {
    double seconds = 0, playouts = 0, search = 0;
    int32_t status = 0;
    bool searched = false;
    double evaluations = 0;
};

}  // namespace

int main(int argc, char **argv)
{
    using tavrendr::tools::percentile;
    int deals = 10000;
    uint64_t seed = 0;
    unsigned threads = 1;
    std::string name = "kmahjongg_default", dir = tavrendr::tools::layoutsdir();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--deals" && i + 1 < argc) deals = std::atoi(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--threads" && i + 1 < argc) threads = unsigned(std::atoi(argv[++i]));
        else if (a == "--layout" && i + 1 < argc) name = argv[++i];
        else if (a == "--layouts" && i + 1 < argc) dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--deals N] [--seed S] [--threads J] [--layout NAME] [--layouts DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    // std::atoi gives 0 for text without a number, so "--deals abc" ends here too. At least one
    // deal also keeps times and evaluations non-empty, which their back() calls below rely on.
    if (deals < 1 || threads < 1) {
        std::fprintf(stderr, "tavrend_study: --deals and --threads must be at least 1\n");
        return 2;
    }
    tavrendr::tools::Layout layout;
    try {
        layout = tavrendr::tools::benchlayout(dir, name);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tavrend_study: %s\n", e.what());
        return 2;
    }

    // The tile lists are dealt before the clock starts.
    std::vector<std::string> lists(static_cast<size_t>(deals));
    std::vector<uint64_t> seeds(static_cast<size_t>(deals));
    for (size_t d = 0; d < seeds.size(); ++d) {
        seeds[d] = tavrend_deal_seed(seed, d);
        lists[d] = tavrendr::tools::tilelist(tavrendr::tools::deal(layout, seeds[d]));
    }

    using clock = std::chrono::steady_clock;
    std::vector<Record> records(static_cast<size_t>(deals));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    // Body of one thread. If its handle can't be created it sets failed and returns without taking
    // an index; other threads still work through the deals, and the run is rejected after the
    // join.
    auto work = [&] {
        tavrend_solver_t *h = tavrend_solver_create();
        if (!h) { failed = true; return; }
        // Allocated once per thread and outside the timed span, so that the cost of the buffer
        // does not enter the time per deal.
        std::vector<char> text(size_t(TAVREND_LINE_BYTES) * layout.size() + 1);
        // fetch_add returns the value before the addition, so no two threads get the same deal.
        // With 3 deals and 2 threads the indexes 0, 1 and 2 are solved, and the threads leave on
        // drawing 3 and 4.
        for (int i; (i = next.fetch_add(1)) < deals;) {
            tavrend_options_t o;
            tavrend_options_init(&o);
            o.seed = seeds[size_t(i)];
            // Zeroed so that the fields copied into the record are defined even if the call fails
            // without filling them.
            tavrend_result_t r{};
            r.size = sizeof r;
            const auto t0 = clock::now();
            const int rc = tavrend_solve(h, lists[size_t(i)].c_str(), 0, 0, &o, &r);
            tavrend_solution_text(h, text.data(), text.size());
            const double s = std::chrono::duration<double>(clock::now() - t0).count();
            // An undecided solve counts as a failure as well, since its time would be that of an
            // unfinished search. The flag is never cleared; the thread goes on with its next deal
            // and main tests the flag once.
            if (rc != 0 || (r.status != TAVREND_SOLVED && r.status != TAVREND_IMPOSSIBLE)) failed = true;
            // A deal counts as searched when its solve visited at least one node; the split of the
            // means below rests on this.
            records[size_t(i)] = {s, r.seconds_playouts, r.seconds_search, r.status, r.nodes > 0,
                                  double(r.evaluations)};
        }
        tavrend_solver_free(h);
    };
    const auto t0 = clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    // The joins make the workers' writes to records and failed visible here, so nothing may read
    // the records earlier.
    for (std::thread &t : pool) t.join();
    // Wall time of the whole pool, with thread start and handle creation in it. It is not the sum
    // of the times per deal: 4 busy threads at 2 ms a deal give about 2000 deals/s, not 500.
    const double wall = std::chrono::duration<double>(clock::now() - t0).count();
    if (failed) {
        std::fprintf(stderr, "tavrend_study: a solve failed or was not decided\n");
        return 1;
    }

    std::vector<double> times, evaluations, searchedtimes, searchedevaluations;
    double total = 0, playouts = 0, search = 0, searchedtime = 0, settledtime = 0;
    int cleared = 0, impossible = 0, searched = 0;
    for (const Record &r : records) {
        times.push_back(r.seconds);
        total += r.seconds;
        playouts += r.playouts;
        search += r.search;
        cleared += r.status == TAVREND_SOLVED;
        impossible += r.status == TAVREND_IMPOSSIBLE;
        evaluations.push_back(r.evaluations);
        if (r.searched) {
            ++searched;
            searchedtime += r.seconds;
            searchedtimes.push_back(r.seconds);
            searchedevaluations.push_back(r.evaluations);
        } else {
            settledtime += r.seconds;
        }
    }
    // back() is the maximum only once the vectors are sorted. Afterwards times[i] no longer
    // belongs to deal i, so anything that needs a deal's other figures has to be gathered in the
    // loop above.
    for (auto *v : {&times, &evaluations, &searchedtimes, &searchedevaluations}) std::sort(v->begin(), v->end());
    const double ms = 1e3, n = double(deals);
    std::printf("layout %s (%zu tiles), deals 0..%d of seed %llu (tavrend_deal_seed), bounds 0 0, %u thread%s\n",
                name.c_str(), layout.size(), deals - 1, static_cast<unsigned long long>(seed), threads,
                threads == 1 ? "" : "s");
    std::printf("cleared %d, impossible %d, needed the search %d (%.1f%%)\n", cleared, impossible, searched,
                100.0 * searched / n);
    std::printf("time per deal (ms): mean %.3f  median %.3f  p90 %.3f  p99 %.3f  max %.1f\n", total / n * ms,
                percentile(times, 0.5) * ms, percentile(times, 0.9) * ms, percentile(times, 0.99) * ms,
                times.back() * ms);
    std::printf("evaluations per deal: median %.0f  p90 %.0f  max %.0f\n", percentile(evaluations, 0.5),
                percentile(evaluations, 0.9), evaluations.back());
    // Without a searched deal both searched vectors are empty, and back() on them would be
    // undefined.
    if (searched)
        std::printf("deals that needed the search: time (ms) median %.3f  p90 %.3f  max %.1f; "
                    "evaluations median %.0f  p90 %.0f  max %.0f\n",
                    percentile(searchedtimes, 0.5) * ms, percentile(searchedtimes, 0.9) * ms, searchedtimes.back() * ms,
                    percentile(searchedevaluations, 0.5), percentile(searchedevaluations, 0.9),
                    searchedevaluations.back());
    // std::max keeps the divisor from being 0 when one of the two classes is empty; its sum is
    // then 0 too and the mean prints as 0.000. With 10 deals of which 4 were searched, the
    // divisors are 6 and 4.
    std::printf("mean (ms): settled without the search %.3f, with the search %.3f\n",
                settledtime / std::max(1, deals - searched) * ms, searchedtime / std::max(1, searched) * ms);
    // Shares of the summed time per deal, not of the wall time. The last one is what remains: 10 s
    // in total with 6 s of playouts and 3 s of search prints 60%, 30% and 10%.
    std::printf("split: playouts %.1f%%, search %.1f%%, the rest (read, prepare, first evaluation, replay, text) %.1f%%\n",
                100 * playouts / total, 100 * search / total, 100 * (total - playouts - search) / total);
    std::printf("wall %.2f s, %.0f deals/s\n", wall, n / wall);
    return 0;
}
