// The grade of a deal (grade.cpp), which tavrend_grade and
// tavrend_game_grade share.
#pragma once

#include "handle.h"

namespace tavrendr {

// Whether partner[] pairs every tile of p with a tile of its group and the
// pairs clear p, by the solver's replay by passes on the links prepared in
// s (of p's tiles, in p's order).  Leaves no removal sequence.
bool replays(Solver &s, const Board &p, const int16_t *partner);

// Grades the deal in solver.analysis.position into r, as tavrend_grade
// documents, within b (started by startcall, r.seed set).
//
// Pre: the solver holds the position's tiles, read or loaded in its order
// and not yet prepared; checked is false when that load was rejected
// (s.failure says which check).  games and walks as the caller gave them
// (checked: games >= 0, walks >= -1).  proof, when not null, is each tile's
// partner in an assignment said to clear the deal: it is used only after
// its replay clears the deal, and then spares the deal's own solve.
// Post: r complete but for the budget's counters and time (finishcall);
// the handle keeps no solution.
void grade(tavrend_solver_s &solver, bool checked, const int16_t *proof, int32_t games, int32_t walks,
           const tavrend_options_t *options, Budget &b, tavrend_grade_t &r);

}  // namespace tavrendr
