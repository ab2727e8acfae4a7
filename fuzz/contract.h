// What every entry that takes a handle, options and a result struct
// promises, checked the same way for each: the error of the first check
// that fails, nothing written on failure and nothing served after it,
// nothing written past the size field, the time limit kept, a status that
// agrees with its stop and with the limits that were set, a rejection
// exactly where the one reader rejects, and accessors that serve only what
// the call left.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "guard.h"
#include "inputs.h"

namespace fuzz {

// The errors that apply to a call, in the documented order of checks
// (handle, struct sizes, options, input): the call must return the first,
// or 0 when none applies.  TAVREND_FUZZ_ANY_ORDER accepts any of them, for a
// library from before that order was stated.
struct Errors {
    std::vector<int> apply;
    void add(bool applies, int code)
    {
        if (applies) apply.push_back(code);
    }
    bool allows(int rc) const
    {
        static const bool any = std::getenv("TAVREND_FUZZ_ANY_ORDER") != nullptr;
        if (apply.empty()) return rc == 0;
        if (!any) return rc == apply.front();
        return std::find(apply.begin(), apply.end(), rc) != apply.end();
    }
    std::string describe(int rc) const
    {
        std::string s = "returned " + std::to_string(rc) + ", expected";
        for (int e : apply) s += " " + std::to_string(e);
        return apply.empty() ? s + " 0" : s;
    }
};

// Wall time of a call that has a time limit: the limit and a second and a
// half for the last solve to notice it (more under load or a slow sanitizer
// would be a loop that polls nothing).
inline bool ontime(double seconds, double milliseconds)
{
    return milliseconds <= 0 || seconds * 1000 <= milliseconds + 1500;
}

// Seconds since a start.
class Watch {
public:
    double seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count(); }

private:
    std::chrono::steady_clock::time_point t0_ = std::chrono::steady_clock::now();
};

// What a handle's accessors serve after a call: each call drops what the
// one before it left, so after a call that leaves none of them (or fails)
// they serve nothing.
enum Served : unsigned { nosolution = 1, nomoves = 2, noreshuffle = 4, nothing = 7 };

inline void servesnone(tavrend_solver_t *h, unsigned what, const std::string &after)
{
    tavrend_move_t m;
    tavrend_tile_t t[2];
    char text[2] = {'#', '#'};
    if (what & nosolution)
        FUZZ_CHECK(tavrend_solution_pair(h, 0, t) == TAVREND_ERROR_RANGE &&
                       tavrend_solution_text(h, text, sizeof text) == 0 && text[0] == '\0',
                   "a solution after " + after);
    if (what & nomoves) FUZZ_CHECK(tavrend_analysis_move(h, 0, &m) == TAVREND_ERROR_RANGE, "a move after " + after);
    if (what & noreshuffle) FUZZ_CHECK(tavrend_rescue_tile(h, 0, t) == TAVREND_ERROR_RANGE, "a reshuffle after " + after);
}

// The removal sequence the handle serves now: its text, checked against
// the pairs read one by one (and indices -1, the count, INT32_MAX and
// INT32_MIN refused), and its tiles in the order of play.
struct Sequence {
    std::string text;
    std::vector<tavrend_tile_t> tiles;
};

inline Sequence solution(tavrend_solver_t *h)
{
    const int bytes = tavrend_solution_text(h, nullptr, 0);
    FUZZ_CHECK(bytes == TAVREND_ERROR_ARGUMENT, std::to_string(bytes));
    char probe[1] = {'#'};
    const int need = tavrend_solution_text(h, probe, 1);
    Sequence out;
    std::string &text = out.text;
    if (need == 0) {
        FUZZ_CHECK(probe[0] == '\0', "");
    } else {
        FUZZ_CHECK(need == TAVREND_ERROR_BUFFER && probe[0] == '#', std::to_string(need));
        std::vector<char> big(24 * 200 + 2, '#');
        const int n = tavrend_solution_text(h, big.data(), big.size());
        FUZZ_CHECK(n > 0 && n % 24 == 0 && big[size_t(n)] == '\0' && big[size_t(n) + 1] == '#', std::to_string(n));
        text.assign(big.data(), size_t(n));
    }
    const int32_t npairs = int32_t(text.size() / 24);
    for (int32_t i : {-1, npairs, INT32_MAX, INT32_MIN}) {
        tavrend_tile_t pair[2];
        std::memset(pair, 0x5A, sizeof pair);
        FUZZ_CHECK(tavrend_solution_pair(h, i, pair) == TAVREND_ERROR_RANGE, std::to_string(i));
        FUZZ_CHECK(pair[0].row == 0x5A5A5A5A && pair[1].index == 0x5A5A5A5A, "written out of range");
    }
    for (int32_t i = 0; i < npairs; ++i) {
        tavrend_tile_t pair[2];
        FUZZ_CHECK(tavrend_solution_pair(h, i, pair) == 0, std::to_string(i));
        for (int j = 0; j < 2; ++j) {
            char line[64];
            std::snprintf(line, sizeof line, "%02d %02d %02d %02d\n", pair[j].row, pair[j].col, pair[j].lev,
                          pair[j].group);
            FUZZ_CHECK(text.compare(size_t(24 * i + 12 * j), 12, line) == 0, "pair and text differ");
            out.tiles.push_back(pair[j]);
        }
    }
    return out;
}

