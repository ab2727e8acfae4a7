// What the game object answers with a solver: the status of the table, a
// hint, the analysis of every move and the rescue.  Each first asks the
// plan, and solves only when there is none; a solve that clears the table
// becomes the plan.  The solves of hints and statuses keep what they learnt
// (nogoods) for the solves of the positions after it.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game.h"

namespace tavrendr {

namespace {

// Replays a plan search may spend before a solve: at most 0.5 ms on the
// Maze, 192 tiles.
constexpr int32_t planreplays = 400;

// Time kept back from a call's solves for what follows a stopped one: at
// most a fiftieth of the limit.
constexpr double fallbackms = 1;

// What the game knows of the table now without a search: the plan, no move
// left, or a plan found by replays alone.
Known quick(Game &g)
{
    Known &k = g.known[g.nplayed];
    if (g.left == 0 || g.planok) k = Known::winnable;
    if (k == Known::unknown) {
        Move moves[maxmoves];
        if (gamemoves(g, moves) == 0) k = Known::lost;
    }
    if (k == Known::unknown && searchplan(g, planreplays)) {
        g.planok = g.repaired = true;
        k = Known::winnable;
    }
    return k;
}

int32_t statuscode(const Game &g, Known k)
{
    if (g.left == 0) return TAVREND_GAME_WON;
    return k == Known::winnable ? TAVREND_GAME_WINNABLE : k == Known::lost ? TAVREND_GAME_LOST : TAVREND_GAME_UNKNOWN;
}

// Solves the table within the budget.  A clearing solution becomes the
// plan; after a stopped solve, *playout gets the first pair of its best
// playout when there is one (-1 otherwise).
Status solvetable(tavrend_game_s &gs, Budget &b, int16_t *playout = nullptr)
{
    Game &g = gs.game;
    Solver &s = gs.handle.solver;
    int16_t map[maxtiles];
    if (gs.learntat != g.nplayed) {
        // Of another position: start again.
        gs.learnt.clear();
        gs.learntat = g.nplayed;
    }
    // The stronger search is the one that takes the nogoods in, so it runs
    // where the caller asks for auto (on the Maze it halves a wandering
    // player's p99 hint, measured).
    const Search search = b.search;
    if (b.search == Search::automatic) b.search = Search::strong;
    const Status st = solvelearning(s, g.deal, g.gone, b, 0, map, &gs.learnt, 0, 0);
    b.search = search;
    if (playout) playout[0] = playout[1] = -1;
    if (st == Status::solved) {
        std::fill_n(g.plan, g.deal.ntiles, int16_t(-1));
        for (int32_t i = 0; i < s.nsequence; ++i) {
            const int16_t x = map[s.sequence[i][0]], y = map[s.sequence[i][1]];
            g.plan[x] = y, g.plan[y] = x;
        }
        g.planok = true;
        g.repaired = false;
        g.known[g.nplayed] = Known::winnable;
    } else if (st == Status::impossible) {
        g.known[g.nplayed] = Known::lost;
    } else if (playout && s.unproven && s.nsequence > 0) {
        playout[0] = map[s.sequence[0][0]];
        playout[1] = map[s.sequence[0][1]];
    }
    return st;
}

// The start of a call that may solve: the options read into b.
int begin(tavrend_game_t *game, const tavrend_options_t *options, Budget &b)
{
    if (!game) return TAVREND_ERROR_ARGUMENT;
    Limits limits;
    uint64_t seed;
    Search search;
    if (!readoptions(options, limits, seed, search)) return TAVREND_ERROR_VERSION;
    Game &g = game->game;
    clearrefusal(g);
    if (!g.started) return refuse(g, TAVREND_REFUSAL_NO_DEAL, "the game has no deal yet");
    game->handle.solver.overlapcovers = (g.flags & TAVREND_RULE_OVERLAP) != 0;
    b.start(limits, seed, search);
    // The time limit is the whole call's, the answer after a stopped solve
    // (a rule's move) included: the solves stop a little before it.
    if (b.deadline.set)
        b.deadline.at -= std::chrono::duration_cast<Deadline::clock::duration>(
            std::chrono::duration<double, std::milli>(std::min(fallbackms, b.limits.milliseconds / 50)));
    return 0;
}

tavrend_tile_t tileof(const Game &g, int32_t k)
{
    const Cell c = g.deal.cell[k];
    return {c.row, c.col, c.lev, g.deal.group[k], k};
}

// The deal as a tile list, for the calls that take one.
void writedeal(const Game &g, char *out, size_t size)
{
    size_t used = 0;
    out[0] = '\0';
    for (int32_t k = 0; k < g.deal.ntiles && used < size; ++k) {
        const Cell c = g.deal.cell[k];
        used += size_t(std::snprintf(out + used, size - used, "%d %d %d %d\n", c.row, c.col, c.lev, g.deal.group[k]));
    }
}

}  // namespace

void learnmove(tavrend_game_s &gs)
{
    Game &g = gs.game;
    const int32_t k = g.nplayed - 1;
    if (gs.learntat != k) {
        forgetlearnt(gs);
        return;
    }
    gs.learntat = g.nplayed;
    // The move's pairing among its group's tiles on the table before it; a
    // group of two is in no nogood.
    const int16_t x = g.history[k][0], y = g.history[k][1];
    const uint8_t bit = movepairing(g.deal, g.gone, x, y);
    if (bit && gs.learnt.step(g.deal.group[x], bit)) g.known[g.nplayed] = Known::lost;
}

}  // namespace tavrendr

using namespace tavrendr;

