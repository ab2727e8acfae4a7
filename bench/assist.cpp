// tavrend_assist: the time of move analysis, grading and rescue on dealt
// Turtles, and a study of the random win rate's quartiles on dealt Turtles
// (the classes' own table of every layout: `tavrend calibrate`).
//
//   tavrend_assist [--games N]          analysis along N games, grading and
//                                       rescue of N deals (default 100)
//   tavrend_assist --calibrate N        grade deals 1..N of the Turtle: the
//                                       quartiles of the random win rate
//   tavrend_assist --classes N L1 L2 .. the classes' shares over deals 1..N
//                                       of each layout (standard name or file)
//   tavrend_assist --hints N [L1 ..]    a hint a quarter of the way through N
//                                       random players' games of each layout
//                                       (the 12 largest by default)
//
// Deal d is tools::deal(layout, d); every call has seed d and the default
// search, auto (the classic one with --classic, the stronger with --strong,
// first).  Times are wall times of single calls on one thread.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "deal.h"
#include "layouts.h"
#include "signature.h"
#include "standard.h"
#include "summary.h"
#include "tavrend.h"

namespace {

using tavrendr::tools::Layout;
using tavrendr::tools::Tiles;
using tavrendr::tools::tilelist;

// The library's percentile rule (nearest rank), on an unsorted copy.
double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return tavrendr::tools::percentile(v, q);
}

void summary(const char *what, const std::vector<double> &seconds)
{
    double sum = 0;
    for (double s : seconds) sum += s;
    std::printf("%-34s n %6zu  mean %8.3f  median %8.3f  p90 %8.3f  p99 %8.3f  max %8.3f ms\n", what, seconds.size(),
                1e3 * sum / double(seconds.size()), 1e3 * quantile(seconds, 0.5), 1e3 * quantile(seconds, 0.9),
                1e3 * quantile(seconds, 0.99), 1e3 * quantile(seconds, 1.0));
}

Layout load(const std::string &name)
{
    Layout layout;
    std::string error;
    if (!tavrendr::tools::standardlayout(tavrendr::tools::layoutsdir(), name, layout, error) &&
        (!error.empty() || !tavrendr::tools::loadlayout(name, "", layout, error))) {
        std::fprintf(stderr, "tavrend_assist: %s\n", error.c_str());
        std::exit(2);
    }
    return layout;
}

uint32_t searchflag = TAVREND_SEARCH_AUTO;  // --classic: 0, --strong: TAVREND_SEARCH_STRONG

tavrend_options_t options(uint64_t seed)
{
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.flags = searchflag;
    o.seed = seed;
    return o;
}

struct Handle {
    tavrend_solver_t *h = tavrend_solver_create();
    ~Handle() { tavrend_solver_free(h); }
};

// Analysis of every position along one game per deal: a random safe move
// at each step, a random move once the position is lost.
void analysis(tavrend_solver_t *h, const Layout &turtle, int games)
{
    std::vector<double> seconds;
    std::vector<double> early, late;  // first and second half of the games
    long solves = 0, positions = 0, crossroads = 0;
    for (int d = 1; d <= games; ++d) {
        Tiles now = tavrendr::tools::deal(turtle, uint64_t(d));
        std::mt19937_64 rng{uint64_t(d)};
        const tavrend_options_t o = options(uint64_t(d));
        for (;;) {
            const std::string list = tilelist(now);
            tavrend_analysis_t a{};
            a.size = sizeof a;
            tavrend_analyze(h, list.c_str(), &o, &a);
            if (a.nmoves == 0) break;
            seconds.push_back(a.seconds);
            (now.size() > 72 ? early : late).push_back(a.seconds);
            solves += a.solves;
            ++positions;
            crossroads += a.nsafe > 0 && a.nlosing > 0;
            std::vector<tavrend_move_t> pick;
            for (int i = 0; i < a.nmoves; ++i) {
                tavrend_move_t m;
                tavrend_analysis_move(h, i, &m);
                if (m.verdict == TAVREND_VERDICT_SAFE || a.nsafe == 0) pick.push_back(m);
            }
            const tavrend_move_t m = pick[rng() % pick.size()];
            Tiles next;
            for (int i = 0; i < int(now.size()); ++i)
                if (i != m.tiles[0].index && i != m.tiles[1].index) next.push_back(now[size_t(i)]);
            now = next;
        }
    }
    std::printf("analysis along %d games: %ld positions, %.2f solves a position, %ld crossroads\n", games, positions,
                double(solves) / double(positions), crossroads);
    summary("  analysis of a position", seconds);
    summary("  ... with more than 72 tiles", early);
    summary("  ... with 72 tiles or fewer", late);
}

