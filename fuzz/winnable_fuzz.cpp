// tavrend_deal_winnable on structured inputs: positions as for tavrend_deal,
// options of every size with draws, swaps and limits from none to spent, the
// errors in their order, the result and the groups fenced and untouched on
// failure, a deal with the rule's groups and a proof that replays under
// the covering rule drawn, the same
// deal again for the same seed, and a handle that serves no solution but
// the deal's proof.  The handle is kept across inputs and holds
// another deal's solution before each call, so that a stale one would show.
#include "contract.h"

namespace {

// Forty tiles, each alone on its row and column, in pairs: twenty pairs to
// leave in the handle before a call.
const std::string &otherdeal()
{
    static const std::string text = [] {
        fuzz::tools::Tiles tiles;
        for (int i = 0; i < 40; ++i) tiles.push_back({(i % 20) * 2, (i / 20) * 4, 0, i / 2});
        return fuzz::tools::tilelist(tiles);
    }();
    return text;
}

struct Picked {
    tavrend_deal_options_t o{};
    tavrend_deal_options_t seen{};  // what the library reads: defaults past the size
    bool null = false, valid = true;
};

Picked pickoptions(FuzzedDataProvider &in)
{
    Picked p;
    tavrend_deal_options_init(&p.o);
    p.null = in.ConsumeIntegral<uint8_t>() < 16;
    p.o.flags = in.ConsumeBool() ? TAVREND_SEARCH_STRONG : 0u;
    p.o.max_draws = in.ConsumeIntegralInRange(-1, 4);
    p.o.swaps = in.ConsumeIntegralInRange(-1, 12);
    p.o.work_limit = fuzz::pickwork(in);
    p.o.swap_work_limit = fuzz::pickwork(in);
    p.o.time_limit_ms = fuzz::picktime(in);
    const uint8_t c = in.ConsumeIntegral<uint8_t>() % 4;
    p.o.cancel = c >= 2 ? fuzz::cancelflag(c == 3) : nullptr;
    using T = tavrend_deal_options_t;
    p.o.size = fuzz::picksize(in, sizeof p.o,
                              {offsetof(T, flags), offsetof(T, max_draws), offsetof(T, swaps), offsetof(T, work_limit),
                               offsetof(T, time_limit_ms), offsetof(T, cancel), offsetof(T, swap_work_limit)});
    tavrend_deal_options_init(&p.seen);
    if (p.null) return p;
    p.valid = p.o.size >= sizeof(size_t) && p.o.size <= sizeof p.o;
    if (p.valid) std::memcpy(&p.seen, &p.o, p.o.size);
    if (std::getenv("TAVREND_FUZZ_DUMP"))
        std::fprintf(stderr,
                     "options size %zu flags %u max_draws %d swaps %d work_limit %llu swap_work_limit %llu "
                     "time_limit_ms %g cancel %s\n",
                     p.o.size, p.o.flags, p.o.max_draws, p.o.swaps, static_cast<unsigned long long>(p.o.work_limit),
                     static_cast<unsigned long long>(p.o.swap_work_limit), p.o.time_limit_ms,
                     c < 2 ? "none" : c == 3 ? "raised" : "down");
    return p;
}

std::string describe(const tavrend_deal_result_t &r)
{
    return std::string(tavrend_status_name(r.status)) + " stop " + std::to_string(r.stop) + " method " +
           std::to_string(r.method) + " draws " + std::to_string(r.draws) + " swaps " + std::to_string(r.swaps_tried) +
           " solves " + std::to_string(r.solves);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tavrend_solver_t *h = fuzz::kept();
    FuzzedDataProvider in(data, size);
    const uint8_t mode = in.ConsumeIntegral<uint8_t>();
    const uint64_t seed = in.ConsumeIntegral<uint16_t>();
    Picked opt = pickoptions(in);
    const size_t outsize = fuzz::picksize(in, sizeof(tavrend_deal_result_t), {});
    const std::vector<tavrend_position_t> positions = fuzz::pickpositions(in, 20);
    if (std::getenv("TAVREND_FUZZ_DUMP"))
        for (const tavrend_position_t &p : positions) std::fprintf(stderr, "%d %d %d\n", p.row, p.col, p.lev);
    int32_t n = int32_t(positions.size());
    const bool nullpositions = mode % 8 == 1, nullgroups = mode % 8 == 2;
    if (mode / 8 % 8 == 0) n = in.ConsumeBool() ? -1 : INT32_MIN;
    // The covering rule last: an input saved before it was drawn has run out
    // here and keeps the library's own rule.
    if (in.ConsumeIntegral<uint8_t>() & 1) {
        opt.o.flags |= TAVREND_RULE_OVERLAP;
        if (!opt.null && opt.valid && opt.o.size > offsetof(tavrend_deal_options_t, flags))
            opt.seen.flags |= TAVREND_RULE_OVERLAP;
    }
    const bool overlap = (opt.seen.flags & TAVREND_RULE_OVERLAP) != 0;
    const tavrend_deal_options_t &o = opt.seen;
    constexpr double year = 365.0 * 24 * 3600 * 1000;
    const double milliseconds = o.time_limit_ms > 0 && o.time_limit_ms < year ? o.time_limit_ms : 0;
    const bool cancel = o.cancel == fuzz::cancelflag(true);
    // Solves without a work limit only on layouts the brute force could judge.
    if ((o.work_limit == 0 || o.swap_work_limit == 0) && n > 24 && !cancel) return 0;

    const std::string why = n >= 0 ? fuzz::tools::dealable(fuzz::layoutof(positions, n)) : "";
    fuzz::Errors errors;
    const bool nullsolver = mode / 64 == 1, nullout = mode / 64 == 2;
    errors.add(nullsolver || nullout, TAVREND_ERROR_ARGUMENT);
    errors.add(!fuzz::accepted<tavrend_deal_result_t>(outsize), TAVREND_ERROR_VERSION);
    errors.add(!opt.valid, TAVREND_ERROR_VERSION);
    errors.add(n < 0 || (n > 0 && (nullpositions || nullgroups)), TAVREND_ERROR_ARGUMENT);
    errors.add(!why.empty(), TAVREND_ERROR_LAYOUT);

    tavrend_result_t before{};
    before.size = sizeof before;
    FUZZ_CHECK(tavrend_solve(h, otherdeal().c_str(), 0, 0, nullptr, &before) == 0 && before.npairs == 20, "");
    const size_t count = size_t(std::max(n, 0));
    fuzz::Fenced<int32_t> groups(count, nullgroups);
    fuzz::Guarded<tavrend_deal_result_t> out(outsize);
    const fuzz::Watch watch;
    const int rc = tavrend_deal_winnable(nullsolver ? nullptr : h, nullpositions ? nullptr : positions.data(), n, seed,
                                         opt.null ? nullptr : &opt.o, groups.get(), nullout ? nullptr : out.get());
    const double seconds = watch.seconds();
    FUZZ_CHECK(errors.allows(rc), errors.describe(rc) + " " + why);
    if (rc != 0) {
        FUZZ_CHECK(out.untouched() && groups.untouched(), "written on failure");
        if (!nullsolver) fuzz::servesnone(h, fuzz::nothing, "a failed call");
        return 0;
    }
    fuzz::servesnone(h, fuzz::nomoves | fuzz::noreshuffle, "a winnable deal");
    FUZZ_CHECK(out.fenced() && groups.fenced(), "written past the end");
    FUZZ_CHECK(fuzz::ontime(seconds, milliseconds), std::to_string(seconds) + " s");

    // The handle's solution: on these positions (and below, the proof of
    // the deal when one was found, else none).
    const fuzz::Sequence served = fuzz::solution(h);
    for (const tavrend_tile_t &t : served.tiles) {
        FUZZ_CHECK(t.index >= 0 && t.index < n,
                   "a solution naming tile " + std::to_string(t.index) + " of " + std::to_string(n));
        const tavrend_position_t &p = positions[size_t(t.index)];
        FUZZ_CHECK(t.row == p.row && t.col == p.col && t.lev == p.lev, "a solution on other cells");
    }
    if (outsize < sizeof(tavrend_deal_result_t)) return 0;
    const tavrend_deal_result_t r = out.value();
    const std::string what = describe(r);

    FUZZ_CHECK(r.status == TAVREND_SOLVED || r.status == TAVREND_STOPPED, what);
    FUZZ_CHECK(r.status == TAVREND_SOLVED || r.stop != TAVREND_STOP_NONE, what);
    FUZZ_CHECK(r.stop != TAVREND_STOP_TIME || milliseconds > 0, what);
    FUZZ_CHECK(r.stop != TAVREND_STOP_CANCEL || cancel, what);
    FUZZ_CHECK(r.npositions == n, what);
    const int32_t swaps = o.swaps < 0 ? 2 * n : o.swaps;
    FUZZ_CHECK(r.draws <= std::max(o.max_draws, 0) && r.draws_impossible + r.draws_stopped <= r.draws, what);
    FUZZ_CHECK(r.swaps_tried <= swaps && r.swaps_kept <= r.swaps_tried && r.swaps_solved <= r.swaps_kept, what);
    if (r.status == TAVREND_STOPPED) {
        FUZZ_CHECK(r.method == TAVREND_DEAL_NONE && r.npairs == 0 && groups.untouched(), what);
        FUZZ_CHECK(served.tiles.empty(), what + ": a solution though no deal was found");
        return 0;
    }

    // A deal with the rule's groups, and a proof that clears it.
    FUZZ_CHECK(r.method == TAVREND_DEAL_REDRAWN || r.method == TAVREND_DEAL_BUILT, what);
    FUZZ_CHECK(r.npairs == n / 2, what);
    std::vector<int32_t> rule(count), dealt(count);
    FUZZ_CHECK(tavrend_deal(positions.data(), n, r.method == TAVREND_DEAL_REDRAWN ? r.seed : seed, rule.data()) == 0, "");
    for (size_t i = 0; i < count; ++i) dealt[i] = groups.at(i);
    if (r.method == TAVREND_DEAL_REDRAWN) {
        FUZZ_CHECK(r.seed >= seed && r.seed < seed + uint64_t(r.draws), what);
        FUZZ_CHECK(dealt == rule, what + ": not the deal of its seed");
    }
    std::vector<int32_t> a = dealt, b = rule;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    FUZZ_CHECK(a == b, what + ": not the rule's groups");
    fuzz::tools::Tiles tiles;
    for (size_t i = 0; i < count; ++i) tiles.push_back({positions[i].row, positions[i].col, positions[i].lev, dealt[i]});
    fuzz::tools::Tiles order;
    for (size_t i = 0; i < count; ++i) {
        FUZZ_CHECK(r.proof[i] >= 0 && size_t(r.proof[i]) < count, what);
        order.push_back(tiles[size_t(r.proof[i])]);
    }
    const fuzz::tools::Replay replay = fuzz::tools::replay(tiles, fuzz::tools::tilelist(order).c_str(), overlap);
    FUZZ_CHECK(replay.legal && size_t(replay.removed) == count, what + ": the proof " + replay.error);
    // The handle serves the proof, each pair in line order.
    FUZZ_CHECK(served.tiles.size() == count, what + ": the handle serves " + std::to_string(served.tiles.size()) + " tiles");
    for (size_t i = 0; i < count; i += 2) {
        const int32_t x = served.tiles[i].index, y = served.tiles[i + 1].index;
        FUZZ_CHECK((x == r.proof[i] && y == r.proof[i + 1]) || (x == r.proof[i + 1] && y == r.proof[i]),
                   what + ": the handle serves another order than the proof");
    }

    // Without a clock or a cancel, the same deal again on a fresh handle.
    if (milliseconds == 0 && !o.cancel && count <= 24) {
        tavrend_solver_t *fresh = tavrend_solver_create();
        std::vector<int32_t> again(count);
        tavrend_deal_result_t s{};
        s.size = sizeof s;
        FUZZ_CHECK(tavrend_deal_winnable(fresh, positions.data(), n, seed, opt.null ? nullptr : &opt.o, again.data(),
                                         &s) == 0,
                   "");
        tavrend_solver_free(fresh);
        FUZZ_CHECK(again == dealt && s.method == r.method && s.seed == r.seed && s.draws == r.draws &&
                       s.swaps_kept == r.swaps_kept,
                   what + ": another deal the second time");
    }
    return 0;
}
