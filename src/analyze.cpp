// Move analysis: which moves of a position keep it winnable.
//
// A move's verdict is the solve of the position after it, but most of those
// solves never need to run:
//   - a lost position makes every move losing;
//   - an assignment that clears the position proves every one of its pairs
//     that is free now safe: taking such a pair first leaves the rest of the
//     assignment playable (removals never make a tile less free);
//   - a child's solution, with the move that led to it, is such an
//     assignment of the position again, and proves its own free pairs too.
// So the position is solved first, then the children left open in two
// rounds: a cheap one (the first evaluation and a few playouts settle most
// children, losing or safe), then the rest with what is left of the budget.
#include <algorithm>

#include "handle.h"

namespace tavrendr {

void fixpairings(Solver &s, const int16_t *map, const int16_t *partner)
{
    for (int32_t g = 0; g < s.nquartets; ++g) {
        Quartet &q = s.qt[g];
        q.state = q.nmembers == 4 ? open : q.nmembers == 2 ? twomember : unused;
        if (q.nmembers != 4) continue;
        const int16_t mate = partner[map[q.index[0]]];
        for (int32_t j = 1; j < 4; ++j)
            if (map[q.index[j]] == mate) q.state = j;
    }
}

namespace {

using clock = std::chrono::steady_clock;

// Work a child gets in the cheap round: the entry evaluation and a few
// dozen playouts.
constexpr uint64_t cheapwork = 48;

// Kept assignments whose swaps are tried: each costs evaluations for every
// move still open, and the first few prove nearly all that swaps can.
constexpr int32_t swapproofs = 4;

// The tiles of p not in gone, in order, into cells and groups; map[i] is
// the index in p of tile i.  Returns the number of tiles.
int32_t gather(const Board &p, const bool *gone, Cell *cells, uint8_t *groups, int16_t *map)
{
    int32_t n = 0;
    for (int32_t k = 0; k < p.ntiles; ++k) {
        if (gone && gone[k]) continue;
        cells[n] = p.cell[k];
        groups[n] = p.group[k];
        map[n++] = int16_t(k);
    }
    return n;
}

// The partners of the solution on s (tiles mapped into p by map), with the
// pair (x, y) that led to it when x >= 0, into a.partner.
void partners(const Solver &s, const Board &p, const int16_t *map, int32_t x, int32_t y, Analysis &a)
{
    std::fill_n(a.partner, p.ntiles, int16_t(-1));
    for (int32_t i = 0; i < s.nsequence; ++i) {
        const int16_t u = map[s.sequence[i][0]], v = map[s.sequence[i][1]];
        a.partner[u] = v;
        a.partner[v] = u;
    }
    if (x >= 0) {
        a.partner[x] = int16_t(y);
        a.partner[y] = int16_t(x);
    }
}

// Marks safe every move still unknown whose two tiles are partners in
// a.partner, an assignment that clears the position; keeps the assignment
// as their proof while there is room.  Returns how many it marked.
int32_t prove(Analysis &a, int32_t ntiles)
{
    const int8_t id = a.nproofs < maxproofs ? int8_t(a.nproofs) : int8_t(-1);
    int32_t marked = 0;
    for (int32_t i = 0; i < a.nmoves; ++i) {
        Move &m = a.moves[i];
        if (m.verdict == Verdict::unknown && a.partner[m.a] == m.b) {
            m.verdict = Verdict::safe;
            m.proof = id;
            ++marked;
        }
    }
    if (marked && id >= 0) {
        std::copy_n(a.partner, ntiles, a.proofs[id]);
        ++a.nproofs;
    }
    return marked;
}

// One evaluation, a unit of the call's work; the time and the cancel hold
// here as in a solve.
int32_t evaluation(Solver &s, Budget &b)
{
    ++b.evaluations;
    ++b.work;
    b.exhausted();
    return s.evaluate();
}

// Whether the assignment in a.partner clears the position on s: with every
// pairing fixed, one evaluation decides it (taking a free pair of a fixed
// assignment never spoils another).  With repair, when it does not, one
// other group of four paired anew may mend it: a.partner then holds the
// mended assignment.
bool clears(Solver &s, const int16_t *map, Budget &b, Analysis &a, bool repair)
{
    for (int32_t k = 0; k < s._ntiles; ++k) {
        const int16_t mate = a.partner[map[k]];
        if (mate < 0 || mate == map[k]) return false;
    }
    fixpairings(s, map, a.partner);
    for (int32_t g = 0; g < s.nquartets; ++g)
        if (s.qt[g].nmembers == 4 && s.qt[g].state == open) return false;
    if (evaluation(s, b) == 0) return true;
    // Only a group whose opening alone clears the table can help.
    for (int32_t h = 0; repair && h < s.nquartets && b.stop == Stop::none; ++h) {
        Quartet &r = s.qt[h];
        if (r.nmembers != 4) continue;
        const int32_t was = r.state;
        r.state = open;
        if (evaluation(s, b) == 0)
            for (int32_t c = pairing1; c <= pairing3 && b.stop == Stop::none; ++c) {
                if (c == was) continue;
                r.state = c;
                if (evaluation(s, b) > 0) continue;
                for (int32_t j = 0; j < 4; ++j) a.partner[map[r.index[j]]] = map[r.index[partner(j, c)]];
                return true;
            }
        r.state = was;
    }
    return false;
}

// Proves more moves safe from the clearing assignment in a.partner, one
// evaluation each: a move (x, y) of a group that the assignment pairs as
// (x, x') and (y, y') is safe when the assignment with (x, y) and (x', y')
// instead still clears the position.  s holds the position's links, or those
// of a child (map gives its tiles' indices in p): moves whose group is not
// all on s are left alone.
void tryswaps(Solver &s, const Board &p, const int16_t *map, Budget &b, Analysis &a)
{
    int16_t inv[maxtiles];
    std::fill_n(inv, p.ntiles, int16_t(-1));
    for (int32_t k = 0; k < s._ntiles; ++k) inv[map[k]] = int16_t(k);
    // The assignment as pairing codes: member 0 pairs with member code.
    auto codeof = [&](const Quartet &q) {
        const int16_t mate = a.partner[map[q.index[0]]];
        for (int32_t j = 1; j < 4; ++j)
            if (map[q.index[j]] == mate) return j;
        return int32_t(open);
    };
    // Sets the partners of q's members under pairing code c.
    auto pairup = [&](const Quartet &q, int32_t c) {
        for (int32_t j = 0; j < 4; ++j) a.partner[map[q.index[j]]] = map[q.index[partner(j, c)]];
    };
    // Each evaluation is a unit of the call's work, and the time and the
    // cancel hold here as in a solve.
    auto evaluate = [&] { return evaluation(s, b); };
    fixpairings(s, map, a.partner);
    for (int32_t i = 0; i < a.nmoves && b.stop == Stop::none; ++i) {
        const Move &m = a.moves[i];
        if (m.verdict != Verdict::unknown) continue;
        const int16_t x2 = a.partner[m.a], y2 = a.partner[m.b];
        if (inv[m.a] < 0 || inv[m.b] < 0 || x2 < 0 || y2 < 0 || inv[x2] < 0 || inv[y2] < 0) continue;
        Quartet &q = s.qt[p.group[m.a]];
        const int32_t code = q.state;
        a.partner[m.a] = m.b, a.partner[m.b] = m.a, a.partner[x2] = y2, a.partner[y2] = x2;
        q.state = codeof(q);
        int32_t left = evaluate();
        if (left == 0) prove(a, p.ntiles);
        // A repair: the pairing of one other group changed too.  Only a
        // group whose opening alone clears the table can help.
        for (int32_t h = 0; h < s.nquartets && left > 0 && b.stop == Stop::none; ++h) {
            Quartet &r = s.qt[h];
            if (&r == &q || r.nmembers != 4) continue;
            const int32_t was = r.state;
            r.state = open;
            if (evaluate() == 0)
                for (int32_t c = pairing1; c <= pairing3 && left > 0 && b.stop == Stop::none; ++c) {
                    if (c == was) continue;
                    r.state = c;
                    left = evaluate();
                    if (left > 0) continue;
                    pairup(r, c);
                    prove(a, p.ntiles);
                    pairup(r, was);
                }
            r.state = was;
        }
        q.state = code;
        a.partner[m.a] = x2, a.partner[x2] = m.a, a.partner[m.b] = y2, a.partner[y2] = m.b;
    }
}

// Of the assignments that clear the position (a's kept proofs and latest),
// each with the move m's pairing forced in (its two tiles' partners paired
// together), the one that leaves fewest tiles of the child of m on s: into
// best.  s holds the child's links (map, its tiles' indices in p).  Returns
// the tiles it leaves, 0 when it clears the child (and so proves m safe),
// or -1 when none pairs m's partners on the child.
int32_t nearest(Solver &s, const Board &p, const int16_t *map, Budget &b, const Analysis &a, const Move &m,
                const int16_t *latest, int16_t *best)
{
    int16_t inv[maxtiles];
    std::fill_n(inv, p.ntiles, int16_t(-1));
    for (int32_t k = 0; k < s._ntiles; ++k) inv[map[k]] = int16_t(k);
    int16_t trial[maxtiles];
    int32_t fewest = -1;
    for (int32_t h = -1; h < a.nproofs && fewest != 0 && !b.exhausted(); ++h) {
        std::copy_n(h < 0 ? latest : a.proofs[h], p.ntiles, trial);
        const int16_t x2 = trial[m.a], y2 = trial[m.b];
        if (x2 < 0 || y2 < 0 || inv[x2] < 0 || inv[y2] < 0) continue;
        trial[m.a] = m.b, trial[m.b] = m.a, trial[x2] = y2, trial[y2] = x2;
        if (!std::all_of(map, map + s._ntiles, [&](int16_t k) { return trial[k] >= 0 && inv[trial[k]] >= 0; }))
            continue;
        fixpairings(s, map, trial);
        const int32_t left = evaluation(s, b);
        if (fewest < 0 || left < fewest) fewest = left, std::copy_n(trial, p.ntiles, best);
    }
    return fewest;
}

// The pairing code that an assignment (partners, in p's indices) gives each
// group of four on the table of gone, in list order, into phase; 0 for the
// others and where it pairs a member off the table.
void phaseof(const Board &p, const bool *gone, const int16_t *assignment, uint8_t *phase)
{
    int16_t member[maxquartets][4];
    int32_t n[maxquartets] = {};
    for (int32_t k = 0; k < p.ntiles; ++k)
        if (!gone[k] && n[p.group[k]] < 4) member[p.group[k]][n[p.group[k]]++] = int16_t(k);
    std::fill_n(phase, maxquartets, uint8_t(0));
    for (int32_t g = 0; g < maxquartets; ++g)
        for (int32_t j = 1; j < 4 && n[g] == 4; ++j)
            if (assignment[member[g][0]] == member[g][j]) phase[g] = uint8_t(j);
}

// Keeps the solution on s, after the pair (x, y) when x >= 0, as the
// position's solution.
void keep(const Solver &s, const Board &p, const int16_t *map, int32_t x, int32_t y, Analysis &a)
{
    a.nsequence = 0;
    if (x >= 0) {
        const bool first = linebefore(p.cell[x], p.cell[y]);
        a.sequence[0][0] = int16_t(first ? x : y);
        a.sequence[0][1] = int16_t(first ? y : x);
        a.nsequence = 1;
    }
    for (int32_t i = 0; i < s.nsequence; ++i, ++a.nsequence) {
        a.sequence[a.nsequence][0] = map[s.sequence[i][0]];
        a.sequence[a.nsequence][1] = map[s.sequence[i][1]];
    }
}

}  // namespace

void Budget::start(const Limits &lim, uint64_t s, Search how)
{
    limits = lim;
    seed = s;
    search = how;
    t0 = clock::now();
    work = evaluations = playouts = 0;
    solves = 0;
    stop = Stop::none;
    limits.milliseconds = deadline.start(t0, limits.milliseconds);
}

double Budget::seconds() const { return std::chrono::duration<double>(clock::now() - t0).count(); }

bool readposition(Solver &s, const char *text, Board &out)
{
    if (!s.read(text)) return false;
    out.ntiles = s._ntiles;
    for (int32_t k = 0; k < s._ntiles; ++k) {
        out.cell[k] = s.where[k];
        out.group[k] = uint8_t(s.tiles[k].vau);
    }
    return true;
}

bool linkposition(Solver &s, const Board &p, const bool *gone, uint64_t seed, int16_t *map)
{
    Cell cells[maxtiles];
    uint8_t groups[maxtiles];
    const int32_t n = gather(p, gone, cells, groups, map);
    s.forget();
    return s.load(cells, groups, n) && s.prepare(seed);
}

Status solveposition(Solver &s, const Board &p, const bool *gone, Budget &b, uint64_t cap,
                     int16_t *map)
{
    Cell cells[maxtiles];
    uint8_t groups[maxtiles];
    const int32_t n = gather(p, gone, cells, groups, map);

    // The solve gets what the call's limits leave of the work and the time.
    Limits lim;
    lim.cancel = b.limits.cancel;
    const uint64_t room = b.limits.work > b.work ? b.limits.work - b.work : 0;  // 0: no limit
    if (!b.exhausted() && b.deadline.set) lim.milliseconds = b.deadline.left();
    if (b.stop == Stop::none && b.deadline.set && !(lim.milliseconds > 0)) b.stop = Stop::time;
    if (b.stop != Stop::none) {
        // Nothing left to solve with; the links are still wanted, and the
        // list gets every check that a solve would give it.
        return linkposition(s, p, gone, b.seed, map) ? Status::stopped : Status::rejected;
    }
    const bool capped = cap && (!room || cap < room);
    lim.work = capped ? cap : room;

    const Status status = s.run(cells, groups, n, 0, 0, b.seed, lim, b.search);
    b.evaluations += s.counters.evaluations;
    b.playouts += s.counters.playouts;
    b.work += s.counters.evaluations + s.counters.playouts;
    ++b.solves;
    if (status == Status::stopped && !(capped && s.stop == Stop::work)) b.stop = s.stop;
    return status;
}

void Learnt::add(const Nogood &ng)
{
    if (n == maxlearnt) {
        constexpr int32_t drop = maxlearnt / 4;
        std::copy(pool + drop, pool + n, pool);
        n -= drop;
    }
    pool[n++] = ng;
}

namespace {

// A nogood of a position, narrowed to its child by a pair of group g whose
// pairing is bit: false when the pair decides g otherwise, so that the
// nogood says nothing of the child; else ng without its decision on g.
bool narrow(Nogood &ng, int32_t g, uint8_t bit)
{
    int32_t m = 0;
    for (int32_t k = 0; k < ng.n; ++k) {
        if (ng.group[k] != g)
            ng.group[m] = ng.group[k], ng.bit[m++] = ng.bit[k];
        else if (ng.bit[k] != bit)
            return false;
    }
    ng.n = uint8_t(m);
    return true;
}

}  // namespace

bool Learnt::step(int32_t g, uint8_t bit)
{
    bool lost = false;
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        Nogood ng = pool[i];
        if (!narrow(ng, g, bit)) continue;
        if (ng.n == 0)
            lost = true;
        else
            pool[kept++] = ng;
    }
    n = kept;
    return lost;
}

