// The race of a racing handle (tavrend_solver_create_race): the two
// exhaustive searches of auto on two threads, the first to finish answers.
#pragma once

#include <cstdint>

#include "solver.h"

namespace tavrendr {

// The stronger search's side, its thread and the job handed to it (race.cpp).
struct Race;

// A race ready to run, or null when no thread can be had (wasm without
// threads, a C++ library without std::thread, or none left); never throws.
Race *startrace();

// Stops the worker and frees the race (null: nothing).
void endrace(Race *race);

// One solve of text on s with the race: the classic search here, the
// stronger one on the worker, under the same limits; the first to decide
// answers, and its outcome ends in s.  Returns its status.  The worker
// starts only once the playouts have failed (launch, from searchauto):
// most deals end in them, sooner than a thread wakes.
Status racesolve(Solver &s, Race &race, const char *text, int32_t a, int32_t b, uint64_t seed,
                 const Limits &lim);

// Hands the solve that racesolve set up to the worker.
void launch(Race &race);

}  // namespace tavrendr
