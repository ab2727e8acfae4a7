// Move analysis, the grade and the rescue against the brute force of the
// game, on random small layouts and on positions whose answers are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support.h"
#include "tavrend.h"

namespace {

using support::Handle;

// The defaults go in first, since the three assignments after them must not be overwritten. A work
// of 0 sets no limit, so a solve runs until it has a proof, and the fixed seed makes each test
// repeatable.
tavrend_options_t options(uint64_t seed, uint64_t work = 0)
{
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.flags = TAVREND_SEARCH_STRONG;
    o.seed = seed;
    o.work_limit = work;
    return o;
}

// Keeps the order of the remaining tiles but closes the gaps, so indices into the result differ
// from those into tiles: dropping 0 and 2 of four leaves the old 1 and 3 at 0 and 1.
support::Tiles without(const support::Tiles &tiles, int a, int b)
{
    support::Tiles out;
    for (int i = 0; i < int(tiles.size()); ++i)
        if (i != a && i != b) out.push_back(tiles[size_t(i)]);
    return out;
}

// Tile x on tile w, and y and z apart, all of group 0.  Free: x, y, z.  The
// random player takes (y, z) with chance 1/3 and is stuck with x on w; the
// other two moves free w and win.
const support::Tiles stacked = {{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 4, 0, 0}, {0, 8, 0, 0}};
// The names are indices into stacked, so their order must follow its entries: x is 0, w is 1, y is
// 2 and z is 3.
enum { x, w, y, z };

// Judges each small layout twice, once by the library and once by exhaustive play, both for the
// position itself and for every move it offers.
TEST(Analysis, VerdictsMatchTheBruteForce)
{
    Handle h;
    // Verdict codes index this array directly, so it needs room for the highest of them.
    int seen[5] = {};  // by verdict code
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 20);
        const std::string where = "layout seed " + std::to_string(seed);
        const std::string list = support::text(tiles);
        const tavrend_options_t o = options(seed);
        tavrend_analysis_t a{};
        // The caller states the struct's size before the call; a size of 0 is refused with the
        // version error.
        a.size = sizeof a;
        ASSERT_EQ(tavrend_analyze(h.h, list.c_str(), &o, &a), 0);
        ASSERT_EQ(a.status, TAVREND_SOLVED) << where;
        const bool winnable = support::bruteforce(tiles) == 0;
        EXPECT_EQ(a.verdict, winnable ? TAVREND_VERDICT_WINNABLE : TAVREND_VERDICT_LOST) << where;
        ++seen[a.verdict];

        const auto expected = support::moves(tiles);
        // Together with the set comparison below this rules out duplicates: a move listed twice
        // would keep the count but shrink the set.
        ASSERT_EQ(a.nmoves, int(expected.size())) << where;
        std::set<std::pair<int, int>> listed;
        for (int i = 0; i < a.nmoves; ++i) {
            tavrend_move_t m;
            ASSERT_EQ(tavrend_analysis_move(h.h, i, &m), 0);
            // The library may name a move's tiles in either order, so the lower index goes first
            // to match the pairs of support::moves.
            const int p = std::min(m.tiles[0].index, m.tiles[1].index), q = std::max(m.tiles[0].index, m.tiles[1].index);
            listed.insert({p, q});
            EXPECT_EQ(m.group, tiles[size_t(p)].group) << where;
            // A move is safe when the position it leaves can still be cleared, which the brute
            // force reports as 0 tiles left.
            const bool safe = support::bruteforce(without(tiles, p, q)) == 0;
            EXPECT_EQ(m.verdict, safe ? TAVREND_VERDICT_SAFE : TAVREND_VERDICT_LOSING) << where << " move " << i;
            ++seen[m.verdict];
        }
        const std::set<std::pair<int, int>> offered(expected.begin(), expected.end());
        EXPECT_EQ(listed, offered) << where;
        tavrend_move_t past;
        EXPECT_EQ(tavrend_analysis_move(h.h, a.nmoves, &past), TAVREND_ERROR_RANGE);

