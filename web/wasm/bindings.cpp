// The entry points that the JavaScript module calls, on top of the public C
// API and the tools.  JavaScript cannot pass 64-bit integers or C structs
// without help, so seeds arrive as two 32-bit halves, and every answer is
// left in one place (the Answer below) that tavrend.js reads by name: the
// names are written here once, beside the values, and nowhere else.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "check.h"
#include "deal.h"
#include "explain.h"
#include "tavrend.h"

namespace {

namespace tools = tavrendr::tools;

// The answer of the last call: named numbers (every count fits in a double's
// 53 bits; a name that starts with '~' is a text, its number the text's
// address), and named tables of integer rows with named columns.
struct NamedRows {
    std::string name;
    std::string columns;  // e.g. "row col lev group index"
    std::vector<int32_t> cells;
    int32_t rows = 0;

    void row(std::initializer_list<int32_t> values)
    {
        cells.insert(cells.end(), values);
        ++rows;
    }
};

struct Answer {
    std::string names;
    std::vector<double> values;
    std::deque<std::string> texts;  // a deque keeps each text where it is
    std::deque<NamedRows> tables;

    void clear()
    {
        names.clear();
        values.clear();
        texts.clear();
        tables.clear();
    }
    void put(const char *name, double value)
    {
        names += names.empty() ? "" : " ";
        names += name;
        values.push_back(value);
    }
    void puttext(const char *name, std::string text)
    {
        texts.push_back(std::move(text));
        put((std::string("~") + name).c_str(), double(reinterpret_cast<uintptr_t>(texts.back().c_str())));
    }
    NamedRows &table(const char *name, const char *columns)
    {
        tables.push_back({name, columns, {}, 0});
        return tables.back();
    }
};

Answer answer;

uint64_t join(uint32_t lo, uint32_t hi) { return (uint64_t(hi) << 32) | lo; }

tavrend_options_t options(uint32_t flags, uint32_t seed_lo, uint32_t seed_hi, double work_limit,
                          double time_limit_ms)
{
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.flags = flags;
    o.seed = join(seed_lo, seed_hi);
    o.work_limit = work_limit > 0 ? uint64_t(work_limit) : 0;
    o.time_limit_ms = time_limit_ms;
    return o;
}


// What every call reports first: its status and stop by name.
void putstatus(int32_t status, int32_t stop)
{
    answer.puttext("status", tavrend_status_name(status));
    answer.puttext("stop", tavrend_stop_name(stop));
}

void putseed(uint64_t seed)
{
    answer.put("seed_lo", double(uint32_t(seed)));
    answer.put("seed_hi", double(uint32_t(seed >> 32)));
}

// The failed check, its fields and its explanation in the tool's words.
void putdiagnostic(const tavrend_diagnostic_t &d, const char *tiles)
{
    answer.put("line", d.line);
    answer.put("tile", d.tile);
    answer.put("other", d.other);
    answer.put("row", d.row);
    answer.put("col", d.col);
    answer.put("lev", d.lev);
    answer.put("group", d.group);
    answer.puttext("condition", d.condition ? d.condition : "");
    answer.puttext("explanation", tools::explain(d, tools::readtiles(tiles ? tiles : "")));
}

// Why move `illegal` of a history is not legal, in the replay checker's
// words: the moves up to it as a removal sequence, each cell with the group
// of the deal's tile there.
void putillegal(const char *text, const std::vector<tavrend_position_t> &played, int32_t illegal)
{
    const tools::Tiles tiles = tools::readtiles(text ? text : "");
    std::string lines;
    for (size_t i = 0; i < 2 * size_t(illegal) + 2 && i < played.size(); ++i) {
        const tavrend_position_t &p = played[i];
        const auto at = std::find_if(tiles.begin(), tiles.end(),
                                     [&](const tools::Tile &t) { return t.row == p.row && t.col == p.col && t.lev == p.lev; });
        lines += std::to_string(p.row) + " " + std::to_string(p.col) + " " + std::to_string(p.lev) + " " +
                 std::to_string(at == tiles.end() ? 0 : at->group) + "\n";
    }
    const tools::Checked v = tools::checksolution(tiles, lines);
    answer.put("line", 0);
    for (const char *field : {"tile", "other", "row", "col", "lev", "group"}) answer.put(field, -1);
    answer.puttext("condition", "");
    answer.puttext("explanation", "move " + std::to_string(illegal + 1) + " is not legal at its turn" +
                                      (v.why.empty() ? std::string() : ": " + v.why));
}

// The removal sequence left in the handle, as the table and as text.
void putsolution(const tavrend_solver_t *solver, int32_t npairs)
{
    NamedRows &tiles = answer.table("solution", "row col lev group index");
    tavrend_tile_t pair[2];
    for (int32_t i = 0; i < npairs && tavrend_solution_pair(solver, i, pair) == 0; ++i)
        for (const tavrend_tile_t &t : pair) tiles.row({t.row, t.col, t.lev, t.group, t.index});
    std::string text(size_t(npairs) * 2 * TAVREND_LINE_BYTES + 1, '\0');
    const int n = tavrend_solution_text(solver, text.data(), text.size());
    text.resize(n > 0 ? size_t(n) : 0);
    answer.puttext("text", std::move(text));
}

}  // namespace

