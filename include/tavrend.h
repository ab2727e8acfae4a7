/*
 * tavrend: a solver for stacked tile-matching solitaire.
 *
 * The caller lists the tiles of a deal as text, four numbers a tile
 * (row, column, level, group); tavrend pairs every four-tile group, finds an
 * order of play that leaves as few tiles as the two bounds ask, and returns
 * the removal sequence as lines "RR CC LL GG\n", two lines per pair.
 *
 * Two doors lead to the same solver:
 *   - tavrend(), the classic entry: one static instance, the seed taken from
 *     the clock, the answer written back into the caller's own text.  One call
 *     at a time, from one thread.
 *   - the handle API (tavrend_solver_*): re-entrant, with a seed, limits on
 *     work and time, a cancel flag and a status that tells "found", "proven
 *     impossible", "stopped" and "rejected" apart.
 * With the same seed and no limit, both make the same draws and give the
 * same result and the same text.
 *
 * Every function uses the C calling convention (cdecl on 32-bit Windows),
 * never throws and never ends the process.
 */
#ifndef TAVREND_H
#define TAVREND_H

#include <stddef.h>
#include <stdint.h>

#define TAVREND_VERSION_MAJOR 1
#define TAVREND_VERSION_MINOR 2
#define TAVREND_VERSION_PATCH 0
#define TAVREND_VERSION_NUMBER \
    (TAVREND_VERSION_MAJOR * 10000 + TAVREND_VERSION_MINOR * 100 + TAVREND_VERSION_PATCH)
#define TAVREND_VERSION_STRING "1.2.0"

#if defined(_WIN32)
#  define TAVREND_CALL __cdecl
#  if defined(TAVREND_BUILDING)
#    define TAVREND_API __declspec(dllexport)
#  elif defined(TAVREND_STATIC)
#    define TAVREND_API
#  else
#    define TAVREND_API __declspec(dllimport)
#  endif
#else
#  define TAVREND_CALL
#  if defined(TAVREND_BUILDING) && defined(__GNUC__)
#    define TAVREND_API __attribute__((visibility("default")))
#  else
#    define TAVREND_API
#  endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * Limits of the tables.  A tile list may hold at most TAVREND_MAX_TILES
 * tiles on rows 0..39, columns 0..39, levels 0..9, in groups 0..99.
 * A tile covers the 2 x 2 cells from (row, col) to (row+1, col+1).
 * ---------------------------------------------------------------------- */
#define TAVREND_MAX_ROWS 40
#define TAVREND_MAX_COLS 40
#define TAVREND_MAX_LEVELS 10
#define TAVREND_MAX_GROUPS 100
#define TAVREND_MAX_TILES 400
#define TAVREND_LINE_BYTES 12 /* "%02d %02d %02d %02d\n" */

/* The checks by name, in tavrend_diagnostic_t.check: switch on these, not
 * on the line.  Each has its fixed condition text and line (in brackets). */
typedef enum tavrend_check_t {
    TAVREND_CHECK_NONE = 0,          /* no check failed */
    TAVREND_CHECK_MISSING_COL = 1,   /* the list ends after a row (1037) */
    TAVREND_CHECK_MISSING_LEV = 2,   /* ... after a column (1039) */
    TAVREND_CHECK_MISSING_GROUP = 3, /* ... after a level (1041) */
    TAVREND_CHECK_TILE = 4,          /* a tile past TAVREND_MAX_TILES, a number out of
                                        range, or a cell already taken (1048) */
    TAVREND_CHECK_OVERLAP = 5,       /* two tiles on one level within one 2 x 2 block (1065) */
    TAVREND_CHECK_GROUP = 6,         /* a fifth tile in one group (233) */
    TAVREND_CHECK_ODD_GROUP = 7,     /* a group of one or three tiles (242) */
    TAVREND_CHECK_LENGTH = 8,        /* the text is too short for the answer (1101) */
    /* The handle API's own checks (line 0); the classic entry reads every
     * text as digits and separators, and a text of no digit as no tile. */
    TAVREND_CHECK_NOT_A_LIST = 9,    /* a letter in the text; tile: the tile it stands in */
    TAVREND_CHECK_NO_TILE = 10,      /* no tile in a text that is not blank */
    /* The moves of a game (tavrend_rescue; line 0): */
    TAVREND_CHECK_MOVE_CELL = 11,    /* a move names a cell with no tile on the table: none
                                        stands there (tile -1) or an earlier move took it */
    TAVREND_CHECK_MOVE_PAIR = 12,    /* a move names one tile twice, or tiles of two groups */
    TAVREND_CHECK_MOVE_FREE = 13     /* a tile of the move is not free */
} tavrend_check_t;

/* The check a rejected call stopped at.  condition and source point at
 * static text (source is always "Tavrendr"); the context fields say which
 * tile, cell and group the check concerns, or -1 where it names none. */
typedef struct tavrend_diagnostic_t {
    const char *condition; /* NULL when no check failed */
    const char *source;    /* "Tavrendr", or NULL when no check failed */
    int32_t line;          /* 1037, 1039, 1041, 1048, 1065, 233, 242, 1101; 0 if none
                              or for the handle API's own checks (the text's, a move's) */
    int32_t tile;          /* index in the list of the tile concerned, or -1 */
    int32_t other;         /* a second tile concerned (same cell, overlap), or -1 */
    int32_t row, col, lev; /* the cell concerned, or -1 */
    int32_t group;         /* the group concerned, or -1 */
    int32_t check;         /* tavrend_check_t: the check by name, TAVREND_CHECK_NONE if none */
} tavrend_diagnostic_t;

/* ------------------------------------------------------------------------
 * The classic entry.
 * ---------------------------------------------------------------------- */

/* Solves the tile list in text and writes the removal sequence back into it.
 *
 * text   NUL-ended list of numbers, read four at a time as row, col, lev and
 *        group; every byte that is not a digit 0-9 separates numbers (so a
 *        sign or a decimal point is a separator).  May be NULL (no tiles).
 *        For the answer to be written the text must be at least 12 bytes
 *        long per tile (pad it with blanks).
 * first, second
 *        bounds on the tiles left, in either order; truncated toward zero.
 *        NaN counts as 0; infinities and values beyond 32 bits saturate to
 *        -2147483648 or 2147483647.
 *
 * Returns the number of tiles that the best assignment found leaves, at most
 * the larger bound; the text then holds its removal sequence (lines, a NUL,
 * blanks up to the old end).  A value above the larger bound, namely the
 * larger bound plus 2 (computed without overflow), means nothing was written:
 * no assignment within the bound exists, or the list was rejected or the text
 * is too short (see tavrend_last_diagnostic).  On every such return the text
 * is left byte for byte as passed.
 *
 * Seeds its random source from the calendar time in whole seconds.  Not
 * re-entrant: one call at a time, process-wide. */
TAVREND_API double TAVREND_CALL tavrend(char *text, double first, double second);

/* Tells whether the last call of tavrend() stopped at a check.
 * Returns 1 and fills *out when it did, 0 (and fills *out with NULL texts,
 * line 0 and -1 contexts) when it did not, -1 when out is NULL.
 * Same thread rules as tavrend(). */
TAVREND_API int TAVREND_CALL tavrend_last_diagnostic(tavrend_diagnostic_t *out);

/* The library's version: TAVREND_VERSION_NUMBER and TAVREND_VERSION_STRING of
 * the built library (which may differ from the header's).  Never fail. */
TAVREND_API unsigned TAVREND_CALL tavrend_version_number(void);
TAVREND_API const char *TAVREND_CALL tavrend_version_string(void);

