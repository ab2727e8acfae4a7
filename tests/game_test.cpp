// The game object: refused moves, undo, redo, save and restore, the plan
// kept and repaired, and every hint and status against the brute force on
// small layouts and an independent solve on the Turtle.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support.h"
#include "tavrend.h"

namespace {

using Game = std::unique_ptr<tavrend_game_t, decltype(&tavrend_game_free)>;

Game newgame() { return Game(tavrend_game_create(), &tavrend_game_free); }

int start(tavrend_game_t *g, const support::Tiles &tiles, const std::vector<int32_t> &proof = {})
{
    std::vector<tavrend_position_t> cells;
    std::vector<int32_t> groups;
    for (const support::Tile &t : tiles) {
        cells.push_back({t.row, t.col, t.lev});
        groups.push_back(t.group);
    }
    return tavrend_game_start(g, cells.data(), groups.data(), int32_t(tiles.size()),
                              proof.empty() ? nullptr : proof.data(), int32_t(proof.size()), 0);
}

tavrend_options_t options(uint64_t seed, uint64_t work = 0, double ms = 0)
{
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.flags = TAVREND_SEARCH_STRONG;
    o.seed = seed;
    o.work_limit = work;
    o.time_limit_ms = ms;
    return o;
}

std::string saved(const tavrend_game_t *g)
{
    const int n = tavrend_game_save(g, nullptr, 0);
    std::string s(size_t(n) + 1, '\0');
    EXPECT_EQ(tavrend_game_save(g, s.data(), s.size()), n);
    s.resize(size_t(n));
    return s;
}

// The tiles on the table, for the brute force and the independent solve.
support::Tiles table(const tavrend_game_t *g)
{
    support::Tiles out;
    for (int32_t k = 0; k < tavrend_game_tiles(g); ++k) {
        tavrend_tile_t t;
        if (tavrend_game_tile(g, k, &t) == 1) out.push_back({t.row, t.col, t.lev, t.group});
    }
    return out;
}

std::vector<tavrend_move_t> moves(const tavrend_game_t *g)
{
    std::vector<tavrend_move_t> out(size_t(tavrend_game_moves(g, nullptr, 0)));
    tavrend_game_moves(g, out.data(), int32_t(out.size()));
    return out;
}

int play(tavrend_game_t *g, const tavrend_tile_t (&pair)[2])
{
    const tavrend_position_t cells[2] = {{pair[0].row, pair[0].col, pair[0].lev},
                                         {pair[1].row, pair[1].col, pair[1].lev}};
    return tavrend_game_play(g, cells);
}

tavrend_hint_t hint(tavrend_game_t *g, const tavrend_options_t &o)
{
    tavrend_hint_t h{};
    h.size = sizeof h;
    EXPECT_EQ(tavrend_game_hint(g, &o, &h), 0);
    return h;
}

// Whether an independent solve (a fresh handle, the classic search, no
// limit) clears the tiles.
bool clearable(const support::Tiles &tiles)
{
    tavrend_solver_t *s = tavrend_solver_create();
    tavrend_options_t o;
    tavrend_options_init(&o);
    tavrend_result_t r{};
    r.size = sizeof r;
    const std::string list = support::text(tiles);
    tavrend_solve(s, list.c_str(), 0, 0, &o, &r);
    tavrend_solver_free(s);
    EXPECT_TRUE(r.status == TAVREND_SOLVED || r.status == TAVREND_IMPOSSIBLE);
    return r.status == TAVREND_SOLVED;
}

// Tile a on tile b, c and d apart; all of group 0.  Free: a, c, d.
const support::Tiles stacked = {{0, 0, 1, 0}, {0, 0, 0, 0}, {0, 4, 0, 0}, {0, 8, 0, 0}};

TEST(Game, RefusedMovesLeaveThePositionUnchanged)
{
    // Two groups: 0 as in stacked, and 1 beside it, row 4.
    support::Tiles tiles = stacked;
    for (const int col : {0, 2, 4, 8}) tiles.push_back({4, col, 0, 1});
    Game g = newgame();
    ASSERT_EQ(start(g.get(), tiles), 0);
    ASSERT_EQ(tavrend_game_play(g.get(), std::array<tavrend_position_t, 2>{{{0, 4, 0}, {0, 8, 0}}}.data()), 0);
    const std::string before = saved(g.get());
    struct Case {
        tavrend_position_t a, b;
        tavrend_refusal_t refusal;
        const char *words;
    } cases[] = {
        {{7, 7, 0}, {0, 0, 1}, TAVREND_REFUSAL_NO_TILE, "no tile of the deal stands at row 7, column 7, level 0"},
        {{-1, 0, 0}, {0, 0, 1}, TAVREND_REFUSAL_NO_TILE, "no tile of the deal stands at row -1, column 0, level 0"},
        {{0, 4, 0}, {0, 0, 1}, TAVREND_REFUSAL_GONE, "the tile at row 0, column 4, level 0 has been taken already"},
        {{0, 0, 1}, {0, 0, 1}, TAVREND_REFUSAL_SAME, "both cells name the tile at row 0, column 0, level 1"},
        {{0, 0, 1}, {0, 0, 0}, TAVREND_REFUSAL_NOT_FREE,
         "the tile at row 0, column 0, level 0 is not free: a tile lies on it"},
        {{4, 0, 0}, {4, 2, 0}, TAVREND_REFUSAL_NOT_FREE,
         "the tile at row 4, column 2, level 0 is not free: tiles stand beside it on both sides"},
        {{0, 0, 1}, {4, 0, 0}, TAVREND_REFUSAL_GROUPS,
         "the tiles at row 0, column 0, level 1 (group 0) and at row 4, column 0, level 0 (group 1) are not of one "
         "group"},
    };
    for (const Case &c : cases) {
        const tavrend_position_t cells[2] = {c.a, c.b};
        EXPECT_EQ(tavrend_game_play(g.get(), cells), TAVREND_ERROR_REFUSED) << c.words;
        EXPECT_EQ(tavrend_game_refusal(g.get()), c.refusal) << c.words;
        EXPECT_STREQ(tavrend_game_error(g.get()), c.words);
        EXPECT_EQ(saved(g.get()), before) << c.words;
    }
    EXPECT_EQ(tavrend_game_undo(g.get()), 0);
    EXPECT_STREQ(tavrend_game_error(g.get()), "");
    EXPECT_EQ(tavrend_game_undo(g.get()), TAVREND_ERROR_REFUSED);
    EXPECT_EQ(tavrend_game_refusal(g.get()), TAVREND_REFUSAL_UNDO);

    // A deal that fails a check, and a proof that does not clear: refused,
    // the game as it was.
    Game h = newgame();
    EXPECT_EQ(tavrend_game_play(h.get(), std::array<tavrend_position_t, 2>{}.data()), TAVREND_ERROR_REFUSED);
    EXPECT_EQ(tavrend_game_refusal(h.get()), TAVREND_REFUSAL_NO_DEAL);
    const std::string played = saved(g.get());
    EXPECT_EQ(start(g.get(), {{0, 0, 0, 0}, {0, 1, 0, 0}}), TAVREND_ERROR_REFUSED);
    EXPECT_EQ(tavrend_game_refusal(g.get()), TAVREND_REFUSAL_DEAL);
    tavrend_diagnostic_t d;
    EXPECT_EQ(tavrend_game_diagnostic(g.get(), &d), 1);
    EXPECT_EQ(d.check, TAVREND_CHECK_OVERLAP);
    EXPECT_EQ(std::string(tavrend_game_error(g.get())).rfind("the deal failed a check: tile 1 and tile 2 overlap", 0),
              0u)
        << tavrend_game_error(g.get());
    EXPECT_EQ(start(g.get(), stacked, {0, 1, 2, 3}), TAVREND_ERROR_REFUSED);  // b is under a
    EXPECT_EQ(tavrend_game_refusal(g.get()), TAVREND_REFUSAL_PROOF);
    EXPECT_EQ(saved(g.get()), played);
}

TEST(Game, UndoRedoSaveAndRestore)
{
    const auto layout = support::layout("kmahjongg_default");
    const support::Tiles tiles = support::deal(layout, 25);
    Game g = newgame();
    ASSERT_EQ(start(g.get(), tiles), 0);
    std::mt19937_64 rng(5);
    std::vector<std::string> at;  // the save after each move
    at.push_back(saved(g.get()));
    for (int i = 0; i < 20 && !moves(g.get()).empty(); ++i) {
        const auto m = moves(g.get());
        ASSERT_EQ(play(g.get(), m[rng() % m.size()].tiles), 0);
        at.push_back(saved(g.get()));
    }
    const int32_t n = tavrend_game_played(g.get());
    ASSERT_GT(n, 5);
    EXPECT_EQ(tavrend_game_left(g.get()), 144 - 2 * n);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(tavrend_game_undo(g.get()), 0);
    EXPECT_EQ(tavrend_game_redoable(g.get()), 5);
    EXPECT_EQ(tavrend_game_left(g.get()), 144 - 2 * (n - 5));

    // Restored: the same game, redo moves and all, in another object.
    const std::string text = saved(g.get());
    Game r = newgame();
    ASSERT_EQ(tavrend_game_restore(r.get(), text.c_str()), 0) << tavrend_game_error(r.get());
    EXPECT_EQ(saved(r.get()), text);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(tavrend_game_redo(r.get()), 0);
    EXPECT_EQ(tavrend_game_redo(r.get()), TAVREND_ERROR_REFUSED);
    EXPECT_EQ(tavrend_game_refusal(r.get()), TAVREND_REFUSAL_REDO);
    EXPECT_EQ(table(r.get()).size(), size_t(144 - 2 * n));
    // Redo gives back the very position; a new move drops what redo held.
    EXPECT_EQ(saved(r.get()).substr(0, saved(r.get()).find("plan")), at.back().substr(0, at.back().find("plan")));
    ASSERT_EQ(tavrend_game_undo(r.get()), 0);
    const auto m = moves(r.get());
    ASSERT_EQ(play(r.get(), m.back().tiles), 0);
    EXPECT_EQ(tavrend_game_redoable(r.get()), 0);

    // Broken texts are refused, the game unchanged.
    const std::string now = saved(r.get());
    for (const std::string &bad : {std::string("tavrend game 2\n"), text.substr(0, text.size() - 3),
                                   text + "extra\n", text.substr(0, text.find("moves")) + "moves 1 0\n0 1\n"}) {
        EXPECT_EQ(tavrend_game_restore(r.get(), bad.c_str()), TAVREND_ERROR_REFUSED) << bad.substr(0, 40);
        EXPECT_EQ(tavrend_game_refusal(r.get()), TAVREND_REFUSAL_SAVED);
        EXPECT_EQ(saved(r.get()), now);
    }
}

// Follows the hints through a built deal of the Turtle, with the deal's
// proof as the first plan: no hint searches.  Then a deviation that the
// plan's repair mends, and hints that each keep the position clearable.
TEST(Game, ThePlanIsKeptAndRepaired)
{
    const auto layout = support::layout("kmahjongg_default");
    std::vector<tavrend_position_t> cells;
    for (const auto &p : layout) cells.push_back({p.row, p.col, p.lev});
    tavrend_solver_t *s = tavrend_solver_create();
    std::vector<int32_t> groups(cells.size());
    tavrend_deal_result_t d{};
    d.size = sizeof d;
    ASSERT_EQ(tavrend_deal_winnable(s, cells.data(), int32_t(cells.size()), 3, nullptr, groups.data(), &d), 0);
    tavrend_solver_free(s);
    ASSERT_EQ(d.status, TAVREND_SOLVED);
    const std::vector<int32_t> proof(d.proof, d.proof + 2 * d.npairs);
    Game g = newgame();
    ASSERT_EQ(tavrend_game_start(g.get(), cells.data(), groups.data(), int32_t(cells.size()), proof.data(),
                                 int32_t(proof.size()), 0),
              0);
    const tavrend_options_t o = options(1);
    EXPECT_EQ(tavrend_game_status(g.get(), &o), TAVREND_GAME_WINNABLE);
    int repaired = 0;
    std::mt19937_64 rng(11);
    while (tavrend_game_left(g.get()) > 0) {
        const tavrend_hint_t h = hint(g.get(), o);
        ASSERT_TRUE(h.proven);
        ASSERT_EQ(h.status, TAVREND_GAME_WINNABLE);
        EXPECT_EQ(h.evaluations + h.playouts, 0u);
        EXPECT_TRUE(h.source == TAVREND_HINT_PLAN || h.source == TAVREND_HINT_REPAIR) << h.source;
        repaired += h.source == TAVREND_HINT_REPAIR;
        // Now and then another move of the hint's group, when the game
        // still says winnable without a search: the plan was repaired.
        bool deviated = false;
        if (rng() % 3 == 0)
            for (const tavrend_move_t &m : moves(g.get())) {
                if (m.group != h.move[0].group ||
                    (m.tiles[0].index == h.move[0].index && m.tiles[1].index == h.move[1].index))
                    continue;
                ASSERT_EQ(play(g.get(), m.tiles), 0);
                tavrend_options_t none = options(1, 1);
                if (tavrend_game_status(g.get(), &none) == TAVREND_GAME_WINNABLE) {
                    deviated = true;
                    EXPECT_TRUE(clearable(table(g.get())));
                    break;
                }
                ASSERT_EQ(tavrend_game_undo(g.get()), 0);
            }
        if (!deviated) {
            ASSERT_EQ(play(g.get(), h.move), 0);
        }
    }
    EXPECT_GT(repaired, 0);
    EXPECT_EQ(tavrend_game_status(g.get(), &o), TAVREND_GAME_WON);
    const tavrend_hint_t won = hint(g.get(), o);
    EXPECT_EQ(won.status, TAVREND_GAME_WON);
    EXPECT_FALSE(won.proven);
}

// The tiles without the two of a move.
support::Tiles without(const support::Tiles &tiles, const tavrend_move_t &m)
{
    support::Tiles out;
    for (const support::Tile &t : tiles) {
        bool taken = false;
        for (const tavrend_tile_t &x : m.tiles) taken = taken || (t.row == x.row && t.col == x.col && t.lev == x.lev);
        if (!taken) out.push_back(t);
    }
    return out;
}

// x and y free, a free on h, b under c; groups 0 (x, y, a, b) and 1 (h, c).
// Taking x and y leaves a and b to pair, and b waits for c, c for h, h for
// a: lost.  Taking x or y with a leaves y or x free, and b, which blocks
// nothing, can wait for it: safe, though b is not free.
TEST(Game, TheSafeMoveRuleLetsATileThatBlocksNothingWait)
{
    const support::Tiles tiles = {{0, 0, 0, 0}, {0, 4, 0, 0}, {0, 8, 1, 0}, {0, 8, 0, 1}, {4, 0, 0, 0}, {4, 0, 1, 1}};
    Game g = newgame();
    ASSERT_EQ(start(g.get(), tiles), 0);
    const struct {
        int32_t a, b, verdict;
    } want[] = {{0, 1, TAVREND_VERDICT_UNKNOWN}, {0, 2, TAVREND_VERDICT_SAFE}, {1, 2, TAVREND_VERDICT_SAFE}};
    const auto m = moves(g.get());
    ASSERT_EQ(m.size(), 3u);
    for (size_t i = 0; i < m.size(); ++i) {
        EXPECT_EQ(m[i].tiles[0].index, want[i].a);
        EXPECT_EQ(m[i].tiles[1].index, want[i].b);
        EXPECT_EQ(m[i].verdict, want[i].verdict) << i;
        EXPECT_EQ(support::bruteforce(without(tiles, m[i])) == 0, want[i].verdict == TAVREND_VERDICT_SAFE) << i;
    }
    // With no plan, a plan is found by replays alone: no search.
    const tavrend_hint_t h = hint(g.get(), options(1, 1));
    EXPECT_TRUE(h.proven);
    EXPECT_EQ(h.source, TAVREND_HINT_REPAIR);
    EXPECT_EQ(h.evaluations + h.playouts, 0u);
    EXPECT_EQ(h.status, TAVREND_GAME_WINNABLE);
}

// The rule's two reaches past "free now or blocking nothing", each in a
// layout where it alone proves the move of x and y (listed first) safe:
//   - free once x and y are gone: x lies on a, which lies on u; y lies on b;
//   - held up only under its partner: e holds up k from the left, but l
//     lies on k, and w on l, so k cannot go before l anyway.
TEST(Game, TheSafeMoveRuleSeesPastTheMoveAndUnderThePartner)
{
    const support::Tiles cases[] = {
        {{0, 0, 2, 0}, {4, 0, 1, 0}, {0, 0, 1, 0}, {4, 0, 0, 0}, {0, 0, 0, 1}, {8, 0, 0, 1}},
        {{4, 0, 0, 0}, {4, 4, 0, 0}, {0, 0, 0, 0}, {0, 2, 1, 0}, {0, 2, 0, 1}, {0, 2, 2, 2}, {8, 0, 0, 1},
         {8, 4, 0, 2}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const support::Tiles &tiles = cases[i];
        Game g = newgame();
        ASSERT_EQ(start(g.get(), tiles), 0);
        bool found = false;
        for (const tavrend_move_t &m : moves(g.get()))
            if ((m.tiles[0].index == 0 && m.tiles[1].index == 1) || (m.tiles[0].index == 1 && m.tiles[1].index == 0)) {
                found = true;
                EXPECT_EQ(m.verdict, TAVREND_VERDICT_SAFE) << "case " << i;
                EXPECT_EQ(support::bruteforce(without(tiles, m)), 0) << "case " << i;
            }
        EXPECT_TRUE(found) << "case " << i;
    }
}

// Random games with no search at all, so no plan: every move called safe is
// one of the safe-move rule's, and keeps a clearable position clearable.
TEST(Game, TheSafeMoveRuleAgainstTheBruteForce)
{
    int checked = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 24);
        Game g = newgame();
        ASSERT_EQ(start(g.get(), tiles), 0);
        std::mt19937_64 rng(seed);
        for (auto m = moves(g.get()); !m.empty(); m = moves(g.get())) {
            const support::Tiles now = table(g.get());
            if (support::bruteforce(now) == 0)
                for (const tavrend_move_t &x : m)
                    if (x.verdict == TAVREND_VERDICT_SAFE) {
                        ++checked;
                        EXPECT_EQ(support::bruteforce(without(now, x)), 0) << "layout seed " << seed;
                    }
            ASSERT_EQ(play(g.get(), m[rng() % m.size()].tiles), 0);
        }
    }
    EXPECT_GT(checked, 300);
}

