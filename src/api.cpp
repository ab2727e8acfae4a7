// The C interface: the classic entry on its static instance, and the handle
// API.  Nothing here throws or aborts; errors come back as values.
#include <cstring>
#include <ctime>
#include <new>

#include "handle.h"

namespace tavrendr {
namespace {

// Its state outlives each call, which is how tavrend_last_diagnostic can still read the failure
// that the call before it left.
tavrend_solver_s classic;  // the tables of tavrend(): one call at a time

}  // namespace

void describe(const Failure &f, tavrend_diagnostic_t *out)
{
    // The check's value is the row number, so checktexts must keep the order of the enum.
    const CheckText &text = checktexts[static_cast<int>(f.check)];
    out->condition = text.condition;
    // Null together with the condition when no check broke, since row 0 has a null condition too.
    out->source = f.check == Check::none ? nullptr : checksource;
    out->line = text.line;
    out->tile = f.tile;
    out->other = f.other;
    out->row = f.row;
    out->col = f.col;
    out->lev = f.lev;
    out->group = f.group;
    out->check = static_cast<int32_t>(f.check);
}

// False only when options are given and versioned refuses them. The three outputs are then left
// unset, so the caller must return before reading them, as tavrend_solve does.
bool readoptions(const tavrend_options_t *options, Limits &limits, uint64_t &seed, Search &search)
{
    // No options: the clock seed, as tavrend().  Options of any size: the
    // fields past it are zero, so seed 0.
    tavrend_options_t o{};
    if (!options) o.flags = TAVREND_SEED_CLOCK;
    else if (!versioned(options, o)) return false;
    limits = Limits{};
    limits.work = o.work_limit;
    limits.milliseconds = o.time_limit_ms;
    limits.cancel = o.cancel;
    // The clock flag wins over a seed given beside it. The clock usually counts whole seconds, so
    // two calls within one second can get the same seed; report hands the seed back, so a run can
    // be repeated.
    seed = (o.flags & TAVREND_SEED_CLOCK) ? static_cast<uint64_t>(std::time(nullptr)) : o.seed;
    search = searchof(o.flags);
    return true;
}

bool overlaprule(const tavrend_options_t *options)
{
    // Null or refused options count as no overlap rule. tavrend_solve asks only after readoptions
    // has accepted the same options.
    tavrend_options_t o{};
    return options && versioned(options, o) && (o.flags & TAVREND_RULE_OVERLAP);
}

Search searchof(uint32_t flags)
{
    // The automatic flag is tested first, so it wins when both flags are set.
    return (flags & TAVREND_SEARCH_AUTO)     ? Search::automatic
           : (flags & TAVREND_SEARCH_STRONG) ? Search::strong
                                             : Search::classic;
}

int32_t stopcode(Stop s)
{
    switch (s) {
    case Stop::none: return TAVREND_STOP_NONE;
    case Stop::work: return TAVREND_STOP_WORK;
    case Stop::time: return TAVREND_STOP_TIME;
    case Stop::cancel: return TAVREND_STOP_CANCEL;
    }
    // Reached only by a value that has no case above.
    return TAVREND_STOP_NONE;
}

namespace {

// The outcome of the last run on s, as the C result.
void report(const Solver &s, Status status, int32_t a, int32_t b, uint64_t seed, tavrend_result_t &r)
{
    const int64_t larger = a > b ? a : b;
    const int64_t left = int64_t(s.maxleft) + 2;  // maxleft may be INT32_MAX
    // Whether the run met the looser bound. With bounds 0 and 4, a maxleft of 2 gives left 4,
    // which is within; a maxleft of 4 gives left 6, so left is reported as -1, npairs as 0 and
    // value as 6.
    const bool within = status != Status::rejected && left <= larger;
    r.status = static_cast<int32_t>(status);
    r.stop = stopcode(s.stop);
    r.left = within ? int32_t(left) : -1;
    r.ntiles = s._ntiles;
    r.npairs = within ? s.nsequence : 0;
    // These two fields do not depend on within: a sequence that misses the bounds still shows
    // here. With 144 tiles and 60 pairs taken, 24 are left.
    r.unproven_left = s.unproven ? s._ntiles - 2 * s.nsequence : -1;
    r.unproven_npairs = s.unproven ? s.nsequence : 0;
    // larger is 64 bits wide, so adding 2 to the highest bound cannot overflow.
    r.value = within ? double(left) : double(larger + 2);
    r.seed = seed;
    r.evaluations = s.counters.evaluations;
    r.playouts = s.counters.playouts;
    r.nodes = s.counters.nodes;
    r.seconds = s.counters.seconds;
    r.seconds_playouts = s.counters.seconds_playouts;
    r.seconds_search = s.counters.seconds_search;
    describe(s.failure, &r.diagnostic);
}

}  // namespace
}  // namespace tavrendr

