// The stronger exhaustive search.  For now the classic search stands in.
#include "solver.h"

namespace tavrendr {

bool Solver::searchstrong() { return searchpairings(nfixed); }

}  // namespace tavrendr
