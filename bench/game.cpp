// tavrend_game: hint latency of the game object on the largest layouts.
//
//   tavrend_game [--games N] [--limit MS] [--search auto|strong|classic]
//                [--layout NAME]... [--layouts DIR]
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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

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
    std::vector<double> ms;
    int64_t proven = 0, answered = 0, intime = 0, fromplan = 0, won = 0, games = 0;
};

void print(const std::string &name, const char *player, const Tally &t)
{
    const double n = double(t.ms.size());
    std::printf("%-19s %-7s %6zu %8.2f %8.2f %8.2f %8.2f %9.4f %9.4f %9.3f %4lld/%lld\n", name.c_str(), player,
                t.ms.size(), 100 * double(t.proven) / n, 100 * double(t.answered) / n, 100 * double(t.intime) / n,
                100 * double(t.fromplan) / n,
                quantile(t.ms, 0.5), quantile(t.ms, 0.99), quantile(t.ms, 1), (long long)t.won, (long long)t.games);
}

// Plays one game; wander: a random move one time in three.
void playgame(tavrend_game_t *g, const tavrend_options_t &o, bool wander, std::mt19937_64 &rng, Tally &t, double limit)
{
    ++t.games;
    std::vector<tavrend_move_t> moves(TAVREND_MAX_MOVES);
    while (tavrend_game_left(g) > 0) {
        tavrend_hint_t h{};
        h.size = sizeof h;
        const auto t0 = std::chrono::steady_clock::now();
        tavrend_game_hint(g, &o, &h);
        t.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        t.proven += h.proven;
        const bool answered = h.proven || h.status == TAVREND_GAME_LOST;
        t.answered += answered;
        t.intime += answered && t.ms.back() <= limit;
        t.fromplan += h.source == TAVREND_HINT_PLAN || h.source == TAVREND_HINT_REPAIR;
        const int32_t n = tavrend_game_moves(g, moves.data(), int32_t(moves.size()));
        if (n <= 0) break;
        const tavrend_tile_t *m = h.move;
        if (!h.proven || (wander && rng() % 3 == 0)) m = moves[size_t(rng() % uint64_t(n))].tiles;
        const tavrend_position_t cells[2] = {{m[0].row, m[0].col, m[0].lev}, {m[1].row, m[1].col, m[1].lev}};
        if (tavrend_game_play(g, cells) != 0) {
            std::fprintf(stderr, "tavrend_game: a legal move refused: %s\n", tavrend_game_error(g));
            std::exit(1);
        }
    }
    t.won += tavrend_game_left(g) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    int games = 30;
    double limit = 50;
    uint32_t search = TAVREND_SEARCH_AUTO;
    std::vector<std::string> names;
    std::string dir = tavrendr::tools::layoutsdir();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--games" && i + 1 < argc) games = std::atoi(argv[++i]);
        else if (a == "--limit" && i + 1 < argc) limit = std::atof(argv[++i]);
        else if (a == "--layout" && i + 1 < argc) names.push_back(argv[++i]);
        else if (a == "--layouts" && i + 1 < argc) dir = argv[++i];
        else if (a == "--search" && i + 1 < argc) {
            const std::string v = argv[++i];
            search = v == "strong" ? TAVREND_SEARCH_STRONG : v == "classic" ? 0u : TAVREND_SEARCH_AUTO;
        } else {
            std::fprintf(stderr, "usage: %s [--games N] [--limit MS] [--search auto|strong|classic] [--layout NAME]... [--layouts DIR]\n", argv[0]);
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
                playgame(g, o, wander, rng, t[wander], limit);
            }
        }
        for (int w = 0; w < 2; ++w) {
            print(name, w ? "wander" : "follow", t[w]);
            all[w].ms.insert(all[w].ms.end(), t[w].ms.begin(), t[w].ms.end());
            all[w].proven += t[w].proven, all[w].answered += t[w].answered, all[w].intime += t[w].intime;
            all[w].fromplan += t[w].fromplan;
            all[w].won += t[w].won, all[w].games += t[w].games;
        }
        std::fflush(stdout);
    }
    print("all", "follow", all[0]);
    print("all", "wander", all[1]);
    tavrend_game_free(g);
    tavrend_solver_free(solver);
    return 0;
}
