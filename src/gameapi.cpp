// The C interface of the game object: making it, starting a deal, reading
// the table, and the moves (play, undo, redo).
#include <algorithm>
#include <cstdio>
#include <new>

#include "game.h"

namespace tavrendr {

namespace {

// The index k goes out with the tile as its last field, and taking tiles never renumbers the deal,
// so it names the same tile until the next deal. The callers keep k in range, as nothing checks it
// here.
tavrend_tile_t tileof(const Game &g, int32_t k)
{
    const Cell c = g.deal.cell[k];
    return {c.row, c.col, c.lev, g.deal.group[k], k};
}

}  // namespace

void clearrefusal(Game &g)
{
    g.refusal = TAVREND_REFUSAL_NONE;
    g.error[0] = '\0';
    g.failure = Failure{};
}

// The input passes three gates in turn: the plain range check below, the solver's load and
// prepare, and startgame's check of the proof. All of them work on the scratch game, so a deal
// refused halfway leaves the game in play as it was.
int loaddeal(tavrend_game_s &gs, const tavrend_position_t *cells, const int32_t *groups, int32_t n, const int16_t *proof,
              int32_t nproof, uint32_t flags)
{
    Game &g = gs.scratch;
    Solver &s = gs.handle.solver;
    clearrefusal(g);
    // Every check of a solve.  Numbers a cell cannot carry fail the
    // reader's own range check here.
    Cell c[maxtiles];
    uint8_t g8[maxtiles];
    // Tested before the loop, since c and g8 have room for maxtiles entries and a longer deal
    // would write past them.
    bool ok = n <= maxtiles;
    if (!ok) s.failure = {Check::tile, maxtiles, -1, -1, -1, -1, -1};
    for (int32_t k = 0; k < n && ok; ++k) {
        const tavrend_position_t q = cells[k];
        if (!within(q.row, maxheight) || !within(q.col, maxwidth) || !within(q.lev, maxdepth) ||
            !within(groups[k], maxquartets)) {
            s.failure = {Check::tile, k, -1, q.row, q.col, q.lev, groups[k]};
            ok = false;
            break;
        }
        // Narrowing comes after the range check, for a row of 256 could otherwise wrap to 0 and
        // pass as a real cell.
        c[k] = {int8_t(q.row), int8_t(q.col), int8_t(q.lev)};
        g8[k] = uint8_t(groups[k]);
    }
    // Written on each load, true or false, since the solver outlives the call and would otherwise
    // keep the rule of the deal before.
    s.overlapcovers = (flags & TAVREND_RULE_OVERLAP) != 0;
    // The order matters: a failed range check leaves c and g8 partly filled, so load must not run
    // on them, and prepare runs only on a deal that load accepted.
    ok = ok && s.load(c, g8, n) && s.prepare(0);
    Board p;
    int rc = 0;
    if (!ok) {
        g.failure = s.failure;
        tavrend_diagnostic_t d;
        describe(s.failure, &d);
        char words[160];
        // At most 159 characters come back here; with the 25 of the prefix below they make 184,
        // which fits the 192 bytes of the error text.
        tavrend_diagnostic_text(&d, words, sizeof words);
        rc = refuse(g, TAVREND_REFUSAL_DEAL, "the deal failed a check: %s", words);
    } else {
        // The board is read back from the solver, not from the caller's arrays, so that its
        // indices agree with the links that startgame copies from the same solver.
        p.ntiles = s._ntiles;
        for (int32_t k = 0; k < s._ntiles; ++k) {
            p.cell[k] = s.where[k];
            p.group[k] = uint8_t(s.tiles[k].vau);
        }
        g.flags = flags;
        rc = startgame(g, s, p, proof, nproof);
    }
    return rc == 0 ? 0 : passrefusal(gs);
}

int passrefusal(tavrend_game_s &gs)
{
    Game &to = gs.game;
    to.refusal = gs.scratch.refusal;
    std::copy_n(gs.scratch.error, sizeof to.error, to.error);
    to.failure = gs.scratch.failure;
    return TAVREND_ERROR_REFUSED;
}

}  // namespace tavrendr

using namespace tavrendr;

