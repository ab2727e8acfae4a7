// tavrend_analyze and its accessors on structured inputs: the errors in
// their order, the result fenced by its size field, a rejection exactly
// where tavrend_solve rejects (however early the limits stop the call),
// every move of the position offered once, and the verdicts the brute force
// gives, under either covering rule.  One handle serves every input, so that state left by one input
// would show in the next.
#include "contract.h"

namespace {

using fuzz::tools::Tiles;

// The brute force's word on the tiles left after (a, b).
bool safe(const Tiles &tiles, int a, int b, bool overlap)
{
    std::vector<bool> gone(tiles.size(), false);
    gone[size_t(a)] = gone[size_t(b)] = true;
    return fuzz::tools::bruteforce(fuzz::without(tiles, gone), overlap) == 0;
}

bool linebefore(const tavrend_tile_t &a, const tavrend_tile_t &b)
{
    if (a.row != b.row) return a.row < b.row;
    if (a.col != b.col) return a.col < b.col;
    return a.lev < b.lev;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tavrend_solver_t *h = fuzz::kept();
    FuzzedDataProvider in(data, size);
    fuzz::Call c = fuzz::pickcall<tavrend_analysis_t>(in, in.ConsumeIntegral<uint8_t>());
    fuzz::pickrule(in, c.opt);
    const bool overlap = c.opt.overlap;
    if (c.slow()) return 0;
    const fuzz::Deal &deal = c.deal;
    const auto result = fuzz::callfenced<tavrend_analysis_t>(
        h, c, fuzz::errorsof<tavrend_analysis_t>(c), fuzz::noreshuffle, "an analysis",
        [&](tavrend_solver_t *s, tavrend_analysis_t *out) { return tavrend_analyze(s, deal.get(), c.opt.get(), out); });
    if (!result) return 0;
    const tavrend_analysis_t &r = *result;
    const std::string what = std::string(tavrend_status_name(r.status)) + " verdict " +
                             tavrend_verdict_name(r.verdict) + " moves " + std::to_string(r.nmoves);
    fuzz::checkstatus(r, c, c.read.rejected, what);
    if (r.status == TAVREND_REJECTED) {
        FUZZ_CHECK(r.nmoves == 0 && r.verdict == TAVREND_VERDICT_UNKNOWN, what);
        fuzz::servesnone(h, fuzz::nothing, "a rejected list");
        return 0;
    }
    FUZZ_CHECK(size_t(r.ntiles) == deal.tiles.size(), what);
    FUZZ_CHECK(r.verdict == TAVREND_VERDICT_WINNABLE || r.verdict == TAVREND_VERDICT_LOST ||
                   r.verdict == TAVREND_VERDICT_UNKNOWN,
               what);
    FUZZ_CHECK(r.nsafe + r.nlosing + r.nunknown == r.nmoves, what);
    FUZZ_CHECK(r.status == TAVREND_STOPPED || (r.verdict != TAVREND_VERDICT_UNKNOWN && r.nunknown == 0), what);
    FUZZ_CHECK(r.verdict != TAVREND_VERDICT_LOST || r.nsafe == 0, what);
    FUZZ_CHECK(r.nsafe == 0 || r.verdict == TAVREND_VERDICT_WINNABLE, what);

    // The moves: every pair of free tiles of one group, once, by group.
    const Tiles &tiles = deal.tiles;
    const auto expected = fuzz::tools::moves(tiles, overlap);
    FUZZ_CHECK(size_t(r.nmoves) == expected.size(), what + ", expected " + std::to_string(expected.size()));
    std::vector<std::pair<int, int>> offered;
    int32_t lastgroup = -1;
    for (int32_t i = 0; i < r.nmoves; ++i) {
        tavrend_move_t m;
        FUZZ_CHECK(tavrend_analysis_move(h, i, &m) == 0, what);
        for (const tavrend_tile_t &t : m.tiles) {
            FUZZ_CHECK(t.index >= 0 && size_t(t.index) < tiles.size(), what);
            const fuzz::tools::Tile &u = tiles[size_t(t.index)];
            FUZZ_CHECK(t.row == u.row && t.col == u.col && t.lev == u.lev && t.group == u.group, what);
        }
        FUZZ_CHECK(m.group == m.tiles[0].group && m.group == m.tiles[1].group && m.group >= lastgroup, what);
        FUZZ_CHECK(linebefore(m.tiles[0], m.tiles[1]), what);
        lastgroup = m.group;
        const int a = std::min(m.tiles[0].index, m.tiles[1].index), b = std::max(m.tiles[0].index, m.tiles[1].index);
        offered.emplace_back(a, b);
        FUZZ_CHECK(m.verdict == TAVREND_VERDICT_SAFE || m.verdict == TAVREND_VERDICT_LOSING ||
                       m.verdict == TAVREND_VERDICT_UNKNOWN,
                   what);
        if (deal.small && m.verdict != TAVREND_VERDICT_UNKNOWN)
            FUZZ_CHECK(safe(tiles, a, b, overlap) == (m.verdict == TAVREND_VERDICT_SAFE),
                       what + ": move " + std::to_string(i) + " is " + tavrend_verdict_name(m.verdict));
    }
    std::sort(offered.begin(), offered.end());
    FUZZ_CHECK(offered == expected, what + ": not the moves of the position");
    tavrend_move_t untouched;
    std::memset(&untouched, 0x5A, sizeof untouched);
    const int32_t index = fuzz::pickindex(in, r.nmoves);
    if (index < 0 || index >= r.nmoves) {
        tavrend_move_t m = untouched;
        FUZZ_CHECK(tavrend_analysis_move(h, index, &m) == TAVREND_ERROR_RANGE, std::to_string(index));
        FUZZ_CHECK(std::memcmp(&m, &untouched, sizeof m) == 0, "a move written out of range");
    }
    FUZZ_CHECK(tavrend_analysis_move(h, 0, nullptr) == TAVREND_ERROR_ARGUMENT, "");
    FUZZ_CHECK(tavrend_analysis_move(nullptr, 0, &untouched) == TAVREND_ERROR_ARGUMENT, "");

    // The position's verdict, and the solution that clears it, if any.
    if (deal.small && r.verdict != TAVREND_VERDICT_UNKNOWN) {
        const bool winnable = fuzz::tools::bruteforce(tiles, overlap) == 0;
        FUZZ_CHECK(winnable == (r.verdict == TAVREND_VERDICT_WINNABLE), what);
    }
    const fuzz::Sequence served = fuzz::solution(h);
    if (!served.text.empty()) {
        FUZZ_CHECK(r.verdict == TAVREND_VERDICT_WINNABLE, what + ": a solution");
        const fuzz::tools::Replay replay = fuzz::tools::replay(tiles, served.text.c_str(), overlap);
        FUZZ_CHECK(replay.legal, what + ": " + replay.error);
        FUZZ_CHECK(size_t(replay.removed) == tiles.size(), what + ": the solution leaves tiles");
    }
    return 0;
}