        // The handle keeps a solution of the position itself.
        std::string text(24 * tiles.size() / 2 + 1, '\0');
        // The buffer holds 24 bytes for each pair, two lines of at most 12, and one more for the
        // NUL: 20 tiles need 241. A negative result would be an error code, not a length.
        const int n = tavrend_solution_text(h.h, text.data(), text.size());
        ASSERT_GE(n, 0);
        if (winnable) {
            const support::Replay r = support::replay(tiles, text.c_str());
            EXPECT_TRUE(r.legal) << where << ": " << r.error;
            EXPECT_EQ(r.removed, int(tiles.size())) << where;
        } else {
            EXPECT_EQ(n, 0) << where;
        }
    }
    // Without this floor the random layouts might hardly ever produce one of the verdicts, and the
    // comparisons above would prove little about it.
    for (int v : {TAVREND_VERDICT_SAFE, TAVREND_VERDICT_LOSING, TAVREND_VERDICT_WINNABLE, TAVREND_VERDICT_LOST})
        EXPECT_GT(seen[v], 10) << tavrend_verdict_name(v);
}

// Measures the work of an unlimited analysis, then repeats it with the same seed under smaller
// limits, so that even one unit less has to cut it short.
TEST(Analysis, LimitsHoldForTheWholeCall)
{
    Handle h;
    const support::Tiles deal = support::deal(support::layout("kmahjongg_default"), 7);
    const std::string list = support::text(deal);
    tavrend_analysis_t full{};
    full.size = sizeof full;
    const tavrend_options_t unlimited = options(1);
    ASSERT_EQ(tavrend_analyze(h.h, list.c_str(), &unlimited, &full), 0);
    ASSERT_EQ(full.status, TAVREND_SOLVED);
    const uint64_t work = full.evaluations + full.playouts;
    // Above 20 the four limits are distinct and none is 0, which would mean no limit: a work of 21
    // gives 1, 2, 10 and 20.
    ASSERT_GT(work, 20u);
    for (uint64_t limit : {uint64_t(1), work / 10, work / 2, work - 1}) {
        const tavrend_options_t o = options(1, limit);
        tavrend_analysis_t a{};
        a.size = sizeof a;
        ASSERT_EQ(tavrend_analyze(h.h, list.c_str(), &o, &a), 0);
        // The limit covers the sum over the position and all its moves, not each solve separately.
        EXPECT_LE(a.evaluations + a.playouts, limit);
        EXPECT_EQ(a.status, TAVREND_STOPPED) << limit;
        EXPECT_EQ(a.stop, TAVREND_STOP_WORK) << limit;
        EXPECT_EQ(a.nsafe + a.nlosing + a.nunknown, a.nmoves);
        // The comparison adds 1 when the position's own verdict is open, so a stopped call must
        // leave at least one question undecided, there or among the moves.
        EXPECT_GT(a.nunknown + (a.verdict == TAVREND_VERDICT_UNKNOWN), 0);
    }
    // The flag is up before the call starts, so nothing may be decided. It has to be a 32-bit
    // integer that outlives the call.
    const int32_t cancel = 1;
    tavrend_options_t o = options(1);
    o.cancel = &cancel;
    tavrend_analysis_t a{};
    a.size = sizeof a;
    ASSERT_EQ(tavrend_analyze(h.h, list.c_str(), &o, &a), 0);
    EXPECT_EQ(a.stop, TAVREND_STOP_CANCEL);
    EXPECT_EQ(a.verdict, TAVREND_VERDICT_UNKNOWN);
    EXPECT_EQ(a.nunknown, a.nmoves);
}

