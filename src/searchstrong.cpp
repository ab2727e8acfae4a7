// The stronger exhaustive search.
//
// The classic search fixes one group's pairing at a time and judges each
// partial assignment with every other group fully open.  On the large
// layouts that bound proves almost nothing, so it enumerates.  This search
// keeps, for every four-member group, the set of pairings still allowed (its
// domain, three bits), and judges a state with an evaluation that relaxes
// each group only over its domain:
//   a free member goes once some member it may pair with under an allowed
//   pairing is free (or gone).
// With every domain full this is the classic open rule, and with one pairing
// left it is the fixed pair rule, so a state's evaluation never says more
// than any assignment within the domains leaves, and exactly what a complete
// assignment leaves.
//
// A node (strongnode) probes, then branches:
//   - probing narrows the domains: every allowed pairing of every undecided
//     group is evaluated alone, and one beyond maxleft leaves the domain;
//   - branching takes the group whose probes failed most often for each
//     pairing it has left, and whose pairings held the other tiles back most
//     (branchmerit), its cheapest pairing first.
// Every removal carries its reason: the decision levels (depths of the
// branchings above) that the failing evaluation rests on, read off that
// evaluation (blame, blamestuck).  A node that fails returns the union
// of the reasons it met, its conflict set; a branching whose level is not in
// a child's conflict set played no part in that failure, so the node's
// other pairings would fail the same way and the search jumps back over it
// (backjumping).  Removals stay valid below the node and as maxleft falls,
// and the branches of a node partition its assignments, so the search is
// exact: it meets the same answers as the classic search, by other paths.
//
// A failure's conflict set, read back as the decisions at its levels, is
// also kept as a nogood (learn): no assignment within maxleft makes all of
// them, anywhere in the tree, for the rest of the solve.  Each node first
// applies them to its domains (propagate).  The probes of a node start from
// its own evaluation (evaluatebase, probedomains): a probe goes the same way
// up to the first step where its narrower domain would take other members.
//
// Everything lives in fixed arrays on the stack and in the solver; the
// members keep input order (nothing is rotated).
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <utility>

#include "solver.h"

namespace tavrendr {

namespace {

constexpr uint8_t fulldomain = 0b111;  // bit p - 1 for pairing p

// The members in a mask of four, or the pairings in a domain.  A table:
// without a popcount instruction in the target, std::popcount is a call,
// and it cost an eighth of the search's time in the evaluation.
constexpr uint8_t bits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};


// The members that member i may pair with under the pairings of a domain:
// adjacency[domain][i], a mask of members.
struct Adjacency {
    uint8_t mask[8][4];
    constexpr Adjacency() : mask{}
    {
        for (int d = 0; d < 8; ++d)
            for (int i = 0; i < 4; ++i)
                for (int p = pairing1; p <= pairing3; ++p)
                    if (d & domainbit(p)) mask[d][i] |= uint8_t(1u << partner(i, p));
    }
};
inline constexpr Adjacency adjacency{};

// The domains that take the same members as domain d where member slot of
// a group is freed, f its free members (slot among them) and gone those
// gone before: sameway.mask[d][slot][f][gone], bit x for domain x.  Runs
// whose every freeing so agrees go the same way, step for step.
struct Sameway {
    uint8_t mask[8][4][16][16];
    constexpr Sameway() : mask{}
    {
        for (int d = 0; d < 8; ++d)
            for (int slot = 0; slot < 4; ++slot)
                for (int f = 0; f < 16; ++f)
                    for (int gone = 0; gone < 16; ++gone) {
                        auto took = [&](int x) {
                            const int w = adjacency.mask[x][slot] & f;
                            return w ? (1 << slot) | (w & ~gone) : 0;
                        };
                        for (int x = 0; x < 8; ++x)
                            if (took(x) == took(d)) mask[d][slot][f][gone] |= uint8_t(1u << x);
                    }
    }
};
inline constexpr Sameway sameway{};

// The states of a group's decisions under its domain d, at of[d][pairing]:
// 0 ruled out, 1 still open, 2 made.  Pairing 0, the third decision of a
// nogood of two in its Watch, counts as made.
struct Decisionstates {
    uint8_t of[8][4];
    constexpr Decisionstates() : of{}
    {
        for (int d = 0; d < 8; ++d) {
            of[d][0] = 2;
            for (int c = pairing1; c <= pairing3; ++c)
                of[d][c] = uint8_t(d & domainbit(c) ? d == domainbit(c) ? 2 : 1 : 0);
        }
    }
};
inline constexpr Decisionstates decisionstates{};

// The first look of a nogood of two decisions or more.
Watch watchof(const Nogood &ng)
{
    auto decision = [&](int32_t k) { return uint16_t(4 * ng.group[k] + 1 + std::countr_zero(ng.bit[k])); };
    return {decision(0), decision(1), ng.n > 2 ? decision(2) : uint16_t(0)};
}

// The row of strong.making for group g's pairing bit.
inline int32_t makingrow(int32_t g, uint8_t bit) { return 3 * g + std::countr_zero(bit); }

}  // namespace

