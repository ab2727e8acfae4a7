// A game as text and back: the deal, the plan and the moves, so that a game
// saved and restored gives the same hints at once.
//
//   tavrend game 1
//   rules F          the flags of tavrend_game_start (TAVREND_RULE_OVERLAP or 0)
//   tiles N          then N lines "row col lev group"
//   plan P           then P lines "a b": the plan's pairs, deal indices
//   moves M K        then M lines "a b": the history, the first K played
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game.h"

namespace tavrendr {

namespace {

constexpr const char *magic = "tavrend game 1";

// Appends as snprintf does, counting what would not fit.
struct Writer {
    char *out;
    size_t size, used = 0;

#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    void
    add(const char *format, ...)
    {
        char line[64];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        if (out && used < size) std::snprintf(out + used, size - used, "%s", line);
        used += size_t(n);
    }
};

// Reads the numbers of one line: exactly n of them, each 0..limit - 1.
bool numbers(const char *&p, int32_t n, int32_t limit, int32_t *v)
{
    for (int32_t i = 0; i < n; ++i) {
        while (*p == ' ') ++p;
        if (*p < '0' || *p > '9') return false;
        char *end;
        const long x = std::strtol(p, &end, 10);
        if (x < 0 || x >= limit) return false;
        v[i] = int32_t(x);
        p = end;
    }
    while (*p == ' ' || *p == '\r') ++p;
    if (*p != '\n' && *p != '\0') return false;
    if (*p) ++p;
    return true;
}

bool word(const char *&p, const char *w)
{
    const size_t n = std::strlen(w);
    if (std::strncmp(p, w, n) != 0) return false;
    p += n;
    return true;
}

}  // namespace

}  // namespace tavrendr

using namespace tavrendr;

extern "C" {

int TAVREND_CALL tavrend_game_save(const tavrend_game_t *game, char *out, size_t size)
{
    if (!game || (!out && size > 0)) return TAVREND_ERROR_ARGUMENT;
    const Game &g = game->game;
    Writer w{out, size};
    if (out && size) out[0] = '\0';
    w.add("%s\nrules %u\ntiles %d\n", magic, g.flags, g.deal.ntiles);
    for (int32_t k = 0; k < g.deal.ntiles; ++k) {
        const Cell c = g.deal.cell[k];
        w.add("%d %d %d %d\n", c.row, c.col, c.lev, g.deal.group[k]);
    }
    const int32_t npairs = g.planok ? g.left / 2 : 0;
    w.add("plan %d\n", npairs);
    for (int32_t k = 0; k < g.deal.ntiles && npairs; ++k)
        if (!g.gone[k] && g.plan[k] > k) w.add("%d %d\n", k, g.plan[k]);
    w.add("moves %d %d\n", g.nhistory, g.nplayed);
    for (int32_t i = 0; i < g.nhistory; ++i) w.add("%d %d\n", g.history[i][0], g.history[i][1]);
    return int(w.used);
}

int TAVREND_CALL tavrend_game_restore(tavrend_game_t *game, const char *text)
{
    if (!game || !text) return TAVREND_ERROR_ARGUMENT;
    Game &to = game->game;
    clearrefusal(to);
    auto bad = [&](const char *what) { return refuse(to, TAVREND_REFUSAL_SAVED, "not a saved game: %s", what); };
    const char *p = text;
    int32_t v[4];
    if (!word(p, magic) || !numbers(p, 0, 1, v)) return bad("the first line is not \"tavrend game 1\"");
    if (!word(p, "rules") || !numbers(p, 1, int32_t(TAVREND_RULE_OVERLAP) + 1, v) ||
        (v[0] & ~int32_t(TAVREND_RULE_OVERLAP)))
        return bad("no line \"rules F\"");
    const uint32_t flags = uint32_t(v[0]);
    if (!word(p, "tiles") || !numbers(p, 1, maxtiles + 1, v)) return bad("no line \"tiles N\"");
    const int32_t n = v[0];
    tavrend_position_t cells[maxtiles];
    int32_t groups[maxtiles];
    for (int32_t k = 0; k < n; ++k) {
        if (!numbers(p, 4, 100, v)) return bad("a tile line is not four numbers");
        cells[k] = {v[0], v[1], v[2]};
        groups[k] = v[3];
    }
    if (!word(p, "plan") || !numbers(p, 1, maxpairs + 1, v)) return bad("no line \"plan P\"");
    const int32_t nplan = v[0];
    int16_t plan[maxtiles];
    for (int32_t i = 0; i < nplan; ++i) {
        if (!numbers(p, 2, n, v)) return bad("a plan line is not two tiles of the deal");
        plan[2 * i] = int16_t(v[0]), plan[2 * i + 1] = int16_t(v[1]);
    }
    if (!word(p, "moves") || !numbers(p, 2, maxpairs + 1, v) || v[1] > v[0]) return bad("no line \"moves M K\"");
    const int32_t nmoves = v[0], nplayed = v[1];
    int16_t moves[maxpairs][2];
    for (int32_t i = 0; i < nmoves; ++i) {
        if (!numbers(p, 2, n, v)) return bad("a move line is not two tiles of the deal");
        moves[i][0] = int16_t(v[0]), moves[i][1] = int16_t(v[1]);
    }
    if (*p) return bad("text after the moves");

    if (const int rc = loaddeal(*game, cells, groups, n, nullptr, 0, flags)) return rc;
    // Every move is played again under the checks of a move, the redo
    // moves too, and then taken back.
    Game &g = game->scratch;
    for (int32_t i = 0; i < nmoves; ++i) {
        Cell c[2] = {g.deal.cell[moves[i][0]], g.deal.cell[moves[i][1]]};
        int16_t x, y;
        if (checkmove(g, c, x, y)) {
            char why[sizeof g.error];
            std::memcpy(why, g.error, sizeof why);
            refuse(g, TAVREND_REFUSAL_SAVED, "not a saved game: move %d is not legal: %.120s", i + 1, why);
            return passrefusal(*game);
        }
        playmove(g, x, y);
    }
    g.nplayed = nplayed;
    rebuild(g);
    std::fill_n(g.plan, maxtiles, int16_t(-1));
    for (int32_t i = 0; i < nplan; ++i) {
        const int16_t a = plan[2 * i], b = plan[2 * i + 1];
        if (g.gone[a] || g.gone[b] || g.plan[a] >= 0 || g.plan[b] >= 0 || g.deal.group[a] != g.deal.group[b])
            return refuse(to, TAVREND_REFUSAL_SAVED,
                          "not a saved game: plan pair %d is not two tiles of one group on the table", i + 1);
        g.plan[a] = b, g.plan[b] = a;
    }
    g.planok = nplan > 0 && replayplan(g, g.plan);
    if (nplan > 0 && !g.planok)
        return refuse(to, TAVREND_REFUSAL_SAVED, "not a saved game: its plan does not clear the table");
    std::fill_n(g.known, maxpairs + 1, Known::unknown);
    if (g.planok || g.left == 0) g.known[nplayed] = Known::winnable;
    g.repaired = false;
    g.backupat = -1;
    to = g;
    forgetlearnt(*game);
    return 0;
}

}  // extern "C"
