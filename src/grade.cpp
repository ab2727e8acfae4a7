// The grade of a deal: how often a random player clears it, how many
// crossroads a player meets who never makes a losing move, and a class.
#include <algorithm>
#include <cmath>

#include "handle.h"
#include "wilson.h"

namespace tavrendr {

namespace {

constexpr int32_t npairs[5] = {0, 0, 1, 3, 6};  // moves among n free tiles of one group

constexpr int32_t defaultgames = 1000;
constexpr int32_t defaultwalks = 1;

// The classes cut the random player's win rate at its quartiles over the
// winnable Turtle deals 1 to 400 (390 of them; `tavrend_assist --calibrate
// 400`, 1000 games each, seed d for deal d): a quarter of winnable Turtle
// deals falls in each class.  The crossroads figures stand beside the class
// but do not move it: a deal that a random player rarely clears is the one
// whose crossroads come often.
constexpr double easyrate = 0.068;    // at or above: easy
constexpr double mediumrate = 0.026;  // at or above: medium
constexpr double hardrate = 0.004;    // at or above: hard; below: expert

// One game of the random player on the layout prepared in s: every move
// offered, all unordered pairs of free tiles of one group, equally likely.
// True when it clears the table.
bool randomgame(const Solver &s, Random &rng)
{
    Table t;
    t.start(s);
    int16_t freeof[maxquartets][4];
    int32_t nfree[maxquartets] = {};
    int32_t total = 0, left = s._ntiles;
    auto add = [&](int32_t k) {
        const int32_t g = s.groupof[k];
        total += nfree[g];  // npairs[n + 1] - npairs[n]
        freeof[g][nfree[g]++] = int16_t(k);
    };
    auto remove = [&](int32_t g, int32_t i) {
        const int32_t k = freeof[g][i];
        freeof[g][i] = freeof[g][--nfree[g]];
        total -= nfree[g];
        t.take(s, k, add);
    };
    for (int32_t i = 0; i < s.nstartfree; ++i) add(s.startfree[i]);
    while (total > 0) {
        int32_t r = int32_t(rng.next64() % uint64_t(total)), g = 0;
        for (; r >= npairs[nfree[g]]; ++g) r -= npairs[nfree[g]];
        int32_t i = 0, j = 1;  // the r-th pair (i, j), i < j, of the group's free tiles
        for (; r >= nfree[g] - 1 - i; ++i) r -= nfree[g] - 1 - i;
        j = i + 1 + r;
        remove(g, j);  // the higher slot first, so that slot i stays put
        remove(g, i);
        left -= 2;
    }
    return left == 0;
}

int32_t classof(double rate)
{
    if (rate >= easyrate) return TAVREND_DIFFICULTY_EASY;
    if (rate >= mediumrate) return TAVREND_DIFFICULTY_MEDIUM;
    if (rate >= hardrate) return TAVREND_DIFFICULTY_HARD;
    return TAVREND_DIFFICULTY_EXPERT;
}

}  // namespace

}  // namespace tavrendr

using namespace tavrendr;