// Where an evaluation under the domains starts: from scratch, from scratch
// keeping snapshots in strong.base, from one of those snapshots, or from
// one of them keeping its own from there on (a new base within the last).
enum class From : uint8_t { start, record, snapshot, rerecord };

// Tiles left under the domains: a tile goes once it is free and a member it
// may pair with is free (or gone); a group counts 4, 2 once two of its
// members went, 0 once all did.  Whatever the start, the run and its end
// (strong.lastgone) are those of a run from scratch.
//
// From a snapshot, the run stops once every group narrowed from the base's
// domains has lost all its members: the relaxed rule is monotone, so every
// legal run under the base's domains ends in the same tiles gone, and with
// those groups gone their domains take no part in the rest, which is the
// base's.  A probe that clears its group so ends as the base did.  only,
// when not -1, is the one group that domain narrows from the base's.
template <From from>
int32_t relaxed(Solver &s, const uint8_t *domain, int32_t snap, int32_t only = -1)
{
    constexpr bool records = from == From::record || from == From::rerecord;
    constexpr bool resumes = from == From::snapshot || from == From::rerecord;
    ++s.counters.evaluations;
    ProbeBase &pb = s.strong.base;
    const size_t nq = size_t(s.nquartets);

    uint8_t b[maxtiles];
    uint8_t freemask[maxquartets], gonemask[maxquartets];
    uint8_t unparted[records ? maxquartets : 1]; // per group: bit d while domain d runs the same way
    int16_t own[maxtiles];
    int16_t *todo = records ? pb.todo : own;
    // Steps: the tiles free at the start, then the queue's entries.
    const int32_t nstart = s.nstartfree;
    int32_t step = 0, head = 0, tail = 0, left = s._ntiles;
    int32_t pending = 0;               // from a snapshot: narrowed groups not yet all gone
    auto save = [&] {
        if constexpr (records)
            if (step % snapevery == 0) {
                const int32_t i = step / snapevery;
                if (i >= pb.firstqueue) std::memcpy(pb.b[i - pb.firstqueue], b, size_t(s._ntiles));
                std::memcpy(pb.freemask[i], freemask, nq);
                std::memcpy(pb.gonemask[i], gonemask, nq);
                pb.tail[i] = int16_t(tail);
                pb.left[i] = int16_t(left);
            }
    };

    auto go = [&](int32_t g, int32_t slot) {
        gonemask[g] |= uint8_t(1u << slot);
        todo[tail++] = s.strong.members[g][slot];
        const int n = bits[gonemask[g]];
        if (n == 2 || n == 4) left -= 2;
        if constexpr (records)
            if (n == 4) pb.clearstep[g] = int16_t(step);
        if constexpr (from == From::snapshot)
            if (n == 4 && domain[g] != pb.domain[g] && !--pending) s.strong.cleared = step;
    };
    auto freed = [&](int32_t n) {
        const int32_t g = s.groupof[n], slot = s.slotof[n];
        const uint8_t f = freemask[g] |= uint8_t(1u << slot);
        const uint8_t with = adjacency.mask[domain[g]][slot] & f;
        if constexpr (records) {
            // The domains of g that part from the run here, for the first time.
            const uint8_t same = sameway.mask[domain[g]][slot][f][gonemask[g]];
            for (uint8_t lose = unparted[g] & uint8_t(~same); lose; lose &= uint8_t(lose - 1))
                pb.part[g][std::countr_zero(lose)] = int16_t(step);
            unparted[g] &= same;
        }
        if (!with) return;
        if constexpr (records)
            if (!gonemask[g]) pb.firstpair[g] = uint8_t(pairingof(slot, std::countr_zero(uint8_t(with & ~gonemask[g]))));
        go(g, slot);
        for (uint8_t rest = with & ~gonemask[g]; rest; rest &= uint8_t(rest - 1)) go(g, std::countr_zero(rest));
    };

    if constexpr (resumes) {
        if (snap >= pb.firstqueue) std::memcpy(b, pb.b[snap - pb.firstqueue], size_t(s._ntiles));
        else s.startblocks(b);
        std::memcpy(freemask, pb.freemask[snap], nq);
        std::memcpy(gonemask, pb.gonemask[snap], nq);
        step = snap * snapevery;
        tail = pb.tail[snap];
        left = pb.left[snap];
        head = step < nstart ? 0 : step - nstart;
        if constexpr (from == From::snapshot) {
            std::memcpy(todo + head, pb.todo + head, sizeof(int16_t) * size_t(tail - head));
            if (only >= 0)
                pending = gonemask[only] != 0b1111;
            else
                for (size_t g = 0; g < nq; ++g)
                    if (domain[g] != pb.domain[g] && gonemask[g] != 0b1111) ++pending;
            s.strong.cleared = step;
        } else {
            // Up to here the run is the last base's, and so is what it
            // recorded: a narrower domain that parted from the last
            // base's domain before this step parts from the new one there
            // too, since the two took the same members.  The rest is
            // recorded again.
            std::memcpy(pb.domain, domain, nq);
            for (size_t g = 0; g < nq; ++g) {
                unparted[g] = 0;
                for (int32_t d = 0; d < 8; ++d) {
                    if (pb.part[g][d] >= step) pb.part[g][d] = int16_t(2 * maxtiles);
                    if (pb.part[g][d] == 2 * maxtiles) unparted[g] |= uint8_t(1u << d);
                }
                if (!gonemask[g]) pb.firstpair[g] = 0;
                if (pb.clearstep[g] >= step) pb.clearstep[g] = int16_t(2 * maxtiles);
            }
        }
    } else {
        s.startblocks(b);
        std::memset(freemask, 0, nq);
        std::memset(gonemask, 0, nq);
        if constexpr (from == From::record) {
            pb.firstqueue = (nstart + snapevery - 1) / snapevery;
            std::memcpy(pb.domain, domain, nq);
            std::memset(unparted, 0xff, nq);
            for (size_t g = 0; g < nq; ++g) {
                for (int32_t d = 0; d < 8; ++d) pb.part[g][d] = int16_t(2 * maxtiles);
                pb.firstpair[g] = 0;
                pb.clearstep[g] = int16_t(2 * maxtiles);
            }
        }
    }
    // The base's end, once the narrowed groups are all gone.
    auto asbase = [&] {
        std::memcpy(s.strong.lastgone, pb.lastgone, nq);
        return pb.lastleft;
    };
    for (; step < nstart; ++step) {
        save();
        freed(s.startfree[step]);
        if constexpr (from == From::snapshot)
            if (!pending) return asbase();
    }
    while (head < tail) {
        save();
        s.unblock(b, todo[head++], freed);
        ++step;
        if constexpr (from == From::snapshot)
            if (!pending) return asbase();
    }
    if constexpr (from == From::snapshot) s.strong.cleared = step;
    std::memcpy(s.strong.lastgone, gonemask, nq);
    if constexpr (records) {
        std::memcpy(pb.lastgone, gonemask, nq);
        pb.lastleft = left;
        pb.fresh = pb.recorded = true;
    }
    return left;
}