void grading(tavrend_solver_t *h, const Layout &turtle, int deals)
{
    std::vector<double> seconds;
    int lost = 0;
    for (int d = 1; d <= deals; ++d) {
        const std::string list = tilelist(tavrendr::tools::deal(turtle, uint64_t(d)));
        const tavrend_options_t o = options(uint64_t(d));
        tavrend_grade_t g{};
        g.size = sizeof g;
        tavrend_grade(h, list.c_str(), 0, 0, &o, &g);
        seconds.push_back(g.seconds);
        lost += g.verdict == TAVREND_VERDICT_LOST;
    }
    std::printf("grading %d deals (1000 random games, 1 safe walk; %d lost)\n", deals, lost);
    summary("  grade of a deal", seconds);
}

void rescue(tavrend_solver_t *h, const Layout &turtle, int games)
{
    std::vector<double> seconds;
    long undo = 0, uniform = 0, shuffled = 0, draws = 0, stuck = 0;
    for (int d = 1; d <= games; ++d) {
        const Tiles deal = tavrendr::tools::deal(turtle, uint64_t(d));
        const std::string list = tilelist(deal);
        const tavrend_options_t o = options(uint64_t(d));
        // A random player's game, to the end.
        std::vector<tavrend_position_t> history;
        Tiles now = deal;
        std::mt19937_64 rng{uint64_t(d)};
        for (;;) {
            tavrend_analysis_t a{};
            a.size = sizeof a;
            tavrend_options_t quick = o;
            quick.work_limit = 1;  // the moves only
            tavrend_analyze(h, tilelist(now).c_str(), &quick, &a);
            if (a.nmoves == 0) break;
            tavrend_move_t m;
            tavrend_analysis_move(h, int32_t(rng() % uint64_t(a.nmoves)), &m);
            history.push_back({m.tiles[0].row, m.tiles[0].col, m.tiles[0].lev});
            history.push_back({m.tiles[1].row, m.tiles[1].col, m.tiles[1].lev});
            Tiles next;
            for (int i = 0; i < int(now.size()); ++i)
                if (i != m.tiles[0].index && i != m.tiles[1].index) next.push_back(now[size_t(i)]);
            now = next;
        }
        stuck += !now.empty();
        tavrend_rescue_t r{};
        r.size = sizeof r;
        tavrend_rescue(h, list.c_str(), history.data(), int32_t(history.size() / 2), &o, &r);
        seconds.push_back(r.seconds);
        undo += r.undo > 0 ? r.undo : 0;
        shuffled += r.shuffled;
        uniform += r.uniform;
        draws += r.draws;
    }
    std::printf("rescue of %d random players' games (%ld stuck): %.1f moves undone on average, %ld reshuffled "
                "(%ld drawn uniformly, %.1f draws on average)\n",
                games, stuck, double(undo) / games, shuffled, uniform, double(draws) / games);
    summary("  rescue of a game", seconds);
}

// A hint as a game asks for it: the solve (bounds 0 0) of the position that
// a random player reaches with a quarter of deal d's tiles taken, or where
// it got stuck.  Later in a random game the position is nearly always lost
// and its first evaluation says so at once; here many are still open.
void hints(tavrend_solver_t *h, int games, const std::vector<std::string> &names)
{
    for (const std::string &name : names) {
        const Layout layout = load(name);
        std::vector<double> seconds;
        int lost = 0;
        for (int d = 1; d <= games; ++d) {
            Tiles now = tavrendr::tools::deal(layout, uint64_t(d));
            const size_t quarter = now.size() - now.size() / 4;
            std::mt19937_64 rng{uint64_t(d)};
            const tavrend_options_t o = options(uint64_t(d));
            while (now.size() > quarter) {
                tavrend_analysis_t a{};
                a.size = sizeof a;
                tavrend_options_t quick = o;
                quick.work_limit = 1;  // the moves only
                tavrend_analyze(h, tilelist(now).c_str(), &quick, &a);
                if (a.nmoves == 0) break;
                tavrend_move_t m;
                tavrend_analysis_move(h, int32_t(rng() % uint64_t(a.nmoves)), &m);
                Tiles next;
                for (int i = 0; i < int(now.size()); ++i)
                    if (i != m.tiles[0].index && i != m.tiles[1].index) next.push_back(now[size_t(i)]);
                now = next;
            }
            tavrend_result_t r{};
            r.size = sizeof r;
            tavrend_solve(h, tilelist(now).c_str(), 0, 0, &o, &r);
            seconds.push_back(r.seconds);
            lost += r.status == TAVREND_IMPOSSIBLE;
        }
        std::string shown = name.substr(name.find_last_of('/') + 1);
        if (shown.size() > 4 && shown.compare(shown.size() - 4, 4, ".txt") == 0) shown.resize(shown.size() - 4);
        const std::string what = "  hint, " + shown + " (" + std::to_string(lost) + " lost)";
        summary(what.c_str(), seconds);
    }
}