extern "C" {

// The last answer: its named values, and table by table (0, 1, ... while
// the name is not "") its name, columns, rows and cells.
EMSCRIPTEN_KEEPALIVE const char *tavrend_web_names(void) { return answer.names.c_str(); }
EMSCRIPTEN_KEEPALIVE const double *tavrend_web_values(void) { return answer.values.data(); }
EMSCRIPTEN_KEEPALIVE const char *tavrend_web_table(int32_t i)
{
    return size_t(i) < answer.tables.size() ? answer.tables[size_t(i)].name.c_str() : "";
}
EMSCRIPTEN_KEEPALIVE const char *tavrend_web_columns(int32_t i) { return answer.tables[size_t(i)].columns.c_str(); }
EMSCRIPTEN_KEEPALIVE int32_t tavrend_web_rows(int32_t i) { return answer.tables[size_t(i)].rows; }
EMSCRIPTEN_KEEPALIVE const int32_t *tavrend_web_cells(int32_t i) { return answer.tables[size_t(i)].cells.data(); }

// The limits of the library's tables, as the header defines them.
EMSCRIPTEN_KEEPALIVE void tavrend_web_limits(void)
{
    answer.clear();
    answer.put("rows", TAVREND_MAX_ROWS);
    answer.put("cols", TAVREND_MAX_COLS);
    answer.put("levels", TAVREND_MAX_LEVELS);
    answer.put("groups", TAVREND_MAX_GROUPS);
    answer.put("tiles", TAVREND_MAX_TILES);
    answer.put("lineBytes", TAVREND_LINE_BYTES);
    answer.put("searchStrong", TAVREND_SEARCH_STRONG);
    answer.put("searchAuto", TAVREND_SEARCH_AUTO);
    answer.put("ruleOverlap", TAVREND_RULE_OVERLAP);
}

// Solves a tile list with the bounds first and second, the flags, a fixed
// seed and the limits (0: none).  Returns tavrend_solve's code; on 0 the
// answer holds the result, the solution and, when rejected, the diagnostic.
EMSCRIPTEN_KEEPALIVE int tavrend_web_solve(tavrend_solver_t *solver, const char *tiles, int32_t first,
                                           int32_t second, uint32_t flags, uint32_t seed_lo, uint32_t seed_hi,
                                           double work_limit, double time_limit_ms)
{
    answer.clear();
    const tavrend_options_t o = options(flags, seed_lo, seed_hi, work_limit, time_limit_ms);
    tavrend_result_t r{};
    r.size = sizeof r;
    const int code = tavrend_solve(solver, tiles, first, second, &o, &r);
    if (code != 0) return code;
    putstatus(r.status, r.stop);
    answer.put("left", r.left);
    answer.put("ntiles", r.ntiles);
    answer.put("npairs", r.npairs);
    putseed(r.seed);
    answer.put("evaluations", double(r.evaluations));
    answer.put("playouts", double(r.playouts));
    answer.put("nodes", double(r.nodes));
    answer.put("seconds", r.seconds);
    answer.put("seconds_playouts", r.seconds_playouts);
    answer.put("seconds_search", r.seconds_search);
    if (r.status == TAVREND_REJECTED) putdiagnostic(r.diagnostic, tiles);
    putsolution(solver, r.npairs);
    return 0;
}

// Deals groups onto n positions given as row, col, lev triples by the
// library's dealing rule.  Returns 0, the groups then in the table's column
// "group"; or tavrend_deal's error, the reason in words in the text "error".
EMSCRIPTEN_KEEPALIVE int tavrend_web_deal(const int32_t *positions, int32_t n, uint32_t seed_lo,
                                          uint32_t seed_hi)
{
    answer.clear();
    const size_t count = size_t(n > 0 ? n : 0);
    std::vector<tavrend_position_t> cells(count);
    for (size_t i = 0; i < count; ++i) cells[i] = {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
    std::vector<int32_t> groups(count);
    const int code = tavrend_deal(cells.data(), n, join(seed_lo, seed_hi), groups.data());
    if (code != 0) {
        tools::Layout layout(count);
        for (size_t i = 0; i < count; ++i) layout[i] = {cells[i].row, cells[i].col, cells[i].lev};
        std::string why = tools::dealable(layout);
        answer.puttext("error", why.empty() ? tavrend_status_name(code) : why);
        return code;
    }
    NamedRows &dealt = answer.table("groups", "group");
    for (int32_t g : groups) dealt.row({g});
    return 0;
}

// An analysis on the handle: its verdict and every move's, the moves in the
// table (two tiles, then group and verdict).  Indices are positions in the
// list analysed (a game's: in its deal).
void putanalysis(const tavrend_solver_t *solver, const tavrend_analysis_t &a)
{
    putstatus(a.status, a.stop);
    answer.puttext("verdict", tavrend_verdict_name(a.verdict));
    answer.put("nsafe", a.nsafe);
    answer.put("nlosing", a.nlosing);
    answer.put("nunknown", a.nunknown);
    answer.put("solves", a.solves);
    putseed(a.seed);
    answer.put("evaluations", double(a.evaluations));
    answer.put("playouts", double(a.playouts));
    answer.put("seconds", a.seconds);
    NamedRows &moves = answer.table("moves", "row col lev group index row2 col2 lev2 group2 index2 verdict");
    tavrend_move_t m;
    for (int32_t i = 0; i < a.nmoves && tavrend_analysis_move(solver, i, &m) == 0; ++i) {
        const tavrend_tile_t &x = m.tiles[0], &y = m.tiles[1];
        moves.row({x.row, x.col, x.lev, x.group, x.index, y.row, y.col, y.lev, y.group, y.index, m.verdict});
    }
}

// Analyses the position in tiles (see putanalysis), the handle's solution
// in the text "text" as tavrend_web_solve leaves it.  Returns
// tavrend_analyze's code.
EMSCRIPTEN_KEEPALIVE int tavrend_web_analyze(tavrend_solver_t *solver, const char *tiles, uint32_t flags,
                                             uint32_t seed_lo, uint32_t seed_hi, double work_limit,
                                             double time_limit_ms)
{
    answer.clear();
    const tavrend_options_t o = options(flags, seed_lo, seed_hi, work_limit, time_limit_ms);
    tavrend_analysis_t a{};
    a.size = sizeof a;
    const int code = tavrend_analyze(solver, tiles, &o, &a);
    if (code != 0) return code;
    putanalysis(solver, a);
    answer.put("ntiles", a.ntiles);
    if (a.status == TAVREND_REJECTED) putdiagnostic(a.diagnostic, tiles);
    int32_t npairs = 0;
    tavrend_tile_t pair[2];
    while (tavrend_solution_pair(solver, npairs, pair) == 0) ++npairs;
    putsolution(solver, npairs);
    return 0;
}

// The grade's progress, to the module's Module.tavrendProgress(done, total)
// when core.js set one for the call; a true answer stops the grade.
EM_JS(int, tavrend_web_progress_js, (double done, double total), {
    const heard = Module["tavrendProgress"];
    return heard && heard(done, total) ? 1 : 0;
});

int TAVREND_CALL progressed(void *, int64_t done, int64_t total)
{
    return tavrend_web_progress_js(double(done), double(total));
}

// A grade's figures, a deal's or a game's (whose tiles putgame gives).
void putgrade(const tavrend_grade_t &g)
{
    putstatus(g.status, g.stop);
    answer.puttext("verdict", tavrend_verdict_name(g.verdict));
    answer.puttext("difficulty", tavrend_difficulty_name(g.difficulty));
    answer.put("games", g.games);
    answer.put("wins", g.wins);
    answer.put("random_win_rate", g.random_win_rate);
    answer.put("random_win_rate_low", g.random_win_rate_low);
    answer.put("random_win_rate_high", g.random_win_rate_high);
    answer.put("walks", g.walks);
    answer.put("positions", g.positions);
    answer.put("crossroads", g.crossroads);
    answer.put("moves", g.moves);
    answer.put("losing", g.losing);
    answer.put("crossroads_per_walk", g.crossroads_per_walk);
    answer.put("losing_share", g.losing_share);
    answer.put("random_mean_left", g.random_mean_left);
    answer.puttext("cuts", g.cuts ? g.cuts : "");
    answer.put("own_cuts", g.own_cuts);
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(g.layout_hash));
    answer.puttext("layout_hash", hash);
    putseed(g.seed);
    answer.put("evaluations", double(g.evaluations));
    answer.put("playouts", double(g.playouts));
    answer.put("seconds", g.seconds);
}

// Grades the deal in tiles: the random player's win rate over `games` games
// (0: the library's default), the crossroads along `walks` games of the safe
// player (-1: none), the verdict and the difficulty class; the progress to
// Module.tavrendProgress when report is non-zero.  Returns tavrend_grade's
// code.
EMSCRIPTEN_KEEPALIVE int tavrend_web_grade(tavrend_solver_t *solver, const char *tiles, int32_t games,
                                           int32_t walks, int32_t report, uint32_t flags, uint32_t seed_lo,
                                           uint32_t seed_hi, double work_limit, double time_limit_ms)
{
    answer.clear();
    tavrend_options_t o = options(flags, seed_lo, seed_hi, work_limit, time_limit_ms);
    if (report) o.progress = progressed;
    tavrend_grade_t g{};
    g.size = sizeof g;
    const int code = tavrend_grade(solver, tiles, games, walks, &o, &g);
    if (code != 0) return code;
    putgrade(g);
    answer.put("ntiles", g.ntiles);
    if (g.status == TAVREND_REJECTED) putdiagnostic(g.diagnostic, tiles);
    return 0;
}

// A rescue on the handle; the reshuffle and its proof, when there is one, in
// the tables.
void putrescue(const tavrend_solver_t *solver, const tavrend_rescue_t &r)
{
    putstatus(r.status, r.stop);
    answer.put("illegal", r.illegal);
    answer.puttext("verdict", tavrend_verdict_name(r.verdict));
    answer.put("winnable", r.winnable);
    answer.put("undo", r.undo);
    answer.put("nleft", r.nleft);
    answer.put("shuffled", r.shuffled);
    answer.put("uniform", r.uniform);
    answer.put("draws", r.draws);
    putseed(r.seed);
    answer.put("evaluations", double(r.evaluations));
    answer.put("playouts", double(r.playouts));
    answer.put("seconds", r.seconds);
    NamedRows &reshuffle = answer.table("reshuffle", "row col lev group index");
    tavrend_tile_t t;
    for (int32_t i = 0; r.shuffled && i < r.nleft && tavrend_rescue_tile(solver, i, &t) == 0; ++i)
        reshuffle.row({t.row, t.col, t.lev, t.group, t.index});
    // Its proof goes on to a game of it, whose first hint then needs no search.
    NamedRows &proof = answer.table("proof", "index");
    for (int32_t i = 0; i < 2 * r.npairs; ++i) proof.row({r.proof[i]});
}

// Rescues a game: tiles is the start deal, moves the cells of the moves
// played (row, col, lev, two cells a move).  Returns tavrend_rescue's code.
EMSCRIPTEN_KEEPALIVE int tavrend_web_rescue(tavrend_solver_t *solver, const char *tiles, const int32_t *moves,
                                            int32_t nmoves, uint32_t flags, uint32_t seed_lo, uint32_t seed_hi,
                                            double work_limit, double time_limit_ms)
{
    answer.clear();
    const tavrend_options_t o = options(flags, seed_lo, seed_hi, work_limit, time_limit_ms);
    const size_t cells = size_t(nmoves > 0 ? 2 * nmoves : 0);
    std::vector<tavrend_position_t> played(cells);
    for (size_t i = 0; i < cells; ++i) played[i] = {moves[3 * i], moves[3 * i + 1], moves[3 * i + 2]};
    tavrend_rescue_t r{};
    r.size = sizeof r;
    const int code = tavrend_rescue(solver, tiles, played.data(), nmoves, &o, &r);
    if (code != 0) return code;
    putrescue(solver, r);
    if (r.status == TAVREND_REJECTED && r.illegal < 0) putdiagnostic(r.diagnostic, tiles);
    if (r.status == TAVREND_REJECTED && r.illegal >= 0) putillegal(tiles, played, r.illegal);
    return 0;
}

// Deals a proven-winnable deal onto n positions (row, col, lev triples) by
// tavrend_deal_winnable: redrawn where that is fast, else built.  max_draws
// below 0 and time_limit_ms 0 keep the library's defaults.  Returns its code;
// on 0 the groups are in the table "groups" when status is "solved".
EMSCRIPTEN_KEEPALIVE int tavrend_web_deal_winnable(tavrend_solver_t *solver, const int32_t *positions, int32_t n,
                                                   uint32_t seed_lo, uint32_t seed_hi, uint32_t flags,
                                                   int32_t max_draws, double time_limit_ms)
{
    answer.clear();
    const size_t count = size_t(n > 0 ? n : 0);
    std::vector<tavrend_position_t> cells(count);
    for (size_t i = 0; i < count; ++i) cells[i] = {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
    tavrend_deal_options_t o;
    tavrend_deal_options_init(&o);
    o.flags = flags;
    if (max_draws >= 0) o.max_draws = max_draws;
    o.time_limit_ms = time_limit_ms;
    std::vector<int32_t> groups(count);
    tavrend_deal_result_t r{};
    r.size = sizeof r;
    const int code = tavrend_deal_winnable(solver, cells.data(), n, join(seed_lo, seed_hi), &o, groups.data(), &r);
    if (code != 0) {
        tools::Layout layout(count);
        for (size_t i = 0; i < count; ++i) layout[i] = {cells[i].row, cells[i].col, cells[i].lev};
        std::string why = tools::dealable(layout);
        answer.puttext("error", why.empty() ? tavrend_status_name(code) : why);
        return code;
    }
    putstatus(r.status, r.stop);
    answer.puttext("method", tavrend_deal_method_name(r.method));
    putseed(r.seed);
    answer.put("draws", r.draws);
    answer.put("swaps_kept", r.swaps_kept);
    answer.put("solves", double(r.solves));
    answer.put("seconds", r.seconds);
    if (r.status == TAVREND_SOLVED) {
        NamedRows &dealt = answer.table("groups", "group");
        for (int32_t g : groups) dealt.row({g});
        // The proof goes on to a game, whose first hint then needs no search.
        NamedRows &proof = answer.table("proof", "index");
        for (int32_t i = 0; i < 2 * r.npairs; ++i) proof.row({r.proof[i]});
    }
    return 0;
}

// Which tiles of a tile list are free with every tile of it on the table,
// by the tools' free-tile test (flags: TAVREND_RULE_OVERLAP or 0): the
// table's column "free", 1 or 0.
EMSCRIPTEN_KEEPALIVE void tavrend_web_free(const char *tiles, uint32_t flags)
{
    answer.clear();
    const tools::Tiles list = tools::readtiles(tiles ? tiles : "");
    const std::vector<bool> present(list.size(), true);
    NamedRows &free = answer.table("free", "free");
    for (size_t i = 0; i < list.size(); ++i) free.row({tools::isfree(list, present, i, (flags & TAVREND_RULE_OVERLAP) != 0) ? 1 : 0});
}

// The game's state after a call that returned code: whether it was refused
// and the library's words, the counts, and the tiles on the table, each
// with whether it is free by the game's own rule.
void putgame(const tavrend_game_t *game, int code)
{
    // The refusal is the game's last one, which a later call that was not
    // refused may leave standing: only this call's own is answered.
    const bool refused = code == TAVREND_ERROR_REFUSED;
    answer.put("code", code);
    answer.puttext("refusal", tavrend_refusal_name(refused ? tavrend_game_refusal(game) : TAVREND_REFUSAL_NONE));
    answer.puttext("error", refused ? tavrend_game_error(game) : "");
    answer.put("ntiles", tavrend_game_tiles(game));
    answer.put("left", tavrend_game_left(game));
    answer.put("played", tavrend_game_played(game));
    answer.put("redoable", tavrend_game_redoable(game));
    std::vector<tavrend_tile_t> free(size_t(std::max(tavrend_game_free_tiles(game, nullptr, 0), 0)));
    const int nfree = tavrend_game_free_tiles(game, free.data(), int32_t(free.size()));
    NamedRows &table = answer.table("table", "row col lev group index free");
    tavrend_tile_t t;
    // Both lists are in deal order, so one walk pairs them.
    for (int32_t i = 0, f = 0; i < tavrend_game_tiles(game); ++i)
        if (tavrend_game_tile(game, i, &t) == 1) {
            const bool isfree = f < nfree && free[size_t(f)].index == i;
            f += isfree;
            table.row({t.row, t.col, t.lev, t.group, t.index, isfree});
        }
}

// Starts a game of n positions (row, col, lev triples) and their groups,
// with the deal's proof (nproof positions, 0 for none) as its first plan.
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_start(tavrend_game_t *game, const int32_t *positions,
                                                 const int32_t *groups, int32_t n, const int32_t *proof,
                                                 int32_t nproof, uint32_t flags)
{
    answer.clear();
    const size_t count = size_t(n > 0 ? n : 0);
    std::vector<tavrend_position_t> cells(count);
    for (size_t i = 0; i < count; ++i) cells[i] = {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
    const int code = tavrend_game_start(game, cells.data(), groups, n, nproof > 0 ? proof : nullptr, nproof, flags);
    tavrend_diagnostic_t d;
    if (tavrend_game_diagnostic(game, &d) == 1) {
        std::string tiles;
        for (size_t i = 0; i < count; ++i)
            tiles += std::to_string(cells[i].row) + " " + std::to_string(cells[i].col) + " " +
                     std::to_string(cells[i].lev) + " " + std::to_string(groups[i]) + "\n";
        putdiagnostic(d, tiles.c_str());
    }
    putgame(game, code);
}

// Plays the move of the tiles at two cells (row, col, lev twice).
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_play(tavrend_game_t *game, const int32_t *cells)
{
    answer.clear();
    const tavrend_position_t move[2] = {{cells[0], cells[1], cells[2]}, {cells[3], cells[4], cells[5]}};
    putgame(game, tavrend_game_play(game, move));
}

// Undoes (back 1) or redoes (back 0) a move.
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_step(tavrend_game_t *game, int32_t back)
{
    answer.clear();
    putgame(game, back ? tavrend_game_undo(game) : tavrend_game_redo(game));
}

// A hint within the limits: the move (a table of two tiles when proven),
// its source and status by name.
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_hint(tavrend_game_t *game, uint32_t flags, uint32_t seed_lo,
                                                uint32_t seed_hi, double work_limit, double time_limit_ms)
{
    answer.clear();
    const tavrend_options_t o = options(flags, seed_lo, seed_hi, work_limit, time_limit_ms);
    tavrend_hint_t h{};
    h.size = sizeof h;
    // A refused hint answers as no hint: status unknown, source none.
    const int code = tavrend_game_hint(game, &o, &h);
    answer.puttext("status", tavrend_game_status_name(h.status));
    answer.put("proven", h.proven);
    answer.puttext("source", tavrend_hint_source_name(h.source));
    answer.puttext("stop", tavrend_stop_name(h.stop));
    answer.put("evaluations", double(h.evaluations));
    answer.put("playouts", double(h.playouts));
    answer.put("seconds", h.seconds);
    NamedRows &move = answer.table("move", "row col lev group index");
    for (const tavrend_tile_t &t : h.move)
        if (h.proven) move.row({t.row, t.col, t.lev, t.group, t.index});
    NamedRows &playout = answer.table("playout", "row col lev group index");
    for (const tavrend_tile_t &t : h.playout)
        if (h.unproven) playout.row({t.row, t.col, t.lev, t.group, t.index});
    putgame(game, code);
}

// The position's status within the limits, by name.
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_status(tavrend_game_t *game, uint32_t flags, uint32_t seed_lo,
                                                  uint32_t seed_hi, double work_limit, double time_limit_ms)
{
    answer.clear();
    const tavrend_options_t o = options(flags, seed_lo, seed_hi, work_limit, time_limit_ms);
    const int code = tavrend_game_status(game, &o);
    answer.puttext("status", tavrend_game_status_name(code));
    putgame(game, code < 0 ? code : 0);
}

// The legal moves now, each with its verdict.
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_moves(tavrend_game_t *game)
{
    answer.clear();
    const int n = tavrend_game_moves(game, nullptr, 0);
    std::vector<tavrend_move_t> moves(size_t(n > 0 ? n : 0));
    const int got = tavrend_game_moves(game, moves.data(), int32_t(moves.size()));
    NamedRows &table = answer.table("moves", "row col lev group index row2 col2 lev2 group2 index2 verdict");
    for (int32_t i = 0; i < got && i < n; ++i) {
        const tavrend_tile_t &x = moves[size_t(i)].tiles[0], &y = moves[size_t(i)].tiles[1];
        table.row({x.row, x.col, x.lev, x.group, x.index, y.row, y.col, y.lev, y.group, y.index,
                   moves[size_t(i)].verdict});
    }
    putgame(game, got < 0 ? got : 0);
}

// tavrend_analyze of the game's position: every move's verdict, indices
// in the deal.  A refused call answers status "rejected" and no moves.
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_analyze(tavrend_game_t *game, uint32_t flags, uint32_t seed_lo,
                                                   uint32_t seed_hi, double work_limit, double time_limit_ms)
{
    answer.clear();
    const tavrend_options_t o = options(flags, seed_lo, seed_hi, work_limit, time_limit_ms);
    tavrend_analysis_t a{};
    a.size = sizeof a;
    const int code = tavrend_game_analyze(game, &o, &a);
    if (code != 0) a.status = TAVREND_REJECTED;  // *out is not written then
    putanalysis(tavrend_game_solver(game), a);
    putgame(game, code);
}

// tavrend_rescue of the game's deal and moves: the last winnable position
// and a reshuffle of the table (indices in the deal).  The game is not
// changed.  A refused call answers status "rejected".
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_rescue(tavrend_game_t *game, uint32_t flags, uint32_t seed_lo,
                                                  uint32_t seed_hi, double work_limit, double time_limit_ms)
{
    answer.clear();
    const tavrend_options_t o = options(flags, seed_lo, seed_hi, work_limit, time_limit_ms);
    tavrend_rescue_t r{};
    r.size = sizeof r;
    const int code = tavrend_game_rescue(game, &o, &r);
    if (code != 0) {  // *out is not written then
        r.status = TAVREND_REJECTED;
        r.illegal = r.winnable = r.undo = -1;
    }
    putrescue(tavrend_game_solver(game), r);
    putgame(game, code);
}

// tavrend_game_grade: the grade of the game's deal, its proof sparing the
// deal's solve; the progress as for tavrend_web_grade.  The game is not
// changed.  A refused call answers status "rejected".
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_grade(tavrend_game_t *game, int32_t games, int32_t walks, int32_t report,
                                                 uint32_t flags, uint32_t seed_lo, uint32_t seed_hi, double work_limit,
                                                 double time_limit_ms)
{
    answer.clear();
    tavrend_options_t o = options(flags, seed_lo, seed_hi, work_limit, time_limit_ms);
    if (report) o.progress = progressed;
    tavrend_grade_t g{};
    g.size = sizeof g;
    const int code = tavrend_game_grade(game, games, walks, &o, &g);
    if (code != 0) {  // *out is not written then
        g = tavrend_grade_t{};
        g.status = TAVREND_REJECTED;
    }
    putgrade(g);
    putgame(game, code);
}

// The game as text, in "text".
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_save(tavrend_game_t *game)
{
    answer.clear();
    const int n = tavrend_game_save(game, nullptr, 0);
    std::string text(size_t(n > 0 ? n : 0) + 1, '\0');
    if (n > 0) tavrend_game_save(game, text.data(), text.size());
    text.resize(size_t(n > 0 ? n : 0));
    answer.puttext("text", std::move(text));
    putgame(game, n < 0 ? n : 0);
}

// Restores a game from the text of tavrend_web_game_save.
EMSCRIPTEN_KEEPALIVE void tavrend_web_game_restore(tavrend_game_t *game, const char *text)
{
    answer.clear();
    putgame(game, tavrend_game_restore(game, text));
}

}  // extern "C"