int32_t Solver::evaluatedomains(const uint8_t *domain) { return relaxed<From::start>(*this, domain, 0); }

// The first step at which a group that domain narrows from the base's
// would have taken other members in the base's run: before it, the two
// runs are the same.  domain lies within the base's.
int32_t Solver::parting(const uint8_t *domain) const
{
    const ProbeBase &pb = strong.base;
    int32_t part = 2 * maxtiles;
    for (int32_t g = 0; g < nquartets; ++g) {
        assert(!(domain[g] & ~pb.domain[g]));
        if (domain[g] != pb.domain[g] && pb.part[g][domain[g]] < part) part = pb.part[g][domain[g]];
    }
    return part;
}

// A new base within the last one (a node's after a removal, a child's after
// its parent's) starts from the last one's snapshot before they part.
int32_t Solver::evaluatebase(const uint8_t *domain)
{
    ProbeBase &pb = strong.base;
    bool within = pb.recorded;
    for (int32_t g = 0; g < nquartets && within; ++g) within = !(domain[g] & ~pb.domain[g]);
    if (!within) return relaxed<From::record>(*this, domain, 0);
    const int32_t part = parting(domain);
    if (part == 2 * maxtiles) {  // the same run: what it recorded holds
        ++counters.evaluations;
        std::memcpy(pb.domain, domain, size_t(nquartets));
        std::memcpy(strong.lastgone, pb.lastgone, size_t(nquartets));
        pb.fresh = true;
        return pb.lastleft;
    }
    return relaxed<From::rerecord>(*this, domain, part / snapevery);
}

int32_t Solver::probedomains(const uint8_t *domain, int32_t only)
{
    const ProbeBase &pb = strong.base;
    assert(only < 0 || parting(domain) == pb.part[only][domain[only]]);
    const int32_t part = only >= 0 ? pb.part[only][domain[only]] : parting(domain);
    if (part == 2 * maxtiles) {  // no narrowed group ever lost a member there
        ++counters.evaluations;
        int32_t c = only >= 0 ? pb.clearstep[only] : 0;
        for (int32_t g = 0; g < nquartets && only < 0; ++g)
            if (domain[g] != pb.domain[g] && pb.clearstep[g] > c) c = pb.clearstep[g];
        strong.cleared = c;
        std::memcpy(strong.lastgone, pb.lastgone, size_t(nquartets));
        return pb.lastleft;
    }
    return relaxed<From::snapshot>(*this, domain, part / snapevery, only);
}

