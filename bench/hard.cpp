// tavrend_hard: the hard-layout benchmark.  Deals each of the largest
// standard layouts and solves every deal with each search, one after the
// other on the same thread, so that they stand side by side in one run on a
// machine whose speed drifts (compare ratios, not absolute times).
//
//   tavrend_hard [--deals N] [--first D] [--search all|auto|classic|strong|race]...
//                [--classic-limit MS] [--layout NAME]... [--layouts DIR] [--each]
//
// Deal d (D..D+N-1) is tools::deal(layout, d), solved with seed d and
// bounds 0 and 0.  Every deal that the searches decide must get the same
// status and the same tiles left; a difference ends the run with status 1.
// --classic-limit caps the classic search per deal (its stopped deals are
// counted, and their times are then lower bounds).  Times are the
// process's processor time, which a busy machine disturbs far less than
// wall time.  With auto beside both
// others, a line gives auto's mean and p99 over the faster one's.  "race"
// is auto on a racing handle (two threads): its times are wall times, since
// the processor time of two threads is no latency.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "deal.h"
#include "signature.h"
#include "standard.h"
#include "tavrend.h"

namespace {

struct Run {
    std::vector<double> ms, evaluations, nodes, playoutms;
    int cleared = 0, impossible = 0, stopped = 0;
};

double quantile(std::vector<double> v, double q)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

double mean(const std::vector<double> &v)
{
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / double(v.size());
}

tavrend_result_t solve(tavrend_solver_t *h, const std::string &list, uint64_t seed, uint32_t flags,
                       double limit, bool wall, double &ms)
{
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.seed = seed;
    o.flags = flags;
    o.time_limit_ms = limit;
    tavrend_result_t r{};
    r.size = sizeof r;
    // Processor time, not wall time: on a shared machine a pinned process
    // still waits for its core, and that wait is not the solver's.
    const std::clock_t t0 = std::clock();
    const auto w0 = std::chrono::steady_clock::now();
    if (tavrend_solve(h, list.c_str(), 0, 0, &o, &r) != 0) r.status = TAVREND_REJECTED;
    ms = wall ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count()
              : 1000.0 * double(std::clock() - t0) / CLOCKS_PER_SEC;
    return r;
}

void add(Run &run, const tavrend_result_t &r, double ms)
{
    run.ms.push_back(ms);
    run.evaluations.push_back(double(r.evaluations));
    run.nodes.push_back(double(r.nodes));
    run.playoutms.push_back(r.seconds_playouts * 1e3);
    run.cleared += r.status == TAVREND_SOLVED;
    run.impossible += r.status == TAVREND_IMPOSSIBLE;
    run.stopped += r.status == TAVREND_STOPPED;
}

void row(const char *layout, const char *search, const Run &r)
{
    std::printf("%-19s %-7s %4zu %4d %4d %3d %9.3f %9.3f %9.2f %9.1f %9.1f %11.0f %11.0f %9.0f %9.2f\n", layout,
                search, r.ms.size(), r.cleared, r.impossible, r.stopped, mean(r.ms), quantile(r.ms, 0.5),
                quantile(r.ms, 0.9), quantile(r.ms, 0.99), quantile(r.ms, 1), mean(r.evaluations),
                quantile(r.evaluations, 1), mean(r.nodes), mean(r.playoutms));
}

}  // namespace

