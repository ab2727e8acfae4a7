// The few entry points that the JavaScript module calls, on top of the public
// C API and the shared dealing rule.  JavaScript cannot pass 64-bit integers
// or C structs without help, so seeds arrive as two 32-bit halves and results
// leave as a flat array of doubles (every count fits in 53 bits).
#include <cstdint>
#include <string>

#include <emscripten/emscripten.h>

#include "deal.h"
#include "tavrend.h"

namespace {

namespace tools = tavrendr::tools;

// The last message of tavrend_web_deal, kept for the caller to read.
std::string dealmessage;

uint64_t join(uint32_t lo, uint32_t hi) { return (uint64_t(hi) << 32) | lo; }

}  // namespace

extern "C" {

// Slots of the result array written by tavrend_web_solve.
enum : int {
    slot_status, slot_stop, slot_left, slot_ntiles, slot_npairs, slot_value,
    slot_seed_lo, slot_seed_hi, slot_evaluations, slot_playouts, slot_nodes,
    slot_seconds, slot_seconds_playouts, slot_seconds_search,
    slot_line, slot_tile, slot_other, slot_row, slot_col, slot_lev, slot_group,
    slot_condition, slot_count
};

EMSCRIPTEN_KEEPALIVE int tavrend_web_slots(void) { return slot_count; }

// Solves with a fixed seed and the given limits (0: none) and fills out[]:
// the tavrend_result_t fields in the slot order above, the condition as a
// pointer to its static text (0 when none).  Returns tavrend_solve's code.
EMSCRIPTEN_KEEPALIVE int tavrend_web_solve(tavrend_solver_t *solver, const char *tiles, int32_t first,
                                           int32_t second, uint32_t seed_lo, uint32_t seed_hi,
                                           double work_limit, double time_limit_ms, double *out)
{
    tavrend_options_t options;
    tavrend_options_init(&options);
    options.seed = join(seed_lo, seed_hi);
    options.work_limit = work_limit > 0 ? uint64_t(work_limit) : 0;
    options.time_limit_ms = time_limit_ms;
    tavrend_result_t r{};
    r.size = sizeof r;
    const int code = tavrend_solve(solver, tiles, first, second, &options, &r);
    if (code != 0) return code;
    out[slot_status] = r.status;
    out[slot_stop] = r.stop;
    out[slot_left] = r.left;
    out[slot_ntiles] = r.ntiles;
    out[slot_npairs] = r.npairs;
    out[slot_value] = r.value;
    out[slot_seed_lo] = double(uint32_t(r.seed));
    out[slot_seed_hi] = double(uint32_t(r.seed >> 32));
    out[slot_evaluations] = double(r.evaluations);
    out[slot_playouts] = double(r.playouts);
    out[slot_nodes] = double(r.nodes);
    out[slot_seconds] = r.seconds;
    out[slot_seconds_playouts] = r.seconds_playouts;
    out[slot_seconds_search] = r.seconds_search;
    out[slot_line] = r.diagnostic.line;
    out[slot_tile] = r.diagnostic.tile;
    out[slot_other] = r.diagnostic.other;
    out[slot_row] = r.diagnostic.row;
    out[slot_col] = r.diagnostic.col;
    out[slot_lev] = r.diagnostic.lev;
    out[slot_group] = r.diagnostic.group;
    out[slot_condition] = double(reinterpret_cast<uintptr_t>(r.diagnostic.condition));
    return 0;
}

// Deals groups onto n positions given as row, col, lev triples and writes the
// group of position i to groups[i].  Returns NULL, or the reason the layout
// cannot be dealt (groups then untouched); the text lives until the next call.
EMSCRIPTEN_KEEPALIVE const char *tavrend_web_deal(const int32_t *positions, int32_t n, uint32_t seed_lo,
                                                  uint32_t seed_hi, int32_t *groups)
{
    tools::Layout layout(size_t(n > 0 ? n : 0));
    for (size_t i = 0; i < layout.size(); ++i)
        layout[i] = {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]};
    dealmessage = tools::dealable(layout);
    if (!dealmessage.empty()) return dealmessage.c_str();
    const tools::Tiles tiles = tools::deal(layout, join(seed_lo, seed_hi));
    for (size_t i = 0; i < tiles.size(); ++i) groups[i] = tiles[i].group;
    return nullptr;
}

}  // extern "C"
