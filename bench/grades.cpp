// tavrend_grades: the time of grading deals of the large layouts, and of
// computing the difficulty table.
//
//   tavrend_grades [--deals N] [--first D] [--each] [--game] [--layout NAME]...
//   tavrend_grades --table [--deals N] [--layout NAME]...
//
// Deal d (1..N, default 30) of each layout (default the Tower and the Maze)
// is tavrend_deal_winnable with seed d and the defaults, graded by
// tavrend_grade with seed d and its defaults (1,000 random games, one walk
// of the safe player).  Prints per layout the median, p90, p99 and largest
// time of a grade (its own seconds), and the classes met.  --each prints
// one row per deal first: the walk's figures, which are exact verdicts and
// so must not move when only the speed does, the work and the time.
// --first D starts at deal D (deals D..D+N-1).  --game grades each deal
// through a game started with the deal's proof (tavrend_game_grade): the
// same rows, without the deal's own solve.
//
// --table computes the table's entries (tools/calibrate.h, as `tavrend
// calibrate` does; default every standard layout, N 200) on one thread and
// prints each layout's sample, cuts with their 95% intervals, and time.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calibrate.h"
#include "deal.h"
#include "signature.h"
#include "standard.h"
#include "summary.h"
#include "tavrend.h"

namespace {

struct Handle {
    tavrend_solver_t *h = tavrend_solver_create();
    ~Handle() { tavrend_solver_free(h); }
};

struct Game {
    tavrend_game_t *g = tavrend_game_create();
    ~Game() { tavrend_game_free(g); }
};

void speed(tavrend_solver_t *h, tavrend_game_t *game, const std::string &name, int first, int deals, bool each)
{
    const tavrendr::tools::Layout layout = tavrendr::tools::benchlayout(tavrendr::tools::layoutsdir(), name);
    std::vector<double> seconds;
    int classes[5] = {};
    for (int d = first; d < first + deals; ++d) {
        const tavrendr::tools::GradedDeal graded = tavrendr::tools::gradedeal(h, layout, uint64_t(d), 0, 0, game);
        if (!graded.dealt) {
            std::fprintf(stderr, "tavrend_grades: %s deal %d: no winnable deal\n", name.c_str(), d);
            std::exit(1);
        }
        const tavrend_grade_t &g = graded.grade;
        if (!graded.graded || g.status != TAVREND_SOLVED) {
            std::fprintf(stderr, "tavrend_grades: %s deal %d: grade %s\n", name.c_str(), d, tavrend_status_name(g.status));
            std::exit(1);
        }
        seconds.push_back(g.seconds);
        ++classes[g.difficulty];
        if (each)
            std::printf("%-20s deal %4d  %-8s wins %4d left %7.2f  walk %d positions %4d crossroads %3d moves %5d "
                        "losing %4d  evaluations %9llu playouts %7llu  %9.2f ms\n",
                        name.c_str(), d, tavrend_verdict_name(g.verdict), g.wins, g.random_mean_left, g.walks,
                        g.positions, g.crossroads, g.moves, g.losing, static_cast<unsigned long long>(g.evaluations),
                        static_cast<unsigned long long>(g.playouts), 1e3 * g.seconds);
    }
    std::sort(seconds.begin(), seconds.end());
    using tavrendr::tools::percentile;
    std::printf("%-20s %5d  median %8.2f  p90 %8.2f  p99 %8.2f  max %8.2f ms   easy %d medium %d hard %d expert %d\n",
                name.c_str(), deals, 1e3 * percentile(seconds, 0.5), 1e3 * percentile(seconds, 0.9),
                1e3 * percentile(seconds, 0.99), 1e3 * percentile(seconds, 1.0), classes[1], classes[2], classes[3],
                classes[4]);
    std::fflush(stdout);
}

void table(tavrend_solver_t *h, std::vector<std::string> names, int deals)
{
    const std::string dir = tavrendr::tools::layoutsdir();
    if (names.empty())
        for (const auto &s : tavrendr::tools::standardlayouts(dir)) names.push_back(s.name);
    std::vector<std::string> seen;
    double total = 0;
    std::printf("%-26s %5s %6s %7s %5s %6s  %-22s %-22s %-22s %8s\n", "layout", "tiles", "deals", "uniform", "built",
                "never", "easy from", "medium from", "hard from", "seconds");
    for (const std::string &name : names) {
        const tavrendr::tools::Layout layout = tavrendr::tools::benchlayout(dir, name);
        const std::string hash = tavrendr::tools::positionshash(layout);
        if (std::find(seen.begin(), seen.end(), hash) != seen.end()) continue;  // a copy
        seen.push_back(hash);
        const tavrendr::tools::Calibration c = tavrendr::tools::calibrate(h, layout, deals, 1000);
        int never = 0;
        for (const auto &s : c.scores) never += s.rate == 0;
        char cut[3][40];
        for (int i = 0; i < 3; ++i)
            std::snprintf(cut[i], sizeof cut[i], "%.3f [%.3f,%.3f]", c.cut[i].rate, c.low[i].rate, c.high[i].rate);
        std::printf("%-26s %5d %6zu %7d %5d %6d  %-22s %-22s %-22s %8.2f\n", name.c_str(), c.tiles, c.scores.size(),
                    c.uniform, c.built, never, cut[0], cut[1], cut[2], c.seconds);
        std::fflush(stdout);
        total += c.seconds;
    }
    std::printf("%zu layouts, %d deals each: %.1f s on one thread\n", seen.size(), deals, total);
}

}  // namespace

int main(int argc, char **argv)
{
    int deals = 0, first = 1;
    bool tablemode = false, each = false, game = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--table") tablemode = true;
        else if (a == "--each") each = true;
        else if (a == "--game") game = true;
        else if (a == "--deals" && more) deals = std::max(1, std::atoi(argv[++i]));
        else if (a == "--first" && more) first = std::max(1, std::atoi(argv[++i]));
        else if (a == "--layout" && more) names.push_back(argv[++i]);
        else deals = -1;
    }
    if (deals < 0) {
        std::fprintf(stderr, "usage: %s [--table] [--deals N] [--first D] [--each] [--game] [--layout NAME]...\n",
                     argv[0]);
        return 2;
    }
    Handle h;
    Game g;
    if (tablemode) {
        table(h.h, names, deals ? deals : 200);
        return 0;
    }
    if (!deals) deals = 30;
    if (names.empty()) names = {"kmahjongg_tower", "kmahjongg_maze"};
    for (const std::string &name : names) speed(h.h, game ? g.g : nullptr, name, first, deals, each);
    return 0;
}
