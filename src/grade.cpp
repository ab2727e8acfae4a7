// The grade of a deal: how often a random player clears it, how many
// crossroads a player meets who never makes a losing move, and a class
// (difficulty.h).
#include <algorithm>
#include <cmath>

#include "difficulty.h"
#include "grade.h"
#include "wilson.h"

namespace tavrendr {

namespace {

constexpr int32_t npairs[5] = {0, 0, 1, 3, 6};  // moves among n free tiles of one group

constexpr int32_t defaultgames = 1000;
constexpr int32_t defaultwalks = 1;

// One game of the random player on the layout prepared in s: every move
// offered, all unordered pairs of free tiles of one group, equally likely.
// Returns the tiles it leaves; mate[k] receives the tile taken with tile k
// (so a game that clears the table leaves an assignment that clears it).
int32_t randomgame(const Solver &s, Random &rng, int16_t *mate)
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
        mate[freeof[g][i]] = freeof[g][j];
        mate[freeof[g][j]] = freeof[g][i];
        remove(g, j);  // the higher slot first, so that slot i stays put
        remove(g, i);
        left -= 2;
    }
    return left;
}

// The caller's progress callback (tavrend_progress_t): steps done of the
// total, never going down.
struct Progress {
    tavrend_progress_t call = nullptr;
    void *user = nullptr;
    int64_t done = 0, total = 0;

    // Reports done steps; a callback that asks to stop stops the call as the
    // cancel flag would.
    void report(int64_t now, Budget &b)
    {
        done = std::max(done, std::min(now, total));
        if (call && call(user, done, total) != 0 && b.stop == Stop::none) b.stop = Stop::cancel;
    }
};

// The tiles of each group in list order (four, or two), for the pairs of
// one group: pair i of a group of four is (member[pairof[i][0]],
// member[pairof[i][1]]), and pair 5 - i is its complement.
constexpr int8_t pairof[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};

// One game of the safe player on the position in a: at each position the
// verdict of every move, then one of the safe moves at random.  Adds its
// figures to r and returns true when it reaches the end; false when a limit
// stopped it.  start, when not null, is an assignment that clears the deal.
// Each position is a step of progress.
//
// What one position teaches the next, so that a solve runs only where no
// kept knowledge decides a move:
//   - an assignment that clears the position and pairs the move played,
//     less that move, clears the next one;
//   - one that does not pair it pairs the move's two tiles with two others
//     of their group: with those two paired together instead it may still
//     clear the next position, which one evaluation decides;
//   - a losing move stays losing (after it, the safe move leads to a child
//     of a lost position), and so does the other pair of its group of four:
//     either one, played, forces the pairing of both.
//   - the nogoods of the solves (Learnt), which hold for the position and
//     every position after it.  learnt holds those of the deal when the
//     walk starts.
bool walk(Solver &s, Budget &b, Analysis &a, Random &rng, const int16_t *start, Progress &progress,
          tavrend_grade_t &r)
{
    const Board &p = a.position;
    std::fill_n(a.gone, p.ntiles, false);
    int16_t member[maxquartets][4];
    int32_t nmembers[maxquartets] = {};
    for (int32_t k = 0; k < p.ntiles; ++k) member[p.group[k]][nmembers[p.group[k]]++] = int16_t(k);
    uint8_t losingpairs[maxquartets] = {};  // bit i: pair i of the group is known to lose
    auto slot = [&](int32_t g, int16_t k) {
        int32_t i = 0;
        while (member[g][i] != k) ++i;
        return i;
    };

    int32_t positions = 0, crossroads = 0, moves = 0, losing = 0;
    Hints hints;
    hints.partners = reinterpret_cast<const int16_t(*)[maxtiles]>(start);
    hints.npartners = start ? 1 : 0;
    hints.learnt = &a.learnt;
    for (int32_t left = p.ntiles; left > 0; left -= 2) {
        analyse(s, p, a.gone, b, a, hints);
        int32_t safe = 0, bad = 0;
        for (int32_t i = 0; i < a.nmoves; ++i) {
            safe += a.moves[i].verdict == Verdict::safe;
            bad += a.moves[i].verdict == Verdict::losing;
        }
        if (b.stop != Stop::none || safe == 0) return false;
        ++positions;
        progress.report(progress.done + 1, b);
        crossroads += bad > 0;
        moves += a.nmoves;
        losing += bad;
        Move m{};
        for (int32_t i = 0, pick = int32_t(rng.next64() % uint64_t(safe)); i < a.nmoves; ++i)
            if (a.moves[i].verdict == Verdict::safe && pick-- == 0) m = a.moves[i];
        a.gone[m.a] = a.gone[m.b] = true;
        if (const int32_t g = p.group[m.a]; nmembers[g] == 4)
            a.learnt.step(g, pairingbit(slot(g, m.a), slot(g, m.b)));

        // The assignments, for the next position.
        hints.npartners = hints.ncandidates = 0;
        for (int32_t j = 0; j < a.nproofs; ++j) {
            const int16_t *proof = a.proofs[j];
            const bool paired = proof[m.a] == m.b;
            int16_t *k = paired ? a.known[hints.npartners++] : a.maybe[hints.ncandidates++];
            std::copy_n(proof, p.ntiles, k);
            if (!paired) k[proof[m.a]] = proof[m.b], k[proof[m.b]] = proof[m.a];
            k[m.a] = k[m.b] = -1;
        }
        hints.partners = a.known;
        hints.candidates = a.maybe;

        // The losing pairs, for the next position.
        for (int32_t i = 0; i < a.nmoves; ++i) {
            const Move &x = a.moves[i];
            const int32_t g = p.group[x.a];
            if (x.verdict != Verdict::losing || nmembers[g] != 4) continue;
            const int32_t u = slot(g, x.a), v = slot(g, x.b);
            int32_t pair = 0;
            while (pairof[pair][0] != std::min(u, v) || pairof[pair][1] != std::max(u, v)) ++pair;
            losingpairs[g] |= uint8_t(1u << pair | 1u << (5 - pair));
        }
        nmembers[p.group[m.a]] = 2;  // its other two tiles are a two-member group now
        hints.nlosing = 0;
        for (int32_t g = 0; g < maxquartets; ++g)
            for (int32_t pair = 0; pair < 6 && nmembers[g] == 4; ++pair)
                if (losingpairs[g] >> pair & 1) {
                    int16_t x = member[g][pairof[pair][0]], y = member[g][pairof[pair][1]];
                    if (linebefore(p.cell[y], p.cell[x])) std::swap(x, y);
                    a.lost[hints.nlosing++] = {x, y, Verdict::losing, -1};
                }
        hints.losing = a.lost;
    }
    r.positions += positions;
    r.crossroads += crossroads;
    r.moves += moves;
    r.losing += losing;
    return true;
}

}  // namespace