TEST(Analysis, RejectsWhatSolveRejects)
{
    Handle h;
    tavrend_analysis_t a{};
    a.size = sizeof a;
    // A bad layout is an outcome, not a failed call: the return value is 0 and the status carries
    // the rejection. Only a misuse of the interface, as in the last two calls, returns an error
    // code.
    ASSERT_EQ(tavrend_analyze(h.h, "0 0 0 1\n0 2 0 1\n0 4 0 1\n", nullptr, &a), 0);
    EXPECT_EQ(a.status, TAVREND_REJECTED);
    EXPECT_EQ(a.diagnostic.line, 242);
    EXPECT_EQ(a.nmoves, 0);
    EXPECT_EQ(tavrend_analyze(nullptr, "", nullptr, &a), TAVREND_ERROR_ARGUMENT);
    a.size = 0;
    EXPECT_EQ(tavrend_analyze(h.h, "", nullptr, &a), TAVREND_ERROR_VERSION);
}

TEST(Grade, RandomPlayerWinsTwoThirdsOfTheStack)
{
    Handle h;
    const std::string list = support::text(stacked);
    const tavrend_options_t o = options(7);
    tavrend_grade_t g{};
    g.size = sizeof g;
    ASSERT_EQ(tavrend_grade(h.h, list.c_str(), 100000, 3, &o, &g), 0);
    EXPECT_EQ(g.status, TAVREND_SOLVED);
    EXPECT_EQ(g.verdict, TAVREND_VERDICT_WINNABLE);
    EXPECT_EQ(g.games, 100000);
    // With 100000 games the standard deviation of the rate is about 0.0015, so 0.01 leaves more
    // than six of them.
    EXPECT_NEAR(g.random_win_rate, 2.0 / 3, 0.01);
    // A 95% interval misses the true rate for about one seed in twenty. The fixed seed keeps this
    // check stable, but another seed or a changed order of draws may fail it by chance.
    EXPECT_LE(g.random_win_rate_low, 2.0 / 3);
    EXPECT_GE(g.random_win_rate_high, 2.0 / 3);
    EXPECT_LT(g.random_win_rate_high - g.random_win_rate_low, 0.01);
    // Every safe walk: three moves with (y, z) losing, then the last pair.
    EXPECT_EQ(g.walks, 3);
    // Each walk meets two positions, with 3 moves and then 1. Three walks give 6 positions and 12
    // moves, of which 3 lose: a share of 3/12, and one crossroads per walk.
    EXPECT_EQ(g.positions, 6);
    EXPECT_EQ(g.crossroads, 3);
    EXPECT_EQ(g.moves, 12);
    EXPECT_EQ(g.losing, 3);
    EXPECT_DOUBLE_EQ(g.losing_share, 0.25);
    EXPECT_DOUBLE_EQ(g.crossroads_per_walk, 1.0);
    EXPECT_EQ(g.difficulty, TAVREND_DIFFICULTY_EASY);

    // With y and z gone, x lies on w: lost, no class, never won.
    const std::string lost = support::text({stacked[x], stacked[w]});
    // Zero games asks for the default of 1000. The struct is used again, so the zeros below also
    // show that the counts of the first grade were overwritten.
    ASSERT_EQ(tavrend_grade(h.h, lost.c_str(), 0, 0, &o, &g), 0);
    EXPECT_EQ(g.verdict, TAVREND_VERDICT_LOST);
    EXPECT_EQ(g.games, 1000);
    EXPECT_EQ(g.wins, 0);
    EXPECT_EQ(g.walks, 0);
    EXPECT_EQ(g.difficulty, TAVREND_DIFFICULTY_NONE);
    EXPECT_EQ(g.status, TAVREND_SOLVED);
}

// The rule exported for bindings is the grade's and the study summaries'.
TEST(Grade, WilsonIntervalExported)
{
    double low = -1, high = -1;
    ASSERT_EQ(tavrend_wilson(50, 100, &low, &high), 0);
    EXPECT_NEAR(low, 0.4038, 0.0001);
    EXPECT_NEAR(high, 0.5962, 0.0001);
    ASSERT_EQ(tavrend_wilson(0, 0, &low, &high), 0);
    EXPECT_EQ(low, 0.0);
    EXPECT_EQ(high, 1.0);
    ASSERT_EQ(tavrend_wilson(7, 7, &low, &high), 0);
    EXPECT_EQ(high, 1.0);
    // No interval can hold -1, so finding it afterwards shows that the refused calls wrote
    // nothing, even where only one of the two pointers was null.
    low = high = -1;
    EXPECT_EQ(tavrend_wilson(8, 7, &low, &high), TAVREND_ERROR_ARGUMENT);
    EXPECT_EQ(tavrend_wilson(1, 7, nullptr, &high), TAVREND_ERROR_ARGUMENT);
    EXPECT_EQ(low, -1.0);
    EXPECT_EQ(high, -1.0);
}

