// Winnable deals: redrawn by the dealing rule where clearable deals are
// common, built from a clearing order of the empty layout and moved away from
// it by a chain of swaps where they are rare.
//
// The chain's steady state would be uniform over the clearable deals it
// reaches: a swap is drawn with the same chance as the swap that undoes it,
// and it is kept exactly when the new deal is clearable.  The deal always
// carries a proof, an order that clears it; a swap is proven at once when one
// of the pairings of the two groups it touches, the rest of the proof as it
// is, still clears the deal, and otherwise by a solve with a small work limit.
// A solve that stops rejects a swap that may have been clearable, so the chain
// leans toward deals that are easy to prove, the more the smaller the limit
// (bench/RESULTS.md has the figures).
//
// Everything lives in fixed arrays in the handle, a few small ones on the stack.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "canonical.h"
#include "handle.h"
#include "tavrend.h"

namespace tavrendr {
namespace {

constexpr int32_t defaultdraws = 3;
constexpr int32_t swapspertile = 2;
constexpr uint64_t drawwork = 500;
constexpr uint64_t swapwork = 50;
// Decides every Turtle draw (of 600 under the default search the hardest
// took 94,219 units, the mean 1,615), for some 50 ms more at the median on
// the Maze and the Cross, whose draws a game cannot afford to decide anyway.
constexpr uint64_t decidework = 100000;
// Random clearing orders tried before the build gives up: most layouts
// never get stuck, and one that always does (two tiles stacked alone) has no
// clearable deal at all.
constexpr int32_t maxorders = 200;
// The chain draws from a stream of its own, not the dealing rule's.
constexpr uint64_t chainstream = 0xD1B54A32D192ED03ull;

using clock = std::chrono::steady_clock;

class Dealer {
public:
    Dealer(Solver &solver, Dealing &scratch, const tavrend_position_t *layout, int32_t count,
           const tavrend_deal_options_t &options, tavrend_deal_result_t &result)
        : s(solver), tables(scratch), positions(layout), n(count), o(options), r(result), t0(clock::now())
    {
        for (int32_t k = 0; k < n; ++k)
            cells[k] = {int8_t(positions[k].row), int8_t(positions[k].col), int8_t(positions[k].lev)};
        deadline.start(t0, o.time_limit_ms);
    }

    bool redraw(uint64_t seed);
    bool build(Random &rng);
    void chain(Random &rng, int32_t swaps);
    void finish(bool found, int32_t *out);

private:
    Solver &s;
    Dealing &tables;
    const tavrend_position_t *positions;
    const int32_t n;
    const tavrend_deal_options_t &o;
    tavrend_deal_result_t &r;
    const clock::time_point t0;
    Deadline deadline;
    Stop stop = Stop::none;             // the time limit or the cancel, once hit
    uint64_t decideleft = o.decide_work_limit; // of the budget that decides stopped draws

    int32_t *const groups = tables.groups;  // the tables, in the handle (handle.h)
    int16_t *const proof = tables.proof;
    int16_t *const step = tables.step;
    Cell *const cells = tables.cells;