extern "C" {

int TAVREND_CALL tavrend_game_status(tavrend_game_t *game, const tavrend_options_t *options)
{
    Budget b;
    if (const int rc = begin(game, options, b)) return rc;
    Game &g = game->game;
    if (quick(g) == Known::unknown) solvetable(*game, b);
    return statuscode(g, g.known[g.nplayed]);
}

int TAVREND_CALL tavrend_game_hint(tavrend_game_t *game, const tavrend_options_t *options, tavrend_hint_t *out)
{
    if (!out) return TAVREND_ERROR_ARGUMENT;
    if (!sized(out)) return TAVREND_ERROR_VERSION;
    Budget b;
    if (const int rc = begin(game, options, b)) return rc;
    Game &g = game->game;
    tavrend_hint_t h{};
    h.stop = TAVREND_STOP_NONE;
    int16_t move[2] = {-1, -1}, playout[2] = {-1, -1};
    // Step 1. The plan, repaired already at the move that broke it or found
    // by replays now.
    const Known k = quick(g);
    if (g.left > 0 && g.planok) h.source = g.repaired ? TAVREND_HINT_REPAIR : TAVREND_HINT_PLAN;
    // Step 2. A solve, when nothing is known yet.
    if (k == Known::unknown) {
        const Status st = solvetable(*game, b, playout);
        if (st == Status::solved) h.source = TAVREND_HINT_SOLVE;
        if (st == Status::stopped) h.stop = stopcode(b.stop != Stop::none ? b.stop : game->handle.solver.stop);
    }
    if (g.left > 0 && g.planok) {
        int16_t order[maxpairs][2];
        replayplan(g, g.plan, order);
        move[0] = order[0][0], move[1] = order[0][1];
        g.repaired = false;
    } else if (g.known[g.nplayed] == Known::unknown && safemove(g, move[0], move[1])) {
        // Step 3. The solve stopped: a move a rule proves safe.
        h.source = TAVREND_HINT_RULE;
    } else {
        h.source = TAVREND_HINT_NONE;
    }
    h.status = statuscode(g, g.known[g.nplayed]);
    h.proven = move[0] >= 0;
    for (int i = 0; i < 2; ++i) {
        if (move[0] >= 0) h.move[i] = tileof(g, move[i]);
        if (playout[0] >= 0) h.playout[i] = tileof(g, playout[i]);
    }
    h.unproven = playout[0] >= 0;
    h.evaluations = b.evaluations;
    h.playouts = b.playouts;
    h.seconds = b.seconds();
    deliver(h, out);
    return 0;
}

int TAVREND_CALL tavrend_game_analyze(tavrend_game_t *game, const tavrend_options_t *options, tavrend_analysis_t *out)
{
    if (!game || !out) return TAVREND_ERROR_ARGUMENT;
    Game &g = game->game;
    clearrefusal(g);
    if (!g.started) return refuse(g, TAVREND_REFUSAL_NO_DEAL, "the game has no deal yet");
    Budget b;
    tavrend_analysis_t r;
    if (const int e = startcall(&game->handle, out, options, b, r)) return e;
    Solver &s = game->handle.solver;
    s.overlapcovers = (g.flags & TAVREND_RULE_OVERLAP) != 0;
    Analysis &a = game->handle.analysis;
    a.position = g.deal;
    Hints hints;
    if (g.planok) {
        hints.partners = &g.plan;
        hints.npartners = 1;
    }
    Verdict verdict = g.left == 0 ? Verdict::winnable : analyse(s, g.deal, g.gone, b, a, hints);
    if (g.left == 0) a.nmoves = a.nsequence = 0;
    if (verdict == Verdict::winnable && !g.planok && a.nsequence > 0) {
        for (int32_t i = 0; i < a.nsequence; ++i) {
            const int16_t x = a.sequence[i][0], y = a.sequence[i][1];
            g.plan[x] = y, g.plan[y] = x;
        }
        g.planok = true;
    }
    if (verdict == Verdict::winnable) g.known[g.nplayed] = Known::winnable;
    if (verdict == Verdict::lost) g.known[g.nplayed] = Known::lost;
    g.nlosing = 0;
    for (int32_t i = 0; i < a.nmoves; ++i)
        if (a.moves[i].verdict == Verdict::losing) g.losing[g.nlosing++] = a.moves[i];
    summarize(a, verdict, b.stop, r);
    r.ntiles = g.left;
    r.nmoves = a.nmoves;
    r.solves = b.solves;
    return finishcall(b, r, out);
}

int TAVREND_CALL tavrend_game_rescue(tavrend_game_t *game, const tavrend_options_t *options, tavrend_rescue_t *out)
{
    if (!game) return TAVREND_ERROR_ARGUMENT;
    Game &g = game->game;
    clearrefusal(g);
    if (!g.started) return refuse(g, TAVREND_REFUSAL_NO_DEAL, "the game has no deal yet");
    char text[maxtiles * 12 + 1];
    writedeal(g, text, sizeof text);
    tavrend_position_t moves[maxtiles];
    for (int32_t i = 0; i < g.nplayed; ++i)
        for (int j = 0; j < 2; ++j) {
            const Cell c = g.deal.cell[g.history[i][j]];
            moves[2 * i + j] = {c.row, c.col, c.lev};
        }
    // The game's rule holds for the rescue's solves too.
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.flags = TAVREND_SEED_CLOCK;
    if (options && !versioned(options, o)) return TAVREND_ERROR_VERSION;
    // The game's rule, not the caller's flag: a rescue of a game played by
    // the library's rule must not solve by the covering rule.
    o.flags = (o.flags & ~TAVREND_RULE_OVERLAP) | (g.flags & TAVREND_RULE_OVERLAP);
    return tavrend_rescue(&game->handle, text, moves, g.nplayed, &o, out);
}

}  // extern "C"