TEST(Grade, WilsonIntervalOfKnownCounts)
{
    // 50 of 100: the textbook interval 0.4038 to 0.5962.
    Handle h;
    // A row of two free tiles: the player always wins.
    const std::string list = "0 0 0 0\n0 4 0 0\n";
    tavrend_grade_t g{};
    g.size = sizeof g;
    const tavrend_options_t o = options(1);
    ASSERT_EQ(tavrend_grade(h.h, list.c_str(), 100, 1, &o, &g), 0);
    EXPECT_EQ(g.wins, 100);
    EXPECT_DOUBLE_EQ(g.random_win_rate_high, 1.0);
    // When every game is won the lower end reduces to n / (n + z * z), here 100 / 103.84.
    EXPECT_NEAR(g.random_win_rate_low, 0.9630, 0.0001);
}

// Plays random legal moves on tiles until none is left; the moves as cells.
std::vector<tavrend_position_t> randomhistory(const support::Tiles &tiles, std::mt19937_64 &rng,
                                              std::vector<support::Tiles> &positions)
{
    // Two cells go in for each move, while positions gets one entry more than there are moves:
    // positions[k] is the game after k moves, from the full layout at 0.
    std::vector<tavrend_position_t> moves;
    support::Tiles now = tiles;
    positions = {now};
    for (;;) {
        const auto offered = support::moves(now);
        if (offered.empty()) break;
        const auto [a, b] = offered[rng() % offered.size()];
        // Both cells must be read before the tiles are removed, since a and b index the old
        // position only.
        moves.push_back({now[size_t(a)].row, now[size_t(a)].col, now[size_t(a)].lev});
        moves.push_back({now[size_t(b)].row, now[size_t(b)].col, now[size_t(b)].lev});
        now = without(now, a, b);
        positions.push_back(now);
    }
    return moves;
}