    bool cancelled();
    bool halted();
    bool load();
    Status prove(uint64_t seed, uint64_t work);
    void setstep();
    bool plays(const int16_t *plan, int32_t from);
    bool repair(int16_t a, int16_t b);
    void clearremoved();
};

// Whether the cancel, or also the time limit, has come; remembered once it has.
bool Dealer::cancelled()
{
    if (stop == Stop::none && tavrendr::cancelled(o.cancel)) stop = Stop::cancel;
    return stop == Stop::cancel;
}

bool Dealer::halted()
{
    if (stop == Stop::none) stop = interrupted(o.cancel, deadline);
    return stop != Stop::none;
}

// Loads the deal at hand into the solver, tile k on position k (without a
// solve: its links come from prepare).
bool Dealer::load()
{
    uint8_t g[maxtiles];
    for (int32_t k = 0; k < n; ++k) g[k] = uint8_t(groups[k]);
    return s.load(cells, g, n);
}

// Solves the deal at hand with bounds 0 0; when it is cleared, its removal
// sequence becomes the proof.
Status Dealer::prove(uint64_t seed, uint64_t work)
{
    if (halted()) return Status::stopped;
    Limits limits;
    limits.work = work;
    limits.cancel = o.cancel;
    if (deadline.set) {
        limits.milliseconds = deadline.left();
        if (!(limits.milliseconds > 0)) {
            stop = Stop::time;
            return Status::stopped;
        }
    }
    uint8_t g[maxtiles];
    for (int32_t k = 0; k < n; ++k) g[k] = uint8_t(groups[k]);
    const Search search = searchof(o.flags);
    const Status status = s.run(cells, g, n, 0, 0, seed, limits, search);
    ++r.solves;
    r.evaluations += s.counters.evaluations;
    r.playouts += s.counters.playouts;
    if (status == Status::stopped && s.stop != Stop::work) stop = s.stop;
    if (status == Status::solved) {
        for (int32_t p = 0; p < s.nsequence; ++p) {
            proof[2 * p] = s.sequence[p][0];
            proof[2 * p + 1] = s.sequence[p][1];
        }
        setstep();
    }
    return status;
}

void Dealer::setstep()
{
    for (int32_t k = 0; k < n; ++k) step[proof[k]] = int16_t(k);
}

void Dealer::clearremoved()
{
    for (int32_t k = 0; k < n; ++k) s.tiles[k].removed = false;
}

// Whether the pairs of plan can all be taken, from pair `from` on once the
// pairs before it are gone, on the links of the last tile list prepared
// (the positions never change).  With the pairs fixed, taking any pair
// whose tiles are free never spoils another, so the solver's replay by
// passes decides it; the order taken then becomes the proof.
bool Dealer::plays(const int16_t *plan, int32_t from)
{
    uint8_t b[maxtiles];
    s.startblocks(b);
    for (int32_t k = 0; k < 2 * from; ++k) {
        b[plan[k]] |= gonebit;
        s.unblock(b, plan[k], [](int32_t) {});
    }
    const int32_t taken = s.playpasses(b, plan + 2 * from, n / 2 - from);
    clearremoved();
    if (2 * from + taken < n) return false;
    for (int32_t p = 0; p < s.nsequence; ++p) {
        proof[2 * (from + p)] = s.sequence[p][0];
        proof[2 * (from + p) + 1] = s.sequence[p][1];
    }
    setstep();
    return true;
}

// After the groups of a and b were swapped: tries every pairing of the two
// groups they now stand in, the rest of the proof as it is, and keeps the
// first that clears the deal.  The two groups fill the same pair slots of the
// proof as before.
bool Dealer::repair(int16_t a, int16_t b)
{
    // The members of each group, the one with the swapped tile first and its
    // old partner second, so that pairing 0 is the plain exchange.
    int16_t members[2][4];
    int32_t count[2] = {0, 0};
    const int16_t first[2] = {b, a}, second[2] = {proof[step[a] ^ 1], proof[step[b] ^ 1]};
    for (int i = 0; i < 2; ++i) {
        members[i][count[i]++] = first[i];
        members[i][count[i]++] = second[i];
        for (int32_t k = 0; k < n; ++k)
            if (groups[k] == groups[first[i]] && k != first[i] && k != second[i])
                members[i][count[i]++] = int16_t(k);
    }
    // The pair slots of the two groups, each once: as many as their pairs.
    int32_t slots[4], nslots = 0, earliest = maxpairs;
    for (int i = 0; i < 2; ++i)
        for (int32_t j = 0; j < count[i]; ++j) {
            const int32_t slot = step[members[i][j]] / 2;
            if (std::find(slots, slots + nslots, slot) == slots + nslots) slots[nslots++] = slot;
            earliest = std::min(earliest, slot);
        }

    // The pairing codes of layout.h: code c pairs member 0 with member c and
    // the other two together; a group of two has code pairing1 alone.
    int16_t *const plan = tables.plan;
    std::copy_n(proof, n, plan);
    for (int32_t ka = 0; ka < (count[0] == 4 ? 3 : 1); ++ka)
        for (int32_t kb = 0; kb < (count[1] == 4 ? 3 : 1); ++kb) {
            int32_t slot = 0;
            for (int i = 0; i < 2; ++i) {
                const int32_t c = pairing1 + (i == 0 ? ka : kb);
                const int32_t order[4] = {0, c, secondlow(c), partner(secondlow(c), c)};
                for (int32_t j = 0; j < count[i]; j += 2, ++slot) {
                    plan[2 * slots[slot]] = members[i][order[j]];
                    plan[2 * slots[slot] + 1] = members[i][order[j + 1]];
                }
            }
            if (plays(plan, earliest)) return true;
        }
    return false;
}

// Deals seed, seed + 1, ... until one is proven clearable or max_draws are spent.
bool Dealer::redraw(uint64_t seed)
{
    for (int32_t d = 0; d < o.max_draws && !halted(); ++d) {
        const uint64_t each = seed + uint64_t(d);
        tavrend_deal(positions, n, each, groups);
        ++r.draws;
        // Each draw is solved with its own seed, as the studies do.  A draw
        // that the work limit stops is solved again with what is left of the
        // decide budget: the hard draws are the ones a drop would lose.
        Status status = prove(each, o.work_limit);
        if (status == Status::stopped && stop == Stop::none && o.work_limit && decideleft > o.work_limit) {
            const uint64_t before = r.evaluations + r.playouts;
            status = prove(each, decideleft);
            const uint64_t spent = r.evaluations + r.playouts - before;
            decideleft -= std::min(decideleft, spent);
            r.draws_decided += status != Status::stopped;
        }
        if (status == Status::solved) {
            r.method = TAVREND_DEAL_REDRAWN;
            r.seed = each;
            r.uniform = r.draws_stopped == 0;
            return true;
        }
        ++(status == Status::impossible ? r.draws_impossible : r.draws_stopped);
    }
    return false;
}

// Plays random clearing orders of the empty layout, two free positions at a
// time, until one clears it, and gives its pairs the groups of the dealing
// rule in a random order: a clearable deal with its proof.
bool Dealer::build(Random &rng)
{
    for (int32_t k = 0; k < n; ++k) groups[k] = k / 4;
    if (!load() || !s.prepare(0)) return false;  // cannot happen: the positions were dealt

    const int32_t npairs = n / 2;
    bool cleared = false;
    // The time limit does not stop the build: it is short, and it is what
    // makes a deal when the draws ran out of time.
    while (!cleared && r.orders < maxorders && !cancelled()) {
        ++r.orders;
        cleared = clearingorder(s, rng, proof) == npairs;
    }
    if (!cleared) return false;

    // Pair slot i of a random permutation joins group i / 2; with an odd
    // number of pairs the last slot is the group of two, as in the rule.
    int16_t slot[maxpairs];
    for (int32_t i = 0; i < npairs; ++i) slot[i] = int16_t(i);
    shuffle(slot, npairs, rng);
    for (int32_t i = 0; i < npairs; ++i)
        groups[proof[2 * slot[i]]] = groups[proof[2 * slot[i] + 1]] = i / 2;
    setstep();
    r.method = TAVREND_DEAL_BUILT;
    return true;
}

// Tries swaps of the groups of two tiles of different groups, each kept
// when the deal stays proven clearable.  Ends early at the time limit or
// the cancel, with the deal proven all the same.
void Dealer::chain(Random &rng, int32_t swaps)
{
    if (n <= 4) return;  // one group: nothing to swap
    for (int32_t t = 0; t < swaps && !halted(); ++t) {
        const int16_t a = int16_t(rng.next() % uint32_t(n));
        int16_t b;
        do b = int16_t(rng.next() % uint32_t(n));
        while (groups[b] == groups[a]);
        ++r.swaps_tried;
        std::swap(groups[a], groups[b]);
        if (repair(a, b)) {
            ++r.swaps_kept;
            continue;
        }
        // The proof is kept aside: a failed solve must not lose it.
        int16_t *const kept = tables.kept;
        std::copy_n(proof, n, kept);
        const Status status = prove(rng.next64(), o.swap_work_limit);
        if (status == Status::solved) {
            ++r.swaps_kept;
            ++r.swaps_solved;
            continue;
        }
        if (status == Status::stopped) ++r.swaps_stopped;
        std::swap(groups[a], groups[b]);
        std::copy_n(kept, n, proof);
    }
}

void Dealer::finish(bool found, int32_t *out)
{
    if (stop != Stop::none) r.stop = stop == Stop::time ? TAVREND_STOP_TIME : TAVREND_STOP_CANCEL;
    else if (!found) r.stop = TAVREND_STOP_WORK;
    r.status = found ? TAVREND_SOLVED : TAVREND_STOPPED;
    if (found) {
        std::copy_n(groups, n, out);
        r.npairs = n / 2;
        std::copy_n(proof, n, r.proof);
    } else {
        r.method = TAVREND_DEAL_NONE;
    }
    r.seconds = std::chrono::duration<double>(clock::now() - t0).count();
}

// The proof as the handle's solution, for the solution accessors: the deal
// loaded in the caller's order of the positions (the solves ran on other
// deals, or on the sorted positions), each pair in line order as a solve
// writes it.
void keepproof(Solver &s, const tavrend_position_t *positions, const int32_t *groups, const int32_t *proof,
               int32_t n, Dealing &t)
{
    uint8_t g[maxtiles];
    for (int32_t k = 0; k < n; ++k) {
        t.cells[k] = {int8_t(positions[k].row), int8_t(positions[k].col), int8_t(positions[k].lev)};
        g[k] = uint8_t(groups[k]);
    }
    s.load(t.cells, g, n);
    for (int32_t p = 0; p < n / 2; ++p) {
        const int16_t x = int16_t(proof[2 * p]), y = int16_t(proof[2 * p + 1]);
        const bool first = linebefore(t.cells[x], t.cells[y]);
        s.sequence[p][0] = first ? x : y;
        s.sequence[p][1] = first ? y : x;
    }
    s.nsequence = n / 2;
}

}  // namespace
}  // namespace tavrendr