// Random games on small layouts, under limits so small that solves stop
// (where a plan found by replays does not answer first):
// every proven hint keeps a clearable position clearable, every status is
// right, and every move the game calls safe before any search is.
TEST(Game, HintsAndStatusesAgainstTheBruteForce)
{
    int proven = 0, rules = 0, safes = 0, lost = 0, stopped = 0;
    for (uint64_t seed = 1; seed <= 600; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 20);
        const std::string where = "layout seed " + std::to_string(seed);
        Game g = newgame();
        ASSERT_EQ(start(g.get(), tiles), 0) << where;
        std::mt19937_64 rng(seed);
        while (tavrend_game_left(g.get()) > 0) {
            const support::Tiles now = table(g.get());
            const bool winnable = support::bruteforce(now) == 0;
            // Safe before any search: the rule's moves (no plan yet, or
            // a plan of this position, both sound).
            for (const tavrend_move_t &m : moves(g.get()))
                if (m.verdict == TAVREND_VERDICT_SAFE && winnable) {
                    ++safes;
                    EXPECT_EQ(support::bruteforce(without(now, m)), 0) << where;
                }
            const tavrend_hint_t h = hint(g.get(), options(seed, rng() % 2 ? 1 + rng() % 3 : 0));
            stopped += h.stop != TAVREND_STOP_NONE;
            if (h.status == TAVREND_GAME_WINNABLE) {
                EXPECT_TRUE(winnable) << where;
            }
            if (h.status == TAVREND_GAME_LOST) {
                EXPECT_FALSE(winnable) << where;
                ++lost;
            }
            if (h.proven) {
                ++proven;
                rules += h.source == TAVREND_HINT_RULE;
                ASSERT_EQ(play(g.get(), h.move), 0) << where;
                if (winnable) {
                    EXPECT_EQ(support::bruteforce(table(g.get())), 0) << where;
                }
                ASSERT_EQ(tavrend_game_undo(g.get()), 0);
            }
            // Then a random move, half the time the hint.
            const auto m = moves(g.get());
            if (m.empty()) break;
            const bool follow = h.proven && rng() % 2;
            ASSERT_EQ(play(g.get(), follow ? h.move : m[rng() % m.size()].tiles), 0);
        }
    }
    EXPECT_GT(proven, 500);
    EXPECT_GT(rules, 20);
    EXPECT_GT(safes, 200);
    EXPECT_GT(lost, 200);
    EXPECT_GT(stopped, 50);
}

