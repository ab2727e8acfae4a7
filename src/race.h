// The race of a racing handle (tavrend_solver_create_race): the two
// exhaustive searches of auto on two threads, the first to finish answers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "solver.h"

namespace tavrendr {

// The stronger search's side: its own solver tables and the thread that runs
// it, both made at create so that a solve allocates nothing.  The caller's
// thread runs the classic search on the handle's solver meanwhile.
struct Race {
    Solver rival;

    // The job, under m: set by the caller's thread, taken by the worker.
    std::mutex m;
    std::condition_variable cv;
    const char *text = nullptr;       // the caller's list, read by both sides
    int32_t a = 0, b = 0;
    uint64_t seed = 0;
    Limits limits;
    bool overlap = false;
    bool job = false, done = false, quit = false;
    bool launched = false;            // the caller's side handed this solve over
    Status status = Status::rejected; // the worker's, once done

    // Each side raises the other's flag once it has decided the deal; each
    // polls its own as it polls the caller's cancel.
    std::atomic<int32_t> stopclassic{0}, stopstrong{0};

    std::thread worker;  // last: it starts once the rest is built
};

// A race ready to run, or null when no thread can be had (wasm without
// threads, or none left); never throws.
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
