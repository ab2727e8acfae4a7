// The caller's limits and the one way they are polled: the work limit, the
// time limit as a deadline, and the cancel flag.  The solver, the calls
// that run many solves (Budget, analyze.h) and the winnable deals all stop
// by these.
#pragma once

#include <chrono>
#include <cstdint>

namespace tavrendr {

struct Limits {
    uint64_t work = 0;               // evaluations + playouts; 0: none
    double milliseconds = 0;         // wall time; 0 or less: none
    const volatile void *cancel = nullptr; // a 32-bit flag, set by another thread
    const volatile void *rival = nullptr;  // the same, raised by the other side of a race
    int32_t playouts = -1;           // most playouts before the exhaustive search; -1: the solve's own
};

enum class Stop : uint8_t { none, work, time, cancel };

// Whether the caller's cancel flag (a 32-bit int, plain or atomic; may be
// null) is raised; read atomically, since another thread sets it.
inline bool cancelled(const volatile void *flag)
{
    return flag && __atomic_load_n(static_cast<const volatile int32_t *>(flag), __ATOMIC_RELAXED);
}

// A time limit from a start: none for 0 or less, NaN, or a year or more (a
// year is no limit, and more would overflow the clock).
struct Deadline {
    using clock = std::chrono::steady_clock;
    clock::time_point at;
    bool set = false;

    // Starts it; returns the limit kept (0: none).
    double start(clock::time_point t0, double milliseconds)
    {
        constexpr double year = 365.0 * 24 * 3600 * 1000;
        set = milliseconds > 0 && milliseconds < year;
        if (set) at = t0 + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double, std::milli>(milliseconds));
        return set ? milliseconds : 0;
    }
    bool passed() const { return set && clock::now() >= at; }
    // Milliseconds left (0 or less once passed); only when set.
    double left() const { return std::chrono::duration<double, std::milli>(at - clock::now()).count(); }
};

// The cancel or the deadline, whichever has come (the cancel first).
inline Stop interrupted(const volatile void *cancel, const Deadline &deadline)
{
    if (cancelled(cancel)) return Stop::cancel;
    if (deadline.passed()) return Stop::time;
    return Stop::none;
}

// What stops a loop that has spent work units: the work limit first, then
// the cancel, then the deadline.
inline Stop poll(const Limits &limits, const Deadline &deadline, uint64_t work)
{
    if (limits.work && work >= limits.work) return Stop::work;
    return interrupted(limits.cancel, deadline);
}

}  // namespace tavrendr
