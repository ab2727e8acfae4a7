// The entry points that the JavaScript module calls, on top of the public C
// API and the tools.  JavaScript cannot pass 64-bit integers or C structs
// without help, so seeds arrive as two 32-bit halves, and every answer is
// left in one place (the Answer below) that tavrend.js reads by name: the
// names are written here once, beside the values, and nowhere else.
#include <cstdint>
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
// address), and a table of integer rows with named columns.
struct Answer {
    std::string names;
    std::vector<double> values;
    std::deque<std::string> texts;  // a deque keeps each text where it is
    std::string columns;
    std::vector<int32_t> cells;
    int32_t rows = 0;

    void clear()
    {
        names.clear();
        values.clear();
        texts.clear();
        columns.clear();
        cells.clear();
        rows = 0;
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
    void puttile(const char *prefix, const tavrend_tile_t &t)
    {
        const std::string p = prefix;
        put((p + "row").c_str(), t.row);
        put((p + "col").c_str(), t.col);
        put((p + "lev").c_str(), t.lev);
        put((p + "group").c_str(), t.group);
        put((p + "index").c_str(), t.index);
    }
    // The columns of the table, e.g. "row col lev group index".
    void table(const char *names_) { columns = names_; }
    void row(std::initializer_list<int32_t> values_)
    {
        cells.insert(cells.end(), values_);
        ++rows;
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

// The removal sequence left in the handle, as the table and as text.
void putsolution(const tavrend_solver_t *solver, int32_t npairs)
{
    answer.table("row col lev group index");
    tavrend_tile_t pair[2];
    for (int32_t i = 0; i < npairs && tavrend_solution_pair(solver, i, pair) == 0; ++i)
        for (const tavrend_tile_t &t : pair) answer.row({t.row, t.col, t.lev, t.group, t.index});
    std::string text(size_t(npairs) * 2 * TAVREND_LINE_BYTES + 1, '\0');
    const int n = tavrend_solution_text(solver, text.data(), text.size());
    text.resize(n > 0 ? size_t(n) : 0);
    answer.puttext("text", std::move(text));
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char *tavrend_web_names(void) { return answer.names.c_str(); }
EMSCRIPTEN_KEEPALIVE const double *tavrend_web_values(void) { return answer.values.data(); }
EMSCRIPTEN_KEEPALIVE const char *tavrend_web_columns(void) { return answer.columns.c_str(); }
EMSCRIPTEN_KEEPALIVE const int32_t *tavrend_web_cells(void) { return answer.cells.data(); }
EMSCRIPTEN_KEEPALIVE int32_t tavrend_web_rows(void) { return answer.rows; }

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
    answer.put("status", r.status);
    answer.put("stop", r.stop);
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
    answer.table("group");
    for (int32_t g : groups) answer.row({g});
    return 0;
}

// Which tiles of a tile list are free with every tile of it on the table,
// by the tools' free-tile test: the table's column "free", 1 or 0.
EMSCRIPTEN_KEEPALIVE void tavrend_web_free(const char *tiles)
{
    answer.clear();
    const tools::Tiles list = tools::readtiles(tiles ? tiles : "");
    const std::vector<bool> present(list.size(), true);
    answer.table("free");
    for (size_t i = 0; i < list.size(); ++i) answer.row({tools::isfree(list, present, i) ? 1 : 0});
}

}  // extern "C"
