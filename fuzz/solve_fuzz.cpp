// The handle API's solve on arbitrary bytes, under a small work limit so that
// every input ends quickly, under either covering rule.  The status must be one of the four and agree
// with the other fields; a written sequence must replay legally under the
// tests' own checker; a fresh handle with the same seed must give the same
// result and the same text.  The first solve runs on a handle kept across
// inputs, so that state left by one input would show in the next.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "harness.h"
#include "tavrend.h"

namespace {

// Work a solve may spend past its limit: none.  TAVREND_FUZZ_WORK_SLACK
// relaxes it while a library with an overrun is studied.
uint64_t workslack()
{
    static const uint64_t slack = [] {
        const char *env = std::getenv("TAVREND_FUZZ_WORK_SLACK");
        return env ? std::strtoull(env, nullptr, 10) : uint64_t(0);
    }();
    return slack;
}

int32_t pickbound(FuzzedDataProvider &in)
{
    const uint8_t m = in.ConsumeIntegral<uint8_t>();
    if (m < 220) return int32_t(m % 44) - 4;  // -4 .. 39
    switch (m % 6) {
    case 0: return INT32_MIN;
    case 1: return INT32_MAX;
    case 2: return INT32_MAX - 1;
    case 3: return 400;
    default: return in.ConsumeIntegral<int32_t>();
    }
}

double picktime(FuzzedDataProvider &in)
{
    static const double special[] = {
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 0.0, -1.0, 1e-300, 0.001, 0.5, 1.0, 50.0,
        9.3e15, 9.3e18, 1e300, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()};
    const uint8_t m = in.ConsumeIntegral<uint8_t>();
    if (m < sizeof special / sizeof special[0]) return special[m];
    const uint64_t bits = in.ConsumeIntegral<uint64_t>();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A solve with the fields that make answers differ from run to run (a time
// limit, the clock seed, any flags) and with struct sizes of other versions:
// only the invariants hold here, and the result must be written no further
// than its size field says.
struct Odd {
    double time;
    uint32_t flags;
    bool cancel;
    size_t osize, rsize;
};

Odd pickodd(FuzzedDataProvider &in)
{
    Odd odd;
    odd.time = picktime(in);
    odd.flags = in.ConsumeIntegral<uint32_t>();
    odd.cancel = in.ConsumeBool();
    // Sizes that keep the work limit, and two that are refused (a result
    // must hold its status, options their size field).
    const size_t osizes[] = {sizeof(tavrend_options_t), offsetof(tavrend_options_t, cancel),
                             offsetof(tavrend_options_t, time_limit_ms), 0, sizeof(tavrend_options_t) + 1};
    odd.osize = osizes[in.ConsumeIntegralInRange<size_t>(0, 4)];
    const size_t rsizes[] = {sizeof(tavrend_result_t), offsetof(tavrend_result_t, diagnostic),
                             offsetof(tavrend_result_t, left), offsetof(tavrend_result_t, stop), sizeof(size_t), 0,
                             sizeof(tavrend_result_t) + 1};
    odd.rsize = rsizes[in.ConsumeIntegralInRange<size_t>(0, 6)];
    return odd;
}

void odd(tavrend_solver_t *h, const std::string &list, int32_t a, int32_t b, tavrend_options_t o,
         const Odd &odd)
{
    o.time_limit_ms = odd.time;
    o.flags = odd.flags;
    static const int32_t zero = 0;
    o.cancel = odd.cancel ? &zero : nullptr;
    o.size = odd.osize;
    const size_t rsize = odd.rsize;

    alignas(tavrend_result_t) unsigned char buffer[sizeof(tavrend_result_t) + 64];
    std::memset(buffer, 0xA5, sizeof buffer);
    std::memcpy(buffer, &rsize, sizeof rsize);
    auto *r = reinterpret_cast<tavrend_result_t *>(buffer);
    const int rc = tavrend_solve(h, list.c_str(), a, b, &o, r);
    const bool refused = o.size < sizeof o.size || o.size > sizeof o ||
                         rsize < offsetof(tavrend_result_t, stop) || rsize > sizeof(tavrend_result_t);
    FUZZ_CHECK(rc == (refused ? TAVREND_ERROR_VERSION : 0), std::to_string(rc));
    if (refused) {
        // A refused call drops the last call's solution too.
        tavrend_tile_t pair[2];
        FUZZ_CHECK(tavrend_solution_pair(h, 0, pair) == TAVREND_ERROR_RANGE, "a solution after a refused call");
    }
    const size_t written = refused ? sizeof rsize : rsize;
    size_t size;
    std::memcpy(&size, buffer, sizeof size);
    FUZZ_CHECK(size == rsize, "the size field changed");
    for (size_t i = written; i < sizeof buffer; ++i)
        FUZZ_CHECK(buffer[i] == 0xA5, "result written past its size: byte " + std::to_string(i));
    if (refused || rsize < offsetof(tavrend_result_t, left)) return;
    FUZZ_CHECK(r->status >= TAVREND_SOLVED && r->status <= TAVREND_REJECTED, "");
    FUZZ_CHECK((r->status == TAVREND_STOPPED) == (r->stop != TAVREND_STOP_NONE), "");
    FUZZ_CHECK(r->stop >= TAVREND_STOP_NONE && r->stop <= TAVREND_STOP_TIME, std::to_string(r->stop));
}

struct Outcome {
    tavrend_result_t result{};
    std::string text;
};

Outcome solve(tavrend_solver_t *h, const std::string &list, int32_t a, int32_t b,
              const tavrend_options_t &o)
{
    Outcome out;
    out.result.size = sizeof out.result;
    FUZZ_CHECK(tavrend_solve(h, list.c_str(), a, b, &o, &out.result) == 0, "");
    const tavrend_result_t &r = out.result;
    // A stopped solve may hold an unproven sequence instead (never both).
    const int bytes = 24 * (r.npairs + r.unproven_npairs);

    // A buffer one byte short is refused untouched; an exact one is filled.
    std::string buffer(size_t(bytes) + 1, '#');
    FUZZ_CHECK(tavrend_solution_text(h, buffer.data(), size_t(bytes)) == TAVREND_ERROR_BUFFER, "");
    FUZZ_CHECK(buffer == std::string(size_t(bytes) + 1, '#'), "a short buffer was written");
    FUZZ_CHECK(tavrend_solution_text(h, buffer.data(), buffer.size()) == bytes, "");
    FUZZ_CHECK(buffer[size_t(bytes)] == '\0', "");
    buffer.pop_back();
    out.text = buffer;
    return out;
}

bool same(const tavrend_result_t &x, const tavrend_result_t &y)
{
    return x.status == y.status && x.stop == y.stop && x.left == y.left && x.ntiles == y.ntiles &&
           x.npairs == y.npairs && x.value == y.value && x.seed == y.seed &&
           x.unproven_left == y.unproven_left && x.unproven_npairs == y.unproven_npairs &&
           x.evaluations == y.evaluations && x.playouts == y.playouts && x.nodes == y.nodes &&
           x.diagnostic.line == y.diagnostic.line && x.diagnostic.tile == y.diagnostic.tile;
}

std::string describe(const tavrend_result_t &r)
{
    return std::string(tavrend_status_name(r.status)) + " left " + std::to_string(r.left) +
           " value " + std::to_string(r.value) + " npairs " + std::to_string(r.npairs) +
           " evaluations " + std::to_string(r.evaluations) + " playouts " +
           std::to_string(r.playouts) + " nodes " + std::to_string(r.nodes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static tavrend_solver_t *kept = tavrend_solver_create();
    FUZZ_CHECK(kept != nullptr, "");

    FuzzedDataProvider in(data, size);
    const int32_t a = pickbound(in), b = pickbound(in);
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.seed = in.ConsumeIntegral<uint16_t>();
    o.work_limit = in.ConsumeIntegralInRange<uint64_t>(1, 2000);
    const Odd oddly = pickodd(in);
    // The rule before the list, which takes the rest of the input.
    const bool overlap = in.ConsumeIntegral<uint8_t>() & 1;
    if (overlap) o.flags |= TAVREND_RULE_OVERLAP;
    const std::string list =
        in.ConsumeIntegral<uint8_t>() & 0x80 ? fuzz::structured(in) : in.ConsumeRemainingBytesAsString();
    const fuzz::List parsed = fuzz::readlist(list.c_str());
    if (std::getenv("TAVREND_FUZZ_DUMP"))
        std::fprintf(stderr, "bounds %d %d seed %llu work_limit %llu rule %s\n%s\n", a, b,
                     static_cast<unsigned long long>(o.seed), static_cast<unsigned long long>(o.work_limit),
                     overlap ? "overlap" : "standard", list.c_str());
    const int64_t larger = a > b ? a : b;

    const Outcome one = solve(kept, list, a, b, o);
    const tavrend_result_t &r = one.result;
    const std::string what = describe(r);

    FUZZ_CHECK(r.status >= TAVREND_SOLVED && r.status <= TAVREND_REJECTED, what);
    FUZZ_CHECK((r.status == TAVREND_STOPPED) == (r.stop != TAVREND_STOP_NONE), what);
    FUZZ_CHECK(r.stop == TAVREND_STOP_NONE || r.stop == TAVREND_STOP_WORK, what);
    FUZZ_CHECK(r.seed == o.seed, what);
    FUZZ_CHECK(r.evaluations + r.playouts <= o.work_limit + workslack(), what + " limit " + std::to_string(o.work_limit));
    switch (r.status) {
    case TAVREND_REJECTED:
        FUZZ_CHECK(r.diagnostic.condition && r.diagnostic.source &&
                       std::strcmp(r.diagnostic.source, "Tavrendr") == 0,
                   what);
        FUZZ_CHECK(r.left == -1 && r.npairs == 0 && r.value == double(larger + 2), what);
        break;
    case TAVREND_IMPOSSIBLE:
        FUZZ_CHECK(r.left == -1 && r.npairs == 0 && r.value == double(larger + 2), what);
        break;
    case TAVREND_SOLVED:
        FUZZ_CHECK(r.left >= 0 && r.left <= larger && r.value == double(r.left), what);
        break;
    case TAVREND_STOPPED:
        FUZZ_CHECK(r.left == -1 ? r.value == double(larger + 2)
                                : r.left >= 0 && r.left <= larger && r.value == double(r.left),
                   what);
        break;
    }
    if (r.status != TAVREND_REJECTED) {
        FUZZ_CHECK(r.diagnostic.condition == nullptr && r.diagnostic.line == 0, what);
        FUZZ_CHECK(parsed.complete && size_t(r.ntiles) == parsed.tiles.size(), what);
    }

    // The sequence: it replays, takes exactly the tiles the result says, and
    // its pairs read back the same through tavrend_solution_pair.
    if (r.left >= 0) {
        FUZZ_CHECK(r.npairs * 2 == r.ntiles - r.left, what);
        FUZZ_CHECK(fuzz::wellformed(one.text.c_str(), size_t(2 * r.npairs)), what);
        const fuzz::tools::Replay replay = fuzz::tools::replay(parsed.tiles, one.text.c_str(), overlap);
        FUZZ_CHECK(replay.legal, what + ": " + replay.error);
        FUZZ_CHECK(replay.removed == 2 * r.npairs, what);
        for (int32_t i = 0; i < r.npairs; ++i) {
            tavrend_tile_t pair[2];
            FUZZ_CHECK(tavrend_solution_pair(kept, i, pair) == 0, what);
            for (int j = 0; j < 2; ++j) {
                const fuzz::tools::Tile &t = parsed.tiles.at(size_t(pair[j].index));
                char line[16];
                std::snprintf(line, sizeof line, "%02d %02d %02d %02d\n", t.row, t.col, t.lev, t.group);
                FUZZ_CHECK(one.text.compare(size_t(24 * i + 12 * j), 12, line) == 0, what);
                FUZZ_CHECK(pair[j].row == t.row && pair[j].col == t.col && pair[j].lev == t.lev &&
                               pair[j].group == t.group,
                           what);
            }
        }
    } else if (r.unproven_npairs > 0) {
        // Stopped with nothing within the bound: the best play found, unproven.
        FUZZ_CHECK(r.status == TAVREND_STOPPED && r.npairs == 0, what);
        FUZZ_CHECK(r.unproven_left == r.ntiles - 2 * r.unproven_npairs, what);
        const fuzz::tools::Replay replay = fuzz::tools::replay(parsed.tiles, one.text.c_str(), overlap);
        FUZZ_CHECK(replay.legal, what + ": " + replay.error);
        FUZZ_CHECK(replay.removed == 2 * r.unproven_npairs, what);
    } else {
        FUZZ_CHECK(r.npairs == 0 && r.unproven_left == -1 && one.text.empty(), what);
    }
    tavrend_tile_t pair[2];
    FUZZ_CHECK(tavrend_solution_pair(kept, r.npairs + r.unproven_npairs, pair) == TAVREND_ERROR_RANGE, what);
    FUZZ_CHECK(tavrend_solution_pair(kept, -1, pair) == TAVREND_ERROR_RANGE, what);

    // The same seed on a fresh handle: the same draws, the same answer.
    tavrend_solver_t *fresh = tavrend_solver_create();
    FUZZ_CHECK(fresh != nullptr, "");
    const Outcome two = solve(fresh, list, a, b, o);
    tavrend_solver_free(fresh);
    FUZZ_CHECK(same(r, two.result), what + " / fresh handle: " + describe(two.result));
    FUZZ_CHECK(one.text == two.text, "the fresh handle wrote another sequence");

    odd(kept, list, a, b, o, oddly);
    return 0;
}
