// tavrend_game: hint latency of the game object on the largest layouts.
//
//   tavrend_game [--games N] [--limit MS] [--search auto|strong|classic]
//                [--layout NAME]... [--layouts DIR] [--solve MS] [--misses]
//
// Game g (1..N) of each layout is the winnable deal of tavrend_deal_winnable
// with seed g, started with its proof.  Two players play it on one thread:
//   - follow: asks a hint before every move and plays it;
//   - wander: asks a hint before every move, and plays a random legal move
//     one time in three (and whenever there is no hint), else the hint,
//     until the table is clear or no move is left.
// Every hint has the time limit MS (default 50) and the search (default auto).
// Prints per layout and player the hints asked, the share proven (a move
// that keeps a winnable position winnable), the share answered (proven, or
// the position proven lost), the share answered within the limit, the share
// that came from the plan (kept or repaired, no search), and the median,
// p99 and largest time of a hint.
//
// --solve MS: also solves every position a hint was asked in from scratch,
// without the game's plan (tavrend_solve of the tiles left, bounds 0 0, the
// same search, at most MS per solve), and prints the p50, p99 and largest
// times of the hints and of those solves per layout and player; a solve that
// the cap stops counts as MS.
// --misses: every hint not answered within the limit, with the position's
// verdict and the time of an unlimited solve by each search.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "deal.h"
#include "signature.h"
#include "standard.h"
#include "tavrend.h"