// One handle for every input of a target, so that what one input leaves in
// it would show in the next.
inline tavrend_solver_t *kept()
{
    static tavrend_solver_t *h = tavrend_solver_create();
    FUZZ_CHECK(h != nullptr, "");
    return h;
}

// The inputs such a call shares, picked in this order after a first
// byte (mode) that may make the handle or the result struct NULL.
struct Call {
    uint8_t mode = 0;
    Options opt;
    size_t outsize = 0;
    Deal deal;
    Reading read;

    bool nullsolver() const { return mode == 1; }
    bool nullout() const { return mode == 2; }
    // Without a limit only what the brute force can judge, or a rejection:
    // anything else may take long.
    bool slow() const { return !opt.limited() && !deal.small && !read.rejected; }
};

template <typename T>
Call pickcall(FuzzedDataProvider &in, uint8_t mode)
{
    Call c;
    c.mode = mode;
    c.opt = pickoptions(in);
    c.outsize = picksize(in, sizeof(T), {});
    c.deal = pickdeal(in);
    c.read = reading(c.deal.get());
    return c;
}

// The errors of the handle, the result struct and the options, in order.
template <typename T>
Errors errorsof(const Call &c)
{
    Errors e;
    e.add(c.nullsolver() || c.nullout(), TAVREND_ERROR_ARGUMENT);
    e.add(!accepted<T>(c.outsize), TAVREND_ERROR_VERSION);
    e.add(!c.opt.valid, TAVREND_ERROR_VERSION);
    return e;
}

// Runs call(handle, result) on a fenced result struct and checks what every
// call promises.  `leaves` names what the accessors must not serve after a
// success.  Returns the result when the call succeeded and the struct is
// whole, else nothing.
template <typename T, typename F>
std::optional<T> callfenced(tavrend_solver_t *h, const Call &c, const Errors &errors, unsigned leaves,
                            const char *after, F &&call)
{
    Guarded<T> out(c.outsize);
    const Watch watch;
    const int rc = call(c.nullsolver() ? nullptr : h, c.nullout() ? nullptr : out.get());
    const double seconds = watch.seconds();
    FUZZ_CHECK(errors.allows(rc), errors.describe(rc));
    if (rc != 0) {
        FUZZ_CHECK(out.untouched(), "written on failure");
        if (!c.nullsolver()) servesnone(h, nothing, "a failed call");
        return std::nullopt;
    }
    FUZZ_CHECK(out.fenced(), "written past its size field");
    FUZZ_CHECK(ontime(seconds, c.opt.milliseconds), std::to_string(seconds) + " s");
    servesnone(h, leaves, after);
    if (c.outsize < sizeof(T)) return std::nullopt;
    return out.value();
}

// The status, the stop, the seed and the diagnostic of a result; rejected
// says whether the call must reject (the list, or something else of it).
template <typename T>
void checkstatus(const T &r, const Call &c, bool rejected, const std::string &what)
{
    FUZZ_CHECK(r.status == TAVREND_SOLVED || r.status == TAVREND_STOPPED || r.status == TAVREND_REJECTED, what);
    FUZZ_CHECK(rejected == (r.status == TAVREND_REJECTED), what);
    FUZZ_CHECK((r.status == TAVREND_STOPPED) == (r.stop != TAVREND_STOP_NONE), what);
    FUZZ_CHECK(r.status != TAVREND_STOPPED || c.opt.limited(), what + " without a limit");
    FUZZ_CHECK(r.stop != TAVREND_STOP_WORK || c.opt.work, what);
    FUZZ_CHECK(r.stop != TAVREND_STOP_TIME || c.opt.milliseconds > 0, what);
    FUZZ_CHECK(r.stop != TAVREND_STOP_CANCEL || c.opt.cancel, what);
    FUZZ_CHECK(r.stop >= TAVREND_STOP_NONE && r.stop <= TAVREND_STOP_CANCEL, what);
    FUZZ_CHECK(!c.opt.seed || r.seed == *c.opt.seed, what);
    if (c.read.rejected)
        FUZZ_CHECK(samediagnostic(r.diagnostic, c.read.diagnostic), what + " at " + std::to_string(r.diagnostic.line));
    else if (!rejected)
        FUZZ_CHECK(r.diagnostic.condition == nullptr && r.diagnostic.check == TAVREND_CHECK_NONE, what);
}

}  // namespace fuzz
