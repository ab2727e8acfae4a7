// The grade of a game's deal: tavrend_grade's, with the game's proof of the
// deal in place of the deal's own solve.
#include <algorithm>

#include "game.h"
#include "grade.h"

namespace tavrendr {

namespace {

// An assignment that the game holds for its deal (each tile's partner):
// the moves played and then the plan, which clears the table after them,
// or the moves up to the plan kept for an undo and that plan.  False when
// it holds none.  Unchecked: the grade replays it.
bool dealproof(const Game &g, int16_t *partner)
{
    const bool kept = !g.planok && g.backupat >= 0 && g.backupat <= g.nplayed;
    if (!g.planok && !kept) return false;
    const int32_t moves = g.planok ? g.nplayed : g.backupat;
    std::copy_n(g.planok ? g.plan : g.backup, g.deal.ntiles, partner);
    for (int32_t i = 0; i < moves; ++i) {
        const int16_t x = g.history[i][0], y = g.history[i][1];
        partner[x] = y, partner[y] = x;
    }
    return true;
}

}  // namespace

}  // namespace tavrendr

using namespace tavrendr;

extern "C" {

int TAVREND_CALL tavrend_game_grade(tavrend_game_t *game, int32_t games, int32_t walks,
                                    const tavrend_options_t *options, tavrend_grade_t *out)
{
    if (!game || !out) return TAVREND_ERROR_ARGUMENT;
    Game &g = game->game;
    Budget b;
    tavrend_grade_t r;
    if (const int e = startcall(&game->handle, out, options, b, r)) return e;
    if (games < 0 || walks < -1) return TAVREND_ERROR_ARGUMENT;
    clearrefusal(g);
    if (!g.started) return refuse(g, TAVREND_REFUSAL_NO_DEAL, "the game has no deal yet");
    // The game's rule, not the caller's flag, as for its other solves.
    Solver &s = game->handle.solver;
    s.overlapcovers = (g.flags & TAVREND_RULE_OVERLAP) != 0;
    Analysis &a = game->handle.analysis;
    a.position = g.deal;
    const bool checked = s.load(g.deal.cell, g.deal.group, g.deal.ntiles);
    int16_t *proof = a.verified[0];  // scratch until the walk
    grade(game->handle, checked, dealproof(g, proof) ? proof : nullptr, games, walks, options, b, r);
    return finishcall(b, r, out);
}

}  // extern "C"