namespace {

double quantile(std::vector<double> v, double q)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

struct Tally {
    std::vector<double> ms, solvems;
    int64_t proven = 0, answered = 0, intime = 0, fromplan = 0, won = 0, games = 0, capped = 0;
};

void print(const std::string &name, const char *player, const Tally &t)
{
    const double n = double(t.ms.size());
    std::printf("%-19s %-7s %6zu %8.2f %8.2f %8.2f %8.2f %9.4f %9.4f %9.3f %4lld/%lld\n", name.c_str(), player,
                t.ms.size(), 100 * double(t.proven) / n, 100 * double(t.answered) / n, 100 * double(t.intime) / n,
                100 * double(t.fromplan) / n,
                quantile(t.ms, 0.5), quantile(t.ms, 0.99), quantile(t.ms, 1), (long long)t.won, (long long)t.games);
}

void printsolves(const std::string &name, const char *player, const Tally &t)
{
    std::printf("%-19s %-7s %6zu  hint p50 %9.4f p99 %9.4f max %9.3f  solve p50 %9.4f p99 %9.3f max %9.3f  capped %lld\n",
                name.c_str(), player, t.ms.size(), quantile(t.ms, 0.5), quantile(t.ms, 0.99), quantile(t.ms, 1),
                quantile(t.solvems, 0.5), quantile(t.solvems, 0.99), quantile(t.solvems, 1), (long long)t.capped);
}

// One deal and what the bench asks of each game of it.
struct Deal {
    std::string name;
    int number = 0;
    const std::vector<tavrend_position_t> *cells = nullptr;
    const std::vector<int32_t> *groups = nullptr;
    double limit = 0;
    uint32_t search = 0;
    double solvecap = 0;   // --solve: the cap of each solve, ms (0: none)
    bool misses = false;
    tavrend_solver_t *solver = nullptr;
};

// The tiles not in gone as a tile list.
std::string tilesleft(const Deal &d, const std::vector<bool> &gone)
{
    tavrendr::tools::Tiles tiles;
    for (size_t k = 0; k < gone.size(); ++k)
        if (!gone[k]) {
            const tavrend_position_t &c = (*d.cells)[k];
            tiles.push_back({c.row, c.col, c.lev, (*d.groups)[k]});
        }
    return tavrendr::tools::tilelist(tiles);
}

// A solve of a tile list from scratch, bounds 0 0; ms 0: no limit.
tavrend_result_t solvefresh(const Deal &d, const std::string &text, uint32_t search, double ms, uint64_t seed)
{
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.flags = search;
    o.seed = seed;
    o.time_limit_ms = ms;
    tavrend_result_t r{};
    r.size = sizeof r;
    tavrend_solve(d.solver, text.c_str(), 0, 0, &o, &r);
    return r;
}

const char *statusword(int status)
{
    return status == TAVREND_SOLVED ? "winnable" : status == TAVREND_IMPOSSIBLE ? "lost" : "stopped";
}

// The unanswered hint of a position, with what each search makes of it.
void printmiss(const Deal &d, const std::vector<bool> &gone, int32_t played, const tavrend_hint_t &h, double ms)
{
    const std::string text = tilesleft(d, gone);
    std::printf("miss %s game %d move %d left %zu: %.2f ms, source %d, status %s;", d.name.c_str(), d.number, played,
                size_t(std::count(gone.begin(), gone.end(), false)), ms, h.source, tavrend_game_status_name(h.status));
    const std::pair<const char *, uint32_t> searches[] = {
        {"classic", 0u}, {"strong", TAVREND_SEARCH_STRONG}, {"auto", TAVREND_SEARCH_AUTO}};
    for (const auto &[word, flag] : searches) {
        const tavrend_result_t r = solvefresh(d, text, flag, 0, uint64_t(d.number));
        std::printf(" %s %s %.1f ms (%llu evaluations, %llu playouts in %.1f ms)", word, statusword(r.status),
                    1e3 * r.seconds, (unsigned long long)r.evaluations, (unsigned long long)r.playouts,
                    1e3 * r.seconds_playouts);
    }
    std::printf("\n");
    std::fflush(stdout);
}

// Plays one game; wander: a random move one time in three.
void playgame(tavrend_game_t *g, const tavrend_options_t &o, bool wander, std::mt19937_64 &rng, Tally &t,
              const Deal &d)
{
    ++t.games;
    std::vector<tavrend_move_t> moves(TAVREND_MAX_MOVES);
    std::vector<bool> gone(d.cells->size(), false);
    while (tavrend_game_left(g) > 0) {
        tavrend_hint_t h{};
        h.size = sizeof h;
        const auto t0 = std::chrono::steady_clock::now();
        tavrend_game_hint(g, &o, &h);
        t.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        t.proven += h.proven;
        const bool answered = h.proven || h.status == TAVREND_GAME_LOST;
        t.answered += answered;
        t.intime += answered && t.ms.back() <= d.limit;
        t.fromplan += h.source == TAVREND_HINT_PLAN || h.source == TAVREND_HINT_REPAIR;
        if (d.misses && !(answered && t.ms.back() <= d.limit))
            printmiss(d, gone, tavrend_game_played(g), h, t.ms.back());
        if (d.solvecap > 0) {
            const tavrend_result_t r = solvefresh(d, tilesleft(d, gone), d.search, d.solvecap, o.seed);
            t.solvems.push_back(r.status == TAVREND_STOPPED ? d.solvecap : 1e3 * r.seconds);
            t.capped += r.status == TAVREND_STOPPED;
        }
        const int32_t n = tavrend_game_moves(g, moves.data(), int32_t(moves.size()));
        if (n <= 0) break;
        const tavrend_tile_t *m = h.move;
        if (!h.proven || (wander && rng() % 3 == 0)) m = moves[size_t(rng() % uint64_t(n))].tiles;
        const tavrend_position_t cells[2] = {{m[0].row, m[0].col, m[0].lev}, {m[1].row, m[1].col, m[1].lev}};
        if (tavrend_game_play(g, cells) != 0) {
            std::fprintf(stderr, "tavrend_game: a legal move refused: %s\n", tavrend_game_error(g));
            std::exit(1);
        }
        gone[size_t(m[0].index)] = gone[size_t(m[1].index)] = true;
    }
    t.won += tavrend_game_left(g) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    int games = 30;
    double limit = 50;
    uint32_t search = TAVREND_SEARCH_AUTO;
    double solvecap = 0;
    bool misses = false;
    std::vector<std::string> names;
    std::string dir = tavrendr::tools::layoutsdir();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--games" && i + 1 < argc) games = std::atoi(argv[++i]);
        else if (a == "--limit" && i + 1 < argc) limit = std::atof(argv[++i]);
        else if (a == "--layout" && i + 1 < argc) names.push_back(argv[++i]);
        else if (a == "--layouts" && i + 1 < argc) dir = argv[++i];
        else if (a == "--solve" && i + 1 < argc) solvecap = std::atof(argv[++i]);
        else if (a == "--misses") misses = true;
        else if (a == "--search" && i + 1 < argc) {
            const std::string v = argv[++i];
            search = v == "strong" ? TAVREND_SEARCH_STRONG : v == "classic" ? 0u : TAVREND_SEARCH_AUTO;
        } else {
            std::fprintf(stderr, "usage: %s [--games N] [--limit MS] [--search auto|strong|classic] [--layout NAME]... [--layouts DIR] [--solve MS] [--misses]\n", argv[0]);
            return 2;
        }
    }
    if (games < 1) {
        std::fprintf(stderr, "tavrend_game: --games must be at least 1\n");
        return 2;
    }
    if (names.empty()) names.assign(std::begin(tavrendr::tools::largest), std::end(tavrendr::tools::largest));