using namespace tavrendr;

extern "C" {

void TAVREND_CALL tavrend_deal_options_init_sized(tavrend_deal_options_t *options, size_t size)
{
    tavrend_deal_options_t d{};
    d.flags = TAVREND_SEARCH_AUTO;
    d.max_draws = defaultdraws;
    d.swaps = -1;
    d.work_limit = drawwork;
    d.swap_work_limit = swapwork;
    d.decide_work_limit = decidework;
    initsized(options, size, d);
}

// The parentheses keep the header's macro of this name from expanding.
void (TAVREND_CALL tavrend_deal_options_init)(tavrend_deal_options_t *options)
{
    tavrend_deal_options_init_sized(options, deal_options_size_1_1);
}

int TAVREND_CALL tavrend_deal_winnable(tavrend_solver_t *solver, const tavrend_position_t *positions,
                                       int32_t n, uint64_t seed, const tavrend_deal_options_t *options,
                                       int32_t *groups, tavrend_deal_result_t *result)
{
    if (!solver) return TAVREND_ERROR_ARGUMENT;
    forget(*solver);
    if (!result) return TAVREND_ERROR_ARGUMENT;
    if (!sized(result)) return TAVREND_ERROR_VERSION;
    tavrend_deal_options_t o;
    tavrend_deal_options_init(&o);
    if (options && !versioned(options, o)) return TAVREND_ERROR_VERSION;
    if (n > 0 && !groups) return TAVREND_ERROR_ARGUMENT;
    Dealing &t = solver->dealing;
    if (const int code = tavrend_deal(positions, n, seed, t.dealt)) return code;

    // The whole call works on the positions in canonical order, so that the
    // same layout in any order gets the same deal and proof.
    canonicalorder(positions, n, t.order);
    for (int32_t k = 0; k < n; ++k) t.sorted[k] = positions[t.order[k]];

    tavrend_deal_result_t r{};
    r.npositions = n;
    r.seed = seed;
    solver->solver.overlapcovers = (o.flags & TAVREND_RULE_OVERLAP) != 0;
    Dealer dealer(solver->solver, t, t.sorted, n, o, r);
    bool found = dealer.redraw(seed);
    if (!found) {
        Random rng;
        rng.seed(seed ^ chainstream);
        found = dealer.build(rng);
        if (found) dealer.chain(rng, o.swaps < 0 ? swapspertile * n : o.swaps);
    }
    dealer.finish(found, t.dealt);
    Solver &s = solver->solver;
    s.forget();
    if (found) {
        for (int32_t k = 0; k < n; ++k) groups[t.order[k]] = t.dealt[k];
        for (int32_t k = 0; k < n; ++k) r.proof[k] = t.order[r.proof[k]];
        keepproof(s, positions, groups, r.proof, n, t);
    }
    deliver(r, result);
    return 0;
}

}  // extern "C"
