// tavrend_winnable: a proven-clearable deal on every standard layout, timed.
//
//   tavrend_winnable [--deals N] [--layout NAME] [--layouts DIR]
//                    [--search classic|strong] [--max-draws N] [--swaps N]
//                    [--work-limit N] [--swap-work-limit N] [--time-limit MS]
//
// Deal d (1..N) of each layout in INDEX.tsv (or only NAME) is
// tavrend_deal_winnable with seed d on one handle, one thread.  Prints per
// layout the methods used, the median, p99 and largest time of a call and the
// mean work, then the same over all calls.  Every deal's proof is replayed by
// the replay checker; a deal that fails it ends the run with status 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "deal.h"
#include "signature.h"
#include "standard.h"
#include "tavrend.h"

namespace {

// Calls tavrend_deal_winnable for each seed on each chosen layout, with one handle and one set of
// options throughout, and takes the times from the result's own seconds field. A solved deal is
// rebuilt as tiles, and its proof is turned into text for checksolution. The figures gather per
// layout for one table row and over all calls for the closing line. A call that fails stops the
// run at once, while a proof that fails is counted and the remaining deals still run.
double quantile(std::vector<double> v, double q)
{
    // Needed before the index below, where size() - 1 would wrap round for an empty vector.
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // The index is q times the size, cut to an integer and held to the last element. For 20 times,
    // 0.5 gives index 10, the 11th smallest, and 0.99 gives 19, so with the default 20 deals the
    // p99 of a layout is its maximum.
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Takes the text before the first tab of each line, or the whole line if it has no tab. A file
// that can't be opened gives an empty list, which main reports.
std::vector<std::string> standardlayouts(const std::string &dir)
{
    std::ifstream in(dir + "/INDEX.tsv");
    std::vector<std::string> names;
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line))
        if (!line.empty()) names.push_back(line.substr(0, line.find('\t')));
    return names;
}

// The proof as the lines of a removal sequence, for the replay checker.
std::string prooftext(const tavrendr::tools::Tiles &tiles, const tavrend_deal_result_t &r)
{
    std::string out;
    char line[48];
    // The proof holds indexes into tiles, two for each pair, so 72 pairs give 144 lines. The tiles
    // must therefore stand in the order of the positions passed to the call.
    for (int32_t k = 0; k < 2 * r.npairs; ++k) {
        const tavrendr::tools::Tile &t = tiles[size_t(r.proof[k])];
        std::snprintf(line, sizeof line, "%d %d %d %d\n", t.row, t.col, t.lev, t.group);
        out += line;
    }
    return out;
}

}  // namespace