    tavrend_solver_t *solver = tavrend_solver_create();
    tavrend_game_t *g = tavrend_game_create();
    if (!solver || !g) return 1;
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.flags = search;
    o.time_limit_ms = limit;
    std::printf("games 1..%d, winnable deals with their proofs, hints limited to %g ms, one thread; times in ms\n",
                games, limit);
    std::printf("%-19s %-7s %6s %8s %8s %8s %8s %9s %9s %9s %s\n", "layout", "player", "hints", "proven%", "answer%",
                "intime%", "plan%", "median", "p99", "max", "won");
    Tally all[2];
    struct Solved {
        std::string name;
        const char *player;
        Tally tally;
    };
    std::vector<Solved> solved;
    for (const std::string &name : names) {
        tavrendr::tools::Layout layout;
        try {
            layout = tavrendr::tools::benchlayout(dir, name);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "tavrend_game: %s\n", e.what());
            return 2;
        }
        std::vector<tavrend_position_t> cells;
        for (const auto &p : layout) cells.push_back({p.row, p.col, p.lev});
        const int32_t n = int32_t(cells.size());
        Tally t[2];
        for (int d = 1; d <= games; ++d) {
            std::vector<int32_t> groups(cells.size());
            tavrend_deal_result_t r{};
            r.size = sizeof r;
            if (tavrend_deal_winnable(solver, cells.data(), n, uint64_t(d), nullptr, groups.data(), &r) != 0 ||
                r.status != TAVREND_SOLVED) {
                std::fprintf(stderr, "tavrend_game: no winnable deal of %s with seed %d\n", name.c_str(), d);
                return 1;
            }
            for (int wander = 0; wander < 2; ++wander) {
                if (tavrend_game_start(g, cells.data(), groups.data(), n, r.proof, n, 0) != 0) {
                    std::fprintf(stderr, "tavrend_game: %s\n", tavrend_game_error(g));
                    return 1;
                }
                o.seed = uint64_t(d);
                std::mt19937_64 rng{uint64_t(d)};
                const Deal deal{name, d, &cells, &groups, limit, search, solvecap, misses, solver};
                playgame(g, o, wander, rng, t[wander], deal);
            }
        }
        for (int w = 0; w < 2; ++w) {
            print(name, w ? "wander" : "follow", t[w]);
            if (solvecap > 0) solved.push_back({name, w ? "wander" : "follow", t[w]});
            all[w].ms.insert(all[w].ms.end(), t[w].ms.begin(), t[w].ms.end());
            all[w].solvems.insert(all[w].solvems.end(), t[w].solvems.begin(), t[w].solvems.end());
            all[w].capped += t[w].capped;
            all[w].proven += t[w].proven, all[w].answered += t[w].answered, all[w].intime += t[w].intime;
            all[w].fromplan += t[w].fromplan;
            all[w].won += t[w].won, all[w].games += t[w].games;
        }
        std::fflush(stdout);
    }
    print("all", "follow", all[0]);
    print("all", "wander", all[1]);
    if (solvecap > 0)
        for (const auto &[name, player, tally] : solved) printsolves(name, player, tally);
    tavrend_game_free(g);
    tavrend_solver_free(solver);
    return 0;
}