// Games of Turtle deals played straight on (no undo), hints under work
// limits so small that many solves stop: what each solve learnt is carried
// from move to move, and every status given after it is right (the
// independent solve decides).
TEST(Game, WhatTheHintsLearntHoldsAfterTheMoves)
{
    const auto layout = support::layout("kmahjongg_default");
    int checked = 0, lost = 0, stopped = 0;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        const support::Tiles tiles = support::deal(layout, seed);
        const std::string where = "deal " + std::to_string(seed);
        Game g = newgame();
        ASSERT_EQ(start(g.get(), tiles), 0) << where;
        std::mt19937_64 rng(seed);
        while (tavrend_game_left(g.get()) > 0) {
            const tavrend_hint_t h = hint(g.get(), options(seed, 10 + rng() % 200));
            stopped += h.stop != TAVREND_STOP_NONE;
            if (h.status == TAVREND_GAME_WINNABLE || h.status == TAVREND_GAME_LOST) {
                ++checked;
                EXPECT_EQ(clearable(table(g.get())), h.status == TAVREND_GAME_WINNABLE) << where;
            }
            lost += h.status == TAVREND_GAME_LOST;
            const auto m = moves(g.get());
            if (m.empty() || h.status == TAVREND_GAME_LOST) break;
            ASSERT_EQ(play(g.get(), h.proven && rng() % 2 ? h.move : m[rng() % m.size()].tiles), 0);
        }
    }
    EXPECT_GT(checked, 300);
    EXPECT_GT(lost, 5);
    EXPECT_GT(stopped, 20);
}