int main(int argc, char **argv)
{
    int deals = 200;
    uint64_t first = 1;
    double classiclimit = 0;
    bool each = false;
    std::vector<std::string> names, searches;
    std::string dir = tavrendr::tools::layoutsdir();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--deals" && i + 1 < argc) deals = std::atoi(argv[++i]);
        else if (a == "--first" && i + 1 < argc) first = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--classic-limit" && i + 1 < argc) classiclimit = std::atof(argv[++i]);
        else if (a == "--layout" && i + 1 < argc) names.push_back(argv[++i]);
        else if (a == "--layouts" && i + 1 < argc) dir = argv[++i];
        else if (a == "--each") each = true;
        else if (a == "--search" && i + 1 < argc &&
                 (std::string(argv[i + 1]) == "all" || std::string(argv[i + 1]) == "auto" ||
                  std::string(argv[i + 1]) == "classic" || std::string(argv[i + 1]) == "strong" ||
                  std::string(argv[i + 1]) == "race")) {
            const std::string v = argv[++i];
            if (v == "all") searches.insert(searches.end(), {"classic", "strong", "auto"});
            else searches.push_back(v);
        } else {
            std::fprintf(stderr,
                         "usage: %s [--deals N] [--first D] [--search all|auto|classic|strong|race]... "
                         "[--classic-limit MS] [--layout NAME]... [--layouts DIR] [--each]\n",
                         argv[0]);
            return 2;
        }
    }
    if (deals < 1) {
        std::fprintf(stderr, "tavrend_hard: --deals must be at least 1\n");
        return 2;
    }
    if (names.empty()) names.assign(std::begin(tavrendr::tools::largest), std::end(tavrendr::tools::largest));
    if (searches.empty()) searches = {"classic", "strong", "auto"};

    tavrend_solver_t *h = tavrend_solver_create();
    if (!h) return 1;
    tavrend_solver_t *racing = nullptr;
    if (std::find(searches.begin(), searches.end(), "race") != searches.end() &&
        !(racing = tavrend_solver_create_race())) {
        std::fprintf(stderr, "tavrend_hard: no racing handle\n");
        return 1;
    }
    std::printf("deals %llu..%llu, seed = deal number, bounds 0 0, one thread; processor times in ms\n",
                (unsigned long long)first, (unsigned long long)(first + uint64_t(deals) - 1));
    std::printf("%-19s %-7s %4s %4s %4s %3s %9s %9s %9s %9s %9s %11s %11s %9s %9s\n", "layout", "search", "n", "clr",
                "imp", "stp", "mean", "median", "p90", "p99", "max", "evals", "max evals", "nodes", "playouts");
    int differ = 0;
    const size_t ns = searches.size();
    for (const std::string &name : names) {
        tavrendr::tools::Layout layout;
        try {
            layout = tavrendr::tools::benchlayout(dir, name);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "tavrend_hard: %s\n", e.what());
            return 2;
        }
        std::vector<Run> runs(ns);
        for (uint64_t d = first; d < first + uint64_t(deals); ++d) {
            const std::string list = tavrendr::tools::tilelist(tavrendr::tools::deal(layout, d));
            std::vector<tavrend_result_t> r(ns);
            std::vector<double> ms(ns);
            for (size_t k = 0; k < ns; ++k) {
                const bool classic = searches[k] == "classic", race = searches[k] == "race";
                r[k] = race ? solve(racing, list, d, TAVREND_SEARCH_AUTO, 0, true, ms[k])
                            : solve(h, list, d, tavrendr::tools::searchflags(searches[k]),
                                    classic ? classiclimit : 0, false, ms[k]);
                add(runs[k], r[k], ms[k]);
            }
            if (each) {
                std::printf("  %s deal %llu:", name.c_str(), (unsigned long long)d);
                for (size_t k = 0; k < ns; ++k)
                    std::printf(" %s %s %.1f ms %llu nodes%s", searches[k].c_str(), tavrend_status_name(r[k].status),
                                ms[k], (unsigned long long)r[k].nodes, k + 1 < ns ? "," : "\n");
            }
            for (size_t k = 1; k < ns; ++k) {
                const bool decided = r[0].status != TAVREND_STOPPED && r[k].status != TAVREND_STOPPED;
                if (decided && (r[0].status != r[k].status || r[0].left != r[k].left)) {
                    std::fprintf(stderr, "tavrend_hard: %s deal %llu: %s %s %d, %s %s %d\n", name.c_str(),
                                 (unsigned long long)d, searches[0].c_str(), tavrend_status_name(r[0].status),
                                 r[0].left, searches[k].c_str(), tavrend_status_name(r[k].status), r[k].left);
                    ++differ;
                }
            }
        }
        for (size_t k = 0; k < ns; ++k) row(name.c_str(), searches[k].c_str(), runs[k]);
        // auto over the faster of the other two, in mean and in p99.
        const auto at = [&](const char *s) {
            for (size_t k = 0; k < ns; ++k)
                if (searches[k] == s) return int(k);
            return -1;
        };
        const int c = at("classic"), st = at("strong");
        for (const char *both : {"auto", "race"}) {
            const int au = at(both);
            if (c < 0 || st < 0 || au < 0) continue;
            const Run &rc = runs[size_t(c)], &rs = runs[size_t(st)], &ra = runs[size_t(au)];
            std::printf("%-19s %s/faster  mean %.3f  p99 %.3f  max %.3f\n", name.c_str(), both,
                        mean(ra.ms) / std::min(mean(rc.ms), mean(rs.ms)),
                        quantile(ra.ms, 0.99) / std::min(quantile(rc.ms, 0.99), quantile(rs.ms, 0.99)),
                        quantile(ra.ms, 1) / std::min(quantile(rc.ms, 1), quantile(rs.ms, 1)));
        }
        std::fflush(stdout);
    }
    tavrend_solver_free(h);
    tavrend_solver_free(racing);
    if (differ) std::fprintf(stderr, "tavrend_hard: %d deals differ\n", differ);
    return differ ? 1 : 0;
}
