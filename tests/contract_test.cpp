// The handle API's contract under hostile input: every entry point checks
// in one order, a call cut short checks its input as a full one does, and
// the accessors serve only the last call's own answer.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support.h"
#include "tavrend.h"

namespace {

using support::Handle;

// Zeroes every field, then sets size to the struct's own, which the entry points check before they
// go on. A test that wants a wrong size overwrites it afterwards.
template <typename T>
T sized()
{
    T t{};
    t.size = sizeof t;
    return t;
}

// A list with five tiles in group 3, all free, apart on one row.
std::string fivegroup()
{
    std::string list;
    // A line reads row, column, level, group, so this puts tiles at columns 0, 4, 8, 12 and 16 of
    // row 0. The tests expect the five to fail the GROUP check, not the separate ODD_GROUP one.
    for (int i = 0; i < 5; ++i) list += "0 " + std::to_string(4 * i) + " 0 3\n";
    return list;
}

// Tile x on tile w, and y and z apart, all of group 0; then u and v, of
// group 1, free.
const support::Tiles stacked = {{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 4, 0, 0}, {0, 8, 0, 0}, {4, 0, 0, 1}, {4, 4, 0, 1}};
// Indices into stacked, in its order, so the two must change together. They count from 0 as
// diagnostic.tile does, while the worded messages count from 1: w is index 1 and is worded as tile
// 2.
enum { x, w, y, z, u, v };

// Moves name tiles by position, so the group is left out.
tavrend_position_t cell(int k) { return {stacked[size_t(k)].row, stacked[size_t(k)].col, stacked[size_t(k)].lev}; }

// Asks for pair 0, 1, 2 and so on until the accessor returns nonzero, so the result is the number
// of pairs the handle serves, and 0 when it holds no solution.
int npairs(const tavrend_solver_t *h)
{
    tavrend_tile_t pair[2];
    int n = 0;
    while (tavrend_solution_pair(h, n, pair) == 0) ++n;
    return n;
}

TEST(Contract, CutShortCallsCheckTheirInputAsFullOnesDo)
{
    // A budget spent before the first solve once skipped the group checks,
    // and the analysis then wrote past its tables.
    const std::string list = fivegroup();
    // The options hold a pointer to this flag, so it has to outlive the calls. It is nonzero from
    // the start, which makes the cancelled budget spent before any work begins.
    const int32_t raised = 1;
    tavrend_options_t cancelled, instant;
    tavrend_options_init(&cancelled);
    cancelled.cancel = &raised;
    tavrend_options_init(&instant);
    // A millionth of a millisecond is one nanosecond, gone before a search can start.
    instant.time_limit_ms = 1e-6;
    Handle h;
    for (const tavrend_options_t *o : {&cancelled, &instant}) {
        auto a = sized<tavrend_analysis_t>();
        // A return of 0 means only that the call was carried out; what it found about the list is
        // in status. REJECTED has to win over STOPPED here, although both budgets are already
        // spent.
        ASSERT_EQ(tavrend_analyze(h.h, list.c_str(), o, &a), 0);
        EXPECT_EQ(a.status, TAVREND_REJECTED);
        EXPECT_EQ(a.diagnostic.check, TAVREND_CHECK_GROUP);
        EXPECT_EQ(a.nmoves, 0);
        auto g = sized<tavrend_grade_t>();
        ASSERT_EQ(tavrend_grade(h.h, list.c_str(), 10, 1, o, &g), 0);
        EXPECT_EQ(g.status, TAVREND_REJECTED);
        EXPECT_EQ(g.diagnostic.check, TAVREND_CHECK_GROUP);
        auto r = sized<tavrend_rescue_t>();
        ASSERT_EQ(tavrend_rescue(h.h, list.c_str(), nullptr, 0, o, &r), 0);
        EXPECT_EQ(r.status, TAVREND_REJECTED);
        EXPECT_EQ(r.diagnostic.check, TAVREND_CHECK_GROUP);
    }
}

TEST(Contract, AnEmptyDealIsGradedWithoutALimit)
{
    // Its walks end where they start: all of them at once, not one poll each.
    Handle h;
    tavrend_options_t o;
    tavrend_options_init(&o);
    for (const char *list : {"", " \n\t"}) {
        auto g = sized<tavrend_grade_t>();
        // No games and the largest walk count, with no time limit set: every walk must be credited
        // without being stepped through, and positions stays 0 since no walk moves.
        ASSERT_EQ(tavrend_grade(h.h, list, 0, INT32_MAX, &o, &g), 0);
        EXPECT_EQ(g.status, TAVREND_SOLVED) << list;
        EXPECT_EQ(g.stop, TAVREND_STOP_NONE);
        EXPECT_EQ(g.verdict, TAVREND_VERDICT_WINNABLE);
        EXPECT_EQ(g.walks, INT32_MAX);
        EXPECT_EQ(g.positions, 0);
    }
    // A limit still stops the games of any deal.
    o.time_limit_ms = 5;
    auto g = sized<tavrend_grade_t>();
    // Here the huge count is the games, with a single walk. Unlike the walks above, the games must
    // run into the five milliseconds and report TIME.
    ASSERT_EQ(tavrend_grade(h.h, "", INT32_MAX, 1, &o, &g), 0);
    EXPECT_EQ(g.status, TAVREND_STOPPED);
    EXPECT_EQ(g.stop, TAVREND_STOP_TIME);
}

TEST(Contract, AccessorsServeOnlyTheLastCallsOwnAnswer)
{
    Handle h;
    const support::Tiles deal = support::deal(support::layout("kmahjongg_default"), 3);
    const std::string list = support::text(deal);
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.flags = TAVREND_SEARCH_STRONG;
    // Leaves a complete solution in the handle, half as many pairs as tiles, so that a stale
    // answer would show. ASSERT needs a function returning void and leaves the lambda alone, not
    // the test around it.
    auto solve = [&] {
        auto r = sized<tavrend_result_t>();
        ASSERT_EQ(tavrend_solve(h.h, list.c_str(), 0, 0, &o, &r), 0);
        ASSERT_EQ(r.status, TAVREND_SOLVED);
        ASSERT_EQ(npairs(h.h), int(deal.size() / 2));
    };
    // Not in line order: the solution names the caller's positions.
    const std::vector<tavrend_position_t> eight = {{2, 6, 0}, {0, 2, 0}, {2, 4, 0}, {0, 6, 0},
                                                   {2, 0, 0}, {0, 4, 0}, {2, 2, 0}, {0, 0, 0}};
    // Calls that must leave no solution behind, whether they fail, are rejected or succeed with
    // another kind of answer. The impossible list has two matching tiles, one on top of the other,
    // so the lower is never free while its partner stands.
    const struct {
        const char *call;
        std::function<void()> run;
    } leaveno[] = {
        {"rejected solve", [&] { auto r = sized<tavrend_result_t>(); tavrend_solve(h.h, "0 0 0 1\n", 0, 0, &o, &r); }},
        {"impossible solve",
         [&] { auto r = sized<tavrend_result_t>(); tavrend_solve(h.h, "0 0 1 0\n0 0 0 0\n", 0, 0, &o, &r); }},
        {"error return", [&] { auto r = sized<tavrend_result_t>(); r.size = 1; tavrend_solve(h.h, "", 0, 0, &o, &r); }},
        {"grade", [&] { auto g = sized<tavrend_grade_t>(); tavrend_grade(h.h, list.c_str(), 10, 1, &o, &g); }},
        {"rescue", [&] { auto r = sized<tavrend_rescue_t>(); tavrend_rescue(h.h, list.c_str(), nullptr, 0, &o, &r); }},
        {"deal without a deal",
         [&] {
             // One cell directly above the other: the two are never free together, so no deal of
             // this pair can be won. The call reports that as STOPPED.
             const tavrend_position_t two[2] = {{0, 0, 0}, {0, 0, 1}};
             int32_t groups[2];
             auto r = sized<tavrend_deal_result_t>();
             tavrend_deal_winnable(h.h, two, 2, 1, nullptr, groups, &r);
             EXPECT_EQ(r.status, TAVREND_STOPPED);
         }},
    };
    for (const auto &c : leaveno) {
        // Solved afresh for each row, since the row before has already cleared the answer and the
        // checks below would then pass without proving anything.
        solve();
        c.run();
        tavrend_tile_t pair[2];
        EXPECT_EQ(tavrend_solution_pair(h.h, 0, pair), TAVREND_ERROR_RANGE) << c.call;
        // Filled beforehand, so the empty string expected below shows that the call wrote a
        // terminator and did not just return 0.
        char text[4] = "xyz";
        EXPECT_EQ(tavrend_solution_text(h.h, text, sizeof text), 0) << c.call;
        EXPECT_STREQ(text, "") << c.call;
        tavrend_move_t m;
        EXPECT_EQ(tavrend_analysis_move(h.h, 0, &m), TAVREND_ERROR_RANGE) << c.call;
    }

    // A deal built without a solve serves its own proof, not the last solve's.
    solve();
    tavrend_deal_options_t d;
    tavrend_deal_options_init(&d);
    // With no draws and no swaps the deal has to be built directly, which the zero count of solves
    // below confirms.
    d.max_draws = 0;
    d.swaps = 0;
    int32_t groups[8];
    auto r = sized<tavrend_deal_result_t>();
    ASSERT_EQ(tavrend_deal_winnable(h.h, eight.data(), 8, 5, &d, groups, &r), 0);
    ASSERT_EQ(r.status, TAVREND_SOLVED);
    EXPECT_EQ(r.solves, 0u);
    ASSERT_EQ(npairs(h.h), 4);
    support::Tiles dealt;
    // groups[k] belongs to eight[k], so the tiles are rebuilt in the caller's order and the
    // indices in the proof stay valid.
    for (int k = 0; k < 8; ++k) dealt.push_back({eight[size_t(k)].row, eight[size_t(k)].col, eight[size_t(k)].lev, groups[k]});
    // Each pair takes 24 characters of text, so four take 96, and one more byte holds the
    // terminator, which the returned length leaves out.
    char lines[4 * 24 + 1];
    ASSERT_EQ(tavrend_solution_text(h.h, lines, sizeof lines), 4 * 24);
    const support::Replay played = support::replay(dealt, lines);
    EXPECT_TRUE(played.legal) << played.error;
    EXPECT_EQ(played.removed, 8);
    for (int p = 0; p < 4; ++p) {
        tavrend_tile_t pair[2];
        ASSERT_EQ(tavrend_solution_pair(h.h, p, pair), 0);
        // The proof holds two indices a pair, so pair 2 is at proof[4] and proof[5]. Smaller is
        // compared with smaller and larger with larger, because the order within a pair does not
        // matter.
        EXPECT_EQ(std::min(pair[0].index, pair[1].index), std::min(r.proof[2 * p], r.proof[2 * p + 1]));
        EXPECT_EQ(std::max(pair[0].index, pair[1].index), std::max(r.proof[2 * p], r.proof[2 * p + 1]));
    }
}

TEST(Contract, EveryEntryChecksHandleSizeOptionsInputInThatOrder)
{
    Handle h;
    tavrend_options_t bad;
    tavrend_options_init(&bad);
    bad.size = 1;
    tavrend_deal_options_t baddeal;
    tavrend_deal_options_init(&baddeal);
    baddeal.size = 1;
    const tavrend_position_t one = {0, 0, 0};
    int32_t groups[2];
    // One row per entry point: called with every later step also wrong.
    // handle(solver) is null or the result's size is 0; opts(ok) bad unless
    // ok; input bad always.
    struct Entry {
        const char *name;
        std::function<int(tavrend_solver_t *, size_t, bool)> call;
    };
    const Entry entries[] = {
        {"solve", [&](tavrend_solver_t *s, size_t size, bool ok) {
             auto r = sized<tavrend_result_t>();
             // A size of 0 is passed on as 1, too small for the struct, and any other size goes
             // through unchanged.
             r.size = size ? size : 1;
             return tavrend_solve(s, "0 0 0 1\n", 0, 0, ok ? nullptr : &bad, &r);
         }},
        {"analyze", [&](tavrend_solver_t *s, size_t size, bool ok) {
             auto r = sized<tavrend_analysis_t>();
             r.size = size ? size : 1;
             return tavrend_analyze(s, "0 0 0 1\n", ok ? nullptr : &bad, &r);
         }},
        {"grade", [&](tavrend_solver_t *s, size_t size, bool ok) {
             auto r = sized<tavrend_grade_t>();
             r.size = size ? size : 1;
             return tavrend_grade(s, "", -1, -1, ok ? nullptr : &bad, &r);
         }},
        {"rescue", [&](tavrend_solver_t *s, size_t size, bool ok) {
             auto r = sized<tavrend_rescue_t>();
             r.size = size ? size : 1;
             return tavrend_rescue(s, "", nullptr, 1, ok ? nullptr : &bad, &r);
         }},
        {"deal_winnable", [&](tavrend_solver_t *s, size_t size, bool ok) {
             auto r = sized<tavrend_deal_result_t>();
             r.size = size ? size : 1;
             return tavrend_deal_winnable(s, &one, 1, 1, ok ? nullptr : &baddeal, groups, &r);
         }},
    };
    for (const Entry &e : entries) {
        EXPECT_EQ(e.call(nullptr, 0, false), TAVREND_ERROR_ARGUMENT) << e.name;
        EXPECT_EQ(e.call(h.h, 0, false), TAVREND_ERROR_VERSION) << e.name;
        EXPECT_EQ(e.call(h.h, 4096, false), TAVREND_ERROR_VERSION) << e.name;  // a size past the struct
        // The options are good this time, so the error can come from the size alone.
        EXPECT_EQ(e.call(h.h, SIZE_MAX / 2, true), TAVREND_ERROR_VERSION) << e.name;
    }
    // Right through the options, the input is what fails (or is rejected).
    EXPECT_EQ(entries[2].call(h.h, sizeof(tavrend_grade_t), true), TAVREND_ERROR_ARGUMENT);
    EXPECT_EQ(entries[3].call(h.h, sizeof(tavrend_rescue_t), true), TAVREND_ERROR_ARGUMENT);
    EXPECT_EQ(entries[4].call(h.h, sizeof(tavrend_deal_result_t), true), TAVREND_ERROR_LAYOUT);
}

TEST(Contract, RejectedMovesAreWorded)
{
    Handle h;
    const std::string list = support::text(stacked);
    tavrend_options_t o;
    tavrend_options_init(&o);
    const struct {
        std::vector<tavrend_position_t> moves;
        // illegal is the index of the failing move and tile an index into the list, or -1 where
        // the position holds no tile. In the second case x goes with y in move 0, so naming x
        // again fails move 1 with tile 0.
        int illegal, check, tile;
        const char *words;
    } cases[] = {
        {{cell(w), cell(z)}, 0, TAVREND_CHECK_MOVE_FREE, w, "tile 2 (row 0, column 0, level 0) is not free"},
        {{cell(x), cell(y), cell(x), cell(z)}, 1, TAVREND_CHECK_MOVE_CELL, x,
         "a move names tile 1 (row 0, column 0, level 1), which an earlier move took"},
        {{cell(x), cell(x)}, 0, TAVREND_CHECK_MOVE_PAIR, x, "a move names tile 1 twice"},
        {{cell(y), cell(u)}, 0, TAVREND_CHECK_MOVE_PAIR, y, "tile 3 (group 0) and tile 5 are of different groups"},
        {{cell(y), {39, 39, 9}}, 0, TAVREND_CHECK_MOVE_CELL, -1, "a move names row 39, column 39, level 9, where no tile"},
        {{cell(y), {INT32_MIN, 0, 0}}, 0, TAVREND_CHECK_MOVE_CELL, -1, "a move names row -2147483648"},
    };
    for (const auto &c : cases) {
        auto r = sized<tavrend_rescue_t>();
        // Moves are a flat list of positions, two a move, so four positions make two moves.
        ASSERT_EQ(tavrend_rescue(h.h, list.c_str(), c.moves.data(), int32_t(c.moves.size() / 2), &o, &r), 0);
        EXPECT_EQ(r.status, TAVREND_REJECTED) << c.words;
        EXPECT_EQ(r.illegal, c.illegal) << c.words;
        EXPECT_EQ(r.diagnostic.check, c.check) << c.words;
        EXPECT_EQ(r.diagnostic.tile, c.tile) << c.words;
        EXPECT_NE(r.diagnostic.condition, nullptr);
        char words[256];
        ASSERT_GT(tavrend_diagnostic_text(&r.diagnostic, words, sizeof words), 0);
        // Searched for as a part, since some of the expected words are just the start of a longer
        // message.
        EXPECT_NE(std::string(words).find(c.words), std::string::npos) << words;
    }
}

TEST(Contract, DiagnosticWordsOfExtremeNumbers)
{
    // Tiles are numbered from 1 without overflow, whatever a caller's struct holds.
    tavrend_diagnostic_t d{};
    d.condition = "";
    d.check = TAVREND_CHECK_OVERLAP;
    // Numbering from 1 turns this into 2147483648, which no longer fits in 32 bits, and INT32_MIN
    // into -2147483647, so the addition needs a wider type.
    d.tile = INT32_MAX;
    d.other = INT32_MIN;
    d.lev = INT32_MIN;
    char out[256];
    ASSERT_GT(tavrend_diagnostic_text(&d, out, sizeof out), 0);
    EXPECT_NE(std::string(out).find("tile 2147483648 and tile -2147483647 overlap on level -2147483648"),
              std::string::npos)
        << out;
    // The extreme numbers stay in d for every check here. INT32_MAX, as a check code, must still
    // produce some text.
    for (int check : {int(TAVREND_CHECK_MISSING_COL), int(TAVREND_CHECK_TILE), int(TAVREND_CHECK_GROUP), int(TAVREND_CHECK_ODD_GROUP),
                      int(TAVREND_CHECK_MOVE_CELL), int(TAVREND_CHECK_MOVE_PAIR), int(TAVREND_CHECK_MOVE_FREE), INT32_MAX}) {
        d.check = check;
        EXPECT_GT(tavrend_diagnostic_text(&d, out, sizeof out), 0) << check;
    }
}

TEST(Contract, EveryCodeHasItsName)
{
    // Hosts print these names rather than write their own.
    const struct {
        const char *(*name)(int);
        std::vector<const char *> names;  // codes 0, 1, ...
    } enums[] = {
        {tavrend_stop_name, {"none", "work", "time", "cancel"}},
        {tavrend_deal_method_name, {"none", "redrawn", "built"}},
        {tavrend_status_name, {"solved", "impossible", "stopped", "rejected"}},
        {tavrend_game_status_name, {"unknown", "won", "winnable", "lost"}},
        {tavrend_refusal_name,
         {"none", "no tile", "gone", "same", "not free", "groups", "undo", "redo", "deal", "proof", "saved",
          "no deal"}},
        {tavrend_hint_source_name, {"none", "plan", "repair", "solve", "rule"}},
    };
    for (const auto &e : enums) {
        for (size_t i = 0; i < e.names.size(); ++i) EXPECT_STREQ(e.name(int(i)), e.names[i]);
        // Codes below the table, just after its end and far beyond it. With twelve refusal names,
        // 12 is the first one past.
        for (int past : {-100, int(e.names.size()), INT32_MAX}) EXPECT_STREQ(e.name(past), "unknown") << past;
    }
    // The same function also names the negative error codes, so the -100 above has to lie outside
    // their range. The loop relies on REFUSED being the lowest code and ARGUMENT the highest, with
    // no gaps between.
    for (int error = TAVREND_ERROR_REFUSED; error <= TAVREND_ERROR_ARGUMENT; ++error)
        EXPECT_STRNE(tavrend_status_name(error), "unknown") << error;
}

}  // namespace