void Solver::startstrong()
{
    uint8_t *domain = strong.domains[0];
    for (int32_t g = 0; g < nquartets; ++g) {
        const Quartet &q = qt[g];
        domain[g] = q.nmembers == 4 ? fulldomain : q.nmembers == 2 ? domainbit(pairing1) : 0;
        strong.reasons[0][g] = Levels{};
        // A copy in input order (nothing is rotated yet): the classic
        // search may turn qt's members while this search waits.
        assert(q.rotation == 0);
        for (int32_t i = 0; i < 4; ++i) strong.members[g][i] = q.index[i];
        for (int32_t i = 0; i < q.nmembers; ++i) slotof[q.index[i]] = uint8_t(i);
        strong.failures[g] = 0;
    }
    strong.nnogoods = strong.nextnogood = 0;
    strong.base.recorded = false;
    strong.nlearnt = 0;
    for (int32_t r = 0; r < strong.makingrows; ++r)
        std::memset(strong.making[r], 0, sizeof(uint64_t) * size_t(strong.makingwords));
    strong.makingrows = 3 * nquartets;
    strong.makingwords = 0;
    for (int32_t i = 0; i < strong.ngiven; ++i) {
        const Nogood &ng = strong.given[i];
        if (ng.n == 1) {
            domain[ng.group[0]] = uint8_t(domain[ng.group[0]] & ~ng.bit[0]);
        } else if (strong.nnogoods < maxnogoods) {
            putnogood(strong.nnogoods, ng);
            ++strong.nnogoods;
        }
    }
    // The root's first propagate visits every entry: as if a tableful had
    // been learnt since it last settled (the counts wrap).
    strong.settled[0] = Groups{};
    strong.settledlearnt[0] = strong.nlearnt - uint64_t(maxnogoods);
    strong.ngiventaken = strong.nnogoods;
    strong.nextnogood = strong.nnogoods == maxnogoods ? 0 : strong.nnogoods;
    for (int32_t p = nfixed; p < nquartets; ++p) strong.order[p - nfixed] = uint8_t(order[p] - qt);
    std::memcpy(strong.recent, strong.order, size_t(nquartets - nfixed));
    strong.depth = 0;
    strong.returning = false;
}

bool Solver::searchstrong()
{
    startstrong();
    return strongslice(UINT64_MAX) == Slice::over;
}

// Why a state failed: the decisions behind the narrowed groups that the
// failing evaluation left a member of.  The groups whose members all went
// add nothing: opened up to every pairing, the evaluation takes the same
// tiles, so the state with only the others narrowed fails as well.
Levels Solver::blame(int32_t depth, int32_t except) const
{
    Levels why;
    const uint8_t *domain = strong.domains[depth];
    for (int32_t g = 0; g < nquartets; ++g) {
        if (g == except || qt[g].nmembers != 4 || domain[g] == fulldomain) continue;
        if (strong.lastgone[g] != 0b1111) why |= strong.reasons[depth][g];
    }
    return why;
}