uint8_t movepairing(const Board &p, const bool *gone, int32_t a, int32_t b)
{
    int32_t n = 0, sa = 0, sb = 0;
    for (int32_t k = 0; k < p.ntiles; ++k)
        if (p.group[k] == p.group[a] && (!(gone && gone[k]) || k == a || k == b)) {
            if (k == a) sa = n;
            if (k == b) sb = n;
            ++n;
        }
    return n == 4 ? pairingbit(sa, sb) : uint8_t(0);
}

Status solvelearning(Solver &s, const Board &p, const bool *gone, Budget &b, uint64_t cap, int16_t *map,
                     Learnt *l, int32_t g, uint8_t bit)
{
    if (!l) return solveposition(s, p, gone, b, cap, map);
    // Step 1. The pool narrowed to the child, the latest first: they speak
    // of the parts of the layout that the last solves met.
    int32_t ngiven = 0;
    for (int32_t i = l->n - 1; i >= 0 && ngiven < maxnogoods; --i) {
        Nogood ng = l->pool[i];
        if (bit && !narrow(ng, g, bit)) continue;
        if (ng.n == 0) return Status::impossible;
        l->given[ngiven++] = ng;
    }
    // Step 2. The solve, the narrowed pool given to the stronger search.
    s.strong.given = l->given;
    s.strong.ngiven = ngiven;
    s.strong.ngiventaken = 0;
    s.strong.nlearnt = 0;
    const Status status = solveposition(s, p, gone, b, cap, map);
    s.strong.given = nullptr;
    s.strong.ngiven = 0;
    // Step 3. What it learnt, back to the position: with the child's
    // pairing added.  A lost child's nogoods say no more, so, than the one
    // of its pairing alone, which is kept instead.  The solve's nogoods fill
    // the table after the given ones, then replace the oldest entries: the
    // last it learnt, up to a tableful, end just before its next entry.
    // The given ones that they left in place are in the pool already, and
    // taken twice they would crowd out others.
    const StrongTables &t = s.strong;
    const bool lost = bit && status == Status::impossible;
    const int32_t count = lost ? 0 : int32_t(std::min<uint64_t>(t.nlearnt, uint64_t(maxnogoods)));
    for (int32_t j = 0; j < count; ++j) {
        Nogood ng = t.nogoods[(t.nextnogood - count + j + maxnogoods) % maxnogoods];
        if (bit) {
            if (ng.n == nogoodsize) continue;
            ng.group[ng.n] = uint8_t(g);
            ng.bit[ng.n++] = bit;
        }
        l->add(ng);
    }
    if (lost) {
        Nogood ng;
        ng.n = 1;
        ng.group[0] = uint8_t(g);
        ng.bit[0] = bit;
        l->add(ng);
    }
    return status;
}