// The analysis and the rescue of a game, the plan's proofs included,
// against the brute force.
TEST(Game, AnalysisAndRescueAgainstTheBruteForce)
{
    tavrend_options_t o = options(3);
    for (uint64_t seed = 1; seed <= 120; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 16);
        const std::string where = "layout seed " + std::to_string(seed);
        Game g = newgame();
        ASSERT_EQ(start(g.get(), tiles), 0);
        std::mt19937_64 rng(seed);
        int32_t lastwinnable = -1;
        for (auto m = moves(g.get()); !m.empty(); m = moves(g.get())) {
            const support::Tiles now = table(g.get());
            if (rng() % 2) hint(g.get(), o);  // a plan, sometimes
            // A refusal before: the analysis, not refused, clears it.
            const tavrend_tile_t same[2] = {m[0].tiles[0], m[0].tiles[0]};
            ASSERT_EQ(play(g.get(), same), TAVREND_ERROR_REFUSED);
            tavrend_analysis_t a{};
            a.size = sizeof a;
            ASSERT_EQ(tavrend_game_analyze(g.get(), &o, &a), 0);
            ASSERT_EQ(a.status, TAVREND_SOLVED) << where;
            EXPECT_EQ(tavrend_game_refusal(g.get()), TAVREND_REFUSAL_NONE) << where;
            const bool winnable = support::bruteforce(now) == 0;
            // Once the position is known lost, no move of it is called safe.
            if (!winnable) {
                for (const tavrend_move_t &x : moves(g.get())) EXPECT_EQ(x.verdict, TAVREND_VERDICT_LOSING) << where;
            }
            if (winnable) lastwinnable = tavrend_game_played(g.get());
            EXPECT_EQ(a.verdict, winnable ? TAVREND_VERDICT_WINNABLE : TAVREND_VERDICT_LOST) << where;
            ASSERT_EQ(a.nmoves, int32_t(m.size())) << where;
            const tavrend_move_t &next = m[rng() % m.size()];
            bool loses = false;
            for (int32_t i = 0; i < a.nmoves; ++i) {
                tavrend_move_t x;
                ASSERT_EQ(tavrend_analysis_move(tavrend_game_solver(g.get()), i, &x), 0);
                const bool safe = support::bruteforce(without(now, x)) == 0;
                EXPECT_EQ(x.verdict, safe ? TAVREND_VERDICT_SAFE : TAVREND_VERDICT_LOSING) << where;
                loses |= !safe && x.tiles[0].index == next.tiles[0].index && x.tiles[1].index == next.tiles[1].index;
            }
            ASSERT_EQ(play(g.get(), next.tiles), 0);
            // A move the analysis proved losing: the game knows it lost, no solve needed.
            if (loses) {
                for (const tavrend_move_t &x : moves(g.get())) EXPECT_EQ(x.verdict, TAVREND_VERDICT_LOSING) << where;
            }
        }
        if (support::bruteforce(table(g.get())) == 0) lastwinnable = tavrend_game_played(g.get());
        tavrend_rescue_t r{};
        r.size = sizeof r;
        ASSERT_EQ(tavrend_game_rescue(g.get(), &o, &r), 0);
        EXPECT_EQ(r.winnable, lastwinnable) << where;
        EXPECT_EQ(r.undo, lastwinnable < 0 ? -1 : tavrend_game_played(g.get()) - lastwinnable) << where;
        // The game's rule, whatever the caller's flags say.
        tavrend_options_t overlap = o;
        overlap.flags |= TAVREND_RULE_OVERLAP;
        ASSERT_EQ(tavrend_game_rescue(g.get(), &overlap, &r), 0);
        EXPECT_EQ(r.winnable, lastwinnable) << where;
    }
}

