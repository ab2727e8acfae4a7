// The grade of a game's deal: tavrend_grade's figures, the deal's own solve
// spared where the game holds a proof that its replay confirms, and solved
// where the proof is wrong or missing.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game.h"
#include "support.h"
#include "tavrend.h"

namespace {

using support::Handle;
using Game = std::unique_ptr<tavrend_game_t, decltype(&tavrend_game_free)>;

// Deal d of a layout as the difficulty table's sample deals it
// (tavrend_deal_winnable, seed d, its defaults), with its proof.
struct Dealt {
    std::vector<tavrend_position_t> cells;
    std::vector<int32_t> groups, proof;
    std::string list;
};

Dealt dealwinnable(tavrend_solver_t *h, const std::vector<support::Position> &layout, uint64_t d)
{
    Dealt out;
    for (const support::Position &p : layout) out.cells.push_back({p.row, p.col, p.lev});
    out.groups.resize(layout.size());
    tavrend_deal_result_t r{};
    r.size = sizeof r;
    EXPECT_EQ(tavrend_deal_winnable(h, out.cells.data(), int32_t(layout.size()), d, nullptr, out.groups.data(), &r), 0);
    EXPECT_EQ(r.status, TAVREND_SOLVED);
    out.proof.assign(r.proof, r.proof + 2 * r.npairs);
    support::Tiles tiles;
    for (size_t i = 0; i < layout.size(); ++i)
        tiles.push_back({layout[i].row, layout[i].col, layout[i].lev, out.groups[i]});
    out.list = support::text(tiles);
    return out;
}

Game started(const Dealt &deal, bool withproof)
{
    Game g(tavrend_game_create(), &tavrend_game_free);
    EXPECT_EQ(tavrend_game_start(g.get(), deal.cells.data(), deal.groups.data(), int32_t(deal.cells.size()),
                                 withproof ? deal.proof.data() : nullptr,
                                 withproof ? int32_t(deal.proof.size()) : 0, 0),
              0);
    return g;
}

tavrend_options_t options(uint64_t seed)
{
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.flags = TAVREND_SEARCH_AUTO;
    o.seed = seed;
    return o;
}

tavrend_grade_t grade(tavrend_solver_t *h, const std::string &list, uint64_t seed, int32_t walks = 0)
{
    const tavrend_options_t o = options(seed);
    tavrend_grade_t g{};
    g.size = sizeof g;
    EXPECT_EQ(tavrend_grade(h, list.c_str(), 0, walks, &o, &g), 0);
    return g;
}

tavrend_grade_t gamegrade(tavrend_game_t *game, uint64_t seed, int32_t walks = 0)
{
    const tavrend_options_t o = options(seed);
    tavrend_grade_t g{};
    g.size = sizeof g;
    EXPECT_EQ(tavrend_game_grade(game, 0, walks, &o, &g), 0);
    return g;
}

// Every figure but the work and the time.
void expectsame(const tavrend_grade_t &game, const tavrend_grade_t &deal, const std::string &where)
{
    EXPECT_EQ(game.status, deal.status) << where;
    EXPECT_EQ(game.verdict, deal.verdict) << where;
    EXPECT_EQ(game.difficulty, deal.difficulty) << where;
    EXPECT_EQ(game.ntiles, deal.ntiles) << where;
    EXPECT_EQ(game.games, deal.games) << where;
    EXPECT_EQ(game.wins, deal.wins) << where;
    EXPECT_EQ(game.random_mean_left, deal.random_mean_left) << where;
    EXPECT_EQ(game.walks, deal.walks) << where;
    EXPECT_EQ(game.positions, deal.positions) << where;
    EXPECT_EQ(game.crossroads, deal.crossroads) << where;
    EXPECT_EQ(game.moves, deal.moves) << where;
    EXPECT_EQ(game.losing, deal.losing) << where;
    EXPECT_EQ(game.layout_hash, deal.layout_hash) << where;
    EXPECT_EQ(game.seed, deal.seed) << where;
}

// Deals of a small layout (the random player wins, and its first game won
// starts the walk either way) and of the Turtle and the Tower, where it
// seldom does, so that the game's proof starts the walk in place of the
// deal's solve: the same figures, and without walks no solve at all.
TEST(GameGrade, TheFiguresOfTheDealsGrade)
{
    Handle h;
    struct Case {
        const char *layout;
        uint64_t deals;
    };
    int proven = 0;  // grades whose walk started from the game's proof
    for (const Case c : {Case{"", 4}, Case{"kmahjongg_default", 3}, Case{"kmahjongg_tower", 1}}) {
        std::vector<support::Position> layout;
        if (*c.layout) {
            layout = support::layout(c.layout);
        } else {
            for (const support::Tile &t : support::smalllayout(7, 24)) layout.push_back({t.row, t.col, t.lev});
        }
        for (uint64_t d = 1; d <= c.deals; ++d) {
            const std::string where = std::string(*c.layout ? c.layout : "small") + " deal " + std::to_string(d);
            const Dealt deal = dealwinnable(h.h, layout, d);
            const tavrend_grade_t want = grade(h.h, deal.list, d);
            const Game g = started(deal, true);
            expectsame(gamegrade(g.get(), d), want, where);
            const tavrend_grade_t quick = gamegrade(g.get(), d, -1);
            EXPECT_EQ(quick.verdict, TAVREND_VERDICT_WINNABLE) << where;
            EXPECT_EQ(quick.difficulty, want.difficulty) << where;
            EXPECT_EQ(quick.evaluations, 0u) << where;
            proven += want.wins == 0;
        }
    }
    EXPECT_GT(proven, 0);
}

void play(tavrend_game_t *g, const tavrend_tile_t (&pair)[2])
{
    const tavrend_position_t cells[2] = {{pair[0].row, pair[0].col, pair[0].lev},
                                         {pair[1].row, pair[1].col, pair[1].lev}};
    ASSERT_EQ(tavrend_game_play(g, cells), 0);
}

// The grade is of the deal, whatever has been played: the moves played and
// the plan after them prove it, or, after a losing move, the moves before
// it and the plan kept for an undo.
TEST(GameGrade, TheMovesPlayedProveTheDealWithThePlan)
{
    Handle h;
    const Dealt deal = dealwinnable(h.h, support::layout("kmahjongg_tower"), 1);
    const tavrend_grade_t want = grade(h.h, deal.list, 1);
    const Game g = started(deal, true);
    const tavrend_options_t o = options(1);
    // The plan's moves until a losing move is offered.
    tavrend_move_t losing{};
    for (int played = 0; played < 3 || losing.verdict != TAVREND_VERDICT_LOSING; ++played) {
        ASSERT_LT(played, 40);
        tavrend_hint_t hint{};
        hint.size = sizeof hint;
        ASSERT_EQ(tavrend_game_hint(g.get(), &o, &hint), 0);
        ASSERT_NO_FATAL_FAILURE(play(g.get(), hint.move));
        tavrend_analysis_t a{};
        a.size = sizeof a;
        ASSERT_EQ(tavrend_game_analyze(g.get(), &o, &a), 0);
        losing = {};
        for (int32_t i = 0; i < a.nmoves && losing.verdict != TAVREND_VERDICT_LOSING; ++i)
            ASSERT_EQ(tavrend_analysis_move(tavrend_game_solver(g.get()), i, &losing), 0);
    }
    const int32_t before = tavrend_game_played(g.get());
    expectsame(gamegrade(g.get(), 1), want, "after the plan's moves");
    EXPECT_EQ(gamegrade(g.get(), 1, -1).evaluations, 0u);

    // The losing move breaks the plan for good.
    ASSERT_NO_FATAL_FAILURE(play(g.get(), losing.tiles));
    ASSERT_FALSE(g->game.planok);
    expectsame(gamegrade(g.get(), 1), want, "after a losing move");
    EXPECT_EQ(gamegrade(g.get(), 1, -1).evaluations, 0u);
    EXPECT_EQ(tavrend_game_played(g.get()), before + 1);
}

// A proof that does not clear the deal is refused by its replay and the
// deal is solved: a pair of two groups, and a group paired so that a tile
// waits for its partner lying on it.  A game without a proof is solved too.
TEST(GameGrade, AWrongOrMissingProofIsSolved)
{
    Handle h;
    const Dealt deal = dealwinnable(h.h, support::layout("kmahjongg_tower"), 1);
    const tavrend_grade_t want = grade(h.h, deal.list, 1);
    ASSERT_EQ(want.wins, 0);  // so that the deal is solved, or its proof used
    const tavrend_grade_t quick = grade(h.h, deal.list, 1, -1);
    ASSERT_GT(quick.evaluations, 0u);

    const int32_t n = int32_t(deal.cells.size());
    std::array<int16_t, 2> across{-1, -1}, stacked{-1, -1};
    for (int16_t x = 0; x < n; ++x)
        for (int16_t y = 0; y < n; ++y) {
            const tavrend_position_t a = deal.cells[size_t(x)], b = deal.cells[size_t(y)];
            if (deal.groups[size_t(x)] != deal.groups[size_t(y)] && across[0] < 0) across[0] = x, across[1] = y;
            if (deal.groups[size_t(x)] == deal.groups[size_t(y)] && stacked[0] < 0 && a.row == b.row &&
                a.col == b.col && a.lev + 1 == b.lev)
                stacked[0] = x, stacked[1] = y;
        }
    ASSERT_GE(stacked[0], 0);
    for (const auto &pair : {across, stacked}) {
        const Game g = started(deal, true);
        int16_t *plan = g->game.plan;
        const int16_t x = pair[0], y = pair[1], xs = plan[x], ys = plan[y];
        if (xs == y) continue;
        plan[x] = y, plan[y] = x, plan[xs] = ys, plan[ys] = xs;
        const std::string where = "pair " + std::to_string(x) + " " + std::to_string(y);
        expectsame(gamegrade(g.get(), 1), want, where);
        const tavrend_grade_t solved = gamegrade(g.get(), 1, -1);
        EXPECT_EQ(solved.verdict, TAVREND_VERDICT_WINNABLE) << where;
        EXPECT_EQ(solved.evaluations, quick.evaluations) << where;
    }

    const Game none = started(deal, false);
    expectsame(gamegrade(none.get(), 1), want, "no proof");
    EXPECT_EQ(gamegrade(none.get(), 1, -1).evaluations, quick.evaluations);

    const Game empty(tavrend_game_create(), &tavrend_game_free);
    const tavrend_options_t o = options(1);
    tavrend_grade_t g{};
    g.size = sizeof g;
    EXPECT_EQ(tavrend_game_grade(empty.get(), 0, 0, &o, &g), TAVREND_ERROR_REFUSED);
    EXPECT_EQ(tavrend_game_refusal(empty.get()), TAVREND_REFUSAL_NO_DEAL);
    EXPECT_EQ(tavrend_game_grade(nullptr, 0, 0, &o, &g), TAVREND_ERROR_ARGUMENT);
    EXPECT_EQ(tavrend_game_grade(none.get(), -1, 0, &o, &g), TAVREND_ERROR_ARGUMENT);
}

}  // namespace
