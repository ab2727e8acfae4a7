// The handle of the C interface, and what its functions share: reading the
// caller's versioned structs and options, and reporting in C terms.
#pragma once

#include <cstddef>
#include <cstring>

#include "analyze.h"
#include "race.h"
#include "solver.h"
#include "tavrend.h"

namespace tavrendr {

// The tables of tavrend_deal_winnable (dealwinnable.cpp), in the handle
// rather than on the stack, which a wasm host keeps small.
struct Dealing {
    tavrend_position_t sorted[maxtiles];  // the positions in canonical order
    int16_t order[maxtiles];              // sorted[k] is the caller's position order[k]
    int32_t dealt[maxtiles];              // groups of the sorted positions
    Cell cells[maxtiles];                 // sorted, as the solver takes them
    int32_t groups[maxtiles];             // the deal at hand
    int16_t proof[maxtiles];              // an order that clears it: pair p is proof[2p], proof[2p+1]
    int16_t step[maxtiles];               // where each position stands in proof
    int16_t kept[maxtiles];               // the proof before a swap
    int16_t plan[maxtiles];               // a proof tried after a swap
};

}  // namespace tavrendr

struct tavrend_solver_s {
    tavrendr::Solver solver;
    tavrendr::Analysis analysis;  // the last analysis, grade or rescue
    tavrendr::Dealing dealing;    // scratch of tavrend_deal_winnable
    tavrendr::Race *race = nullptr; // a racing handle's other side (tavrend_solver_create_race)
};

namespace tavrendr {

// Drops what the last call left for the accessors (solution, moves,
// reshuffle).  Every call on a handle starts so, even one that returns an
// error, so that no accessor ever serves an older call's answer.
inline void forget(tavrend_solver_s &h)
{
    h.solver.forget();
    h.analysis.nmoves = 0;
    h.analysis.nsequence = 0;
    h.analysis.shuffled = false;
}

// Copies a caller's struct of a possibly older layout: the first `size`
// bytes count, the rest keeps its defaults.  A size that does not hold the
// size field itself, or that is larger than this version's struct, is bad.
template <typename T>
bool versioned(const T *in, T &out)
{
    if (in->size < sizeof(in->size) || in->size > sizeof(T)) return false;
    std::memcpy(&out, in, in->size);
    out.size = sizeof(T);
    return true;
}

// Writes the defaults d into a caller's struct of `size` bytes, as far as
// both it and this version's struct reach, and sets its size field to that.
// A size that does not hold the size field writes nothing.
template <typename T>
void initsized(T *out, size_t size, const T &d)
{
    if (!out || size < sizeof(out->size)) return;
    T r = d;
    r.size = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(out, &r, r.size);
}

// The option structs as 1.1 shipped them (and 1.0 the solve's): the sizes
// their unsized init symbols still write, for programs built against them.
constexpr size_t options_size_1_1 = offsetof(tavrend_options_t, progress);
constexpr size_t deal_options_size_1_1 =
    offsetof(tavrend_deal_options_t, decide_work_limit) + sizeof(uint64_t);

// A result struct whose size field the caller set: a known size, large
// enough for the status (every result struct starts with size and status).
template <typename T>
bool sized(const T *out)
{
    return out->size >= offsetof(T, status) + sizeof(out->status) && out->size <= sizeof(T);
}

// Writes r into the caller's struct, as far as its size field reaches.
template <typename T>
void deliver(const T &r, T *out)
{
    const size_t size = out->size;
    std::memcpy(out, &r, size);
    out->size = size;
}

// The options of a call (NULL: seed from the clock, no limits, the classic
// search).  False for a bad size field.
bool readoptions(const tavrend_options_t *options, Limits &limits, uint64_t &seed, Search &search);

// Whether the options ask for the covering rule TAVREND_RULE_OVERLAP (NULL:
// no).  The caller sets Solver::overlapcovers from it before every solve.
bool overlaprule(const tavrend_options_t *options);

// The start of an analysis, grade or rescue: the handle (its last answers
// forgotten), the caller's struct and the options checked in the order of
// the header, the budget started, *r cleared with the seed.  Returns 0 or
// the error to return; the call's own arguments are checked after it.
template <typename T>
int startcall(tavrend_solver_t *solver, const T *out, const tavrend_options_t *options, Budget &b, T &r)
{
    if (!solver) return TAVREND_ERROR_ARGUMENT;
    forget(*solver);
    if (!out) return TAVREND_ERROR_ARGUMENT;
    if (!sized(out)) return TAVREND_ERROR_VERSION;
    Limits limits;
    uint64_t seed;
    Search search;
    if (!readoptions(options, limits, seed, search)) return TAVREND_ERROR_VERSION;
    solver->solver.overlapcovers = overlaprule(options);
    b.start(limits, seed, search);
    r = T{};
    r.seed = seed;
    return 0;
}

// The end of one: the budget's counters and time into r, and r to the caller.
template <typename T>
int finishcall(const Budget &b, T &r, T *out)
{
    r.evaluations = b.evaluations;
    r.playouts = b.playouts;
    r.seconds = b.seconds();
    deliver(r, out);
    return 0;
}

// The search that a call's flags choose.
Search searchof(uint32_t flags);

int32_t stopcode(Stop s);

void describe(const Failure &f, tavrend_diagnostic_t *out);

// The verdicts of an analysis into r: the position's, the moves' counts,
// the status and the stop.
void summarize(const Analysis &a, Verdict verdict, Stop stop, tavrend_analysis_t &r);

}  // namespace tavrendr
