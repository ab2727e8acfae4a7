// The game object's table and plan: the legality of a move, playing and
// taking back, and the plan's replay and repair.
//
// Removals never make a tile less free, so an assignment of partners clears
// the table exactly when the replay that takes each pair as soon as both of
// its tiles are free does: the replay is the plan's whole check.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "game.h"
#include "random.h"

namespace tavrendr {

void rebuild(Game &g)
{
    g.nlosing = 0;  // they were of another position
    g.table.start(g.links);
    std::fill_n(g.gone, g.deal.ntiles, false);
    g.left = g.deal.ntiles;
    auto none = [](int32_t) {};
    for (int32_t i = 0; i < g.nplayed; ++i)
        for (const int16_t t : g.history[i]) {
            g.table.take(g.links, t, none);
            g.gone[t] = true;
            --g.left;
        }
}

void setupgame(Game &g, const Solver &s)
{
    Links &l = g.links;
    l._ntiles = s._ntiles;
    std::copy_n(s.blocks, s._ntiles, l.blocks);
    std::copy_n(&s.touch[0][0], size_t(s._ntiles) * touchlinks, &l.touch[0][0]);
    std::copy_n(s.ntouch, s._ntiles, l.ntouch);
    g.nplayed = g.nhistory = 0;
    rebuild(g);
}

void take(Game &g, int16_t x, int16_t y)
{
    auto none = [](int32_t) {};
    for (const int16_t t : {x, y}) {
        g.table.take(g.links, t, none);
        g.gone[t] = true;
    }
    g.left -= 2;
}

int32_t gamemoves(const Game &g, Move *out)
{
    int16_t freeof[maxquartets][4];
    int32_t nfree[maxquartets] = {};
    for (int32_t k = 0; k < g.deal.ntiles; ++k)
        if (!g.gone[k] && g.table.free(k)) {
            const int32_t q = g.deal.group[k];
            freeof[q][nfree[q]++] = int16_t(k);
        }
    int32_t n = 0;
    for (int32_t q = 0; q < maxquartets; ++q)
        for (int32_t i = 0; i < nfree[q]; ++i)
            for (int32_t j = i + 1; j < nfree[q]; ++j) {
                int16_t x = freeof[q][i], y = freeof[q][j];
                if (linebefore(g.deal.cell[y], g.deal.cell[x])) std::swap(x, y);
                out[n++] = {x, y, Verdict::unknown, -1};
            }
    return n;
}

bool replayplan(const Game &g, const int16_t *partner, int16_t (*order)[2], bool *stuck)
{
    Table t = g.table;
    bool taken[maxtiles];
    std::copy_n(g.gone, g.deal.ntiles, taken);
    // Pairs found free, a stack: each tile enters it at most twice (as
    // itself freed, or as its partner's partner).
    int16_t ready[maxtiles];
    int32_t nready = 0, removed = 0;
    auto offer = [&](int32_t k) {
        const int16_t m = partner[k];
        if (m >= 0 && !taken[m] && t.free(m)) ready[nready++] = int16_t(k);
    };
    for (int32_t k = 0; k < g.deal.ntiles; ++k)
        if (!taken[k] && t.free(k) && partner[k] > k) offer(k);
    while (nready > 0) {
        const int16_t x = ready[--nready], y = partner[x];
        if (taken[x] || taken[y]) continue;
        taken[x] = taken[y] = true;
        if (order) {
            const bool first = linebefore(g.deal.cell[x], g.deal.cell[y]);
            order[removed / 2][0] = first ? x : y;
            order[removed / 2][1] = first ? y : x;
        }
        removed += 2;
        for (const int16_t k : {x, y})
            t.take(g.links, k, [&](int32_t f) {
                if (!taken[f]) offer(f);
            });
    }
    if (stuck)
        for (int32_t k = 0; k < g.deal.ntiles; ++k) stuck[k] = !taken[k];
    return removed == g.left;
}

bool repairplan(Game &g, int16_t x, int16_t y)
{
    // The move is played, so x and y are gone; their plan partners are the
    // two other tiles of the group (or one of them is gone, when the plan
    // had paired x with y after all).
    int16_t *plan = g.plan;
    const int16_t xs = plan[x], ys = plan[y];
    if (xs == y) return true;
    if (xs < 0 || ys < 0) return false;
    plan[xs] = ys, plan[ys] = xs;
    plan[x] = y, plan[y] = x;
    if (replayplan(g, plan)) return true;
    // One other group of four on the table paired anew.
    for (int32_t q = 0; q < maxquartets; ++q) {
        int16_t m[4];
        int32_t n = 0;
        for (int32_t k = 0; k < g.deal.ntiles && n < 4; ++k)
            if (g.deal.group[k] == q && !g.gone[k]) m[n++] = int16_t(k);
        if (n != 4) continue;
        auto pairup = [&](int32_t c) {
            for (int32_t i = 0; i < 4; ++i) plan[m[i]] = m[partner(i, c)];
        };
        const int32_t was = plan[m[0]] == m[1] ? pairing1 : plan[m[0]] == m[2] ? pairing2 : pairing3;
        for (int32_t c = pairing1; c <= pairing3; ++c) {
            if (c == was) continue;
            pairup(c);
            if (replayplan(g, plan)) return true;
        }
        pairup(was);
    }
    return false;
}

bool searchplan(Game &g, int32_t replays)
{
    // Step 1. The groups on the table, each paired as the plan had it when
    // its pairs are still both on the table, else anew.
    int16_t plan[maxtiles];
    int16_t member[maxquartets][4];
    int32_t nmember[maxquartets] = {};
    for (int32_t k = 0; k < g.deal.ntiles; ++k) {
        const int32_t q = g.deal.group[k];
        if (!g.gone[k] && nmember[q] < 4) member[q][nmember[q]++] = int16_t(k);
    }
    int32_t four[maxquartets], nfour = 0;
    for (int32_t q = 0; q < maxquartets; ++q) {
        const int16_t *m = member[q];
        if (nmember[q] == 2) plan[m[0]] = m[1], plan[m[1]] = m[0];
        if (nmember[q] != 4) continue;
        four[nfour++] = q;
        int32_t c = pairing1;
        for (int32_t i = 1; i < 4; ++i)
            if (g.plan[m[0]] == m[i]) c = i;
        for (int32_t i = 0; i < 4; ++i) plan[m[i]] = m[partner(i, c)];
    }
    auto pairingnow = [&](int32_t q) {
        const int16_t *m = member[q];
        return plan[m[0]] == m[1] ? pairing1 : plan[m[0]] == m[2] ? pairing2 : pairing3;
    };
    auto pairup = [&](int32_t q, int32_t c) {
        for (int32_t i = 0; i < 4; ++i) plan[member[q][i]] = member[q][partner(i, c)];
    };

    // Step 2. Climb: a change to one stuck group at a time, tried from a
    // random group on, kept when the replay takes more tiles; when none
    // does, one that takes as many (not of the group changed last), so that
    // a plateau does not end the climb.
    bool stuck[maxtiles], trial[maxtiles];
    auto leftby = [&](bool *marks) {
        if (replayplan(g, plan, nullptr, marks)) return 0;
        int32_t n = 0;
        for (int32_t k = 0; k < g.deal.ntiles; ++k) n += !g.gone[k] && marks[k];
        return n;
    };
    int32_t left = leftby(stuck);
    Random rng;
    rng.seed(uint64_t(g.nplayed));
    int32_t last = -1;
    for (int32_t used = 1; left > 0 && used < replays;) {
        int32_t best = -1, bestc = 0, sideways = -1, sidewaysc = 0;
        const int32_t from = nfour ? int32_t(rng.next() % uint32_t(nfour)) : 0;
        for (int32_t j = 0; j < nfour && best < 0 && used < replays; ++j) {
            const int32_t q = four[(from + j) % nfour];
            const int16_t *m = member[q];
            if (!stuck[m[0]] && !stuck[m[1]] && !stuck[m[2]] && !stuck[m[3]]) continue;
            const int32_t was = pairingnow(q);
            for (int32_t c = pairing1; c <= pairing3 && best < 0 && used < replays; ++c) {
                if (c == was) continue;
                pairup(q, c);
                const int32_t n = leftby(trial);
                ++used;
                if (n < left) best = q, bestc = c, left = n, std::copy_n(trial, g.deal.ntiles, stuck);
                else if (n == left && sideways < 0 && q != last) sideways = q, sidewaysc = c;
                pairup(q, was);
            }
        }
        if (best >= 0) {
            pairup(best, bestc);
            last = best;
        } else if (sideways >= 0) {
            // Not straight back: the group just changed stays as it is.
            pairup(sideways, sidewaysc);
            last = sideways;
            left = leftby(stuck);
            ++used;
        } else {
            break;
        }
    }
    if (left > 0) return false;
    for (int32_t k = 0; k < g.deal.ntiles; ++k)
        if (!g.gone[k]) g.plan[k] = plan[k];
    return true;
}

bool safepair(const Game &g, int16_t x, int16_t y)
{
    // Sound: take any clearing order.  If it pairs x with y, taking them
    // now changes nothing.  Else it pairs x and y with the group's other
    // two tiles a and b; call e the one it takes first and l the other.
    // Play (x, y) now, and (e, l) either when the order took e, which needs
    // l free then, as it is when l is free once x and y are gone (freeness
    // only grows), or
    // when it took l, which needs e's later going to hold up no tile taken
    // in between: so it is when every tile e holds up lies under l, at
    // once or through tiles on the table, and so cannot go before l in any
    // order.  Taking x and y early holds up nothing.  Not knowing which of
    // a and b comes first, each must serve as e.
    int16_t other[2];
    int32_t n = 0;
    for (int32_t k = 0; k < g.deal.ntiles; ++k)
        if (!g.gone[k] && k != x && k != y && g.deal.group[k] == g.deal.group[x]) {
            if (n == 2) return false;
            other[n++] = int16_t(k);
        }
    if (n == 0) return true;
    if (n != 2) return false;
    auto waits = [&](int16_t e, int16_t l) {
        bool under[maxtiles] = {};
        int16_t todo[maxtiles];
        int32_t ntodo = 0;
        todo[ntodo++] = l;
        while (ntodo > 0) {
            const int16_t u = todo[--ntodo];
            for (int32_t i = 0; i < g.links.ntouch[u]; ++i) {
                const Touch &t = g.links.touch[u][i];
                if (t.side == fromabove && !g.gone[t.tile] && !under[t.tile])
                    under[t.tile] = true, todo[ntodo++] = int16_t(t.tile);
            }
        }
        for (int32_t i = 0; i < g.links.ntouch[e]; ++i) {
            const int32_t k = g.links.touch[e][i].tile;
            if (!g.gone[k] && k != x && k != y && !under[k]) return false;
        }
        return true;
    };
    Table after = g.table;
    auto none = [](int32_t) {};
    after.take(g.links, x, none);
    after.take(g.links, y, none);
    const int16_t a = other[0], b = other[1];
    return (after.free(b) || waits(a, b)) && (after.free(a) || waits(b, a));
}

bool safemove(const Game &g, int16_t &x, int16_t &y)
{
    Move moves[maxmoves];
    const int32_t n = gamemoves(g, moves);
    for (int32_t i = 0; i < n; ++i)
        if (safepair(g, moves[i].a, moves[i].b)) {
            x = moves[i].a, y = moves[i].b;
            return true;
        }
    return false;
}

int refuse(Game &g, tavrend_refusal_t why, const char *format, ...)
{
    g.refusal = why;
    va_list args;
    va_start(args, format);
    std::vsnprintf(g.error, sizeof g.error, format, args);
    va_end(args);
    return TAVREND_ERROR_REFUSED;
}

int checkmove(Game &g, const Cell *cells, int16_t &x, int16_t &y)
{
    int16_t t[2];
    for (int i = 0; i < 2; ++i) {
        const Cell c = cells[i];
        t[i] = -1;
        for (int32_t k = 0; k < g.deal.ntiles && t[i] < 0; ++k) {
            const Cell d = g.deal.cell[k];
            if (d.row == c.row && d.col == c.col && d.lev == c.lev) t[i] = int16_t(k);
        }
        if (t[i] < 0)
            return refuse(g, TAVREND_REFUSAL_NO_TILE, "no tile of the deal stands at row %d, column %d, level %d",
                          c.row, c.col, c.lev);
    }
    for (const int16_t k : t) {
        const Cell c = g.deal.cell[k];
        if (g.gone[k])
            return refuse(g, TAVREND_REFUSAL_GONE, "the tile at row %d, column %d, level %d has been taken already",
                          c.row, c.col, c.lev);
    }
    if (t[0] == t[1]) {
        const Cell c = g.deal.cell[t[0]];
        return refuse(g, TAVREND_REFUSAL_SAME, "both cells name the tile at row %d, column %d, level %d", c.row,
                      c.col, c.lev);
    }
    for (const int16_t k : t) {
        const Cell c = g.deal.cell[k];
        const uint8_t b = g.table.b[k];
        if (!g.table.free(k))
            return refuse(g, TAVREND_REFUSAL_NOT_FREE, "the tile at row %d, column %d, level %d is not free: %s", c.row,
                          c.col, c.lev, (b & 7) ? "a tile lies on it" : "tiles stand beside it on both sides");
    }
    if (g.deal.group[t[0]] != g.deal.group[t[1]]) {
        const Cell a = g.deal.cell[t[0]], b = g.deal.cell[t[1]];
        return refuse(g, TAVREND_REFUSAL_GROUPS,
                      "the tiles at row %d, column %d, level %d (group %d) and at row %d, column %d, level %d "
                      "(group %d) are not of one group",
                      a.row, a.col, a.lev, g.deal.group[t[0]], b.row, b.col, b.lev, g.deal.group[t[1]]);
    }
    x = t[0], y = t[1];
    if (linebefore(g.deal.cell[y], g.deal.cell[x])) std::swap(x, y);
    return 0;
}

void playmove(Game &g, int16_t x, int16_t y)
{
    const int32_t k = g.nplayed;
    // A move that an analysis of this position proved losing leaves a
    // position known lost, with no solve to prove it again.
    bool loses = false;
    for (int32_t i = 0; i < g.nlosing; ++i)
        loses |= (g.losing[i].a == x && g.losing[i].b == y) || (g.losing[i].a == y && g.losing[i].b == x);
    g.nlosing = 0;
    const bool redo = k < g.nhistory && ((g.history[k][0] == x && g.history[k][1] == y));
    if (!redo) {
        // A backup past this point was of another line of play.
        if (g.backupat > k) g.backupat = -1;
        g.nhistory = k + 1;
        g.history[k][0] = x, g.history[k][1] = y;
        // What was known past this point was of another line of play, but a
        // lost position stays lost.
        g.known[k + 1] = g.known[k] == Known::lost ? Known::lost : Known::unknown;
    }
    g.nplayed = k + 1;
    take(g, x, y);
    if (g.planok && g.plan[x] != y) {
        // Kept for an undo back to where the plan still held.
        std::copy_n(g.plan, g.deal.ntiles, g.backup);
        g.backupat = k;
        g.planok = repairplan(g, x, y);
        g.repaired = g.planok;
    }
    if (g.planok) g.known[k + 1] = Known::winnable;
    if (g.left == 0) g.known[k + 1] = Known::winnable;
    if (loses) g.known[k + 1] = Known::lost;
}

int startgame(Game &g, const Solver &s, const Board &p, const int16_t *proof, int32_t nproof)
{
    g.deal = p;
    setupgame(g, s);
    std::fill_n(g.known, maxpairs + 1, Known::unknown);
    std::fill_n(g.plan, maxtiles, int16_t(-1));
    g.planok = false;
    g.backupat = -1;
    g.started = true;
    for (int32_t i = 0; i < nproof; ++i) {
        const int16_t a = proof[2 * i], b = proof[2 * i + 1];
        if (a < 0 || b < 0 || a >= p.ntiles || b >= p.ntiles || a == b || g.plan[a] >= 0 || g.plan[b] >= 0 ||
            p.group[a] != p.group[b])
            return refuse(g, TAVREND_REFUSAL_PROOF, "pair %d of the proof is not two distinct tiles of one group",
                          i + 1);
        g.plan[a] = b, g.plan[b] = a;
    }
    if (nproof > 0) {
        if (!replayplan(g, g.plan))
            return refuse(g, TAVREND_REFUSAL_PROOF, "the proof does not clear the deal: its pairs get stuck");
        g.planok = true;
        g.known[0] = Known::winnable;
    }
    if (p.ntiles == 0) g.known[0] = Known::winnable;
    return 0;
}

}  // namespace tavrendr
