// The default exhaustive search: the classic and the stronger search taking
// turns on one thread.
//
// Neither search is the faster one everywhere.  The stronger one wins on
// every layout whose tiles stand in stacks (by 2 to 14 times in the mean on
// the Cross, the Tower, the Hole, the Girl, the Triangle), the classic one
// on a flat layout such as the Maze, where few tiles lie under another, the
// stronger search's probes rule out almost nothing and its nodes cost twice
// as much.  On one deal they differ by up to a hundred times, in either
// direction.  So both run, in turns of work that double every round, each
// going on from where its last turn stopped: their nodes wait in stacks of
// their own, and the stronger search keeps its own copy of the group order
// and of the members, which the classic search rotates.  The layout's shape
// says which of the two gets the larger share of each round; the other keeps
// a small one, enough to catch the deals it decides many times faster.  The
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

// One evaluation of the stronger search costs about this many of the
// classic one's (its evaluation follows domains, and a failed probe is
// explained); the turns are balanced in these units, so in time.
constexpr uint64_t strongcost = 2;

constexpr uint64_t firstturn = 512;    // classic evaluations in the first round

constexpr int32_t freeplayouts = 20;   // playouts before the root's domains bound them

// The share of each round that the classic search gets, in 1/16: nearly all
// of it on a flat layout, where fewer than 3 tiles in 8 stand under another
// (the Maze: 34%; the Turtle 42%, the Mask 44%, the others of the largest
// 51 to 68%), else nearly none.  No sign of the deal itself told the two
// apart as well: the share of pairings that the stronger search's root
// probing rules out, the best playout and the first turns' progress each
// split the deals of one layout only by chance, and on the Maze the two
// searches are about as fast over all deals.
constexpr int32_t flatcovered = 3;     // of 8 tiles: fewer covered makes a flat layout
constexpr int32_t flatshare = 15;
constexpr int32_t stackedshare = 1;

int32_t classicshare(const Tile *tiles, int32_t ntiles)
{
    int32_t covered = 0;
    for (int32_t k = 0; k < ntiles; ++k) covered += tiles[k].above[0] != nullptr;
    return 8 * covered < flatcovered * ntiles ? flatshare : stackedshare;
}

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
// Rounds, each a turn of either search in the shares that the layout sets,
// every round twice the work of the last, until one of them finishes.  A
// turn runs whole nodes, at least one.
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
        const uint64_t share = uint64_t(classicshare(tiles, _ntiles));
        end = Slice::more;
        for (uint64_t round = firstturn; end == Slice::more; round *= 2) {
            end = classicslice(work() + round * share / 16);
            if (end == Slice::more) end = strongslice(work() + round * (16 - share) / 16 / strongcost);
        }
    }
    for (int32_t p = nfixed; p < nquartets; ++p) order[p]->state = open;
    return end == Slice::over;
}

}  // namespace tavrendr
