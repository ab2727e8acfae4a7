// The default exhaustive search: the classic and the stronger search taking
// turns on one thread.
//
// Since it learns nogoods and probes from each node's own evaluation, the
// stronger search is the faster one on every large layout, in the mean and
// in the tail: by 1.5 times on the Maze, 4.5 on the Hole, 20 on the Cross.
// On one deal, though, the classic search can still be ten times faster or
// more (about one deal in a hundred of the Hole, the Maze and the Pyramid),
// and no sign read before the search (the pairings that the root probing
// rules out, the best playout, the layout's shape) tells those deals apart
// from the others.  So both run, in turns of work that double every round,
// each going on from where its last turn stopped: their nodes wait in stacks
// of their own, and the stronger search keeps its own copy of the group
// order and of the members, which the classic search rotates.  The classic
// search gets a small share of each round: enough to decide a deal where it
// is 30 times faster before the stronger search does, and little enough
// that auto keeps near the stronger search's pace everywhere else.  The
// first to finish decides the deal.
//
// They share the bound: a record of either lowers maxleft for both, and
// each stays exact as maxleft falls, so whichever finishes first gives the
// answer that the other would have given.  Turns are counted in
// evaluations, not time, so a solve does the same work on every run.
#include <algorithm>

#include "race.h"
#include "solver.h"

namespace tavrendr {

namespace {

constexpr uint64_t firstturn = 512;    // classic evaluations in the first round

constexpr int32_t freeplayouts = 20;   // playouts before the root's domains bound them

// The classic search's share of each round's evaluations, in 1/32.  An
// evaluation of either search now costs about the same (the stronger one's
// 1.1 to 1.35 times on the Maze, the Hole and the Pyramid), so the share is
// also one of time: about 3%, which decides first a deal where the classic
// search is some 30 times faster.  On 1,000 deals of the five hardest
// layouts no deal was: its share was only cost, 9% more evaluations than the
// stronger search alone when a stronger evaluation counted as two.
constexpr uint64_t classicshare = 1;

}  // namespace

// Pre:  the first evaluation left no more than maxleft; every group open.
// Post: true when nothing is left to search: maxleft fell below minleft, a
//       limit stopped the solve, or the stronger search's root failed (no
//       assignment within maxleft).  Otherwise that root has run and
//       searchauto(true) goes on from it.
//
// Step 1. A few playouts as they come: the easiest deals end here.  Step 2.
// The stronger search's root: its probes rule out the pairings that fail
// alone, often all of a group's but one, and a group with none left proves
// the deal impossible at once.  Step 3. The rest of the budget, each draw
// within those domains: a playout no longer spoils a deal with a pair that
// no clearing takes, so many more of them clear.
bool Solver::playauto(int32_t budget)
{
    auto work = [&] { return counters.evaluations + counters.playouts; };
    // Step 1.
    const int32_t first = std::min(budget, freeplayouts);
    if (playrandom(first) || stop != Stop::none) return true;
    // Step 2.
    startstrong();
    const Slice root = strongslice(work() + 1);
    if (root != Slice::more) return true;
    // Step 3.
    return playrandom(budget - first, strong.domains[0]) || stop != Stop::none;
}

// Pre:  as searchpairings(nfixed): order[nfixed..] open, members in input
//       order, beststate and maxleft as the playouts left them; rooted:
//       playauto ran the stronger search's root, which goes on from there.
// Post: as searchpairings, and order[nfixed..] open again.
//
// Rounds, each a turn of the classic search and then one of the stronger
// search, every round twice the work of the last, until one of them
// finishes.  A turn runs whole nodes, at least one.
bool Solver::searchauto(bool rooted)
{
    Slice end;
    if (racing) {
        // The stronger search runs on the other thread: this one alone.
        launch(*racing);
        startclassic(nfixed);
        end = classicslice(UINT64_MAX);
    } else {
        if (!rooted) startstrong();
        startclassic(nfixed);
        auto work = [&] { return counters.evaluations + counters.playouts; };
        end = Slice::more;
        for (uint64_t round = firstturn; end == Slice::more; round *= 2) {
            end = classicslice(work() + round * classicshare / 32);
            if (end == Slice::more) end = strongslice(work() + round * (32 - classicshare) / 32);
        }
    }
    for (int32_t p = nfixed; p < nquartets; ++p) order[p]->state = open;
    return end == Slice::over;
}

}  // namespace tavrendr
