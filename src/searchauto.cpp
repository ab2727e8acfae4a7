// The default exhaustive search: the classic and the stronger search taking
// turns on one thread.
//
// Neither search is the faster one everywhere: the classic one wins on most
// deals of the Maze, the Pyramid and the Turtle, the stronger one on the
// Cross, the Tower and every deal whose proof needs few of its nodes.  On
// one deal they differ by up to a hundred times.  So both run, in turns of
// work that double every round, each going on from where its last turn
// stopped: their nodes wait in stacks of their own, and the stronger search
// keeps its own copy of the group order and of the members, which the
// classic search rotates.  The stronger search's root, probed first, says
// which of the two gets the larger share of each round.  The first to
// finish decides the deal.
//
// They share the bound: a record of either lowers maxleft for both, and
// each stays exact as maxleft falls, so whichever finishes first gives the
// answer that the other would have given.  Turns are counted in
// evaluations, not time, so a solve does the same work on every run.
#include <bit>

#include "race.h"
#include "solver.h"

namespace tavrendr {

namespace {

// One evaluation of the stronger search costs about this many of the
// classic one's (its evaluation follows domains, and a failed probe is
// explained); the turns are balanced in these units, so in time.
constexpr uint64_t strongcost = 2;

constexpr uint64_t firstturn = 512;    // classic evaluations in the first round

// The share of each round that the classic search gets, in 1/16, by what
// the stronger search's root probing removed: where it rules out many
// pairings at once its proofs are short; where it rules out almost none it
// enumerates like the classic search, at three times the cost a node.
// Between the two, a deal whose best playout left 40% of the tiles or more
// is nearly always the stronger search's (the tall layouts' impossible
// deals); the others take even turns.
int32_t classicshare(int32_t removed, int32_t pairings, int32_t best, int32_t ntiles)
{
    if (25 * removed >= pairings) return 1;   // 4% or more
    if (50 * removed < pairings) return 15;   // under 2%
    if (10 * best >= 4 * ntiles) return 2;
    return 8;
}

}  // namespace

// Pre:  as searchpairings(nfixed): order[nfixed..] open, members in input
//       order, beststate and maxleft as the playouts left them.
// Post: as searchpairings, and order[nfixed..] open again.
//
// Step 1. The stronger search's root, alone: its probing (and the best
// playout) says which search the deal favours.  Step 2. Rounds, each a turn of either search in the
// shares that Step 1 chose, every round twice the work of the last, until
// one of them finishes.
bool Solver::searchauto()
{
    Slice end;
    if (racing) {
        // The stronger search runs on the other thread: this one alone.
        launch(*racing);
        startclassic(nfixed);
        end = classicslice(UINT64_MAX);
    } else {
        startstrong();
        startclassic(nfixed);
        auto work = [&] { return counters.evaluations + counters.playouts; };

        // Step 1.
        end = strongslice(work() + 1);
        int32_t removed = 0, pairings = 0;
        for (int32_t p = 0; p < nquartets - nfixed; ++p) {
            pairings += 3;
            removed += 3 - std::popcount(strong.domains[0][strong.order[p]]);
        }
        const int32_t share = classicshare(removed, pairings, unprovenleft, _ntiles);

        // Step 2.
        for (uint64_t round = firstturn; end == Slice::more; round *= 2) {
            end = classicslice(work() + round * uint64_t(share) / 16);
            if (end == Slice::more) end = strongslice(work() + round * uint64_t(16 - share) / 16 / strongcost);
        }
    }
    for (int32_t p = nfixed; p < nquartets; ++p) order[p]->state = open;
    return end == Slice::over;
}

}  // namespace tavrendr