void listmoves(const Solver &s, const int16_t *map, const Board &p, Analysis &a)
{
    int16_t freeof[maxquartets][4];
    int32_t nfree[maxquartets] = {};
    // A prepared list has at most four tiles a group; the bounds hold even
    // if a caller forgot to check that.
    for (int32_t k = 0; k < s._ntiles; ++k)
        if (openbytes.open[s.blocks[k]]) {
            const int32_t g = p.group[map[k]];
            if (nfree[g] < 4) freeof[g][nfree[g]++] = map[k];
        }
    a.nmoves = 0;
    for (int32_t g = 0; g < maxquartets; ++g)
        for (int32_t i = 0; i < nfree[g]; ++i)
            for (int32_t j = i + 1; j < nfree[g] && a.nmoves < maxmoves; ++j) {
                int16_t x = freeof[g][i], y = freeof[g][j];
                if (linebefore(p.cell[y], p.cell[x])) std::swap(x, y);
                a.moves[a.nmoves++] = {x, y, Verdict::unknown, -1};
            }
}

Verdict analyse(Solver &s, const Board &p, const bool *gone, Budget &b, Analysis &a, const Hints &hints)
{
    int16_t map[maxtiles];
    a.nmoves = 0;
    a.nsequence = 0;
    a.nproofs = 0;
    // Step 1. The position itself, unless an assignment is known to clear
    // it or may (then only its links are wanted: one evaluation), and a
    // candidate that does not is no proof: then the position is solved.
    const bool hinted = hints.npartners > 0 || hints.ncandidates > 0;
    Status root = solvelearning(s, p, gone, b, hinted ? 1 : 0, map, hints.learnt, 0, 0);
    if (root == Status::rejected) return Verdict::unknown;
    int32_t nverified = 0;
    bool failed[maxproofs] = {};
    for (int32_t h = 0; h < hints.ncandidates; ++h) {
        std::copy_n(hints.candidates[h], p.ntiles, a.partner);
        if (clears(s, map, b, a, false)) std::copy_n(a.partner, p.ntiles, a.verified[nverified++]);
        else failed[h] = true;
    }
    if (root == Status::stopped && b.stop == Stop::none && hints.npartners == 0 && nverified == 0 && hinted)
        root = solvelearning(s, p, gone, b, 0, map, hints.learnt, 0, 0);

    listmoves(s, map, p, a);
    for (int32_t i = 0; i < a.nmoves; ++i)
        for (int32_t j = 0; j < hints.nlosing; ++j)
            if (a.moves[i].a == hints.losing[j].a && a.moves[i].b == hints.losing[j].b)
                a.moves[i].verdict = Verdict::losing;

    Verdict verdict = root == Status::solved       ? Verdict::winnable
                      : root == Status::impossible ? Verdict::lost
                                                   : Verdict::unknown;
    if (verdict == Verdict::lost) {
        for (int32_t i = 0; i < a.nmoves; ++i) a.moves[i].verdict = Verdict::losing;
        return verdict;
    }
    if (verdict == Verdict::winnable) {
        keep(s, p, map, -1, -1, a);
        partners(s, p, map, -1, -1, a);
        prove(a, p.ntiles);
        tryswaps(s, p, map, b, a);
    }
    // Every kept assignment proves its own pairs first; the swaps, which
    // cost evaluations for every move still open, are tried on a few.
    const int32_t nkept = hints.npartners + nverified;
    auto kept = [&](int32_t h) { return h < hints.npartners ? hints.partners[h] : a.verified[h - hints.npartners]; };
    for (int32_t h = 0; h < nkept; ++h) {
        verdict = Verdict::winnable;
        std::copy_n(kept(h), p.ntiles, a.partner);
        prove(a, p.ntiles);
    }
    for (int32_t h = 0; h < std::min(nkept, swapproofs); ++h) {
        std::copy_n(kept(h), p.ntiles, a.partner);
        tryswaps(s, p, map, b, a);
    }
    // A candidate that failed, mended by one more group paired anew, where
    // it would prove a move that the cheap round left open: a few dozen
    // evaluations against a solve.  s must hold the position's links.
    auto mend = [&] {
        for (int32_t h = 0; h < hints.ncandidates && verdict == Verdict::winnable && b.stop == Stop::none; ++h) {
            if (!failed[h]) continue;
            const int16_t *c = hints.candidates[h];
            if (std::none_of(a.moves, a.moves + a.nmoves,
                             [c](const Move &m) { return m.verdict == Verdict::unknown && c[m.a] == m.b; }))
                continue;
            std::copy_n(c, p.ntiles, a.partner);
            if (!clears(s, map, b, a, true)) continue;
            prove(a, p.ntiles);
            tryswaps(s, p, map, b, a);
        }
    };

    // Step 2. The children left open: a cheap round first, then the rest.
    // A move's pairing, in a group whose four members are all in the
    // position: its members' slots in list order.
    bool four[maxquartets] = {};
    uint8_t slotof[maxtiles];
    {
        int32_t nin[maxquartets] = {};
        for (int32_t k = 0; k < p.ntiles; ++k)
            if (!(gone && gone[k])) slotof[k] = uint8_t(nin[p.group[k]]++);
        for (int32_t g = 0; g < maxquartets; ++g) four[g] = nin[g] == 4;
    }
    bool childgone[maxtiles];
    for (int32_t k = 0; k < p.ntiles; ++k) childgone[k] = gone && gone[k];
    // The assignments known to clear the position guide the child solves:
    // where probes tie, they try the pairings of the one nearest to clearing
    // the child first (the latest, in the cheap round).  A safe child's
    // solution is mostly a known one with a few groups paired anew.  Only
    // the order changes: every solve is still exhaustive.
    int16_t latest[maxtiles];
    bool haslatest = false;
    if (a.nproofs > 0) {
        std::copy_n(a.proofs[a.nproofs - 1], p.ntiles, latest);
        haslatest = true;
    }
    uint8_t phase[maxquartets];
    int16_t best[maxtiles];
    for (const uint64_t cap : {cheapwork, uint64_t(0)}) {
        if (cap == 0 && std::any_of(failed, failed + hints.ncandidates, [](bool f) { return f; }) &&
            std::any_of(a.moves, a.moves + a.nmoves, [](const Move &m) { return m.verdict == Verdict::unknown; })) {
            solvelearning(s, p, gone, b, 1, map, nullptr, 0, 0);  // the position's links again, one evaluation
            mend();
        }
        // The cheap round played each child's playouts; the rest go straight
        // to the search (on the Maze, playouts settled none of 499 such
        // solves, and were a sixth of a grade's time).
        b.playoutcap = cap ? -1 : 0;
        for (int32_t i = 0; i < a.nmoves && b.stop == Stop::none; ++i) {
            Move &m = a.moves[i];
            if (m.verdict != Verdict::unknown) continue;
            childgone[m.a] = childgone[m.b] = true;
            const int32_t g = p.group[m.a];
            const uint8_t bit = four[g] ? pairingbit(slotof[m.a], slotof[m.b]) : uint8_t(0);
            // Before a child's search: the nearest known assignment, which
            // may clear the child already, else guides its search.
            bool near = false;
            if (haslatest) {
                const int16_t *guide = latest;
                if (cap == 0 && linkposition(s, p, childgone, b.seed, map)) {
                    const int32_t left = nearest(s, p, map, b, a, m, latest, best);
                    near = left == 0;
                    if (left > 0) guide = best;
                }
                phaseof(p, childgone, guide, phase);
            }
            s.strong.phase = haslatest ? phase : nullptr;
            const Status st = near ? Status::solved : solvelearning(s, p, childgone, b, cap, map, hints.learnt, g, bit);
            s.strong.phase = nullptr;
            childgone[m.a] = childgone[m.b] = false;
            if (st == Status::solved) {
                if (verdict != Verdict::winnable) keep(s, p, map, m.a, m.b, a);
                verdict = Verdict::winnable;
                if (near)
                    std::copy_n(best, p.ntiles, a.partner);
                else
                    partners(s, p, map, m.a, m.b, a);
                std::copy_n(a.partner, p.ntiles, latest);
                haslatest = true;
                prove(a, p.ntiles);
                tryswaps(s, p, map, b, a);
            } else if (st == Status::impossible) {
                m.verdict = Verdict::losing;
            }
        }
    }
    b.playoutcap = -1;
    // Every move losing, and a move to make: nothing clears the position.
    if (verdict == Verdict::unknown && a.nmoves > 0 &&
        std::all_of(a.moves, a.moves + a.nmoves, [](const Move &m) { return m.verdict == Verdict::losing; }))
        verdict = Verdict::lost;
    return verdict;
}