TEST(Rescue, LastWinnablePositionOfMadeUpHistories)
{
    Handle h;
    const tavrend_options_t o = options(3);
    const std::string list = support::text(stacked);
    auto cell = [](int k) { return tavrend_position_t{stacked[size_t(k)].row, stacked[size_t(k)].col, stacked[size_t(k)].lev}; };
    struct Case {
        std::vector<int> moves;
        // Here illegal is the index of the first refused move or -1, winnable the number of moves
        // played at the last position that could be won, and undo how many to take back from the
        // end. After (y, z) alone that is 0 and 1.
        int status, illegal, verdict, winnable, undo, nleft;
    } cases[] = {
        {{}, TAVREND_SOLVED, -1, TAVREND_VERDICT_WINNABLE, 0, 0, 4},
        {{x, y}, TAVREND_SOLVED, -1, TAVREND_VERDICT_WINNABLE, 1, 0, 2},
        {{y, z}, TAVREND_SOLVED, -1, TAVREND_VERDICT_LOST, 0, 1, 2},
        {{x, y, w, z}, TAVREND_SOLVED, -1, TAVREND_VERDICT_WINNABLE, 2, 0, 0},
        {{w, z}, TAVREND_REJECTED, 0, 0, -1, -1, 0},        // w is covered
        {{x, y, x, z}, TAVREND_REJECTED, 1, 0, -1, -1, 0},  // x is gone
        {{x, x}, TAVREND_REJECTED, 0, 0, -1, -1, 0},        // a tile with itself
    };
    for (const Case &c : cases) {
        std::vector<tavrend_position_t> cells;
        for (int k : c.moves) cells.push_back(cell(k));
        tavrend_rescue_t r{};
        r.size = sizeof r;
        ASSERT_EQ(tavrend_rescue(h.h, list.c_str(), cells.data(), int32_t(c.moves.size() / 2), &o, &r), 0);
        const std::string where = "history of " + std::to_string(c.moves.size() / 2) + " moves";
        EXPECT_EQ(r.status, c.status) << where;
        EXPECT_EQ(r.illegal, c.illegal) << where;
        // A rejected history has no judged position, so the remaining columns of its row are
        // placeholders that are not compared.
        if (c.status == TAVREND_REJECTED) continue;
        EXPECT_EQ(r.verdict, c.verdict) << where;
        EXPECT_EQ(r.winnable, c.winnable) << where;
        EXPECT_EQ(r.undo, c.undo) << where;
        EXPECT_EQ(r.nleft, c.nleft) << where;
    }
    // After (y, z), x lies on w whatever their groups: no reshuffle.
    const tavrend_position_t yz[2] = {cell(y), cell(z)};
    tavrend_rescue_t r{};
    r.size = sizeof r;
    ASSERT_EQ(tavrend_rescue(h.h, list.c_str(), yz, 1, &o, &r), 0);
    EXPECT_EQ(r.shuffled, 0);
    tavrend_tile_t t;
    // Without a reshuffle no tiles are served, so even index 0 is out of range.
    EXPECT_EQ(tavrend_rescue_tile(h.h, 0, &t), TAVREND_ERROR_RANGE);

    // Random games on small layouts, judged prefix by prefix.
    std::mt19937_64 rng(11);
    int undone = 0, reshuffled = 0;
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 20);
        std::vector<support::Tiles> positions;
        const auto moves = randomhistory(tiles, rng, positions);
        const int n = int(moves.size() / 2);
        // Ends as the highest winnable prefix, or -1 if even the full layout is lost. A winnable
        // position makes every earlier one winnable too, so the winnable prefixes are exactly 0 to
        // last.
        int last = -1;
        for (int k = 0; k <= n; ++k)
            if (support::bruteforce(positions[size_t(k)]) == 0) last = k;
        const std::string deal = support::text(tiles);
        const tavrend_options_t ro = options(seed);
        ASSERT_EQ(tavrend_rescue(h.h, deal.c_str(), moves.data(), n, &ro, &r), 0);
        const std::string where = "layout seed " + std::to_string(seed);
        ASSERT_EQ(r.status, TAVREND_SOLVED) << where;
        EXPECT_EQ(r.winnable, last) << where;
        // A game of 6 moves that was last winnable after 4 needs 2 undone; one never winnable
        // gives -1, since no undoing helps.
        EXPECT_EQ(r.undo, last < 0 ? -1 : n - last) << where;
        undone += r.undo > 0;

        // A reshuffle keeps the cells and the multiset of groups, and clears.
        const support::Tiles &now = positions.back();
        ASSERT_EQ(r.nleft, int(now.size()));
        if (!r.shuffled) continue;
        ++reshuffled;
        support::Tiles again;
        std::multiset<int> before, after;
        for (const support::Tile &u : now) before.insert(u.group);
        // The reshuffled tiles must come in the order of the position's own tiles, as each cell is
        // compared by index; only the groups may have moved.
        for (int i = 0; i < r.nleft; ++i) {
            ASSERT_EQ(tavrend_rescue_tile(h.h, i, &t), 0);
            EXPECT_EQ(t.row, now[size_t(i)].row);
            EXPECT_EQ(t.col, now[size_t(i)].col);
            EXPECT_EQ(t.lev, now[size_t(i)].lev);
            again.push_back({t.row, t.col, t.lev, t.group});
            after.insert(t.group);
        }
        EXPECT_EQ(before, after) << where;
        EXPECT_EQ(support::bruteforce(again), 0) << where;
    }
    // Guards against an empty proof: enough games must have gone wrong, and enough must have been
    // reshuffled, for the checks in the loop to have run.
    EXPECT_GT(undone, 10);
    EXPECT_GT(reshuffled, 20);
}

}  // namespace