// A game of a rescue's reshuffle, started with the rescue's proof: every
// hint is the plan's next pair, with no search, and the hints clear the
// table.  The proof of a redrawn reshuffle comes from its solve, that of a
// built one (the rescue's limit stops the draws) from its order of play.
TEST(Game, AReshuffleComesWithItsProof)
{
    const support::Tiles tiles = support::deal(support::layout("kmahjongg_default"), 2);
    struct Case {
        uint64_t work;
        int32_t uniform;
    } cases[] = {{0, 1}, {1, 0}};
    for (const Case &c : cases) {
        const std::string where = "work limit " + std::to_string(c.work);
        Game g = newgame();
        ASSERT_EQ(start(g.get(), tiles), 0);
        // A careless player: the first move listed, until none is left.
        for (auto m = moves(g.get()); !m.empty(); m = moves(g.get())) ASSERT_EQ(play(g.get(), m[0].tiles), 0);
        ASSERT_GT(tavrend_game_left(g.get()), 0);
        tavrend_rescue_t r{};
        r.size = sizeof r;
        const tavrend_options_t o = options(5, c.work);
        ASSERT_EQ(tavrend_game_rescue(g.get(), &o, &r), 0);
        ASSERT_EQ(r.shuffled, 1) << where;
        EXPECT_EQ(r.uniform, c.uniform) << where;
        ASSERT_EQ(2 * r.npairs, r.nleft) << where;
        support::Tiles reshuffle;
        for (int32_t i = 0; i < r.nleft; ++i) {
            tavrend_tile_t t;
            ASSERT_EQ(tavrend_rescue_tile(tavrend_game_solver(g.get()), i, &t), 0);
            reshuffle.push_back({t.row, t.col, t.lev, t.group});
        }
        std::string lines;
        for (int32_t k = 0; k < 2 * r.npairs; ++k) {
            const support::Tile &t = reshuffle[size_t(r.proof[k])];
            lines += std::to_string(t.row) + " " + std::to_string(t.col) + " " + std::to_string(t.lev) + " " +
                     std::to_string(t.group) + "\n";
        }
        const support::Replay checked = support::replay(reshuffle, lines.c_str());
        EXPECT_TRUE(checked.legal) << where << ": " << checked.error;
        EXPECT_EQ(checked.removed, r.nleft) << where;

        ASSERT_EQ(start(g.get(), reshuffle, std::vector<int32_t>(r.proof, r.proof + 2 * r.npairs)), 0) << where;
        const tavrend_options_t none = options(1, 1);  // a search would stop at once
        while (tavrend_game_left(g.get()) > 0) {
            const tavrend_hint_t h = hint(g.get(), none);
            ASSERT_TRUE(h.proven) << where;
            ASSERT_EQ(h.source, TAVREND_HINT_PLAN) << where;
            EXPECT_EQ(h.evaluations + h.playouts, 0u) << where;
            ASSERT_EQ(play(g.get(), h.move), 0) << where;
        }
    }
}