void summarize(const Analysis &a, Verdict verdict, Stop stop, tavrend_analysis_t &r)
{
    describe(Failure{}, &r.diagnostic);
    r.verdict = static_cast<int32_t>(verdict);
    for (int32_t i = 0; i < a.nmoves; ++i) {
        const Verdict v = a.moves[i].verdict;
        r.nsafe += v == Verdict::safe;
        r.nlosing += v == Verdict::losing;
        r.nunknown += v == Verdict::unknown;
    }
    r.status = r.nunknown || verdict == Verdict::unknown ? TAVREND_STOPPED : TAVREND_SOLVED;
    r.stop = r.status == TAVREND_STOPPED ? stopcode(stop) : TAVREND_STOP_NONE;
}

}  // namespace tavrendr

using namespace tavrendr;

namespace {

int32_t verdictcode(Verdict v) { return static_cast<int32_t>(v); }

// The position's solution back into the solver, for the solution accessors:
// the position's own tiles, loaded again, and its pairs.
void restoresolution(Solver &s, const Analysis &a)
{
    s.load(a.position.cell, a.position.group, a.position.ntiles);
    s.nsequence = a.nsequence;
    for (int32_t i = 0; i < a.nsequence; ++i) {
        s.sequence[i][0] = a.sequence[i][0];
        s.sequence[i][1] = a.sequence[i][1];
    }
}

}  // namespace