// When one tile left is too many (maxleft below 2), a failure needs only one
// tile held in place, and far fewer groups explain it.  From a stuck tile,
// follow what holds it: a covered tile by one tile on it, a tile closed on
// both sides by one tile on each; a free tile that could not go by its
// group's narrowed domain and by the members it may still pair with, none
// of them free.  Every tile so reached stays for as long as the others do,
// whatever the groups outside the closure may pair, so only the narrowed
// groups of its free tiles count.  Of the starts tried, the closure whose
// latest decision is earliest wins (it lets the search jump furthest); one
// start is tried, since twelve cost a sixth of a Maze solve and saved under
// 1% of its evaluations.
Levels Solver::blamestuck(int32_t depth, int32_t except)
{
    const uint8_t *domain = strong.domains[depth];
    const Levels *reason = strong.reasons[depth];
    auto gone = [&](const Tile *t) {
        const int32_t k = int32_t(t - tiles);
        return (strong.lastgone[groupof[k]] >> slotof[k]) & 1;
    };
    auto blocker = [&](Tile *const *list) -> const Tile * {
        for (; *list; ++list)
            if (!gone(*list)) return *list;
        return nullptr;
    };

    constexpr int32_t starts = 1;
    Levels best;
    int32_t bestlatest = maxquartets + 1, tried = 0;
    static_assert(starts < 256);
    uint8_t seen[maxtiles];  // the start that reached each tile, 0 for none
    std::memset(seen, 0, size_t(_ntiles));
    int16_t stack[maxtiles];
    for (int32_t k0 = 0; k0 < _ntiles && tried < starts; ++k0) {
        if (gone(&tiles[k0]) || seen[k0]) continue;
        const uint8_t mark = uint8_t(++tried);
        Levels why;
        int32_t top = 0;
        stack[top++] = int16_t(k0);
        seen[k0] = mark;
        auto push = [&](const Tile *t) {
            const int32_t k = int32_t(t - tiles);
            if (seen[k] == mark) return;
            seen[k] = mark;
            stack[top++] = int16_t(k);
        };
        bool beaten = false;
        while (top && !beaten) {
            const Tile *t = &tiles[stack[--top]];
            const int32_t k = int32_t(t - tiles);
            if (const Tile *on = blocker(t->above)) {
                push(on);
                continue;
            }
            const Tile *l = blocker(t->left), *r = blocker(t->right);
            if (l && r) {
                push(l);
                push(r);
                continue;
            }
            const int32_t g = groupof[k];
            if (g != except) {
                why |= reason[g];
                // No better than the best so far: the rest cannot win
                // (none is recorded before the first closure ends).
                beaten = tried > 1 && why.latest() >= bestlatest;
            }
            for (uint8_t with = adjacency.mask[domain[g]][slotof[k]]; with; with &= uint8_t(with - 1))
                push(&tiles[strong.members[g][std::countr_zero(with)]]);
        }
        if (beaten) continue;
        const int32_t latest = why.latest();
        if (latest < bestlatest) best = why, bestlatest = latest;
        if (latest < 0) break;
    }
    return best;
}

// Keeps the decisions at the levels of a conflict set above depth (and a
// group's pairing bit, for a group at or above 0) as a nogood; a record's
// conflict set also holds deeper levels, whose frames are gone.  The oldest
// is replaced
// once the table is full: a lost nogood costs only the work of finding it
// again.  The probed pairing and the latest decisions go first: they are
// the first to stop holding as the search goes back, so the first two
// decide most checks alone.
void Solver::learn(const Levels &conflict, int32_t depth, int32_t group, int32_t bit)
{
    Nogood ng;
    ng.n = 0;
    if (group >= 0) {
        ng.group[0] = uint8_t(group);
        ng.bit[ng.n++] = uint8_t(bit);
    }
    for (int32_t w = 1; w >= 0; --w)
        for (uint64_t m = conflict.w[w]; m; m &= ~(uint64_t(1) << (63 - std::countl_zero(m)))) {
            const int32_t level = 64 * w + 63 - std::countl_zero(m);
            if (level >= depth) continue;
            if (ng.n == nogoodsize) return;
            const StrongFrame &f = strong.frames[level];
            ng.group[ng.n] = uint8_t(f.pick);
            ng.bit[ng.n++] = domainbit(f.tries[f.child]);
        }
    if (ng.n < 2) return;  // a lone decision's removal stays in the tables below it
    const int32_t i = strong.nextnogood;
    putnogood(i, ng);
    strong.nextnogood = i + 1 == maxnogoods ? 0 : i + 1;
    if (strong.nnogoods < maxnogoods) ++strong.nnogoods;
    ++strong.nlearnt;
}

// Entries below nnogoods hold a nogood of this solve, which i replaces.
void Solver::putnogood(int32_t i, const Nogood &ng)
{
    const int32_t word = i >> 6;
    const uint64_t bit = uint64_t(1) << (i & 63);
    if (i < strong.nnogoods) {
        const Nogood &old = strong.nogoods[i];
        for (int32_t k = 0; k < old.n; ++k) strong.making[makingrow(old.group[k], old.bit[k])][word] &= ~bit;
    }
    for (int32_t k = 0; k < ng.n; ++k) strong.making[makingrow(ng.group[k], ng.bit[k])][word] |= bit;
    strong.makingwords = std::max(strong.makingwords, word + 1);
    strong.nogoods[i] = ng;
    strong.watch[i] = watchof(ng);
}