extern "C" {

// Null when memory runs out, as the nothrow form reports it without an exception.
tavrend_game_t *TAVREND_CALL tavrend_game_create(void) { return new (std::nothrow) tavrend_game_s; }

void TAVREND_CALL tavrend_game_free(tavrend_game_t *game) { delete game; }

// nproof counts tile indices, not pairs, and is 0 or n: entries 2i and 2i + 1 are partners, so a
// proof for 144 tiles has 144 entries and makes 72 pairs.
int TAVREND_CALL tavrend_game_start(tavrend_game_t *game, const tavrend_position_t *positions, const int32_t *groups,
                                    int32_t n, const int32_t *proof, int32_t nproof, uint32_t flags)
{
    if (!game || n < 0 || (n > 0 && (!positions || !groups)) || (nproof != 0 && nproof != n) ||
        (nproof > 0 && !proof) || n > maxtiles)
        return TAVREND_ERROR_ARGUMENT;
    int16_t pairs[maxtiles];
    // An index out of range becomes -1, which startgame refuses as a bad pair. Plain narrowing
    // could turn 65539 into 3 and so name a real tile.
    for (int32_t i = 0; i < nproof; ++i) pairs[i] = within(proof[i], n) ? int16_t(proof[i]) : int16_t(-1);
    if (const int rc = loaddeal(*game, positions, groups, n, pairs, nproof / 2, flags)) return rc;
    // Reached only once the deal and proof are accepted. The copy also brings the scratch game's
    // cleared refusal, so an older one does not linger.
    game->game = game->scratch;
    forgetlearnt(*game);
    return 0;
}

int32_t TAVREND_CALL tavrend_game_tiles(const tavrend_game_t *game) { return game ? game->game.deal.ntiles : 0; }
int32_t TAVREND_CALL tavrend_game_left(const tavrend_game_t *game) { return game ? game->game.left : 0; }
int32_t TAVREND_CALL tavrend_game_played(const tavrend_game_t *game) { return game ? game->game.nplayed : 0; }
// An undo lowers nplayed alone, so after five moves and two undos this is 5 - 3 = 2.
int32_t TAVREND_CALL tavrend_game_redoable(const tavrend_game_t *game)
{
    return game ? game->game.nhistory - game->game.nplayed : 0;
}

int TAVREND_CALL tavrend_game_tile(const tavrend_game_t *game, int32_t index, tavrend_tile_t *tile)
{
    if (!game || !tile) return TAVREND_ERROR_ARGUMENT;
    const Game &g = game->game;
    if (!within(index, g.deal.ntiles)) return TAVREND_ERROR_RANGE;
    *tile = tileof(g, index);
    // The tile is filled in either way; 1 means it is still on the table, 0 that it has been
    // taken.
    return g.gone[index] ? 0 : 1;
}

// Counts every free tile but writes no more than capacity, so a call with a null out and capacity
// 0 tells the room needed.
int TAVREND_CALL tavrend_game_free_tiles(const tavrend_game_t *game, tavrend_tile_t *out, int32_t capacity)
{
    if (!game || capacity < 0 || (capacity > 0 && !out)) return TAVREND_ERROR_ARGUMENT;
    const Game &g = game->game;
    int32_t n = 0;
    for (int32_t k = 0; k < g.deal.ntiles; ++k)
        if (!g.gone[k] && g.table.free(k)) {
            if (n < capacity) out[n] = tileof(g, k);
            ++n;
        }
    return n;
}

int TAVREND_CALL tavrend_game_moves(const tavrend_game_t *game, tavrend_move_t *out, int32_t capacity)
{
    if (!game || capacity < 0 || (capacity > 0 && !out)) return TAVREND_ERROR_ARGUMENT;
    const Game &g = game->game;
    Move moves[maxmoves];
    const int32_t n = gamemoves(g, moves);
    const Known now = g.known[g.nplayed];
    for (int32_t i = 0; i < n && i < capacity; ++i) {
        const Move &m = moves[i];
        // Safe without a search: a pair of the plan, or one a rule proves to
        // keep a winnable position winnable.  In a position proven lost every
        // move loses, the rule's too.
        const bool planned = g.planok && g.plan[m.a] == m.b;
        // The rule runs only when the plan does not settle the move already. It expects two free
        // tiles of one group, which gamemoves guarantees.
        const bool rule = !planned && safepair(g, m.a, m.b);
        out[i].tiles[0] = tileof(g, m.a);
        out[i].tiles[1] = tileof(g, m.b);
        out[i].group = g.deal.group[m.a];
        // Lost is tested first because both other grounds presume a winnable position. A move with
        // neither ground may still win, hence unknown and not losing.
        out[i].verdict = now == Known::lost      ? TAVREND_VERDICT_LOSING
                         : planned || rule       ? TAVREND_VERDICT_SAFE
                                                 : TAVREND_VERDICT_UNKNOWN;
    }
    return n;
}

int TAVREND_CALL tavrend_game_play(tavrend_game_t *game, const tavrend_position_t cells[2])
{
    if (!game || !cells) return TAVREND_ERROR_ARGUMENT;
    Game &g = game->game;
    clearrefusal(g);
    if (!g.started) return refuse(g, TAVREND_REFUSAL_NO_DEAL, "the game has no deal yet");
    Cell c[2];
    for (int i = 0; i < 2; ++i) {
        const tavrend_position_t &q = cells[i];
        if (!within(q.row, maxheight) || !within(q.col, maxwidth) || !within(q.lev, maxdepth))
            return refuse(g, TAVREND_REFUSAL_NO_TILE, "no tile of the deal stands at row %d, column %d, level %d",
                          q.row, q.col, q.lev);
        c[i] = {int8_t(q.row), int8_t(q.col), int8_t(q.lev)};
    }
    int16_t x, y;
    // The tiles come back in line order whichever cell was named first. playmove compares them in
    // that order with the history, so playing an undone move again by its cells counts as a redo
    // and keeps the moves after it.
    if (const int rc = checkmove(g, c, x, y)) return rc;
    playmove(g, x, y);
    learnmove(*game);
    return 0;
}

// A taken tile is not put back; the table is built again from the full deal by replaying the moves
// that remain. nhistory stays, which is what leaves the move open to a redo.
int TAVREND_CALL tavrend_game_undo(tavrend_game_t *game)
{
    if (!game) return TAVREND_ERROR_ARGUMENT;
    Game &g = game->game;
    clearrefusal(g);
    if (g.nplayed == 0) return refuse(g, TAVREND_REFUSAL_UNDO, "no move to undo");
    const int16_t x = g.history[g.nplayed - 1][0], y = g.history[g.nplayed - 1][1];
    // Must come before rebuild, which replays the first nplayed moves.
    --g.nplayed;
    rebuild(g);
    forgetlearnt(*game);
    if (g.planok) {
        // The plan after the move, with the move first, clears the table.
        g.plan[x] = y, g.plan[y] = x;
    } else if (g.backupat == g.nplayed && replayplan(g, g.backup)) {
        // A failed repair leaves plan with changed partners, so the whole array is restored. If
        // the move after seven others broke the plan, backupat is 7, and undoing from ten moves
        // passes 9 and 8 before it matches.
        std::copy_n(g.backup, g.deal.ntiles, g.plan);
        g.planok = true;
    }
    if (g.planok) g.known[g.nplayed] = Known::winnable;
    return 0;
}

// No legality check is needed, as the move was legal from this same position. playmove finds it in
// the history and keeps the later moves for further redos.
int TAVREND_CALL tavrend_game_redo(tavrend_game_t *game)
{
    if (!game) return TAVREND_ERROR_ARGUMENT;
    Game &g = game->game;
    clearrefusal(g);
    if (g.nplayed == g.nhistory) return refuse(g, TAVREND_REFUSAL_REDO, "no move to redo");
    playmove(g, g.history[g.nplayed][0], g.history[g.nplayed][1]);
    learnmove(*game);
    return 0;
}

// The handle is part of the game object: it ends with the game, and each start loads its solver
// anew.
tavrend_solver_t *TAVREND_CALL tavrend_game_solver(tavrend_game_t *game) { return game ? &game->handle : nullptr; }

int TAVREND_CALL tavrend_game_refusal(const tavrend_game_t *game) { return game ? game->game.refusal : 0; }

// The text is the game's own buffer, so later calls that clear or set a refusal change it, and
// freeing the game ends it.
const char *TAVREND_CALL tavrend_game_error(const tavrend_game_t *game) { return game ? game->game.error : ""; }

// Returns 1 when a check failed, 0 when none did and -1 for a null argument; out is filled in the
// first two cases.
int TAVREND_CALL tavrend_game_diagnostic(const tavrend_game_t *game, tavrend_diagnostic_t *out)
{
    if (!game || !out) return -1;
    describe(game->game.failure, out);
    return game->game.failure.check != Check::none;
}

const char *TAVREND_CALL tavrend_game_status_name(int status)
{
    switch (status) {
    case TAVREND_GAME_WON: return "won";
    case TAVREND_GAME_WINNABLE: return "winnable";
    case TAVREND_GAME_LOST: return "lost";
    default: return "unknown";
    }
}

// Takes a plain int, so a number outside the list gets a name too. The names are literals, which
// the caller must not free.
const char *TAVREND_CALL tavrend_refusal_name(int refusal)
{
    switch (refusal) {
    case TAVREND_REFUSAL_NONE: return "none";
    case TAVREND_REFUSAL_NO_TILE: return "no tile";
    case TAVREND_REFUSAL_GONE: return "gone";
    case TAVREND_REFUSAL_SAME: return "same";
    case TAVREND_REFUSAL_NOT_FREE: return "not free";
    case TAVREND_REFUSAL_GROUPS: return "groups";
    case TAVREND_REFUSAL_UNDO: return "undo";
    case TAVREND_REFUSAL_REDO: return "redo";
    case TAVREND_REFUSAL_DEAL: return "deal";
    case TAVREND_REFUSAL_PROOF: return "proof";
    case TAVREND_REFUSAL_SAVED: return "saved";
    case TAVREND_REFUSAL_NO_DEAL: return "no deal";
    default: return "unknown";
    }
}

const char *TAVREND_CALL tavrend_hint_source_name(int source)
{
    switch (source) {
    case TAVREND_HINT_NONE: return "none";
    case TAVREND_HINT_PLAN: return "plan";
    case TAVREND_HINT_REPAIR: return "repair";
    case TAVREND_HINT_SOLVE: return "solve";
    case TAVREND_HINT_RULE: return "rule";
    default: return "unknown";
    }
}

}  // extern "C"
