// The race of a racing handle: the classic search on the caller's thread,
// the stronger one on the handle's own, each after the same playouts.  Both
// are exact, so whichever decides first gives the status and tiles left
// that the other would have; it raises the other's flag, which stops that
// one at its next poll (within 64 evaluations), and the caller's thread
// waits for both before it returns, so that nothing runs between calls.
#include "race.h"

#include <cstddef>  // the C++ library's configuration, read below

// Where threads cannot be had (wasm without them; MinGW's win32 thread model
// of g++ 12, whose library has no std::thread nor std::mutex) a racing handle
// cannot be made and a solve never gets here.
#if (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)) || \
    (defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS))
#define TAVREND_RACE_THREADS 0
#else
#define TAVREND_RACE_THREADS 1
#endif

#if TAVREND_RACE_THREADS
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#endif

namespace tavrendr {

#if !TAVREND_RACE_THREADS

Race *startrace() { return nullptr; }
void endrace(Race *) {}
Status racesolve(Solver &s, Race &, const char *text, int32_t a, int32_t b, uint64_t seed, const Limits &lim)
{
    return s.run(text, a, b, seed, lim, Search::automatic);
}
void launch(Race &) {}

#else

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

namespace {

void serve(Race &race)
{
    std::unique_lock<std::mutex> lock(race.m);
    for (;;) {
        race.cv.wait(lock, [&] { return race.job || race.quit; });
        if (race.quit) return;
        race.job = false;
        const char *text = race.text;
        const int32_t a = race.a, b = race.b;
        const uint64_t seed = race.seed;
        const Limits limits = race.limits;
        race.rival.overlapcovers = race.overlap;
        lock.unlock();
        const Status status = race.rival.run(text, a, b, seed, limits, Search::strong);
        if (status != Status::stopped) race.stopclassic.store(1, std::memory_order_relaxed);
        lock.lock();
        race.status = status;
        race.done = true;
        race.cv.notify_all();
    }
}

}  // namespace

Race *startrace()
{
    Race *race = new (std::nothrow) Race;
    if (!race) return nullptr;
    race->rival.listonly = true;
    try {
        race->worker = std::thread(serve, std::ref(*race));
    } catch (...) {
        delete race;
        return nullptr;
    }
    return race;
}

void endrace(Race *race)
{
    if (!race) return;
    {
        std::lock_guard<std::mutex> lock(race->m);
        race->quit = true;
    }
    race->cv.notify_all();
    race->worker.join();
    delete race;
}

Status racesolve(Solver &s, Race &race, const char *text, int32_t a, int32_t b, uint64_t seed,
                 const Limits &lim)
{
    race.stopclassic.store(0, std::memory_order_relaxed);
    race.stopstrong.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(race.m);
        race.text = text;
        race.a = a;
        race.b = b;
        race.seed = seed;
        race.limits = lim;
        race.limits.rival = &race.stopstrong;
        race.overlap = s.overlapcovers;
        race.done = false;
    }
    race.launched = false;

    Limits mine = lim;
    mine.rival = &race.stopclassic;
    s.racing = &race;
    Status status = s.run(text, a, b, seed, mine, Search::automatic);
    s.racing = nullptr;
    if (!race.launched) return status;
    if (status != Status::stopped) race.stopstrong.store(1, std::memory_order_relaxed);

    std::unique_lock<std::mutex> lock(race.m);
    race.cv.wait(lock, [&] { return race.done; });
    // Stopped here while the other side decided (it raised the flag, or a
    // limit stopped this side first): its answer is the one to give.
    if (status == Status::stopped && race.status != Status::stopped) {
        s.adopt(race.rival);
        status = race.status;
    } else {
        s.counters.evaluations += race.rival.counters.evaluations;
        s.counters.playouts += race.rival.counters.playouts;
        s.counters.nodes += race.rival.counters.nodes;
    }
    return status;
}

void launch(Race &race)
{
    {
        std::lock_guard<std::mutex> lock(race.m);
        race.job = true;
    }
    race.launched = true;
    race.cv.notify_all();
}

#endif  // TAVREND_RACE_THREADS

}  // namespace tavrendr