// The nogoods on a node's domains, until none changes them: one whose
// decisions all hold fails the node, on the reasons of its groups; one with
// a single decision not yet made (its pairing still allowed among others)
// removes that pairing, for the same reasons.  Only a domain left with one
// pairing can make another nogood hold.  False on a failure, with conflict.
//
// The entries go in passes over the table, in table order, each pass after
// one that decided a group; the order decides which removal comes first,
// and so the reasons and the failure found.  A pass visits only the entries
// that may hold: those that make a decision made since they were last
// looked at, and those learnt since the depth last settled.  Any other
// entry held nothing when last looked at, and still holds nothing.
bool Solver::propagate(int32_t depth, Levels &conflict)
{
    uint8_t *domain = strong.domains[depth];
    Levels *reason = strong.reasons[depth];
    Groups &settled = strong.settled[depth];
    const int32_t nwords = (strong.nnogoods + 63) / 64;
    uint64_t now[nogoodwords], next[nogoodwords];  // this pass's entries, and the next one's
    std::memset(now, 0, sizeof(uint64_t) * size_t(nwords));
    std::memset(next, 0, sizeof(uint64_t) * size_t(nwords));

    // Step 1. The entries learnt since the depth settled: the last ones
    // written, before nextnogood.
    const uint64_t fresh = strong.nlearnt - strong.settledlearnt[depth];
    if (fresh >= uint64_t(strong.nnogoods)) {
        for (int32_t i = 0; i < strong.nnogoods; ++i) now[i >> 6] |= uint64_t(1) << (i & 63);
    } else {
        for (int32_t i = strong.nextnogood - int32_t(fresh), j = 0; j < int32_t(fresh); ++i, ++j) {
            const int32_t e = i < 0 ? i + maxnogoods : i;
            now[e >> 6] |= uint64_t(1) << (e & 63);
        }
    }
    // Step 2. The entries that make a decision made since: of the groups
    // not decided then, those decided now.
    for (int32_t h = 0; 64 * h < nquartets; ++h) {
        const int32_t rest = nquartets - 64 * h;
        uint64_t undecided = ~settled.w[h] & (rest >= 64 ? ~uint64_t(0) : (uint64_t(1) << rest) - 1);
        for (; undecided; undecided &= undecided - 1) {
            const int32_t g = 64 * h + std::countr_zero(undecided);
            if (bits[domain[g]] != 1) continue;
            settled.add(g);
            const uint64_t *m = strong.making[makingrow(g, domain[g])];
            for (int32_t w = 0; w < nwords; ++w) now[w] |= m[w];
        }
    }

    // Step 3. The passes.  Each decision as 0 (ruled out), 1 (still open)
    // or 2 (made), at 4 * group + pairing: a first look at a nogood's first
    // three decisions needs only their product.  Below 4, one is ruled out
    // or two are open, and the nogood can change nothing.
    uint8_t state[4 * maxquartets];
    auto look = [&](int32_t g) { std::memcpy(state + 4 * g, decisionstates.of[domain[g]], 4); };
    for (int32_t g = 0; g < nquartets; ++g) look(g);
    for (;;) {
        bool again = false;
        for (int32_t w = 0; w < nwords; ++w)
            while (now[w]) {
                const int32_t i = 64 * w + std::countr_zero(now[w]);
                now[w] &= now[w] - 1;
                const Watch x = strong.watch[i];
                if (state[x.first] * state[x.second] * state[x.third] < 4) continue;
                const Nogood &ng = strong.nogoods[i];
                int32_t pending = -1;
                bool applies = true;
                for (int32_t k = 0; k < ng.n; ++k) {
                    const uint8_t d = domain[ng.group[k]];
                    if (d == ng.bit[k]) continue;
                    if (!(d & ng.bit[k]) || pending >= 0) {
                        applies = false;
                        break;
                    }
                    pending = k;
                }
                if (!applies) continue;
                Levels why;
                for (int32_t k = 0; k < ng.n; ++k)
                    if (k != pending) why |= reason[ng.group[k]];
                if (pending < 0) {
                    conflict = why;
                    return false;
                }
                const int32_t g = ng.group[pending];
                domain[g] = uint8_t(domain[g] & ~ng.bit[pending]);
                look(g);
                reason[g] |= why;
                ++strong.failures[g];
                if (bits[domain[g]] != 1) continue;
                // g is decided: the entries after i that make its decision
                // come in this pass, the others (looked at already) in the next.
                settled.add(g);
                const uint64_t *m = strong.making[makingrow(g, domain[g])];
                const int32_t b = i & 63;
                const uint64_t after = b == 63 ? 0 : ~uint64_t(0) << (b + 1);
                for (int32_t v = 0; v < nwords; ++v) {
                    const uint64_t later = v > w ? ~uint64_t(0) : v == w ? after : 0;
                    now[v] |= m[v] & later;
                    next[v] |= m[v] & ~later;
                    again = again || (m[v] & ~later);
                }
            }
        if (!again) break;
        std::memcpy(now, next, sizeof(uint64_t) * size_t(nwords));
        std::memset(next, 0, sizeof(uint64_t) * size_t(nwords));
    }
    strong.settledlearnt[depth] = strong.nlearnt;
    return true;
}