using namespace tavrendr;

extern "C" {

// Returns the tiles left, or the larger bound plus 2 on any failure: bounds 0 and 4 fail with 6.
// The answer overwrites the input in text; with a null text only the number comes back.
double TAVREND_CALL tavrend(char *text, double first, double second)
{
    Solver &s = classic.solver;
    const int32_t a = truncatebound(first), b = truncatebound(second);
    const int64_t failed = int64_t(a > b ? a : b) + 2;
    const uint64_t seed = static_cast<uint64_t>(std::time(nullptr));
    const Status status = s.run(text, a, b, seed, Limits{});
    if (status != Status::solved) return double(failed);
    const int32_t left = s.maxleft + 2;
    if (text) {
        // The answer needs one line per tile at most; refuse a shorter text
        // before a byte of it changes.
        const size_t l = std::strlen(text);
        if (l < size_t(TAVREND_LINE_BYTES) * size_t(s._ntiles)) {
            // The solve itself succeeded, so this failure is set by hand for
            // tavrend_last_diagnostic to report.
            s.failure = Failure{Check::length};
            return double(failed);
        }
        // Blanks the whole input first, since the answer may be shorter and would leave old tiles
        // behind it. The terminator at text[l] is not touched here.
        std::memset(text, ' ', l);
        s.writelines(text);
    }
    return double(left);
}

// Returns -1 for a null out, 1 when a check broke and 0 when none did.
int TAVREND_CALL tavrend_last_diagnostic(tavrend_diagnostic_t *out)
{
    if (!out) return -1;
    describe(classic.solver.failure, out);
    return classic.solver.failure.check != Check::none;
}

unsigned TAVREND_CALL tavrend_version_number(void) { return TAVREND_VERSION_NUMBER; }

const char *TAVREND_CALL tavrend_version_string(void) { return TAVREND_VERSION_STRING; }

void TAVREND_CALL tavrend_options_init_sized(tavrend_options_t *options, size_t size)
{
    initsized(options, size, tavrend_options_t{});
}

// The parentheses keep the header's macro of this name from expanding.
void (TAVREND_CALL tavrend_options_init)(tavrend_options_t *options)
{
    tavrend_options_init_sized(options, options_size_1_1);
}

tavrend_solver_t *TAVREND_CALL tavrend_solver_create(void)
{
    // The nothrow form yields null when memory runs out, so no exception crosses the C boundary.
    tavrend_solver_s *h = new (std::nothrow) tavrend_solver_s;
    if (h) h->solver.listonly = true;
    return h;
}

tavrend_solver_t *TAVREND_CALL tavrend_solver_create_race(void)
{
    tavrend_solver_s *h = tavrend_solver_create();
    // A handle without its race is not handed out: the caller gets null, just as when the handle
    // itself could not be allocated.
    if (h && !(h->race = startrace())) {
        delete h;
        return nullptr;
    }
    return h;
}

void TAVREND_CALL tavrend_solver_free(tavrend_solver_t *solver)
{
    // Must come before the delete, because the race is reached through the handle.
    if (solver) endrace(solver->race);
    delete solver;
}

size_t TAVREND_CALL tavrend_solver_size(void) { return sizeof(tavrend_solver_s); }

// Returns 0 once a run has taken place, even if the tile list was rejected; the outcome is in the
// result's status. forget comes before the other checks, so it takes effect even for a call that
// is then refused.
int TAVREND_CALL tavrend_solve(tavrend_solver_t *solver, const char *tiles, int32_t first,
                               int32_t second, const tavrend_options_t *options,
                               tavrend_result_t *result)
{
    if (!solver) return TAVREND_ERROR_ARGUMENT;
    forget(*solver);
    if (!result) return TAVREND_ERROR_ARGUMENT;
    if (!sized(result)) return TAVREND_ERROR_VERSION;
    Limits limits;
    uint64_t seed;
    Search search;
    if (!readoptions(options, limits, seed, search)) return TAVREND_ERROR_VERSION;

    Solver &s = solver->solver;
    // Set on every call, because the solver lives on in the handle and would otherwise keep the
    // rule of the previous call.
    s.overlapcovers = overlaprule(options);
    // A race handle asked for another search runs its own solver alone. Either way the outcome is
    // read from s.
    const Status status = solver->race && search == Search::automatic
                              ? racesolve(s, *solver->race, tiles, first, second, seed, limits)
                              : s.run(tiles, first, second, seed, limits, search);
    tavrend_result_t r{};
    report(s, status, first, second, seed, r);
    deliver(r, result);
    return 0;
}

int TAVREND_CALL tavrend_solution_text(const tavrend_solver_t *solver, char *out, size_t size)
{
    if (!solver || !out) return TAVREND_ERROR_ARGUMENT;
    const Solver &s = solver->solver;
    // Two lines per pair. The extra byte asked for below is for the terminator, which the returned
    // length leaves out; with no pairs, a size of 1 is enough and 0 is returned.
    const size_t bytes = size_t(2 * TAVREND_LINE_BYTES) * size_t(s.nsequence);
    if (size < bytes + 1) return TAVREND_ERROR_BUFFER;
    s.writelines(out);
    return int(bytes);
}

int TAVREND_CALL tavrend_solution_pair(const tavrend_solver_t *solver, int32_t index,
                                       tavrend_tile_t pair[2])
{
    if (!solver || !pair) return TAVREND_ERROR_ARGUMENT;
    const Solver &s = solver->solver;
    // The range is the solver's own sequence, not the result's npairs, so pairs of an unproven
    // sequence can be read even where npairs was 0.
    if (index < 0 || index >= s.nsequence) return TAVREND_ERROR_RANGE;
    for (int i = 0; i < 2; ++i) {
        const int16_t k = s.sequence[index][i];
        pair[i] = {s.where[k].row, s.where[k].col, s.where[k].lev, s.tiles[k].vau, k};
    }
    return 0;
}

const char *TAVREND_CALL tavrend_stop_name(int stop)
{
    switch (stop) {
    case TAVREND_STOP_NONE: return "none";
    case TAVREND_STOP_WORK: return "work";
    case TAVREND_STOP_TIME: return "time";
    case TAVREND_STOP_CANCEL: return "cancel";
    default: return "unknown";
    }
}

const char *TAVREND_CALL tavrend_deal_method_name(int method)
{
    switch (method) {
    case TAVREND_DEAL_NONE: return "none";
    case TAVREND_DEAL_REDRAWN: return "redrawn";
    case TAVREND_DEAL_BUILT: return "built";
    default: return "unknown";
    }
}

// Statuses and error codes share this one switch, so their values must all differ or it would not
// compile.
const char *TAVREND_CALL tavrend_status_name(int code)
{
    switch (code) {
    case TAVREND_SOLVED: return "solved";
    case TAVREND_IMPOSSIBLE: return "impossible";
    case TAVREND_STOPPED: return "stopped";
    case TAVREND_REJECTED: return "rejected";
    case TAVREND_ERROR_ARGUMENT: return "bad argument";
    case TAVREND_ERROR_VERSION: return "bad struct size";
    case TAVREND_ERROR_BUFFER: return "buffer too small";
    case TAVREND_ERROR_RANGE: return "index out of range";
    case TAVREND_ERROR_MEMORY: return "out of memory";
    case TAVREND_ERROR_LAYOUT: return "positions that cannot be dealt";
    case TAVREND_ERROR_REFUSED: return "refused";
    default: return "unknown";
    }
}

}  // extern "C"
