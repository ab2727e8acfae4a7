// Rescue after a mistake: how far back a game can still be won, and a
// winnable reshuffle of the tiles left.
#include <algorithm>

#include "handle.h"

namespace tavrendr {

namespace {

constexpr int32_t maxdraws = 200;      // reshuffles redrawn before one is built
constexpr uint64_t drawwork = 2000;    // work a redrawn reshuffle's solve may take
constexpr int32_t maxbuilds = 64;      // random orders of play tried to build one

// Builds a winnable grouping of the tiles prepared in s: a random order of
// play that pairs any two free tiles, then the groups' pairs dealt onto its
// pairs at random.  That order, pair p order[2p] and order[2p + 1], is the
// grouping's proof.  False when no order tried clears the table (some cells
// cannot be cleared whatever their groups).
bool build(const Solver &s, const uint8_t *groups, Random &rng, uint8_t *out, int16_t *order)
{
    const int32_t n = s._ntiles;
    // The groups' pairs: each group's label once for every two of its tiles.
    uint8_t labels[maxpairs];
    int32_t nlabels = 0;
    {
        uint8_t sorted[maxtiles];
        std::copy_n(groups, n, sorted);
        std::sort(sorted, sorted + n);
        for (int32_t i = 0; i < n; i += 2) labels[nlabels++] = sorted[i];
    }
    for (int32_t attempt = 0; attempt < maxbuilds; ++attempt) {
        const int32_t npaired = clearingorder(s, rng, order);
        if (2 * npaired != n) continue;
        shuffle(labels, nlabels, rng);
        for (int32_t i = 0; i < npaired; ++i) out[order[2 * i]] = out[order[2 * i + 1]] = labels[i];
        return true;
    }
    return false;
}

}  // namespace

}  // namespace tavrendr

using namespace tavrendr;

