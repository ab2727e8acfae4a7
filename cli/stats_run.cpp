/*
 * Solves a run's deals on worker threads while the calling thread hands the records on in order
 * and draws the progress. Workers claim indices from an atomic counter, solve without holding the
 * lock, and put each record in a map keyed by its index. The calling thread takes the unbroken
 * stretch that follows what it has emitted, then emits it with the lock released. The first
 * exception from either side stops the claiming of deals, and is rethrown once the threads have
 * joined.
 */
#include "stats_run.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "common.h"

namespace tavrendr::cli::stats {

namespace {

using Clock = std::chrono::steady_clock;

std::string clock(double s)
{
    // Rounds to the nearest second before splitting, so 59.6 shows as 1:00 and 3725.4 as 1:02:05.
    const long t = long(s + 0.5);
    char b[32];
    if (t >= 3600)
        std::snprintf(b, sizeof b, "%ld:%02ld:%02ld", t / 3600, t / 60 % 60, t % 60);
    else
        std::snprintf(b, sizeof b, "%ld:%02ld", t / 60, t % 60);
    return b;
}

// The terminal's width in columns, 80 when it cannot be told.
int columns()
{
#ifdef TIOCGWINSZ
    winsize w{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_col > 0) return w.ws_col;
#endif
    const char *env = std::getenv("COLUMNS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 80;
}

// A line for a log: the counts, the rate and the time left.
void drawline(uint64_t done, uint64_t total, double elapsed, bool last)
{
    const double rate = elapsed > 0 ? double(done) / elapsed : 0;
    const std::string eta = rate > 0 ? clock(double(total - done) / rate) : "?";
    std::fprintf(stderr, "tavrend: %" PRIu64 "/%" PRIu64 " deals  %.1f/s  %s %s\n", done, total, rate,
                 last ? "took" : "ETA", last ? clock(elapsed).c_str() : eta.c_str());
    std::fflush(stderr);
}

// One line that fits the terminal, asked for its width at each draw (it may
// be resized): the counts and the time first, the bar in what is left, and
// the line cut short on a terminal narrower than the counts.
void drawbar(uint64_t done, uint64_t total, double elapsed, bool last)
{
    const double f = total ? double(done) / double(total) : 1;
    const double rate = elapsed > 0 ? double(done) / elapsed : 0;
    const std::string eta = rate > 0 ? clock(double(total - done) / rate) : "?";
    char counts[160];
    std::snprintf(counts, sizeof counts, " %" PRIu64 "/%" PRIu64 " deals  %.1f/s  %s %s", done, total, rate,
                  last ? "took" : "ETA", last ? clock(elapsed).c_str() : eta.c_str());
    const int room = columns() - 1;  // the last column would wrap on some terminals
    // Two columns go to the brackets and the bar is at most 30 wide. With 80 columns and 40
    // characters of counts, room is 79 and width min(30, 37) = 30; half done then draws 15 equals
    // signs, the arrow and 14 blanks. Below 5 the bar is dropped.
    const int width = std::min(30, room - int(std::strlen(counts)) - 2);
    std::string line;
    if (width >= 5) {
        const int fill = int(f * width);
        line = "[" + std::string(size_t(fill), '=');
        if (fill < width) line += '>', line.append(size_t(width - fill - 1), ' ');
        line += "]";
    }
    line += counts;
    if (int(line.size()) > room) line.resize(size_t(std::max(room, 0)));
    // Returns to the line's start and, after the text, erases to its end, so a shorter line leaves
    // no remains of a longer one.
    std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
    if (last) std::fputc('\n', stderr);
    std::fflush(stderr);
}

}  // namespace

void run(const Run &r)
{
    const uint64_t total = r.count;
    std::mutex m;
    std::condition_variable ready;
    std::map<uint64_t, Record> pending;  // under m: finished, not yet handed on
    uint64_t finished = 0;             // under m
    std::atomic<uint64_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    auto fail = [&](std::exception_ptr e) {
        std::lock_guard lock(m);
        // Keeps the first exception only; later ones are often just further threads failing before
        // they see the flag.
        if (!error) error = e;
        failed = true;
        ready.notify_one();
    };

    // No more threads than deals, yet at least one: with total 0 a single thread starts, finds
    // nothing to claim and ends.
    const unsigned jobs = unsigned(std::max<uint64_t>(1, std::min<uint64_t>(r.jobs, total)));
    std::vector<std::thread> threads;
    threads.reserve(jobs);
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back([&] {
            try {
                const Handle h = newsolver();
                for (uint64_t k; !failed && (k = next.fetch_add(1)) < total;) {
                    Record rec = solvedeal(h.get(), r.study, r.layout, r.deal(k));
                    std::lock_guard lock(m);
                    pending.emplace(k, rec);
                    ++finished;
                    ready.notify_one();
                }
            } catch (...) {
                fail(std::current_exception());
            }
        });

    // Hand the records on in the order of todo as they become ready; the
    // threads run ahead freely.
    const auto start = Clock::now();
    // Backdated by a second so that a bar is drawn on the first pass; the first log line waits its
    // full 10 seconds.
    auto lastdraw = r.progress == Progress::lines ? start : start - std::chrono::seconds(1);
    try {
        uint64_t emitted = 0;
        std::unique_lock lock(m);
        while (emitted < total && !failed) {
            // A notification sent while this thread is emitting finds no waiter and is lost. The
            // timeout bounds that delay to 100 ms and also keeps the progress moving when no deal
            // finishes.
            ready.wait_for(lock, std::chrono::milliseconds(100));
            std::vector<Record> batch;
            // Stops at the first gap: with 5 emitted and 5, 6 and 8 pending, it takes 5 and 6 and
            // leaves 8 until 7 arrives.
            for (auto it = pending.find(emitted + batch.size()); it != pending.end();
                 it = pending.find(emitted + batch.size())) {
                batch.push_back(it->second);
                pending.erase(it);
            }
            const uint64_t done = finished;
            // emit and the drawing run unlocked, so slow output does not hold up the workers
            // storing their records.
            lock.unlock();
            for (const Record &rec : batch)
                if (r.emit) r.emit(rec);
            emitted += batch.size();
            const auto now = Clock::now();
            const double elapsed = std::chrono::duration<double>(now - start).count();
            if (r.progress == Progress::bar && done < total && now - lastdraw >= std::chrono::milliseconds(200)) {
                drawbar(done, total, elapsed, false);
                lastdraw = now;
            } else if (r.progress == Progress::lines && done < total && now - lastdraw >= std::chrono::seconds(10)) {
                drawline(done, total, elapsed, false);
                lastdraw = now;
            }
            lock.lock();
        }
    } catch (...) {
        // The lock was a local of the try block and is released by now, so fail can take the mutex
        // without deadlock.
        fail(std::current_exception());
    }
    // The threads refer to this function's locals, so they must end before it returns or rethrows.
    for (std::thread &t : threads) t.join();
    if (r.progress != Progress::none) {
        std::lock_guard lock(m);
        (r.progress == Progress::bar ? drawbar : drawline)(finished, total,
                                                           std::chrono::duration<double>(Clock::now() - start).count(),
                                                           true);
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace tavrendr::cli::stats