// The branching's merit of an undecided group g with domain d: the failed
// probes for each pairing it has left, the most first (the probes' tiles
// left break ties), raised for a group whose pairings hold the rest back.
// On the large layouts nearly every probe that survives clears the layout,
// so its tiles left say nothing; when its group cleared says more.  A run
// counts its steps in the order the tiles go, so a probe that clears its
// group at an earlier step than the node's own evaluation did so with fewer
// other tiles gone: its pairing held them back, and the node's child under
// it is the nearer to failing.  The largest lead among the pairings, as a
// share of the tiles, raises the merit fourfold (the mean lead cut fewer of
// the slowest deals' nodes).
double Solver::branchmerit(int32_t g, uint8_t d) const
{
    constexpr double leadweight = 4;
    const int n = bits[d];
    int32_t sum = 0, lead = 0;
    for (int32_t c = pairing1; c <= pairing3; ++c)
        if (d & domainbit(c)) sum += strong.score[g][c], lead = std::max(lead, int32_t(strong.lead[g][c]));
    const double merit = (double(strong.failures[g]) + 1) / n + sum * 1e-6;
    return merit * (1 + leadweight * lead / _ntiles);
}

// Moves group g to the front of strong.recent.
void Solver::torecent(int32_t g)
{
    uint8_t *r = strong.recent;
    int32_t i = 0;
    while (r[i] != g) ++i;
    std::memmove(r + 1, r, size_t(i));
    r[0] = uint8_t(g);
}

// One node of the stronger search, up to its branching.
//
// Pre:  strong.domains[depth] and strong.reasons[depth] hold the node's
//       domains and the levels each narrowing rests on; depth is the
//       number of branchings above it.
// Post: Node::over: a recorded assignment brought maxleft below minleft, or
//       a limit stopped the search (stop is then set).  Node::failed: no
//       assignment within the domains leaves maxleft tiles or fewer, and
//       conflict holds the levels that this rests on (every level when the
//       node recorded an assignment, since the branchings above must then go
//       on).  Node::branch: f holds the group to branch on and its pairings
//       in the order to try, and f.all the reasons of those probing removed.
//
// Each complete assignment within maxleft is recorded in beststate, in
// input member order, and maxleft falls to two below its count.
Node Solver::strongnode(int32_t depth, StrongFrame &f, Levels &conflict)
{
    ++counters.nodes;
    uint8_t *domain = strong.domains[depth];
    Levels *reason = strong.reasons[depth];
    auto &score = strong.score;
    uint32_t *failures = strong.failures;
    const uint8_t *groups = strong.order;

    // Step 1. The nogoods, then probing, round and round until every
    // undecided group has been probed once since the last removal.  A domain
    // left empty fails the node on that group's reasons alone; one left with
    // a single pairing brings the nogoods in again.  The groups narrowed
    // last go first: a node fails or settles on much the same groups as the
    // nodes before it, so it meets its removals early.  Probing removes the
    // same pairings in any order; the order changes only the work and the
    // reasons read off.
    if (!propagate(depth, conflict)) return Node::failed;
    strong.base.fresh = false;
    const int32_t nopen = nquartets - nfixed;
    uint8_t probing[maxquartets];
    std::memcpy(probing, strong.recent, size_t(nopen));
    for (int32_t p = 0, quiet = 0; quiet < nopen; p = p + 1 == nopen ? 0 : p + 1) {
        const int32_t g = probing[p];
        ++quiet;
        if (bits[domain[g]] < 2) continue;
        for (int32_t c = pairing1; c <= pairing3; ++c) {
            const uint8_t d = domain[g];
            if (!(d & domainbit(c))) continue;
            // The node's own evaluation first, where the domains changed
            // since the last: it may fail the node at once, and the probes
            // start from it.
            if (!strong.base.fresh) {
                const int32_t e = evaluatebase(domain);
                if (exhausted()) return Node::over;
                if (e > maxleft) {
                    conflict = maxleft < 2 ? blamestuck(depth, -1) : blame(depth, -1);
                    return Node::failed;
                }
            }
            domain[g] = domainbit(c);
            const int32_t e = score[g][c] = int16_t(probedomains(domain, g));
            const int32_t was = strong.base.clearstep[g];
            strong.lead[g][c] = int16_t(was == 2 * maxtiles ? 0 : was - strong.cleared);
            if (exhausted()) return Node::over;
            if (e <= maxleft) {
                domain[g] = d;
                continue;
            }
            // Explained with the probed pairing in place: the stuck tiles'
            // partners under it are part of the reason.
            const Levels why = maxleft < 2 ? blamestuck(depth, g) : blame(depth, g);
            reason[g] |= why;
            learn(why, depth, g, domainbit(c));
            domain[g] = uint8_t(d & ~domainbit(c));
            ++failures[g];
            quiet = 0;
            strong.base.fresh = false;
            torecent(g);
            if (!domain[g]) {
                conflict = reason[g];
                return Node::failed;
            }
            if (bits[domain[g]] == 1 && !propagate(depth, conflict)) return Node::failed;
        }
    }

    // Step 2. The group to branch on: the undecided one of the best merit.
    int32_t pick = -1;
    double best = -1;
    for (int32_t p = 0; p < nopen; ++p) {
        const int32_t g = groups[p];
        if (bits[domain[g]] < 2) continue;
        const double merit = branchmerit(g, domain[g]);
        if (merit > best) pick = g, best = merit;
    }

    // Step 3. None left undecided: the assignment is complete.  Record it
    // if it meets the bound.
    if (pick < 0) {
        const int32_t e = evaluatedomains(domain);
        if (exhausted()) return Node::over;
        if (e > maxleft) {
            conflict = maxleft < 2 ? blamestuck(depth, -1) : blame(depth, -1);
            return Node::failed;
        }
        for (int32_t g = 0; g < nquartets; ++g) {
            const Quartet &q = qt[g];
            qt[g].beststate = q.nmembers == 4 ? 1 + std::countr_zero(domain[g]) : q.state;
        }
        maxleft = e - 2;
        conflict = Levels::upto(depth);
        return maxleft < minleft ? Node::over : Node::failed;
    }

    // Step 4. Branching order: the pairing whose probe left the fewest tiles
    // first; between equals (on a clearable deal every probe clears), the
    // caller's phase if it gives one, then the one under which the node's
    // own evaluation took the group's first two members, a hint of the
    // order that clears.  The pairings that probing removed are not tried:
    // their reasons start the node's conflict set.
    f.pick = int8_t(pick);
    f.ntries = 0;
    for (int32_t c = pairing1; c <= pairing3; ++c)
        if (domain[pick] & domainbit(c)) f.tries[f.ntries++] = int8_t(c);
    const uint8_t guide = strong.base.firstpair[pick];
    const uint8_t phase = strong.phase ? strong.phase[pick] : uint8_t(0);
    auto before = [&](int32_t a, int32_t b) {
        if (score[pick][a] != score[pick][b]) return score[pick][a] < score[pick][b];
        if (phase && (a == phase) != (b == phase)) return a == phase;
        return a == guide && b != guide;
    };
    for (int32_t i = 1; i < f.ntries; ++i)
        for (int32_t j = i; j > 0 && before(f.tries[j], f.tries[j - 1]); --j)
            std::swap(f.tries[j], f.tries[j - 1]);
    f.all = reason[pick];
    return Node::branch;
}