/* ------------------------------------------------------------------------
 * The handle API.
 *
 * Thread rules: a handle is used by one thread at a time; different handles
 * share nothing and may solve at the same time on different threads.  The
 * only cross-thread access is the cancel flag (tavrend_options_t.cancel).
 *
 * Order of checks.  Every function that takes a handle and a result struct
 * (tavrend_solve, tavrend_deal_winnable, tavrend_analyze, tavrend_grade,
 * tavrend_rescue) checks in this order and returns the first error:
 *   1. the handle, then the result struct: NULL gives TAVREND_ERROR_ARGUMENT;
 *   2. the result struct's size field: TAVREND_ERROR_VERSION;
 *   3. the options' size field: TAVREND_ERROR_VERSION;
 *   4. the call's own arguments: counts and arrays give TAVREND_ERROR_ARGUMENT,
 *      positions that cannot be dealt TAVREND_ERROR_LAYOUT.
 * On an error the result struct and the caller's arrays are not written.
 * The tile list comes last: one that fails a check gives status
 * TAVREND_REJECTED and its diagnostic, and the call returns 0.  The
 * accessors check the handle and the output pointer (TAVREND_ERROR_ARGUMENT),
 * then the index or the buffer (TAVREND_ERROR_RANGE, TAVREND_ERROR_BUFFER).
 *
 * What the accessors serve.  Every call on a handle first drops what the
 * last one left, even a call that returns an error; then it leaves:
 *   tavrend_solve: its removal sequence when SOLVED; when STOPPED, the
 *     unproven best play if there is one (result.unproven_npairs pairs);
 *   tavrend_deal_winnable: the deal's proof when SOLVED (result.proof, each
 *     pair in line order);
 *   tavrend_analyze: a sequence that clears the position when one was found,
 *     and the moves (tavrend_analysis_move), unless the list was rejected;
 *   tavrend_grade: nothing;
 *   tavrend_rescue: the reshuffle (tavrend_rescue_tile) when result.shuffled.
 * Whatever a call does not leave, the accessors do not serve: after a
 * rejected, impossible or error call, tavrend_solution_pair returns
 * TAVREND_ERROR_RANGE for every index and tavrend_solution_text writes an
 * empty text ("no solution").
 *
 * Stack.  No call here or in the sections up to the game object needs more
 * than 16 KiB of its caller's stack, a quarter of the wasm default of
 * 64 KiB, and no call of the game object more than 32 KiB (measured on
 * x86-64 on the standard layouts, by a test; wasm keeps its scalars off the
 * stack and needs less): the tables live in the handle (tavrend_solver_size)
 * and, for tavrend(), in one static instance.  On layouts larger than the
 * standard ones the stronger search adds about 0.25 KiB for each level it
 * goes down, at most one level a group.
 * ---------------------------------------------------------------------- */

typedef struct tavrend_solver_s tavrend_solver_t;

/* Outcome of a solve, in tavrend_result_t.status. */
typedef enum tavrend_status_t {
    TAVREND_SOLVED = 0,     /* an assignment within the larger bound: result.left tiles */
    TAVREND_IMPOSSIBLE = 1, /* proven: no assignment leaves the larger bound or fewer */
    TAVREND_STOPPED = 2,    /* a limit or the cancel came first; best so far in result.left */
    TAVREND_REJECTED = 3    /* the tile list failed a check: result.diagnostic */
} tavrend_status_t;

/* Why a call with status TAVREND_STOPPED stopped, in the stop field of its
 * result. */
typedef enum tavrend_stop_t {
    TAVREND_STOP_NONE = 0,
    TAVREND_STOP_WORK = 1,  /* the work limit was spent */
    TAVREND_STOP_TIME = 2,  /* the time limit passed */
    TAVREND_STOP_CANCEL = 3 /* the cancel flag became non-zero */
} tavrend_stop_t;

/* Errors: the negative return values of the functions, named by
 * tavrend_status_name like the statuses. */
typedef enum tavrend_error_t {
    TAVREND_ERROR_ARGUMENT = -1, /* a NULL handle, result or buffer, or a bad count */
    TAVREND_ERROR_VERSION = -2,  /* a struct's size field is too small (see the
                                    structs) or larger than this version's struct */
    TAVREND_ERROR_BUFFER = -3,   /* the output buffer is too small; nothing written */
    TAVREND_ERROR_RANGE = -4,    /* an index outside the accessor's range */
    TAVREND_ERROR_MEMORY = -5,   /* the handle could not be allocated */
    TAVREND_ERROR_LAYOUT = -6,   /* positions that cannot be dealt (tavrend_deal) */
    TAVREND_ERROR_REFUSED = -7   /* the game refused the call; its state is unchanged
                                    (tavrend_game_refusal, tavrend_game_error) */
} tavrend_error_t;

/* The cancel flag of both option structs (tavrend_options_t,
 * tavrend_deal_options_t): a call stops soon after the flag becomes non-zero.
 * It points at a 32-bit flag, aligned to 4: an int32_t, a C11 _Atomic
 * int32_t or a C++ std::atomic<int32_t> (lock-free), all without a cast.
 * The library loads it atomically; another thread sets it with an atomic
 * store.  NULL: no cancel. */
typedef const volatile void *tavrend_cancel_t;

/* The limits of both option structs read alike:
 *   work_limit     evaluations + playouts; 0: none;
 *   time_limit_ms  wall time in milliseconds; 0 or less, NaN, or a year or
 *                  more: none.
 * Each struct says what they bound: a solve, or a whole call. */

/* tavrend_options_t.flags */
#define TAVREND_SEED_CLOCK 1u /* seed from the calendar time in seconds, as tavrend() does */
#define TAVREND_SEARCH_STRONG 2u /* the stronger exhaustive search: the same status and
                                    tiles left as the classic search on every input, much
                                    faster on large layouts; the removal sequence may
                                    differ.  tavrend() always uses the classic search. */
#define TAVREND_SEARCH_AUTO 4u /* both exhaustive searches taking turns on one thread,
                                  in growing slices of work; the first to finish
                                  decides.  The same status and tiles left again;
                                  never far behind the faster of the two, and far
                                  ahead of the slower.  Takes precedence over
                                  TAVREND_SEARCH_STRONG.  On a racing handle
                                  (tavrend_solver_create_race), tavrend_solve runs
                                  the two on two threads instead. */
