// tavrend_grade on structured inputs: counts of games and walks from
// INT32_MIN and -1 (walks: none) to INT32_MAX (large ones only under a limit), the errors in their order, the
// result fenced by its size field, a stop only under a limit and on time,
// figures that agree with each other, and the verdict of the brute force
// under the covering rule drawn.
#include "contract.h"

namespace {

int32_t pickcount(FuzzedDataProvider &in, int32_t small)
{
    switch (in.ConsumeIntegral<uint8_t>() % 8) {
    case 0: return 0;
    case 1: return -1;
    case 2: return INT32_MIN;
    case 3: return INT32_MAX;
    default: return in.ConsumeIntegralInRange<int32_t>(1, small);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tavrend_solver_t *h = fuzz::kept();
    FuzzedDataProvider in(data, size);
    const uint8_t mode = in.ConsumeIntegral<uint8_t>();
    const int32_t games = pickcount(in, 300), walks = pickcount(in, 4);
    fuzz::Call c = fuzz::pickcall<tavrend_grade_t>(in, mode);
    fuzz::pickrule(in, c.opt);
    const fuzz::Deal &deal = c.deal;
    // walks -1: none, the class alone.
    const int32_t wantgames = games == 0 ? 1000 : games, wantwalks = walks == 0 ? 1 : walks == -1 ? 0 : walks;
    // Without a limit, only counts that end.
    if (c.slow() || (!c.opt.limited() && (games == INT32_MAX || walks == INT32_MAX))) return 0;

    fuzz::Errors errors = fuzz::errorsof<tavrend_grade_t>(c);
    errors.add(games < 0 || walks < -1, TAVREND_ERROR_ARGUMENT);
    const auto result = fuzz::callfenced<tavrend_grade_t>(
        h, c, errors, fuzz::nothing, "a grade", [&](tavrend_solver_t *s, tavrend_grade_t *out) {
            return tavrend_grade(s, deal.get(), games, walks, c.opt.get(), out);
        });
    if (!result) return 0;
    const tavrend_grade_t &r = *result;
    const std::string what = std::string(tavrend_status_name(r.status)) + " stop " + std::to_string(r.stop) +
                             " verdict " + tavrend_verdict_name(r.verdict) + " games " + std::to_string(r.games) +
                             " wins " + std::to_string(r.wins) + " walks " + std::to_string(r.walks);
    fuzz::checkstatus(r, c, c.read.rejected, what);
    if (r.status == TAVREND_REJECTED) {
        FUZZ_CHECK(r.games == 0 && r.walks == 0 && r.verdict == TAVREND_VERDICT_UNKNOWN, what);
        return 0;
    }
    FUZZ_CHECK(size_t(r.ntiles) == deal.tiles.size(), what);

    // The random player.
    FUZZ_CHECK(r.games >= 0 && r.games <= wantgames && r.wins >= 0 && r.wins <= r.games, what);
    FUZZ_CHECK(r.random_win_rate == (r.games ? double(r.wins) / r.games : 0.0), what);
    FUZZ_CHECK(0 <= r.random_win_rate_low && r.random_win_rate_low <= r.random_win_rate_high &&
                   r.random_win_rate_high <= 1,
               what);
    FUZZ_CHECK(r.games == 0 || (r.random_win_rate_low <= r.random_win_rate && r.random_win_rate <= r.random_win_rate_high),
               what);
    // The safe player's walks, and the class.
    FUZZ_CHECK(r.walks >= 0 && r.walks <= wantwalks && r.crossroads <= r.positions && r.losing <= r.moves, what);
    FUZZ_CHECK(r.walks == 0 || r.verdict == TAVREND_VERDICT_WINNABLE, what);
    FUZZ_CHECK(r.wins == 0 || r.verdict == TAVREND_VERDICT_WINNABLE, what);
    FUZZ_CHECK((r.difficulty == TAVREND_DIFFICULTY_NONE) == (r.verdict != TAVREND_VERDICT_WINNABLE), what);
    FUZZ_CHECK(r.difficulty >= TAVREND_DIFFICULTY_NONE && r.difficulty <= TAVREND_DIFFICULTY_EXPERT, what);
    if (r.status == TAVREND_SOLVED)
        FUZZ_CHECK(r.games == wantgames && r.verdict != TAVREND_VERDICT_UNKNOWN &&
                       (r.verdict == TAVREND_VERDICT_LOST || r.walks == wantwalks),
                   what);
    if (deal.small && r.verdict != TAVREND_VERDICT_UNKNOWN)
        FUZZ_CHECK((fuzz::tools::bruteforce(deal.tiles, c.opt.overlap) == 0) == (r.verdict == TAVREND_VERDICT_WINNABLE),
                   what);
    return 0;
}