bool replays(Solver &s, const Board &p, const int16_t *partner)
{
    int16_t pairs[maxtiles];
    int32_t n = 0;
    for (int32_t k = 0; k < p.ntiles; ++k) {
        const int16_t m = partner[k];
        if (m < 0 || m >= p.ntiles || m == k || partner[m] != k || p.group[m] != p.group[k]) return false;
        if (m > k) pairs[n++] = int16_t(k), pairs[n++] = m;
    }
    uint8_t blocks[maxtiles];
    s.startblocks(blocks);
    const int32_t taken = s.playpasses(blocks, pairs, n / 2);
    for (int32_t k = 0; k < p.ntiles; ++k) s.tiles[k].removed = false;
    s.nsequence = 0;
    return taken == p.ntiles;
}

void grade(tavrend_solver_s &solver, bool checked, const int16_t *proof, int32_t games, int32_t walks,
           const tavrend_options_t *options, Budget &b, tavrend_grade_t &r)
{
    // The walks' solves hand their nogoods on (Learnt), and only the
    // stronger search takes them in: with them it grades the Tower, the
    // Maze, the Cross and the Turtle faster than the two searches taking
    // turns (bench/RESULTS.md).
    if (b.search == Search::automatic) b.search = Search::strong;
    if (games == 0) games = defaultgames;
    if (walks == 0) walks = defaultwalks;
    if (walks < 0) walks = 0;
    Progress progress;
    if (tavrend_options_t o{}; options && versioned(options, o)) progress.call = o.progress, progress.user = o.progress_user;
    const uint64_t seed = r.seed;
    Solver &s = solver.solver;
    Analysis &a = solver.analysis;
    r.verdict = TAVREND_VERDICT_UNKNOWN;

    // Step 1. The deal's checks and links.
    if (!checked || !s.prepare(seed)) {
        r.status = TAVREND_REJECTED;
        r.ntiles = s._ntiles;
        a.position.ntiles = 0;
        describe(s.failure, &r.diagnostic);
        return;
    }
    describe(Failure{}, &r.diagnostic);
    r.ntiles = a.position.ntiles;
    tavrend_position_t *cells = solver.dealing.sorted;  // scratch
    for (int32_t k = 0; k < a.position.ntiles; ++k)
        cells[k] = {a.position.cell[k].row, a.position.cell[k].col, a.position.cell[k].lev};
    r.layout_hash = tavrend_layout_hash(cells, a.position.ntiles);
    progress.total = int64_t(games) + int64_t(walks) * (a.position.ntiles / 2);

    // Step 2. The random player, on the deal's links.  A game counts as a
    // unit of work, like a playout.
    Random rng;
    rng.seed(seed);
    int64_t leftsum = 0;
    for (; r.games < games; ++r.games) {
        if ((r.games & 63) == 0 && ((r.games && (progress.report(r.games, b), false)) || b.exhausted())) break;
        const int32_t left = randomgame(s, rng, a.partner);
        if (left == 0 && r.wins++ == 0) std::copy_n(a.partner, a.position.ntiles, a.start);
        leftsum += left;
        ++b.work;
    }
    progress.report(r.games, b);
    r.random_win_rate = r.games ? double(r.wins) / r.games : 0.0;
    r.random_mean_left = r.games ? double(leftsum) / r.games : 0.0;
    wilson(r.wins, r.games, r.random_win_rate_low, r.random_win_rate_high);

    // Step 3. The deal's verdict, and the first position's proof, so that
    // its walks need not solve it again: the first game won, else the
    // caller's proof where its replay clears the deal, else a solve.  The
    // first game won comes first whatever the caller holds, so that the
    // walks start from the same proof either way.
    int16_t map[maxtiles];
    a.learnt.clear();
    const bool given = r.wins == 0 && proof && replays(s, a.position, proof);
    if (given) std::copy_n(proof, a.position.ntiles, a.start);
    const Status deal = r.wins > 0 || given ? Status::solved  // a won game or a replay proves it
                                            : solvelearning(s, a.position, nullptr, b, 0, map, &a.learnt, 0, 0);
    const bool proven = deal == Status::solved;
    if (proven && r.wins == 0 && !given) {
        std::fill_n(a.start, a.position.ntiles, int16_t(-1));
        for (int32_t i = 0; i < s.nsequence; ++i) {
            a.start[map[s.sequence[i][0]]] = map[s.sequence[i][1]];
            a.start[map[s.sequence[i][1]]] = map[s.sequence[i][0]];
        }
    }
    r.verdict = deal == Status::solved       ? TAVREND_VERDICT_WINNABLE
                : deal == Status::impossible ? TAVREND_VERDICT_LOST
                                             : TAVREND_VERDICT_UNKNOWN;

    // Step 4. The safe player's walks: at each position, the verdict of
    // every move, then one of the safe moves at random.  Each walk polls
    // the limits, as the games do; the solves within a walk poll them too.
    // An empty deal's walks all end where they start.
    if (a.position.ntiles == 0 && r.verdict == TAVREND_VERDICT_WINNABLE) r.walks = walks;
    // The deal's nogoods serve its first walk; each walk's own end with
    // the position it reached.
    for (int32_t w = r.walks; w < walks && r.verdict == TAVREND_VERDICT_WINNABLE && !b.exhausted(); ++w) {
        if (w > 0) a.learnt.clear();
        if (walk(s, b, a, rng, proven ? a.start : nullptr, progress, r)) ++r.walks;
    }
    r.crossroads_per_walk = r.walks ? double(r.crossroads) / r.walks : 0.0;
    r.losing_share = r.moves ? double(r.losing) / r.moves : 0.0;
    if (r.verdict == TAVREND_VERDICT_WINNABLE) {
        const Cuts *own = findcuts(r.layout_hash);
        const Cuts &cuts = own ? *own : fallbackcuts();
        r.difficulty = classof(cuts, r.random_win_rate, r.random_mean_left);
        r.cuts = cuts.name;
        r.own_cuts = own != nullptr;
    }

    // Complete only with the verdict decided: without walks, a stopped solve
    // of the deal leaves nothing else to show that it stopped.
    const bool complete = r.games == games && r.verdict != TAVREND_VERDICT_UNKNOWN &&
                          (r.verdict == TAVREND_VERDICT_LOST || r.walks == walks);
    r.status = complete ? TAVREND_SOLVED : TAVREND_STOPPED;
    r.stop = complete ? TAVREND_STOP_NONE : stopcode(b.stop);
    progress.report(progress.total, b);
    forget(solver);
}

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
    if (games < 0 || walks < -1) return TAVREND_ERROR_ARGUMENT;
    const bool read = readposition(solver->solver, tiles, solver->analysis.position);
    grade(*solver, read, nullptr, games, walks, options, b, r);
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