extern "C" {

int TAVREND_CALL tavrend_analyze(tavrend_solver_t *solver, const char *tiles, const tavrend_options_t *options,
                                 tavrend_analysis_t *out)
{
    Budget b;
    tavrend_analysis_t r;
    if (const int e = startcall(solver, out, options, b, r)) return e;
    Solver &s = solver->solver;
    Analysis &a = solver->analysis;
    a.nmoves = 0;
    a.nsequence = 0;

    Verdict verdict = Verdict::unknown;
    bool rejected = !readposition(s, tiles, a.position);
    if (!rejected) {
        verdict = analyse(s, a.position, nullptr, b, a);
        rejected = s.failure.check != Check::none;
    }
    if (rejected) {
        a.position.ntiles = s._ntiles;
        a.nmoves = a.nsequence = 0;
        r.status = TAVREND_REJECTED;
        r.verdict = TAVREND_VERDICT_UNKNOWN;
        describe(s.failure, &r.diagnostic);
        s.nsequence = 0;
    } else {
        restoresolution(s, a);
        summarize(a, verdict, b.stop, r);
    }
    r.ntiles = a.position.ntiles;
    r.nmoves = a.nmoves;
    r.solves = b.solves;
    return finishcall(b, r, out);
}

int TAVREND_CALL tavrend_analysis_move(const tavrend_solver_t *solver, int32_t index, tavrend_move_t *move)
{
    if (!solver || !move) return TAVREND_ERROR_ARGUMENT;
    const Analysis &a = solver->analysis;
    if (index < 0 || index >= a.nmoves) return TAVREND_ERROR_RANGE;
    const Move &m = a.moves[index];
    const Board &p = a.position;
    for (int i = 0; i < 2; ++i) {
        const int16_t k = i ? m.b : m.a;
        move->tiles[i] = {p.cell[k].row, p.cell[k].col, p.cell[k].lev, p.group[k], k};
    }
    move->group = p.group[m.a];
    move->verdict = verdictcode(m.verdict);
    return 0;
}

const char *TAVREND_CALL tavrend_verdict_name(int verdict)
{
    switch (verdict) {
    case TAVREND_VERDICT_SAFE: return "safe";
    case TAVREND_VERDICT_LOSING: return "losing";
    case TAVREND_VERDICT_WINNABLE: return "winnable";
    case TAVREND_VERDICT_LOST: return "lost";
    default: return "unknown";
    }
}

}  // extern "C"