// Step 5 of every node, with the nodes kept in strong.frames: the children,
// each with the picked group fixed to one pairing at level depth.  Each
// child's conflict set, less this level, joins the node's.  A child whose
// conflict set misses this level fails the node the same way: jump back
// over it.  A slice stops only before a node's Step 1, so the next one goes
// on where this one stopped.  Depth is at most the number of four-member
// groups, since every branching decides one.
Slice Solver::strongslice(uint64_t until)
{
    for (;;) {
        if (strong.depth < 0) return Slice::failed;
        const int32_t depth = strong.depth;
        StrongFrame &f = strong.frames[depth];
        bool fails = false;
        if (strong.returning) {
            strong.returning = false;
            Levels c = strong.conflict;
            if (!c.has(depth)) {
                fails = true;  // conflict stays the child's
            } else {
                c.drop(depth);
                f.all |= c;
                if (++f.child == f.ntries) {
                    strong.conflict = f.all;
                    learn(f.all, depth, -1, 0);
                    fails = true;
                }
            }
        } else {
            if (counters.evaluations + counters.playouts >= until) return Slice::more;
            const int32_t before = maxleft;
            const Node n = strongnode(depth, f, strong.conflict);
            if (n == Node::over) return Slice::over;
            fails = n == Node::failed;
            // A record fails the node on every level: no nogood to keep.
            if (fails && maxleft == before) learn(strong.conflict, depth, -1, 0);
            f.child = 0;
        }
        if (fails) {
            --strong.depth;
            strong.returning = true;
            continue;
        }
        uint8_t *childdomain = strong.domains[depth + 1];
        Levels *childreason = strong.reasons[depth + 1];
        std::memcpy(childdomain, strong.domains[depth], size_t(nquartets));
        std::memcpy(childreason, strong.reasons[depth], sizeof(Levels) * size_t(nquartets));
        childdomain[f.pick] = domainbit(f.tries[f.child]);
        childreason[f.pick] = Levels::one(depth);
        strong.settled[depth + 1] = strong.settled[depth];
        strong.settledlearnt[depth + 1] = strong.settledlearnt[depth];
        strong.depth = depth + 1;
    }
}

}  // namespace tavrendr