// Players who wander off the hints on Turtle deals, with hints under small
// work limits: every proven hint of a position an independent solve clears
// leaves one it clears, and every "lost" is confirmed by it.
TEST(Game, WanderingPlayersAgainstAnIndependentSolve)
{
    const auto layout = support::layout("kmahjongg_default");
    int checked = 0, lost = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        const support::Tiles tiles = support::deal(layout, seed);
        if (!clearable(tiles)) continue;
        Game g = newgame();
        ASSERT_EQ(start(g.get(), tiles), 0);
        std::mt19937_64 rng(seed);
        bool wasclearable = true;  // of the position before the move just played
        while (tavrend_game_left(g.get()) > 0) {
            const tavrend_hint_t h = hint(g.get(), options(seed, 200 + rng() % 2000));
            const support::Tiles now = table(g.get());
            const bool can = wasclearable && clearable(now);
            if (h.status == TAVREND_GAME_WINNABLE) {
                EXPECT_TRUE(can) << "deal " << seed;
            }
            if (h.status == TAVREND_GAME_LOST) {
                EXPECT_FALSE(clearable(now)) << "deal " << seed;
                ++lost;
                break;
            }
            const auto m = moves(g.get());
            if (m.empty()) break;
            if (h.proven && rng() % 3) {
                ASSERT_EQ(play(g.get(), h.move), 0);
                if (can) {
                    ++checked;
                    EXPECT_TRUE(clearable(table(g.get()))) << "deal " << seed << ", hint source " << h.source;
                }
                wasclearable = can;
            } else {
                ASSERT_EQ(play(g.get(), m[rng() % m.size()].tiles), 0);
                wasclearable = can;
            }
        }
    }
    EXPECT_GT(checked, 20);
    EXPECT_GT(lost, 0);
}