#define TAVREND_RULE_OVERLAP 8u /* the covering rule of GNOME Mahjongg: "any overlapping
                                   tile on a higher level covers", not only one on the
                                   level directly above.  The sides are judged as ever.
                                   For solves, analysis, grades, rescues, winnable deals
                                   (tavrend_deal_options_t.flags) and games
                                   (tavrend_game_start's flags). */

/* A progress report: done of total steps of the call so far.  Called on
 * the calling thread, between steps, never inside a solve's inner loop;
 * done never goes down, and the last report of a call that was not refused
 * has done == total.  Return 0 to go on, non-zero to stop the call as the
 * cancel flag does (stop TAVREND_STOP_CANCEL).  Used by tavrend_grade
 * (steps: its random games, then the positions of its walks); the other
 * calls do not report. */
typedef int (TAVREND_CALL *tavrend_progress_t)(void *user, int64_t done, int64_t total);

/* Options of one solve.  Set size to sizeof(tavrend_options_t) (or to the
 * size of an older version's struct, at least sizeof(size_t)); the fields
 * past size take their zero defaults.  So an all-zero struct with size set,
 * even to sizeof(size_t) alone, means: no flags, seed 0, no limits, no
 * cancel. */
typedef struct tavrend_options_t {
    size_t size;
    uint32_t flags;          /* TAVREND_SEED_CLOCK, a search (TAVREND_SEARCH_AUTO or
                                _STRONG; none: the classic one), or 0 */
    uint64_t seed;           /* seed of the random source, unless TAVREND_SEED_CLOCK */
    uint64_t work_limit;     /* of the call: evaluations + playouts; 0: none */
    double time_limit_ms;    /* of the call: wall time; 0 or less, NaN, or a year or
                                more: none */
    tavrend_cancel_t cancel; /* of the call; NULL: none (see tavrend_cancel_t) */
    tavrend_progress_t progress; /* of the call; NULL: none (see tavrend_progress_t) */
    void *progress_user;     /* passed to progress as it is */
} tavrend_options_t;

/* Result of one solve.  Set size to sizeof(tavrend_result_t) before the call
 * (or to an older version's size: the fields past it are not written); a
 * size that cannot hold size and status is refused. */
typedef struct tavrend_result_t {
    size_t size;
    int32_t status;      /* tavrend_status_t */
    int32_t stop;        /* tavrend_stop_t, TAVREND_STOP_NONE unless status is STOPPED */
    int32_t left;        /* tiles left by the assignment found, or -1 when there is none */
    int32_t ntiles;      /* tiles in the list (0 when rejected at reading) */
    int32_t npairs;      /* pairs in the removal sequence: (ntiles - left) / 2, or 0 */
    double value;        /* what tavrend() returns for this solve: left, or the larger bound + 2 */
    uint64_t seed;       /* the seed used */
    uint64_t evaluations;/* evaluator runs */
    uint64_t playouts;   /* random playouts */
    uint64_t nodes;      /* calls of the recursive pairing search */
    double seconds;      /* wall time of the whole solve */
    double seconds_playouts; /* ... of it in the random playouts */
    double seconds_search;   /* ... of it in the recursive search */
    tavrend_diagnostic_t diagnostic; /* the failed check when status is REJECTED */
    /* When a limit or the cancel stopped the solve before an assignment within
     * the larger bound was found: the best play found so far, not proven
     * optimal nor proven to keep the deal winnable.  The handle then holds its
     * removal sequence (tavrend_solution_pair, tavrend_solution_text), so that
     * a game can still offer its first pair as an unproven hint.  Otherwise -1
     * and 0 (and npairs above counts only a proven sequence). */
    int32_t unproven_left;   /* tiles that play leaves, or -1 */
    int32_t unproven_npairs; /* pairs in its removal sequence, or 0 */
} tavrend_result_t;

/* Sets the first size bytes of *options to the defaults (no flags, seed 0,
 * no limits, no cancel, no progress) and its size field to size, or to this
 * version's sizeof(tavrend_options_t) when size is larger; the library never
 * writes past either.  A size that cannot hold the size field, or a NULL
 * options, is ignored.  Call it through tavrend_options_init. */
TAVREND_API void TAVREND_CALL tavrend_options_init_sized(tavrend_options_t *options, size_t size);

/* Sets *options to the defaults, as large as the caller's header declares
 * it.  The exported function of this name is 1.0's and 1.1's: it writes
 * their struct only (the fields up to cancel), for programs built against
 * their headers; the macro passes the struct's size instead. */
TAVREND_API void TAVREND_CALL tavrend_options_init(tavrend_options_t *options);
#define tavrend_options_init(options) tavrend_options_init_sized((options), sizeof(tavrend_options_t))

/* Creates a handle with its own tables (about 900 KB, allocated once here;
 * solving allocates nothing).  Returns NULL when memory runs out. */
TAVREND_API tavrend_solver_t *TAVREND_CALL tavrend_solver_create(void);

/* Creates a racing handle, for a game with a spare core: a handle as above,
 * with a second solver's tables and a thread of its own, both made here
 * (about 1.5 MB; solving allocates nothing).  On it, tavrend_solve with
 * TAVREND_SEARCH_AUTO runs the classic search on the caller's thread and the
 * stronger one on the handle's thread; the first to decide the deal answers
 * and the other is cancelled, and the call returns once both have stopped.
 * The status and tiles left are auto's; the removal sequence is the
 * winner's, so it may differ from run to run.  Each side keeps the call's
 * limits (the work limit bounds each of the two) and the result counts the
 * work of both.  Every other call on it, and every other search, runs on the
 * caller's thread alone, as on any handle.  A study that already keeps every
 * core busy gains nothing here: use tavrend_solver_create.  Returns NULL when
 * memory or a thread cannot be had (always on WebAssembly without threads).
 * Free it with tavrend_solver_free. */
TAVREND_API tavrend_solver_t *TAVREND_CALL tavrend_solver_create_race(void);

/* Frees a handle.  NULL is ignored. */
TAVREND_API void TAVREND_CALL tavrend_solver_free(tavrend_solver_t *solver);

/* Size in bytes of a handle's tables. */
TAVREND_API size_t TAVREND_CALL tavrend_solver_size(void);

/* Solves a tile list (same text format as tavrend(), read-only here, NULL for
 * no tiles) with the two bounds in either order.  options may be NULL: then
 * the seed comes from the clock and there is no limit, as for tavrend().
 *
 * Returns 0 and fills *result; the status says what happened.  Returns
 * TAVREND_ERROR_ARGUMENT for a NULL solver or result and
 * TAVREND_ERROR_VERSION for a bad size field (options or result); *result
 * is then not written.  The solution stays in the handle until its next call. */
TAVREND_API int TAVREND_CALL tavrend_solve(tavrend_solver_t *solver, const char *tiles,
                                           int32_t first, int32_t second,
                                           const tavrend_options_t *options,
                                           tavrend_result_t *result);

/* One tile of the removal sequence. */
typedef struct tavrend_tile_t {
    int32_t row, col, lev, group;
    int32_t index; /* position of the tile in the input list */
} tavrend_tile_t;

/* Writes the removal sequence of the last solve into out: 12 bytes a tile,
 * in the order of play, then a NUL.  Returns the number of bytes written
 * before the NUL (24 per pair; 0 when there is no sequence), or
 * TAVREND_ERROR_ARGUMENT for a NULL solver or out, or TAVREND_ERROR_BUFFER
 * when size is less than that number plus 1; out is then left untouched. */
TAVREND_API int TAVREND_CALL tavrend_solution_text(const tavrend_solver_t *solver, char *out,
                                                   size_t size);

/* Reads pair number index (0 is played first) of the last solve's removal
 * sequence into pair[0] and pair[1], in the order of its two lines.
 * Returns 0, or TAVREND_ERROR_ARGUMENT for NULL arguments, or
 * TAVREND_ERROR_RANGE when index is not below result.npairs (or, after a
 * stopped solve, result.unproven_npairs). */
TAVREND_API int TAVREND_CALL tavrend_solution_pair(const tavrend_solver_t *solver, int32_t index,
                                                   tavrend_tile_t pair[2]);

/* ------------------------------------------------------------------------
 * Dealing.
 * ---------------------------------------------------------------------- */

/* One position of a layout: the cell where a tile stands. */
typedef struct tavrend_position_t {
    int32_t row, col, lev;
} tavrend_position_t;

/* Deals groups onto the n positions of a layout from a seed, the one dealing
 * rule of the library and its tools: n/4 groups of four numbered 0, 1, ...,
 * and one group of two (the last number) when n is 2 modulo 4, shuffled by
 * Fisher-Yates from the last position down with SplitMix64 seeded with seed,
 * the positions taken in order of row, then column, then level (the order
 * of the tools' layout readers).  groups[i] receives the group of position
 * i, so any order of the same positions gets the same deal.
 *
 * Returns 0, TAVREND_ERROR_ARGUMENT for a NULL positions or groups with n > 0
 * or a negative n, or TAVREND_ERROR_LAYOUT when n is odd or above
 * TAVREND_MAX_TILES, a position lies outside the grid, or two positions on one
 * level share a 2 x 2 block; groups is then not written. */
TAVREND_API int TAVREND_CALL tavrend_deal(const tavrend_position_t *positions, int32_t n,
                                          uint64_t seed, int32_t *groups);

/* The hash of a layout, the set of its n positions up to a shift: FNV-1a 64
 * over the lines "row col lev\n" (decimal) of the positions in order of
 * row, column and level, each shifted so that the least row, column and
 * level are 0.  Any order of the positions, and any copy moved by whole
 * rows, columns or levels, hashes alike.  `tavrend layouts` prints it in
 * hex.  Returns 0 for a NULL positions with n > 0, or n outside
 * 0..TAVREND_MAX_TILES. */
TAVREND_API uint64_t TAVREND_CALL tavrend_layout_hash(const tavrend_position_t *positions, int32_t n);

/* The seed of deal number index (0, 1, ...) of a series of deals with seed
 * seed: the (index + 1)-th output of the SplitMix64 generator of
 * tavrend_deal started at seed.  The deal is tavrend_deal with that seed,
 * and its solve takes the same seed; `tavrend stats` and the benchmark study number their deals so, and
 * a game can too (a "deal number" a player can type in).  Never fails. */
TAVREND_API uint64_t TAVREND_CALL tavrend_deal_seed(uint64_t seed, uint64_t index);

/* ------------------------------------------------------------------------
 * Winnable deals.
 *
 * tavrend_deal_winnable returns a deal proven clearable, with its proof,
 * by one of two methods:
 *   - redrawn: tavrend_deal with seed, seed + 1, ..., each draw solved with
 *     bounds 0 0 until one is proven clearable.  Used first, for max_draws
 *     draws.  A draw that the work limit stops is solved again with the
 *     call's decide budget, so that hard draws are decided, not dropped: when
 *     every draw was decided (result.uniform), every clearable deal of the
 *     layout had the same chance.
 *   - built: when the draws fail (where clearable deals are rare), a random
 *     order that clears the empty layout two free positions at a time gets a
 *     group for each pair it takes, which makes a clearable deal; then a
 *     chain of random swaps of two tiles' groups, each kept only when the
 *     deal stays proven clearable, moves it away from that order.
 * A swap is proven by the proof of the deal before it with the two groups it
 * touches paired anew, when that clears the deal, or else by a solve.  A solve
 * stopped at its work limit rejects its swap, which leans the built deals a
 * little toward those that are easy to prove: measured on the Turtle only
 * (bench/RESULTS.md), the random player wins 8.1% of the games of built
 * deals against 5.8% of uniform ones, and on no other layout.
 * ---------------------------------------------------------------------- */

/* How a winnable deal was made, in tavrend_deal_result_t.method. */
typedef enum tavrend_deal_method_t {
    TAVREND_DEAL_NONE = 0,    /* no deal was found */
    TAVREND_DEAL_REDRAWN = 1, /* tavrend_deal(positions, n, result.seed) */
    TAVREND_DEAL_BUILT = 2    /* a clearing order, then the chain of swaps */
} tavrend_deal_method_t;

/* Options of tavrend_deal_winnable.  tavrend_deal_options_init sets the
 * defaults; fields that a later version adds past size take theirs. */
typedef struct tavrend_deal_options_t {
    size_t size;
    uint32_t flags;        /* of every solve: TAVREND_SEARCH_AUTO (default),
                              TAVREND_SEARCH_STRONG or 0 */
    /* Still settling (see the end of this header): the tuning fields below. */
    int32_t max_draws;     /* draws before building; 0 builds at once (default 3) */
    int32_t swaps;         /* swaps the chain tries; 0: none; -1 (default): 2 per tile */
    uint64_t work_limit;   /* of each draw's solve: evaluations + playouts; 0: none
                              (default 500) */
    double time_limit_ms;  /* of the call: wall time; 0 or less, NaN, or a year or
                              more: none (default).  When it passes the draws give
                              way to the build and the chain ends where it is: the
                              deal is proven all the same */
    tavrend_cancel_t cancel; /* of the call; NULL: none (see tavrend_cancel_t).
                              Before 1.1 a const int32_t *: the same pointer */
    uint64_t swap_work_limit; /* of each swap's solve, when no order proves the swap:
                              evaluations + playouts; 0: none (default 50) */
    uint64_t decide_work_limit; /* of the call: evaluations + playouts for solving again
                              the draws that work_limit stopped, until each is decided;
                              once it is spent a stopped draw is dropped and the deal
                              is no longer uniform.  0: none spent (default 100000) */
} tavrend_deal_options_t;

/* Result of tavrend_deal_winnable.  Set size to sizeof(tavrend_deal_result_t). */
typedef struct tavrend_deal_result_t {
    size_t size;
    int32_t status;        /* TAVREND_SOLVED: groups hold a proven-clearable deal;
                              TAVREND_STOPPED: none found (see stop) */
    int32_t stop;          /* TAVREND_STOP_TIME or _CANCEL when that cut the call short,
                              TAVREND_STOP_WORK when the draws and the build all failed,
                              TAVREND_STOP_NONE otherwise */
    int32_t method;        /* TAVREND_DEAL_REDRAWN, _BUILT, or _NONE */
    int32_t npositions;    /* n */
    uint64_t seed;         /* redrawn: the seed of the deal; built: the call's seed */
    int32_t draws;         /* deals drawn and solved */
    int32_t draws_impossible; /* ... of them proven not clearable */
    int32_t draws_stopped;    /* ... of them left undecided, dropped (see uniform) */
    int32_t orders;        /* random clearing orders played to build (some get stuck) */
    int32_t swaps_tried;   /* swaps of the chain tried */
    int32_t swaps_kept;    /* ... kept, the deal proven clearable */
    int32_t swaps_solved;  /* ... of them proven by a solve (the rest by an order) */
    int32_t swaps_stopped; /* swaps rejected because their solve stopped */
    uint64_t solves;       /* solves run, draws and swaps */
    uint64_t evaluations;  /* evaluator runs of all the solves */
    uint64_t playouts;     /* random playouts of all the solves */
    double seconds;        /* wall time of the call */
    int32_t npairs;        /* pairs in proof: n / 2 when solved, else 0 */
    int32_t proof[TAVREND_MAX_TILES]; /* an order that clears the deal: positions
                              proof[2p] and proof[2p + 1] are pair p, in the order of play */
    int32_t uniform;       /* 1: redrawn, and every draw decided: uniform among the
                              layout's clearable deals.  0: built, or a draw dropped */
    int32_t draws_decided; /* draws that work_limit stopped and the decide budget decided */
} tavrend_deal_result_t;

/* Sets the first size bytes of *options to the defaults listed above and
 * its size field to size (this version's size at most), as
 * tavrend_options_init_sized does.  NULL is ignored.  Call it through
 * tavrend_deal_options_init. */
TAVREND_API void TAVREND_CALL tavrend_deal_options_init_sized(tavrend_deal_options_t *options, size_t size);

/* Sets *options to the defaults listed above.  The exported function of
 * this name writes 1.1's struct (the fields up to decide_work_limit); the
 * macro passes the struct's size. */
TAVREND_API void TAVREND_CALL tavrend_deal_options_init(tavrend_deal_options_t *options);
#define tavrend_deal_options_init(options) \
    tavrend_deal_options_init_sized((options), sizeof(tavrend_deal_options_t))

/* Deals groups onto the n positions of a layout (the groups of tavrend_deal)
 * so that the deal is proven clearable, from a seed.  options may be NULL
 * for the defaults.  Uses the handle's tables for its solves; afterwards the
 * handle's solution is the deal's proof, when one was found, else empty.
 * With no time limit and no cancel the same seed gives the same deal,
 * whatever the order of the positions.
 *
 * Returns 0 and fills *result; groups[i] receives the group of position i
 * when result.status is TAVREND_SOLVED and is not written otherwise.
 * Returns TAVREND_ERROR_ARGUMENT for a NULL solver or result, or a NULL
 * positions or groups with n > 0, or a negative n; TAVREND_ERROR_VERSION for a
 * bad size field; TAVREND_ERROR_LAYOUT when tavrend_deal refuses the
 * positions.  *result and groups are then not written. */
TAVREND_API int TAVREND_CALL tavrend_deal_winnable(tavrend_solver_t *solver,
                                                   const tavrend_position_t *positions, int32_t n,
                                                   uint64_t seed,
                                                   const tavrend_deal_options_t *options,
                                                   int32_t *groups, tavrend_deal_result_t *result);

/* ------------------------------------------------------------------------
 * Move analysis, difficulty and rescue.
 *
 * A position is a tile list in the format of tavrend_solve: the tiles still
 * on the table with their groups, each group of four or of two tiles.  Its
 * moves are the unordered pairs of free tiles of one group.  Every function
 * here solves many positions; the options' limits and cancel hold for the
 * whole call, not for each solve in it, and the flags choose the search as
 * for tavrend_solve (TAVREND_SEARCH_AUTO recommended).  options may be NULL
 * (seed from the clock, no limits).  Each call replaces the handle's last
 * solution, analysis and rescue (see "What the accessors serve" above).  A
 * call that a limit or the cancel cuts short still checks the whole list as
 * a full one does.  Nothing here allocates.
 * ---------------------------------------------------------------------- */

#define TAVREND_MAX_MOVES 600 /* at most 6 moves in each of 100 groups */

/* Verdicts: of a move (SAFE, LOSING, UNKNOWN) and of a position (WINNABLE,
 * LOST, UNKNOWN).  UNKNOWN: a limit or the cancel came first. */
typedef enum tavrend_verdict_t {
    TAVREND_VERDICT_UNKNOWN = 0,
    TAVREND_VERDICT_SAFE = 1,     /* the position after the move can still be cleared */
    TAVREND_VERDICT_LOSING = 2,   /* proven: the position after it cannot */
    TAVREND_VERDICT_WINNABLE = 3, /* the position can be cleared */
    TAVREND_VERDICT_LOST = 4      /* proven: it cannot */
} tavrend_verdict_t;

/* Outcome of an analysis.  Set size to sizeof(tavrend_analysis_t). */
typedef struct tavrend_analysis_t {
    size_t size;
    int32_t status;      /* TAVREND_SOLVED: every verdict known; TAVREND_STOPPED: a
                            limit or the cancel came first (see stop); TAVREND_REJECTED:
                            the tile list failed a check (see diagnostic) */
    int32_t stop;        /* tavrend_stop_t */
    int32_t verdict;     /* the position: WINNABLE, LOST or UNKNOWN */
    int32_t ntiles;      /* tiles in the list */
    int32_t nmoves;      /* moves offered; read them with tavrend_analysis_move */
    int32_t nsafe, nlosing, nunknown; /* moves by verdict */
    int32_t solves;      /* positions solved: this one and its children, as needed */
    uint64_t seed;       /* the seed used */
    uint64_t evaluations;/* evaluator runs, all solves together */
    uint64_t playouts;   /* random playouts, all solves together */
    double seconds;      /* wall time of the call */
    tavrend_diagnostic_t diagnostic; /* the failed check when status is REJECTED */
} tavrend_analysis_t;

/* One move of an analysed position. */
typedef struct tavrend_move_t {
    tavrend_tile_t tiles[2]; /* in line order; index: position in the tile list */
    int32_t group;
    int32_t verdict;         /* SAFE, LOSING or UNKNOWN */
} tavrend_move_t;

/* Analyses the position in tiles: the verdict of the position and of each
 * of its moves.  A solution proves every move of its assignment that is
 * free now safe, and a lost position makes every move losing, so far fewer
 * solves than moves run; the cheap proofs come first, so that a limit leaves
 * as few verdicts unknown as it can.
 *
 * Returns 0 and fills *out (moves in order of group, then of list position);
 * TAVREND_ERROR_ARGUMENT for a NULL solver or out, TAVREND_ERROR_VERSION for
 * a bad size field, and *out is then not written.  Afterwards the handle's
 * solution (tavrend_solution_text, tavrend_solution_pair) is one that clears
 * the position, when one was found, else empty. */
TAVREND_API int TAVREND_CALL tavrend_analyze(tavrend_solver_t *solver, const char *tiles,
                                             const tavrend_options_t *options,
                                             tavrend_analysis_t *out);

/* Reads move number index of the last analysis.  Returns 0,
 * TAVREND_ERROR_ARGUMENT for NULL arguments, or TAVREND_ERROR_RANGE when
 * index is not below nmoves. */
TAVREND_API int TAVREND_CALL tavrend_analysis_move(const tavrend_solver_t *solver, int32_t index,
                                                   tavrend_move_t *move);

/* Difficulty classes, from the random player's win rate (tavrend_grade). */
typedef enum tavrend_difficulty_t {
    TAVREND_DIFFICULTY_NONE = 0, /* the deal is lost, or its verdict unknown */
    TAVREND_DIFFICULTY_EASY = 1,
    TAVREND_DIFFICULTY_MEDIUM = 2,
    TAVREND_DIFFICULTY_HARD = 3,
    TAVREND_DIFFICULTY_EXPERT = 4
} tavrend_difficulty_t;

/* The grade of a deal.  Set size to sizeof(tavrend_grade_t). */
typedef struct tavrend_grade_t {
    size_t size;
    int32_t status;      /* TAVREND_SOLVED: every figure complete; TAVREND_STOPPED: a
                            limit or the cancel came first, the figures cover what was
                            played; TAVREND_REJECTED: see diagnostic */
    int32_t stop;        /* tavrend_stop_t */
    int32_t verdict;     /* the deal: WINNABLE, LOST or UNKNOWN */
    int32_t difficulty;  /* tavrend_difficulty_t */
    int32_t ntiles;
    /* The random player: each step takes one of the moves offered, all
     * equally likely, until none is left; it wins when the table is clear. */
    int32_t games;       /* games played */
    int32_t wins;        /* ... that cleared the table */
    double random_win_rate;      /* wins / games (0 when no game was played) */
    double random_win_rate_low;  /* its 95% Wilson interval */
    double random_win_rate_high;
    /* Crossroads, along games of a player who takes a random safe move
     * (still settling: see the end of this header). */
    int32_t walks;       /* such games played to the end (0 unless WINNABLE) */
    int32_t positions;   /* positions met along them, the last (empty) one aside */
    int32_t crossroads;  /* ... offering both safe and losing moves */
    int32_t moves;       /* moves offered in those positions */
    int32_t losing;      /* ... of them losing */
    double crossroads_per_walk;  /* crossroads / walks */
    double losing_share;         /* losing / moves */
    uint64_t seed;
    uint64_t evaluations, playouts; /* all solves together */
    double seconds;
    tavrend_diagnostic_t diagnostic;
    /* The class's cuts (still settling).  The deal's layout is found by
     * tavrend_layout_hash of its positions in the library's table of the
     * standard layouts (data/layouts); a deal of any other layout, or a
     * position part-way through a game, takes the Turtle's cuts. */
    double random_mean_left;  /* tiles the random player's games left, on average */
    uint64_t layout_hash;     /* tavrend_layout_hash of the deal's positions */
    const char *cuts;         /* static text: the standard layout whose cuts gave the
                                 class ("kmahjongg_tower"), or NULL when there is no class */
    int32_t own_cuts;         /* 1: the deal's own layout's cuts; 0: the Turtle's stood in */
} tavrend_grade_t;

/* Grades the deal in tiles: its verdict, the random player's win rate over
 * games games (0: 1000), the crossroads along walks games of the safe player
 * (0: 1; -1: none, for the class alone), and the difficulty class.  Draws
 * come from the options' seed.
 *
 * The class cuts the random player's win rate at the quartiles of the
 * layout's own winnable deals, as tavrend_deal_winnable deals them with its
 * defaults (uniform among the clearable deals where each draw can be
 * decided, else built): about a quarter of them falls in each class.  On
 * layouts where the random player seldom wins, many deals share a rate of
 * 0 or 1 in 1000; between deals of one rate the one whose random games
 * leave fewer tiles on average (random_mean_left) is the easier.  The
 * table is built by `tavrend calibrate` (bench/RESULTS.md gives its
 * precision).  The options' progress callback hears of the games and of
 * each position of the walks. 
 * An empty deal is cleared at once: WINNABLE, every walk played, no limit
 * needed.  Returns 0 and fills *out, or TAVREND_ERROR_ARGUMENT (NULL solver or
 * out, a negative games, walks below -1) or TAVREND_ERROR_VERSION; *out is then
 * not written. */
TAVREND_API int TAVREND_CALL tavrend_grade(tavrend_solver_t *solver, const char *tiles, int32_t games,
                                           int32_t walks, const tavrend_options_t *options,
                                           tavrend_grade_t *out);

/* The 95% Wilson score interval of k successes out of n: the rule of the
 * grade's random_win_rate_low and _high and of the summaries of `tavrend
 * stats`, for bindings that sum up studies of their own.  [0, 1] when n is
 * 0; exactly 0 and 1 at the ends.  Returns 0, or TAVREND_ERROR_ARGUMENT for
 * a NULL low or high or k above n; *low and *high are then not written. */
TAVREND_API int TAVREND_CALL tavrend_wilson(uint64_t k, uint64_t n, double *low, double *high);

/* "easy", "medium", "hard", "expert", "none"; "unknown" for other values. */
TAVREND_API const char *TAVREND_CALL tavrend_difficulty_name(int difficulty);

/* "unknown", "safe", "losing", "winnable", "lost"; "unknown" for other values. */
TAVREND_API const char *TAVREND_CALL tavrend_verdict_name(int verdict);

/* The rescue of a game.  Set size to sizeof(tavrend_rescue_t). */
typedef struct tavrend_rescue_t {
    size_t size;
    int32_t status;      /* TAVREND_SOLVED: every figure final; TAVREND_STOPPED: a limit
                            or the cancel came first; TAVREND_REJECTED: the deal failed a
                            check (diagnostic) or a move is not legal (illegal) */
    int32_t stop;        /* tavrend_stop_t */
    int32_t illegal;     /* the first move that is not legal at its turn, or -1; the
                            diagnostic then tells why (TAVREND_CHECK_MOVE_...) */
    int32_t verdict;     /* the position now, after every move: WINNABLE, LOST or UNKNOWN */
    int32_t winnable;    /* the last position of the history proven winnable, as the
                            number of moves played to reach it (0: the deal itself), or
                            -1 when none is (the deal is lost, or a limit came first) */
    int32_t undo;        /* moves to undo to get back to it, or -1 */
    int32_t nleft;       /* tiles on the table now */
    int32_t shuffled;    /* 1 when a winnable reshuffle of them was found:
                            tavrend_rescue_tile reads it */
    int32_t uniform;     /* 1 when it was drawn uniformly among the winnable ones */
    int32_t draws;       /* reshuffles drawn and solved */
    uint64_t seed;
    uint64_t evaluations, playouts;
    double seconds;
    tavrend_diagnostic_t diagnostic;
    int32_t npairs;      /* pairs in proof: nleft / 2 when shuffled, else 0.  Since 1.2 */
    int32_t proof[TAVREND_MAX_TILES]; /* an order that clears the reshuffle: tiles
                            proof[2p] and proof[2p + 1] (tavrend_rescue_tile's index)
                            are pair p, in the order of play; tavrend_game_start takes
                            it as the first plan of a game of the reshuffle */
} tavrend_rescue_t;

/* Rescues a game: tiles is the start deal, moves the 2 * nmoves cells of the
 * moves played, two a move.  Finds the last position of the history that
 * can still be cleared (winnability only ever gets lost along a game, so a
 * bisection finds it), and a winnable reshuffle of the tiles now on the
 * table: new groups for the same cells, the same multiset of groups.  The
 * reshuffle is redrawn uniformly at random until one is proven winnable, so
 * that it is uniform among the winnable ones that a short solve proves; when
 * a few hundred draws find none, one is built from a random order of play
 * (uniform 0).  A position that no grouping can clear has no reshuffle.
 *
 * Returns 0 and fills *out, or TAVREND_ERROR_ARGUMENT (NULL solver or out,
 * NULL moves with nmoves > 0, a negative nmoves) or TAVREND_ERROR_VERSION;
 * *out is then not written. */
TAVREND_API int TAVREND_CALL tavrend_rescue(tavrend_solver_t *solver, const char *tiles,
                                            const tavrend_position_t *moves, int32_t nmoves,
                                            const tavrend_options_t *options, tavrend_rescue_t *out);

/* Reads tile number index (0..nleft-1, in list order) of the last rescue's
 * reshuffle: its cell, its new group and its index in the start deal.
 * Returns 0, TAVREND_ERROR_ARGUMENT for NULL arguments, or
 * TAVREND_ERROR_RANGE when there is no reshuffle or index is out of range. */
TAVREND_API int TAVREND_CALL tavrend_rescue_tile(const tavrend_solver_t *solver, int32_t index,
                                                 tavrend_tile_t *tile);

/* ------------------------------------------------------------------------
 * The game object.
 *
 * One game of one deal: the tiles on the table, the moves played (with undo
 * and redo), and a proven plan, a removal sequence that clears the table,
 * kept from move to move.  While the player's moves keep the plan playable a
 * hint is its next pair, found by a replay and no search; after a move that
 * breaks it the plan is first repaired (the group the move took from is
 * paired anew, one other group too if need be, each checked by a replay),
 * and only then solved for.  A hint is never a move that loses: it is
 * proven (the position after it is winnable whenever the position before it
 * was), or there is none.
 *
 * Thread rules as for a handle: one thread at a time per game, games share
 * nothing.  Each game owns a solver handle (tavrend_game_solver), about
 * 1.1 MB in all, allocated once at create; no other call allocates.
 * ---------------------------------------------------------------------- */

typedef struct tavrend_game_s tavrend_game_t;

/* The position's status: tavrend_game_status and tavrend_hint_t.status. */
typedef enum tavrend_game_status_t {
    TAVREND_GAME_UNKNOWN = 0,  /* not decided within the limits */
    TAVREND_GAME_WON = 1,      /* the table is clear */
    TAVREND_GAME_WINNABLE = 2, /* proven: an order of play clears the table */
    TAVREND_GAME_LOST = 3      /* proven: none does */
} tavrend_game_status_t;

/* Why a call of the game refused (tavrend_game_refusal); the words of each
 * refusal, with the tiles concerned, come from tavrend_game_error. */
typedef enum tavrend_refusal_t {
    TAVREND_REFUSAL_NONE = 0,
    TAVREND_REFUSAL_NO_TILE = 1,  /* no tile of the deal stands at a cell */
    TAVREND_REFUSAL_GONE = 2,     /* a tile has been taken already */
    TAVREND_REFUSAL_SAME = 3,     /* both cells name one tile */
    TAVREND_REFUSAL_NOT_FREE = 4, /* a tile is covered, or blocked on both sides */
    TAVREND_REFUSAL_GROUPS = 5,   /* the two tiles' groups differ */
    TAVREND_REFUSAL_UNDO = 6,     /* no move to undo */
    TAVREND_REFUSAL_REDO = 7,     /* no move to redo */
    TAVREND_REFUSAL_DEAL = 8,     /* the deal failed a check (tavrend_game_diagnostic) */
    TAVREND_REFUSAL_PROOF = 9,    /* the proof does not clear the deal */
    TAVREND_REFUSAL_SAVED = 10,   /* a saved game that cannot be read back */
    TAVREND_REFUSAL_NO_DEAL = 11  /* the game has no deal yet */
} tavrend_refusal_t;

/* TAVREND_ERROR_REFUSED (tavrend_error_t): the game refused the call. */

/* Where a hint comes from, in tavrend_hint_t.source. */
typedef enum tavrend_hint_source_t {
    TAVREND_HINT_NONE = 0,   /* no move: won, lost, or no proven move known yet */
    TAVREND_HINT_PLAN = 1,   /* the plan's next pair: a replay, no search */
    TAVREND_HINT_REPAIR = 2, /* the plan repaired after a deviation, or found by replays
                                alone, and checked by a replay: no search */
    TAVREND_HINT_SOLVE = 3,  /* a solve of the position, whose solution became the plan */
    TAVREND_HINT_RULE = 4    /* a safe-move rule, the solve having stopped: two free
                                tiles of a group whose other two tiles left (if any)
                                can take their place: if one of those is not free
                                once the two are gone, the other holds up only
                                tiles under it, which cannot go before it anyway */
} tavrend_hint_source_t;

/* A hint.  Set size to sizeof(tavrend_hint_t). */
typedef struct tavrend_hint_t {
    size_t size;
    int32_t status;      /* tavrend_game_status_t of the position now */
    int32_t proven;      /* 1: move[] is a move that keeps a winnable position
                            winnable; 0: there is no hint (move[] unset) */
    int32_t source;      /* tavrend_hint_source_t */
    int32_t stop;        /* tavrend_stop_t of a solve that stopped, else NONE */
    tavrend_tile_t move[2]; /* the hint, in line order; index: position in the deal */
    /* After a stopped solve, the first move of its best playout: NOT proven,
     * it may lose a winnable position; offer it, if at all, under its own
     * name.  unproven is 0 when there is none. */
    int32_t unproven;
    tavrend_tile_t playout[2];
    uint64_t evaluations, playouts; /* of the solves of this call */
    double seconds;      /* wall time of the call */
} tavrend_hint_t;

/* Creates a game with no deal.  Returns NULL when memory runs out. */
TAVREND_API tavrend_game_t *TAVREND_CALL tavrend_game_create(void);

/* Frees a game.  NULL is ignored. */
TAVREND_API void TAVREND_CALL tavrend_game_free(tavrend_game_t *game);

/* Starts a new game of a deal: n positions with their groups (as
 * tavrend_deal gives them), every check of tavrend_solve applied.  proof
 * (may be NULL) is an order that clears the deal, as
 * tavrend_deal_result_t.proof gives it: positions proof[2p] and
 * proof[2p + 1] are pair p; nproof is n when given.  A proof is checked by
 * a replay and becomes the first plan, so that the first hint is free.
 * flags: 0 (the library's rule of play) or TAVREND_RULE_OVERLAP, which then
 * holds for every move and every solve of the game.
 *
 * Returns 0; TAVREND_ERROR_ARGUMENT for a NULL game, NULL positions or groups
 * with n > 0, a negative n, or an nproof other than 0 or n; or
 * TAVREND_ERROR_REFUSED with refusal DEAL (tavrend_game_diagnostic says
 * which check) or PROOF.  The game is then left as it was. */
TAVREND_API int TAVREND_CALL tavrend_game_start(tavrend_game_t *game, const tavrend_position_t *positions,
                                                const int32_t *groups, int32_t n, const int32_t *proof,
                                                int32_t nproof, uint32_t flags);

/* Tiles of the deal, tiles left on the table, moves played (undo takes them
 * back one by one), moves that redo can play again.  0 without a deal or for
 * a NULL game. */
TAVREND_API int32_t TAVREND_CALL tavrend_game_tiles(const tavrend_game_t *game);
TAVREND_API int32_t TAVREND_CALL tavrend_game_left(const tavrend_game_t *game);
TAVREND_API int32_t TAVREND_CALL tavrend_game_played(const tavrend_game_t *game);
TAVREND_API int32_t TAVREND_CALL tavrend_game_redoable(const tavrend_game_t *game);

/* Reads tile number index of the deal into *tile.  Returns 1 when it is on
 * the table, 0 when it has been taken, TAVREND_ERROR_ARGUMENT for NULL
 * arguments or TAVREND_ERROR_RANGE for an index outside the deal. */
TAVREND_API int TAVREND_CALL tavrend_game_tile(const tavrend_game_t *game, int32_t index, tavrend_tile_t *tile);

/* The free tiles on the table, in deal order, into out (room for capacity;
 * out may be NULL when capacity is 0).  Returns how many there are (write
 * again with more room when that is above capacity), or
 * TAVREND_ERROR_ARGUMENT. */
TAVREND_API int TAVREND_CALL tavrend_game_free_tiles(const tavrend_game_t *game, tavrend_tile_t *out,
                                                     int32_t capacity);

/* The legal moves now, two free tiles of one group each, in order of group
 * then of deal position, into out as tavrend_game_free_tiles does.  A move's
 * verdict is SAFE when the plan or a safe-move rule proves without a search
 * that it keeps a winnable position winnable, LOSING for every move of a
 * position proven lost, else UNKNOWN (tavrend_game_analyze decides them all). */
TAVREND_API int TAVREND_CALL tavrend_game_moves(const tavrend_game_t *game, tavrend_move_t *out,
                                                int32_t capacity);

/* Plays the move of the tiles at the two cells.  Returns 0, or
 * TAVREND_ERROR_REFUSED when it is not legal (refusal NO_TILE, GONE, SAME,
 * NOT_FREE, GROUPS or NO_DEAL), the game then unchanged, or
 * TAVREND_ERROR_ARGUMENT.  A new move drops the moves that redo held; the
 * move that redo holds next, played by hand, is a redo and keeps the rest. */
TAVREND_API int TAVREND_CALL tavrend_game_play(tavrend_game_t *game, const tavrend_position_t cells[2]);

/* Takes back the last move, or plays again the last move taken back.
 * Returns 0, TAVREND_ERROR_REFUSED (UNDO, REDO) or TAVREND_ERROR_ARGUMENT. */
TAVREND_API int TAVREND_CALL tavrend_game_undo(tavrend_game_t *game);
TAVREND_API int TAVREND_CALL tavrend_game_redo(tavrend_game_t *game);

/* The status of the position: WON and what the plan proves at once, else a
 * solve within the options' limits (flags, seed and limits as for
 * tavrend_solve; NULL: clock seed, no limit).  Returns the
 * tavrend_game_status_t, or TAVREND_ERROR_ARGUMENT, TAVREND_ERROR_VERSION,
 * TAVREND_ERROR_REFUSED (NO_DEAL). */
TAVREND_API int TAVREND_CALL tavrend_game_status(tavrend_game_t *game, const tavrend_options_t *options);

/* A hint for the position (see tavrend_hint_t), searching only when the
 * plan cannot be kept nor a new one found by replays, within the options'
 * limits.  The time limit bounds the whole call: its solve stops a
 * fiftieth of it early (at most 1 ms), to leave room for a rule's move.  Returns 0 and fills
 * *out, or TAVREND_ERROR_ARGUMENT, TAVREND_ERROR_VERSION or
 * TAVREND_ERROR_REFUSED (NO_DEAL); *out is then not written. */
TAVREND_API int TAVREND_CALL tavrend_game_hint(tavrend_game_t *game, const tavrend_options_t *options,
                                               tavrend_hint_t *out);

/* tavrend_analyze of the position, the plan proving its moves safe first;
 * read the moves with tavrend_analysis_move(tavrend_game_solver(game), ...):
 * their indices are positions in the deal.  Same returns as tavrend_analyze,
 * and TAVREND_ERROR_REFUSED (NO_DEAL). */
TAVREND_API int TAVREND_CALL tavrend_game_analyze(tavrend_game_t *game, const tavrend_options_t *options,
                                                  tavrend_analysis_t *out);

/* tavrend_rescue of the game's deal and moves played; read the reshuffle
 * with tavrend_rescue_tile(tavrend_game_solver(game), ...).  The game itself
 * is not changed.  Same returns as tavrend_rescue, and TAVREND_ERROR_REFUSED
 * (NO_DEAL). */
TAVREND_API int TAVREND_CALL tavrend_game_rescue(tavrend_game_t *game, const tavrend_options_t *options,
                                                 tavrend_rescue_t *out);

/* tavrend_grade of the game's deal (its start position, whatever has been
 * played since), with the same figures for the same seed, but where the
 * game holds a proof of its deal (the proof it was started with, or a plan
 * that clears the table after the moves played) and a replay confirms it,
 * the deal is not solved again: its verdict is WINNABLE and the walks start
 * from that proof, so the grade costs its random games and walks alone.
 * A proof the replay refuses is ignored and the deal solved.  The game's
 * rule of play holds, not the options' flag.  The game itself is not
 * changed.  Same returns as tavrend_grade, and TAVREND_ERROR_REFUSED
 * (NO_DEAL).  Since 1.2. */
TAVREND_API int TAVREND_CALL tavrend_game_grade(tavrend_game_t *game, int32_t games, int32_t walks,
                                                const tavrend_options_t *options, tavrend_grade_t *out);

/* The game's own solver handle, for the accessors of its last analysis,
 * rescue or solution.  A solve on it does not disturb the game. */
TAVREND_API tavrend_solver_t *TAVREND_CALL tavrend_game_solver(tavrend_game_t *game);

/* The game as text ("tavrend game 1", its rules, the deal, the plan, the
 * moves played and those redo holds), written as snprintf does: at most size bytes, NUL
 * included (out may be NULL when size is 0).  Returns the length of the
 * whole text, or TAVREND_ERROR_ARGUMENT.  At most 16 KB. */
TAVREND_API int TAVREND_CALL tavrend_game_save(const tavrend_game_t *game, char *out, size_t size);

/* Restores a game from the text of tavrend_game_save: the deal checked, the
 * moves replayed, the plan checked by a replay.  Returns 0, or
 * TAVREND_ERROR_REFUSED (SAVED, DEAL) with the game unchanged, or
 * TAVREND_ERROR_ARGUMENT. */
TAVREND_API int TAVREND_CALL tavrend_game_restore(tavrend_game_t *game, const char *text);

/* The last refusal: its code (tavrend_refusal_t) and its words, such as
 * "the tile at row 3, column 4, level 1 is not free: a tile lies on it"
 * ("" after a call that was not refused; the calls that take a const game
 * leave it as it was; never NULL).  The diagnostic of a
 * refused deal: returns 1 and fills *out, or 0 (no check failed), or -1
 * for NULL arguments. */
TAVREND_API int TAVREND_CALL tavrend_game_refusal(const tavrend_game_t *game);
TAVREND_API const char *TAVREND_CALL tavrend_game_error(const tavrend_game_t *game);
TAVREND_API int TAVREND_CALL tavrend_game_diagnostic(const tavrend_game_t *game, tavrend_diagnostic_t *out);

/* "unknown", "won", "winnable", "lost"; "unknown" for other values. */
TAVREND_API const char *TAVREND_CALL tavrend_game_status_name(int status);

/* A refusal (tavrend_refusal_t) by name: "none", "no tile", "gone", "same",
 * "not free", "groups", "undo", "redo", "deal", "proof", "saved",
 * "no deal"; "unknown" for other values; never NULL.  Since 1.2. */
TAVREND_API const char *TAVREND_CALL tavrend_refusal_name(int refusal);

/* A hint's source (tavrend_hint_source_t) by name: "none", "plan",
 * "repair", "solve", "rule"; "unknown" for other values; never NULL.
 * Since 1.2. */
TAVREND_API const char *TAVREND_CALL tavrend_hint_source_name(int source);

/* A short English text for a status (0..3) or an error (negative value):
 * "solved", "impossible", "stopped", "rejected", "bad argument", ...
 * Returns "unknown" for other values; never NULL. */
TAVREND_API const char *TAVREND_CALL tavrend_status_name(int code);

/* A stop (tavrend_stop_t) by name: "none", "work", "time", "cancel";
 * "unknown" for other values; never NULL.  Since 1.1. */
TAVREND_API const char *TAVREND_CALL tavrend_stop_name(int stop);

/* A deal method (tavrend_deal_method_t) by name: "none", "redrawn",
 * "built"; "unknown" for other values; never NULL.  Since 1.1. */
TAVREND_API const char *TAVREND_CALL tavrend_deal_method_name(int method);

/* The failed check of a diagnostic in words a person can act on, from its
 * check and context fields (tiles named by their number in the list, from
 * 1): "tile 1 and tile 2 overlap on level 0: ...".  Writes at most size bytes
 * into out, the NUL included, as snprintf does (out may be NULL when size is
 * 0).  Returns the length of the whole text, 0 when no check failed, or
 * TAVREND_ERROR_ARGUMENT for a NULL diagnostic or a NULL out with a size. */
TAVREND_API int TAVREND_CALL tavrend_diagnostic_text(const tavrend_diagnostic_t *diagnostic, char *out,
                                                     size_t size);

/* ------------------------------------------------------------------------
 * Still settling.
 *
 * The rest of this header changes only by addition, in a minor version.
 * These parts are young, and their meaning or defaults may still move in a
 * minor version (the version number then says so); a caller that depends
 * on them checks tavrend_version_number():
 *   - tavrend_deal_options_t's tuning fields: max_draws, swaps, work_limit,
 *     swap_work_limit and decide_work_limit, and how the built deals lean;
 *   - tavrend_grade's crossroads: walks, positions, crossroads, moves,
 *     losing, crossroads_per_walk and losing_share, and the cuts between
 *     the difficulty classes (the table of every standard layout, its
 *     tie-break by random_mean_left, the Turtle's cuts for other layouts);
 *   - the progress callback (tavrend_options_t.progress), and the steps
 *     tavrend_grade counts;
 *   - the game object (tavrend_game_*), new in 1.1.
 * Version 1.1 added, to 1.0's solve: dealing, winnable deals, analysis,
 * grade, rescue, the words of a diagnostic, the name functions and the
 * game object.  Version 1.2 added the progress callback, the racing handle
 * (tavrend_solver_create_race), tavrend_layout_hash, tavrend_wilson, the
 * names of refusals and hint sources, the grade's random_mean_left,
 * layout_hash, cuts and own_cuts and its walks of -1, and the sized inits
 * of the option structs (tavrend_options_init_sized,
 * tavrend_deal_options_init_sized).
 * ---------------------------------------------------------------------- */

#ifdef __cplusplus
}
#endif

#endif /* TAVREND_H */