extern "C" {

int TAVREND_CALL tavrend_wilson(uint64_t k, uint64_t n, double *low, double *high)
{
    if (!low || !high || k > n) return TAVREND_ERROR_ARGUMENT;
    wilson(k, n, *low, *high);
    return 0;
}

int TAVREND_CALL tavrend_grade(tavrend_solver_t *solver, const char *tiles, int32_t games, int32_t walks,
                               const tavrend_options_t *options, tavrend_grade_t *out)
{
    Budget b;
    tavrend_grade_t r;
    if (const int e = startcall(solver, out, options, b, r)) return e;
    if (games < 0 || walks < 0) return TAVREND_ERROR_ARGUMENT;
    if (games == 0) games = defaultgames;
    if (walks == 0) walks = defaultwalks;
    const uint64_t seed = r.seed;
    Solver &s = solver->solver;
    Analysis &a = solver->analysis;
    r.verdict = TAVREND_VERDICT_UNKNOWN;

    const bool read = readposition(s, tiles, a.position);
    if (!read || !s.prepare(seed)) {
        r.status = TAVREND_REJECTED;
        r.ntiles = s._ntiles;
        a.position.ntiles = 0;
        describe(s.failure, &r.diagnostic);
        return finishcall(b, r, out);
    }
    describe(Failure{}, &r.diagnostic);
    r.ntiles = a.position.ntiles;

    // The random player, on the deal's links.  A game counts as a unit of
    // work, like a playout.
    Random rng;
    rng.seed(seed);
    for (; r.games < games; ++r.games) {
        if ((r.games & 63) == 0 && b.exhausted()) break;
        r.wins += randomgame(s, rng);
        ++b.work;
    }
    r.random_win_rate = r.games ? double(r.wins) / r.games : 0.0;
    wilson(r.wins, r.games, r.random_win_rate_low, r.random_win_rate_high);

    // The safe player's walks: at each position, the verdict of every move,
    // then one of the safe moves at random.
    int16_t map[maxtiles];
    const Status deal = r.wins > 0 ? Status::solved  // a won game proves it
                                   : solveposition(s, a.position, nullptr, b, 0, map);
    r.verdict = deal == Status::solved       ? TAVREND_VERDICT_WINNABLE
                : deal == Status::impossible ? TAVREND_VERDICT_LOST
                                             : TAVREND_VERDICT_UNKNOWN;
    // Each walk polls the limits, as the games do; the solves within a walk
    // poll them too.  An empty deal's walks all end where they start.
    if (a.position.ntiles == 0 && r.verdict == TAVREND_VERDICT_WINNABLE) r.walks = walks;
    for (int32_t w = r.walks; w < walks && r.verdict == TAVREND_VERDICT_WINNABLE && !b.exhausted(); ++w) {
        std::fill_n(a.gone, a.position.ntiles, false);
        int32_t positions = 0, crossroads = 0, moves = 0, losing = 0;
        // What one position teaches the next: the chosen move's proof, less
        // that move, clears it; and a losing move that is still there still
        // loses (after it, the safe move leads to a child of a lost position).
        Hints hints;
        Move *lost = a.lost;
        int16_t(*known)[maxtiles] = a.known;
        for (int32_t left = a.position.ntiles; left > 0;) {
            analyse(s, a.position, a.gone, b, a, hints);
            int32_t safe = 0, bad = 0;
            for (int32_t i = 0; i < a.nmoves; ++i) {
                safe += a.moves[i].verdict == Verdict::safe;
                bad += a.moves[i].verdict == Verdict::losing;
            }
            if (b.stop != Stop::none || safe == 0) break;
            ++positions;
            crossroads += bad > 0;
            moves += a.nmoves;
            losing += bad;
            int32_t pick = int32_t(rng.next64() % uint64_t(safe));
            for (int32_t i = 0; i < a.nmoves; ++i)
                if (a.moves[i].verdict == Verdict::safe && pick-- == 0) {
                    const Move m = a.moves[i];
                    a.gone[m.a] = a.gone[m.b] = true;
                    // Every proof that pairs the move's tiles still holds.
                    hints.npartners = 0;
                    for (int32_t j = 0; j < a.nproofs; ++j)
                        if (a.proofs[j][m.a] == m.b) {
                            int16_t *k = known[hints.npartners++];
                            std::copy_n(a.proofs[j], a.position.ntiles, k);
                            k[m.a] = k[m.b] = -1;
                        }
                    hints.partners = known;
                    break;
                }
            hints.nlosing = 0;
            for (int32_t i = 0; i < a.nmoves; ++i)
                if (a.moves[i].verdict == Verdict::losing) lost[hints.nlosing++] = a.moves[i];
            hints.losing = lost;
            left -= 2;
            if (left == 0) {
                ++r.walks;
                r.positions += positions;
                r.crossroads += crossroads;
                r.moves += moves;
                r.losing += losing;
            }
        }
    }
    r.crossroads_per_walk = r.walks ? double(r.crossroads) / r.walks : 0.0;
    r.losing_share = r.moves ? double(r.losing) / r.moves : 0.0;
    r.difficulty = r.verdict == TAVREND_VERDICT_WINNABLE ? classof(r.random_win_rate) : TAVREND_DIFFICULTY_NONE;

    const bool complete = r.games == games && (r.verdict == TAVREND_VERDICT_LOST || r.walks == walks);
    r.status = complete ? TAVREND_SOLVED : TAVREND_STOPPED;
    r.stop = complete ? TAVREND_STOP_NONE : stopcode(b.stop);
    forget(*solver);
    return finishcall(b, r, out);
}

const char *TAVREND_CALL tavrend_difficulty_name(int difficulty)
{
    switch (difficulty) {
    case TAVREND_DIFFICULTY_NONE: return "none";
    case TAVREND_DIFFICULTY_EASY: return "easy";
    case TAVREND_DIFFICULTY_MEDIUM: return "medium";
    case TAVREND_DIFFICULTY_HARD: return "hard";
    case TAVREND_DIFFICULTY_EXPERT: return "expert";
    default: return "unknown";
    }
}

}  // extern "C"