int main(int argc, char **argv)
{
    int deals = 20;
    std::string only, dir = tavrendr::tools::layoutsdir();
    tavrend_deal_options_t o;
    // Filled before the arguments are read, so an option that isn't given keeps the library's
    // default.
    tavrend_deal_options_init(&o);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--deals" && more) deals = std::atoi(argv[++i]);
        else if (a == "--layout" && more) only = argv[++i];
        else if (a == "--layouts" && more) dir = argv[++i];
        else if (a == "--search" && more) {
            const std::string s = argv[++i];
            if (s != "classic" && s != "strong") deals = 0;
            o.flags = s == "strong" ? TAVREND_SEARCH_STRONG : 0;
        } else if (a == "--max-draws" && more) o.max_draws = std::atoi(argv[++i]);
        else if (a == "--swaps" && more) o.swaps = std::atoi(argv[++i]);
        else if (a == "--work-limit" && more) o.work_limit = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--swap-work-limit" && more) o.swap_work_limit = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--time-limit" && more) o.time_limit_ms = std::atof(argv[++i]);
        else deals = 0;
    }
    // At least one deal also keeps times and all non-empty for max_element and the divisions by
    // deals defined.
    if (deals < 1) {
        std::fprintf(stderr,
                     "usage: %s [--deals N] [--layout NAME] [--layouts DIR] [--search classic|strong]\n"
                     "          [--max-draws N] [--swaps N] [--work-limit N] [--swap-work-limit N] [--time-limit MS]\n",
                     argv[0]);
        return 2;
    }
    const std::vector<std::string> names = only.empty() ? standardlayouts(dir) : std::vector<std::string>{only};
    if (names.empty()) {
        std::fprintf(stderr, "tavrend_winnable: no layouts in %s/INDEX.tsv\n", dir.c_str());
        return 2;
    }

    tavrend_solver_t *solver = tavrend_solver_create();
    if (!solver) return 1;
    std::printf("%-30s %5s %4s %4s %4s %9s %9s %9s %6s %7s %6s %6s %6s\n", "layout", "tiles", "redr", "bilt", "none",
                "median_ms", "p99_ms", "max_ms", "draws", "orders", "tried", "kept%", "solves");
    std::vector<double> all, medians;
    int failures = 0, missed = 0;
    for (const std::string &name : names) {
        const tavrendr::tools::Layout layout = tavrendr::tools::benchlayout(dir, name);
        std::vector<tavrend_position_t> positions;
        for (const auto &p : layout) positions.push_back({p.row, p.col, p.lev});
        const int32_t n = int32_t(positions.size());
        std::vector<int32_t> groups(positions.size());
        std::vector<double> times;
        // Indexed by r.method, so the three TAVREND_DEAL_ constants used in the row below must lie
        // within 0..2.
        int method[3] = {0, 0, 0};
        // Sums are kept in double so that the means aren't cut to integers: 30 draws over 20 deals
        // print as 1.5.
        double draws = 0, orders = 0, tried = 0, kept = 0, solves = 0;
        for (int d = 1; d <= deals; ++d) {
            tavrend_deal_result_t r;
            r.size = sizeof r;
            if (tavrend_deal_winnable(solver, positions.data(), n, uint64_t(d), &o, groups.data(), &r) != 0) {
                std::fprintf(stderr, "%s: the call failed\n", name.c_str());
                return 1;
            }
            times.push_back(r.seconds * 1000);
            all.push_back(r.seconds * 1000);
            ++method[r.method];
            draws += r.draws;
            orders += r.orders;
            tried += r.swaps_tried;
            kept += r.swaps_kept;
            solves += double(r.solves);
            // Skipped only after the time and the counters were added, so a call that found no
            // deal still weighs in the quantiles and means; just the proof check is left out.
            if (r.status != TAVREND_SOLVED) continue;
            tavrendr::tools::Tiles tiles(layout.size());
            for (size_t i = 0; i < tiles.size(); ++i)
                tiles[i] = {layout[i].row, layout[i].col, layout[i].lev, groups[i]};
            const tavrendr::tools::Checked v = tavrendr::tools::checksolution(tiles, prooftext(tiles, r));
            // Both conditions are needed: a legal sequence that stops early leaves tiles behind
            // and does not show that the deal can be cleared.
            if (!v.legal || v.left != 0) {
                std::fprintf(stderr, "%s deal %d: the proof fails: %s\n", name.c_str(), d, v.why.c_str());
                ++failures;
            }
        }
        const double median = quantile(times, 0.5), p99 = quantile(times, 0.99);
        medians.push_back(median);
        // Adds 0 or 1, so a layout over both limits counts once.
        missed += median > 100 || p99 > 1000;
        // kept% is taken over all swaps of the layout, not averaged over its deals: 10 of 100 and
        // 30 of 60 give 40 of 160, or 25%, not 30%. It prints 0 if no swap was tried.
        std::printf("%-30s %5d %4d %4d %4d %9.2f %9.2f %9.2f %6.1f %7.1f %6.0f %6.1f %6.0f\n", name.c_str(), n,
                    method[TAVREND_DEAL_REDRAWN], method[TAVREND_DEAL_BUILT], method[TAVREND_DEAL_NONE], median, p99,
                    *std::max_element(times.begin(), times.end()), draws / deals, orders / deals, tried / deals,
                    tried > 0 ? 100 * kept / tried : 0.0, solves / deals);
        // Shows each row as soon as its layout is done, even when the output goes to a pipe or
        // file.
        std::fflush(stdout);
    }
    std::printf("all %zu calls on %zu layouts: median %.2f ms, p99 %.2f ms, max %.2f ms; "
                "median of the layouts' medians %.2f ms; %d layouts over 100 ms median or 1 s p99\n",
                all.size(), names.size(), quantile(all, 0.5), quantile(all, 0.99),
                *std::max_element(all.begin(), all.end()), quantile(medians, 0.5), missed);
    tavrend_solver_free(solver);
    return failures ? 1 : 0;
}
