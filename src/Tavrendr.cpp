// The entry side of the solver: reading and checking the tile list, the
// whole solve of one call, and the replay that turns the recorded assignment
// into the removal sequence.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "solver.h"

namespace tavrendr {

namespace {

bool isdigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Reads the digit run at p, saturating at INT32_MAX (the range checks then
// refuse it), and moves p past the run and the separators after it.
int32_t number(const unsigned char *&p)
{
    int64_t v = 0;
    for (; isdigit(*p); ++p) v = std::min<int64_t>(v * 10 + (*p - '0'), INT32_MAX);
    while (*p && !isdigit(*p)) ++p;
    return static_cast<int32_t>(v);
}

bool inside(int32_t row, int32_t col, int32_t lev)
{
    return row >= 0 && row < maxheight && col >= 0 && col < maxwidth && lev >= 0 && lev < maxdepth;
}

}  // namespace

int32_t playoutbudget(int32_t quartets) { return static_cast<int32_t>(std::pow(1.2, quartets)); }

int32_t truncatebound(double x)
{
    if (std::isnan(x)) return 0;
    if (x <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    if (x >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(x);
}

// Clears the grid and reads the list into tiles and lo, one group of four
// numbers a tile; each group is checked and stored before the next is read,
// and the layout rule is checked once the whole list is in.
//
// The grid starts empty and only the cells of the last list are cleared,
// not all 16,000.  The layout rule is watched as the tiles go in: a tile
// breaks it with an earlier one exactly when that one stands in the 3 x 3
// cells around it on its level.  Only a list that breaks it pays for the
// scan of the whole grid, which names the block that the check reports.
bool Solver::read(const char *text)
{
    failure = Failure{};
    for (int32_t k = 0; k < _ntiles; ++k) lo[where[k].row][where[k].col][where[k].lev] = nullptr;
    _ntiles = 0;
    bool crowded = false;
    if (listonly && !islist(text)) return false;

    if (text) {
        const auto *p = reinterpret_cast<const unsigned char *>(text);
        while (*p && !isdigit(*p)) ++p;
        while (*p) {
            const int32_t k = _ntiles;
            const int32_t row = number(p);
            if (!*p) { failure = {Check::missingcol, k}; return false; }
            const int32_t col = number(p);
            if (!*p) { failure = {Check::missinglev, k}; return false; }
            const int32_t lev = number(p);
            if (!*p) { failure = {Check::missingvau, k}; return false; }
            const int32_t vau = number(p);
            if (!place(k, row, col, lev, vau, crowded)) return false;
        }
    }
    return !crowded || uncrowded();
}

bool Solver::load(const Cell *cells, const uint8_t *groups, int32_t n)
{
    failure = Failure{};
    for (int32_t k = 0; k < _ntiles; ++k) lo[where[k].row][where[k].col][where[k].lev] = nullptr;
    _ntiles = 0;
    bool crowded = false;
    for (int32_t k = 0; k < n; ++k)
        if (!place(k, cells[k].row, cells[k].col, cells[k].lev, groups[k], crowded)) return false;
    return !crowded || uncrowded();
}

// Checks tile k and stores it; crowded is raised when it breaks the layout
// rule with an earlier tile.
bool Solver::place(int32_t k, int32_t row, int32_t col, int32_t lev, int32_t vau, bool &crowded)
{
    const bool cell = inside(row, col, lev);
    if (k >= maxtiles || !cell || vau < 0 || vau >= maxquartets || lo[row][col][lev]) {
        const int32_t other = cell && lo[row][col][lev] ? int32_t(lo[row][col][lev] - tiles) : -1;
        failure = {Check::tile, k, other, row, col, lev, vau};
        return false;
    }
    for (int32_t r = std::max(row - 1, 0); r <= std::min(row + 1, maxheight - 1); ++r)
        for (int32_t c = std::max(col - 1, 0); c <= std::min(col + 1, maxwidth - 1); ++c)
            crowded |= lo[r][c][lev] != nullptr;
    lo[row][col][lev] = &tiles[k];
    tiles[k].vau = vau;
    where[k] = {int8_t(row), int8_t(col), int8_t(lev)};
    _ntiles = k + 1;
    return true;
}

// The scan of the whole grid that names the block breaking the layout rule.
bool Solver::uncrowded()
{
    for (int32_t lev = 0; lev < maxdepth; ++lev)
        for (int32_t row = 1; row < maxheight; ++row)
            for (int32_t col = 1; col < maxwidth; ++col) {
                Tile *block[4] = {lo[row - 1][col - 1][lev], lo[row - 1][col][lev],
                                  lo[row][col - 1][lev], lo[row][col][lev]};
                Tile **end = std::remove(block, block + 4, nullptr);
                if (end - block >= 2) {
                    failure = {Check::overlap, int32_t(block[0] - tiles), int32_t(block[1] - tiles),
                               row, col, lev, -1};
                    return false;
                }
            }
    return true;
}

// The handle API refuses what the classic entry would read as junk: "hello
// world" is no empty table.  A tile list is numbers and separators; a blank
// text is the empty table of a won game.
bool Solver::islist(const char *text)
{
    if (!text) return true;
    int32_t numbers = 0;
    bool blank = true;
    for (const auto *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (isalpha(*p)) {
            failure = {Check::notalist, numbers / 4};
            return false;
        }
        numbers += isdigit(*p) && (p == reinterpret_cast<const unsigned char *>(text) || !isdigit(p[-1]));
        blank &= isspace(*p) != 0;
    }
    if (numbers == 0 && !blank) {
        failure = {Check::notile};
        return false;
    }
    return true;
}

// Brings members[1..3] of every group back to input order: one step back
// from rotation 1, one forward from rotation 2 (three steps are none).
void Solver::restoremembers()
{
    for (int32_t i = 0; i < nquartets; ++i)
        if (qt[i].rotation) turn(qt[i], qt[i].rotation == 2);
}

// Plays beststate once more, pass after pass in table order, taking each
// recorded pair as soon as both of its tiles are free; the pairs go into
// sequence[] in the order taken.  Members must be in input order.
void Solver::replay()
{
    int16_t pairs[maxtiles];
    int32_t n = 0;
    auto add = [&](int16_t a, int16_t b) {
        pairs[n++] = a;
        pairs[n++] = b;
    };
    for (int32_t i = 0; i < nquartets; ++i) {
        const int32_t code = qt[i].beststate;
        const int16_t *m = qt[i].index;
        if (code == twomember) {
            add(m[0], m[1]);
        } else if (code >= pairing1 && code <= pairing3) {
            add(m[0], m[code]);
            add(m[secondlow(code)], m[partner(secondlow(code), code)]);
        }
    }
    uint8_t blocked[maxtiles];
    startblocks(blocked);
    playpasses(blocked, pairs, n / 2);
}

int32_t Solver::playpasses(uint8_t (&b)[maxtiles], const int16_t *pairs, int32_t npairs)
{
    nsequence = 0;
    int32_t taken = 0;
    for (int32_t last = -1; last != taken;) {
        last = taken;
        for (int32_t p = 0; p < npairs; ++p) {
            int16_t x = pairs[2 * p], y = pairs[2 * p + 1];
            if (!openbytes.open[b[x]] || !openbytes.open[b[y]]) continue;
            for (int16_t k : {x, y}) {
                b[k] |= gonebit;
                unblock(b, k, [](int32_t) {});
                tiles[k].removed = true;
            }
            if (linebefore(where[y], where[x])) std::swap(x, y);
            sequence[nsequence][0] = x;
            sequence[nsequence][1] = y;
            ++nsequence;
            taken += 2;
        }
    }
    return taken;
}

void Solver::writelines(char *out) const
{
    auto two = [](char *s, int32_t v) { s[0] = char('0' + v / 10); s[1] = char('0' + v % 10); };
    for (int32_t p = 0; p < nsequence; ++p)
        for (int16_t k : sequence[p]) {
            const Cell c = where[k];
            two(out, c.row);
            two(out + 3, c.col);
            two(out + 6, c.lev);
            two(out + 9, tiles[k].vau);
            out[2] = out[5] = out[8] = ' ';
            out[11] = '\n';
            out += 12;
        }
    *out = '\0';
}

// The search for an assignment of pairings within two truncated bounds:
// prepare, the first evaluation (which may prove the bound out of reach), the
// playouts and, when they fail, the exhaustive search.  Returns maxleft + 2.
// run() is the whole solve around it.
int64_t Solver::assign(int32_t a, int32_t b, uint64_t seed, Search search)
{
    const int32_t larger = std::max(a, b);
    if (!prepare(seed)) return int64_t(larger) + 2;
    maxleft = larger;
    minleft = std::min(a, b);

    const int32_t e = evaluate();
    if (e > maxleft || exhausted()) return int64_t(maxleft) + 2;

    using clock = std::chrono::steady_clock;
    // The stronger search decides large layouts faster than the classic
    // budget of playouts would try them (1.2^57 is some 32,000 on the
    // Tower), so before it, alone or taking turns with the classic one, the
    // playouts get at most the Turtle's budget.
    const int32_t full = playoutbudget(nquartets - nfixed);
    int32_t budget = search == Search::classic ? full : std::min(full, strongplayouts);
    // A caller that played the position's playouts already caps them.
    if (limits.playouts >= 0) budget = std::min(budget, limits.playouts);
    // auto on one thread probes the stronger search's root between its
    // playouts (playauto); on a racing handle that search runs elsewhere.
    const bool rooted = search == Search::automatic && !racing;
    auto t0 = clock::now();
    const bool settled = rooted ? playauto(budget) : playrandom(budget);
    auto t1 = clock::now();
    counters.seconds_playouts = std::chrono::duration<double>(t1 - t0).count();
    if (!settled && stop == Stop::none) {
        if (search == Search::strong) searchstrong();
        else if (search == Search::automatic) searchauto(rooted);
        else searchpairings(nfixed);
        restoremembers();
        counters.seconds_search = std::chrono::duration<double>(clock::now() - t1).count();
    }
    return int64_t(maxleft) + 2;
}

Status Solver::run(const char *text, int32_t a, int32_t b, uint64_t seed, const Limits &lim,
                   Search search)
{
    begin(lim);
    return settle(read(text), a, b, seed, search);
}

Status Solver::run(const Cell *cells, const uint8_t *groups, int32_t n, int32_t a, int32_t b, uint64_t seed,
                   const Limits &lim, Search search)
{
    begin(lim);
    return settle(load(cells, groups, n), a, b, seed, search);
}

void Solver::begin(const Limits &lim)
{
    using clock = std::chrono::steady_clock;
    started = clock::now();
    limits = lim;
    counters = Counters{};
    stop = Stop::none;
    forget();
    unprovenleft = maxtiles + 1;
    limits.milliseconds = deadline.start(started, limits.milliseconds);
}

// The solve of a list just read or loaded (listed false: it was rejected).
Status Solver::settle(bool listed, int32_t a, int32_t b, uint64_t seed, Search search)
{
    Status status = Status::rejected;
    if (listed) {
        const int64_t result = assign(a, b, seed, search);
        if (failure.check == Check::none) {
            const bool found = result <= std::max(a, b);
            if (found) {
                replay();
            } else if (stop != Stop::none && unprovenleft <= _ntiles) {
                // Stopped with nothing within the bound: the best playout is
                // still the most useful answer a game can get.
                for (int32_t g = 0; g < nquartets; ++g) qt[g].beststate = unprovenstate[g];
                replay();
                unproven = true;
            }
            status = stop != Stop::none ? Status::stopped
                     : found            ? Status::solved
                                        : Status::impossible;
        }
    }
    counters.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return status;
}

void Solver::adopt(const Solver &o)
{
    maxleft = o.maxleft;
    stop = o.stop;
    failure = o.failure;
    nsequence = o.nsequence;
    std::memcpy(sequence, o.sequence, sizeof sequence[0] * size_t(o.nsequence));
    unproven = o.unproven;
    unprovenleft = o.unprovenleft;
    counters.evaluations += o.counters.evaluations;
    counters.playouts += o.counters.playouts;
    counters.nodes += o.counters.nodes;
}

bool Solver::exhausted()
{
    // Time and cancel are polled every this many units of work (about a
    // millisecond on the largest layouts).
    constexpr uint64_t pollmask = 63;
    if (stop != Stop::none) return true;
    const uint64_t work = counters.evaluations + counters.playouts;
    if (limits.work && work >= limits.work) stop = Stop::work;
    else if ((work & pollmask) == 0) {
        stop = interrupted(limits.cancel, deadline);
        if (stop == Stop::none && cancelled(limits.rival)) stop = Stop::cancel;
    }
    return stop != Stop::none;
}

}  // namespace tavrendr