// Random play with undo, redo and new lines of play: whatever the game
// knows without a search (a plan, kept or restored, and the safe-move rule)
// stays true of the position it is in.
TEST(Game, UndoAndNewLinesKeepOnlyTruePlans)
{
    int winnable = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 16);
        Game g = newgame();
        ASSERT_EQ(start(g.get(), tiles), 0);
        std::mt19937_64 rng(seed);
        const tavrend_options_t quick = options(seed, 1), full = options(seed);
        for (int step = 0; step < 40; ++step) {
            const auto m = moves(g.get());
            const uint64_t r = rng() % 10;
            if (r < 5 && !m.empty()) ASSERT_EQ(play(g.get(), m[rng() % m.size()].tiles), 0);
            else if (r < 8) tavrend_game_undo(g.get());
            else if (r < 9) tavrend_game_redo(g.get());
            else hint(g.get(), full);  // a plan, from a solve
            const support::Tiles now = table(g.get());
            const bool can = support::bruteforce(now) == 0;
            const int status = tavrend_game_status(g.get(), &quick);
            if (status == TAVREND_GAME_WINNABLE || status == TAVREND_GAME_WON) {
                ++winnable;
                EXPECT_TRUE(can) << "layout seed " << seed << ", step " << step;
            }
            if (status == TAVREND_GAME_LOST) {
                EXPECT_FALSE(can) << "layout seed " << seed << ", step " << step;
            }
            for (const tavrend_move_t &x : moves(g.get())) {
                if (can && x.verdict == TAVREND_VERDICT_SAFE) {
                    EXPECT_EQ(support::bruteforce(without(now, x)), 0) << "layout seed " << seed;
                }
            }
        }
    }
    EXPECT_GT(winnable, 500);
}

}  // namespace