extern "C" {

int TAVREND_CALL tavrend_rescue(tavrend_solver_t *solver, const char *tiles, const tavrend_position_t *moves,
                                int32_t nmoves, const tavrend_options_t *options, tavrend_rescue_t *out)
{
    Budget b;
    tavrend_rescue_t r;
    if (const int e = startcall(solver, out, options, b, r)) return e;
    if (nmoves < 0 || (nmoves > 0 && !moves)) return TAVREND_ERROR_ARGUMENT;
    const uint64_t seed = r.seed;
    Solver &s = solver->solver;
    Analysis &a = solver->analysis;
    r.illegal = r.winnable = r.undo = -1;
    describe(Failure{}, &r.diagnostic);

    auto finish = [&] {
        s.forget();
        return finishcall(b, r, out);
    };
    Board &deal = a.position;
    if (!readposition(s, tiles, deal) || !s.prepare(seed)) {
        r.status = TAVREND_REJECTED;
        deal.ntiles = 0;
        describe(s.failure, &r.diagnostic);
        return finish();
    }

    // Step 1. Replay the history on the deal's links: each move two free
    // tiles of one group, still on the table.
    int16_t played[maxpairs][2];
    std::fill_n(a.gone, deal.ntiles, false);
    {
        Table t;
        t.start(s);
        auto illegal = [&](int32_t i, const Failure &f) {
            r.illegal = i;
            r.status = TAVREND_REJECTED;
            describe(f, &r.diagnostic);
            return finish();
        };
        for (int32_t i = 0; i < nmoves; ++i) {
            int16_t k[2];
            for (int j = 0; j < 2; ++j) {
                const tavrend_position_t c = moves[2 * i + j];
                const bool inside = c.row >= 0 && c.row < maxheight && c.col >= 0 && c.col < maxwidth &&
                                    c.lev >= 0 && c.lev < maxdepth;
                k[j] = inside && s.lo[c.row][c.col][c.lev] ? int16_t(s.lo[c.row][c.col][c.lev] - s.tiles) : -1;
                // Past maxpairs moves every tile is gone, so played[] stays in bounds.
                if (k[j] < 0 || a.gone[k[j]] || i >= maxpairs)
                    return illegal(i, {Check::movecell, k[j], -1, c.row, c.col, c.lev, -1});
            }
            if (k[0] == k[1] || deal.group[k[0]] != deal.group[k[1]])
                return illegal(i, {Check::movepair, k[0], k[1], -1, -1, -1, deal.group[k[0]]});
            for (int j = 0; j < 2; ++j)
                if (!t.free(k[j])) {
                    const Cell c = deal.cell[k[j]];
                    return illegal(i, {Check::movefree, k[j], k[1 - j], c.row, c.col, c.lev, deal.group[k[j]]});
                }
            for (int16_t x : k) {
                t.take(s, x, [](int32_t) {});
                a.gone[x] = true;
            }
            played[i][0] = k[0];
            played[i][1] = k[1];
        }
    }
    r.nleft = deal.ntiles - 2 * nmoves;

    // Step 2. The last winnable position: lost positions only lead to lost
    // ones, so bisect between a winnable and a lost one.
    int16_t map[maxtiles];
    bool gone[maxtiles];
    auto verdict = [&](int32_t k) {  // of the position after k moves
        std::fill_n(gone, deal.ntiles, false);
        for (int32_t i = 0; i < k; ++i) gone[played[i][0]] = gone[played[i][1]] = true;
        const Status st = solveposition(s, deal, gone, b, 0, map);
        return st == Status::solved ? Verdict::winnable : st == Status::impossible ? Verdict::lost : Verdict::unknown;
    };
    const Verdict now = verdict(nmoves);
    r.verdict = static_cast<int32_t>(now);
    if (now == Verdict::winnable) {
        r.winnable = nmoves;
    } else if (now == Verdict::lost) {
        int32_t won = -1, lost = nmoves;  // won: proven winnable; lost: proven lost
        const Verdict start = nmoves > 0 ? verdict(0) : Verdict::lost;
        if (start == Verdict::winnable) won = 0;
        else if (start == Verdict::lost) lost = 0;
        while (won >= 0 && lost - won > 1 && b.stop == Stop::none) {
            const int32_t mid = won + (lost - won) / 2;
            const Verdict v = verdict(mid);
            if (v == Verdict::winnable) won = mid;
            else if (v == Verdict::lost) lost = mid;
        }
        if (won >= 0 && lost - won == 1) r.winnable = won;
    }
    r.undo = r.winnable >= 0 ? nmoves - r.winnable : -1;

    // Step 3. A winnable reshuffle of the tiles now on the table: redrawn
    // until a solve proves one, else built from a random order of play.
    // Its proof goes to the caller, so that a game of it needs no search
    // for its first hint.  The reshuffle's solves load every tile in list
    // order, so a solver index is a position of the reshuffle.
    Board now_tiles;
    now_tiles.ntiles = 0;
    for (int32_t k = 0; k < deal.ntiles; ++k)
        if (!a.gone[k]) {
            a.origin[now_tiles.ntiles] = int16_t(k);
            now_tiles.cell[now_tiles.ntiles] = deal.cell[k];
            now_tiles.group[now_tiles.ntiles++] = deal.group[k];
        }
    Random rng;
    rng.seed(seed);
    if (now_tiles.ntiles > 0) {
        Board draw = now_tiles;
        for (; r.draws < maxdraws && b.stop == Stop::none && !a.shuffled; ++r.draws) {
            shuffle(draw.group, draw.ntiles, rng);
            if (solveposition(s, draw, nullptr, b, drawwork, map) == Status::solved) {
                a.shuffled = true;
                r.uniform = 1;
                r.npairs = s.nsequence;
                for (int32_t i = 0; i < s.nsequence; ++i) {
                    r.proof[2 * i] = s.sequence[i][0];
                    r.proof[2 * i + 1] = s.sequence[i][1];
                }
            }
        }
        if (!a.shuffled) {
            solveposition(s, now_tiles, nullptr, b, 1, map);  // its links, at the least
            int16_t order[maxtiles];
            a.shuffled = build(s, now_tiles.group, rng, draw.group, order);
            if (a.shuffled) {
                r.npairs = now_tiles.ntiles / 2;
                std::copy_n(order, now_tiles.ntiles, r.proof);
            }
        }
        if (a.shuffled) std::copy_n(draw.group, draw.ntiles, a.shuffle);
    }
    a.position = now_tiles;
    r.shuffled = a.shuffled;
    r.status = b.stop == Stop::none ? TAVREND_SOLVED : TAVREND_STOPPED;
    r.stop = r.status == TAVREND_STOPPED ? stopcode(b.stop) : TAVREND_STOP_NONE;
    return finish();
}

int TAVREND_CALL tavrend_rescue_tile(const tavrend_solver_t *solver, int32_t index, tavrend_tile_t *tile)
{
    if (!solver || !tile) return TAVREND_ERROR_ARGUMENT;
    const Analysis &a = solver->analysis;
    if (!a.shuffled || index < 0 || index >= a.position.ntiles) return TAVREND_ERROR_RANGE;
    const Cell c = a.position.cell[index];
    *tile = {c.row, c.col, c.lev, a.shuffle[index], a.origin[index]};
    return 0;
}

}  // extern "C"