// The classes cut the random win rate; the calibration prints its
// quartiles over the winnable deals.
void calibrate(tavrend_solver_t *h, const Layout &turtle, int deals)
{
    std::vector<double> rates, seconds;
    for (int d = 1; d <= deals; ++d) {
        const std::string list = tilelist(tavrendr::tools::deal(turtle, uint64_t(d)));
        const tavrend_options_t o = options(uint64_t(d));
        tavrend_grade_t g{};
        g.size = sizeof g;
        tavrend_grade(h, list.c_str(), 1000, 1, &o, &g);
        if (g.verdict == TAVREND_VERDICT_WINNABLE) rates.push_back(g.random_win_rate);
        seconds.push_back(g.seconds);
    }
    std::printf("random win rate of %zu winnable Turtle deals of %d: q25 %.4f  median %.4f  q75 %.4f  "
                "(min %.4f, max %.4f)\n",
                rates.size(), deals, quantile(rates, 0.25), quantile(rates, 0.5), quantile(rates, 0.75),
                quantile(rates, 0), quantile(rates, 1));
    summary("  grade of a deal", seconds);
}

void classes(tavrend_solver_t *h, int deals, const std::vector<std::string> &names)
{
    std::printf("%-28s %6s %6s %6s %6s %6s %6s  %s\n", "layout", "deals", "easy", "medium", "hard", "expert", "lost",
                "median rate");
    for (const std::string &name : names) {
        const Layout layout = load(name);
        int count[5] = {}, lost = 0;
        std::vector<double> rates;
        for (int d = 1; d <= deals; ++d) {
            const std::string list = tilelist(tavrendr::tools::deal(layout, uint64_t(d)));
            const tavrend_options_t o = options(uint64_t(d));
            tavrend_grade_t g{};
            g.size = sizeof g;
            tavrend_grade(h, list.c_str(), 1000, 1, &o, &g);
            ++count[g.difficulty];
            lost += g.verdict == TAVREND_VERDICT_LOST;
            if (g.verdict == TAVREND_VERDICT_WINNABLE) rates.push_back(g.random_win_rate);
        }
        const double n = deals;
        std::string shown = name.substr(name.find_last_of('/') + 1);
        if (shown.size() > 4 && shown.compare(shown.size() - 4, 4, ".txt") == 0) shown.resize(shown.size() - 4);
        std::printf("%-28s %6d %5.0f%% %5.0f%% %5.0f%% %5.0f%% %5.0f%%  %.4f\n", shown.c_str(), deals,
                    100 * count[1] / n, 100 * count[2] / n, 100 * count[3] / n, 100 * count[4] / n, 100 * lost / n,
                    quantile(rates, 0.5));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    Handle h;
    const Layout turtle = load("turtle");
    if (argc > 1 && (std::string(argv[1]) == "--classic" || std::string(argv[1]) == "--strong")) {
        searchflag = std::string(argv[1]) == "--classic" ? 0 : TAVREND_SEARCH_STRONG;
        --argc;
        ++argv;
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--calibrate" && argc == 3) {
        calibrate(h.h, turtle, std::atoi(argv[2]));
    } else if (mode == "--classes" && argc >= 4) {
        classes(h.h, std::atoi(argv[2]), std::vector<std::string>(argv + 3, argv + argc));
    } else if (mode == "--hints" && argc >= 3) {
        std::vector<std::string> names(argv + 3, argv + argc);
        if (names.empty()) names.assign(std::begin(tavrendr::tools::largest), std::end(tavrendr::tools::largest));
        hints(h.h, std::atoi(argv[2]), names);
    } else if (argc == 1 || (mode == "--games" && argc == 3)) {
        const int games = argc == 3 ? std::atoi(argv[2]) : 100;
        analysis(h.h, turtle, games);
        grading(h.h, turtle, games);
        rescue(h.h, turtle, games);
    } else {
        std::fprintf(stderr, "usage: %s [--classic | --strong] [--games N | --calibrate N | --classes N LAYOUT... | --hints N [LAYOUT...]]\n", argv[0]);
        return 2;
    }
    return 0;
}
