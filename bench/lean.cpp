// tavrend_lean: how far the built deals of tavrend_deal_winnable lean from
// the redrawn ones, which are uniform over the clearable deals.
//
//   tavrend_lean [--deals N] [--layout NAME] [--games K] [--swaps A,B,...]
//                [--swap-work-limit N]
//
// For deal d (1..N) of each kind: redrawn (max_draws 1000, no work limit,
// so uniform over the clearable deals) and built with each chain length
// (max_draws 0), prints the mean and its standard error of three figures:
// the matching pairs free at the start, the work of a classic solve with seed
// d (evaluations + playouts), and the random player's win rate (tavrend_grade,
// K games), with the share of deals the random player never wins and the
// median win rate.  A chain that has forgotten its start shows the redrawn
// figures.  The first kind after redrawn is the library's default call: it
// should show them too, and says how many of its deals were uniform.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "deal.h"
#include "signature.h"
#include "standard.h"
#include "tavrend.h"

namespace {

struct Mean {
    double sum = 0, squares = 0;
    int n = 0;
    void add(double x) { sum += x, squares += x * x, ++n; }
    double mean() const { return n ? sum / n : 0; }
    double error() const { return n > 1 ? std::sqrt((squares / n - mean() * mean()) / (n - 1)) : 0; }
};

int freepairs(const tavrendr::tools::Tiles &tiles)
{
    const std::vector<bool> present(tiles.size(), true);
    std::vector<int> free(TAVREND_MAX_GROUPS, 0);
    for (size_t i = 0; i < tiles.size(); ++i) free[size_t(tiles[i].group)] += tavrendr::tools::isfree(tiles, present, i);
    int pairs = 0;
    for (int f : free) pairs += f * (f - 1) / 2;
    return pairs;
}

}  // namespace

int main(int argc, char **argv)
{
    int deals = 200, games = 200;
    uint64_t swapwork = 0;
    bool swapworkgiven = false;
    std::string name = "kmahjongg_default", swaps = "0,36,72,144,288,576,1152";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--deals" && more) deals = std::atoi(argv[++i]);
        else if (a == "--layout" && more) name = argv[++i];
        else if (a == "--games" && more) games = std::atoi(argv[++i]);
        else if (a == "--swaps" && more) swaps = argv[++i];
        else if (a == "--swap-work-limit" && more) swapwork = std::strtoull(argv[++i], nullptr, 10), swapworkgiven = true;
        else deals = 0;
    }
    if (deals < 1 || games < 1) {
        std::fprintf(stderr, "usage: %s [--deals N] [--layout NAME] [--games K] [--swaps A,B,...] [--swap-work-limit N]\n",
                     argv[0]);
        return 2;
    }
    const tavrendr::tools::Layout layout = tavrendr::tools::benchlayout(tavrendr::tools::layoutsdir(), name);
    std::vector<tavrend_position_t> positions;
    for (const auto &p : layout) positions.push_back({p.row, p.col, p.lev});
    const int32_t n = int32_t(positions.size());

    // -1: redrawn, -2: the defaults, -3: the defaults but no stopped draw decided
    std::vector<int> chains{-1, -2, -3};
    std::stringstream list(swaps);
    for (std::string s; std::getline(list, s, ',');) chains.push_back(std::atoi(s.c_str()));

    tavrend_solver_t *solver = tavrend_solver_create();
    if (!solver) return 1;
    std::printf("%s, %d deals of each kind, %d random games each\n", name.c_str(), deals, games);
    std::printf("%-14s %8s %7s %14s %16s %16s %8s %8s %8s\n", "deals", "kept%", "ms", "free pairs", "solve work",
                "random win %", "never%", "median%", "uniform");
    for (int chain : chains) {
        tavrend_deal_options_t o;
        tavrend_deal_options_init(&o);
        if (chain == -1) o.max_draws = 1000, o.work_limit = 0;
        else if (chain == -3) o.decide_work_limit = 0;
        else if (chain >= 0) o.max_draws = 0, o.swaps = chain;
        if (swapworkgiven) o.swap_work_limit = swapwork;
        Mean pairs, work, wins, kept, ms;
        int never = 0, uniform = 0;
        std::vector<double> rates;
        std::vector<int32_t> groups(positions.size());
        for (int d = 1; d <= deals; ++d) {
            tavrend_deal_result_t r;
            r.size = sizeof r;
            if (tavrend_deal_winnable(solver, positions.data(), n, uint64_t(d), &o, groups.data(), &r) != 0 ||
                r.status != TAVREND_SOLVED) {
                std::fprintf(stderr, "deal %d: none found\n", d);
                return 1;
            }
            if (r.swaps_tried) kept.add(100.0 * r.swaps_kept / r.swaps_tried);
            ms.add(r.seconds * 1000);
            tavrendr::tools::Tiles tiles(layout.size());
            for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = {layout[i].row, layout[i].col, layout[i].lev, groups[i]};
            pairs.add(freepairs(tiles));
            const std::string text = tavrendr::tools::tilelist(tiles);
            tavrend_options_t so;
            tavrend_options_init(&so);
            so.seed = uint64_t(d);
            tavrend_result_t sr;
            sr.size = sizeof sr;
            tavrend_solve(solver, text.c_str(), 0, 0, &so, &sr);
            work.add(double(sr.evaluations + sr.playouts));
            tavrend_grade_t g;
            g.size = sizeof g;
            tavrend_grade(solver, text.c_str(), games, 1, &so, &g);
            wins.add(100 * g.random_win_rate);
            rates.push_back(100 * g.random_win_rate);
            never += g.wins == 0;
            uniform += r.uniform;
        }
        char label[32];
        std::snprintf(label, sizeof label, chain == -1 ? "redrawn" : chain == -2 ? "default" : chain == -3 ? "no deciding" : "built+%d", chain);
        std::sort(rates.begin(), rates.end());
        std::printf("%-14s %8.1f %7.2f %6.2f +- %4.2f %9.0f +- %4.0f %9.2f +- %4.2f %8.1f %8.2f %8d\n", label,
                    kept.mean(), ms.mean(), pairs.mean(), pairs.error(), work.mean(), work.error(), wins.mean(),
                    wins.error(), 100.0 * never / deals, rates[rates.size() / 2], uniform);
        std::fflush(stdout);
    }
    tavrend_solver_free(solver);
    return 0;
}
