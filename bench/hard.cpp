// tavrend_hard: the hard-layout benchmark.  Deals each of the largest
// standard layouts and solves every deal with both searches, one after the
// other on the same thread, so that the two stand side by side in one run
// on a machine whose speed drifts (compare ratios, not absolute times).
//
//   tavrend_hard [--deals N] [--first D] [--search both|classic|strong]
//                [--classic-limit MS] [--layout NAME]... [--layouts DIR] [--each]
//
// Deal d (D..D+N-1) is tools::deal(layout, d), solved with seed d and
// bounds 0 and 0.  Every deal that both searches decide must get the same
// status and the same tiles left; a difference ends the run with status 1.
// --classic-limit caps the classic search per deal (its stopped deals are
// counted, and their times are then lower bounds).
#include <algorithm>
#include <chrono>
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

tavrend_result_t solve(tavrend_solver_t *h, const std::string &list, uint64_t seed, bool strong,
                       double limit, double &ms)
{
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.seed = seed;
    o.flags = strong ? TAVREND_SEARCH_STRONG : 0;
    o.time_limit_ms = limit;
    tavrend_result_t r{};
    r.size = sizeof r;
    const auto t0 = std::chrono::steady_clock::now();
    if (tavrend_solve(h, list.c_str(), 0, 0, &o, &r) != 0) r.status = TAVREND_REJECTED;
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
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
    bool classic = true, strong = true, each = false;
    std::vector<std::string> names;
    std::string dir = tavrendr::tools::layoutsdir();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--deals" && i + 1 < argc) deals = std::atoi(argv[++i]);
        else if (a == "--first" && i + 1 < argc) first = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--classic-limit" && i + 1 < argc) classiclimit = std::atof(argv[++i]);
        else if (a == "--layout" && i + 1 < argc) names.push_back(argv[++i]);
        else if (a == "--layouts" && i + 1 < argc) dir = argv[++i];
        else if (a == "--each") each = true;
        else if (a == "--search" && i + 1 < argc) {
            const std::string s = argv[++i];
            classic = s != "strong";
            strong = s != "classic";
        } else {
            std::fprintf(stderr,
                         "usage: %s [--deals N] [--first D] [--search both|classic|strong] "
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

    tavrend_solver_t *h = tavrend_solver_create();
    if (!h) return 1;
    std::printf("deals %llu..%llu, seed = deal number, bounds 0 0, one thread; times in ms\n",
                (unsigned long long)first, (unsigned long long)(first + uint64_t(deals) - 1));
    std::printf("%-19s %-7s %4s %4s %4s %3s %9s %9s %9s %9s %9s %11s %11s %9s %9s\n", "layout", "search", "n", "clr",
                "imp", "stp", "mean", "median", "p90", "p99", "max", "evals", "max evals", "nodes", "playouts");
    int differ = 0;
    for (const std::string &name : names) {
        tavrendr::tools::Layout layout;
        try {
            layout = tavrendr::tools::benchlayout(dir, name);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "tavrend_hard: %s\n", e.what());
            return 2;
        }
        Run c, s;
        for (uint64_t d = first; d < first + uint64_t(deals); ++d) {
            const std::string list = tavrendr::tools::tilelist(tavrendr::tools::deal(layout, d));
            double cms = 0, sms = 0;
            tavrend_result_t rc{}, rs{};
            if (classic) {
                rc = solve(h, list, d, false, classiclimit, cms);
                add(c, rc, cms);
            }
            if (strong) {
                rs = solve(h, list, d, true, 0, sms);
                add(s, rs, sms);
            }
            if (each)
                std::printf("  %s deal %llu: classic %s %.1f ms %llu nodes, strong %s %.1f ms %llu nodes\n",
                            name.c_str(), (unsigned long long)d, tavrend_status_name(rc.status), cms,
                            (unsigned long long)rc.nodes, tavrend_status_name(rs.status), sms,
                            (unsigned long long)rs.nodes);
            const bool decided = rc.status != TAVREND_STOPPED && rs.status != TAVREND_STOPPED;
            if (classic && strong && decided && (rc.status != rs.status || rc.left != rs.left)) {
                std::fprintf(stderr, "tavrend_hard: %s deal %llu: classic %s %d, strong %s %d\n", name.c_str(),
                             (unsigned long long)d, tavrend_status_name(rc.status), rc.left,
                             tavrend_status_name(rs.status), rs.left);
                ++differ;
            }
        }
        if (classic) row(name.c_str(), "classic", c);
        if (strong) row(name.c_str(), "strong", s);
        if (classic && strong)
            std::printf("%-19s ratio   mean %.3f  p99 %.3f  max %.3f\n", name.c_str(), mean(s.ms) / mean(c.ms),
                        quantile(s.ms, 0.99) / quantile(c.ms, 0.99), quantile(s.ms, 1) / quantile(c.ms, 1));
        std::fflush(stdout);
    }
    tavrend_solver_free(h);
    if (differ) std::fprintf(stderr, "tavrend_hard: %d deals differ\n", differ);
    return differ ? 1 : 0;
}
