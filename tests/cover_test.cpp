// The covering rule TAVREND_RULE_OVERLAP ("any overlapping tile on a higher
// level covers") against the brute force and the checker's free-tile test
// under the same rule: solves, games and winnable deals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check.h"
#include "support.h"
#include "tavrend.h"

namespace {

using support::Handle;

// Whether the pairs of order (indices into tiles, two a pair) clear the
// tiles under the rule, each pair free at its turn.
bool clears(const support::Tiles &tiles, const std::vector<int> &order)
{
    std::vector<bool> present(tiles.size(), true);
    for (size_t p = 0; p + 1 < order.size(); p += 2) {
        const size_t a = size_t(order[p]), b = size_t(order[p + 1]);
        if (!present[a] || !present[b] || tiles[a].group != tiles[b].group ||
            !tavrendr::tools::isfree(tiles, present, a, true) || !tavrendr::tools::isfree(tiles, present, b, true))
            return false;
        present[a] = present[b] = false;
    }
    return order.size() == tiles.size();
}

int indexof(const support::Tiles &tiles, const tavrend_tile_t &t)
{
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].row == t.row && tiles[i].col == t.col && tiles[i].lev == t.lev) return int(i);
    return -1;
}

// A tile two levels up over a lower one, nothing between: it covers it
// under the rule only.
TEST(CoverRule, ATileAcrossAGapCoversOnlyUnderTheRule)
{
    const support::Tiles tiles = {{0, 0, 2, 0}, {0, 0, 0, 1}, {0, 4, 0, 1}, {0, 8, 0, 0}};
    EXPECT_EQ(support::bruteforce(tiles, false), 0);
    EXPECT_EQ(support::bruteforce(tiles, true), 0);
    const support::Tiles crossed = {{0, 1, 2, 0}, {0, 0, 0, 0}, {0, 4, 0, 1}, {0, 8, 0, 1}};
    EXPECT_EQ(support::bruteforce(crossed, false), 0);
    EXPECT_EQ(support::bruteforce(crossed, true), 2);
    Handle h;
    const std::string list = support::text(crossed);
    for (const bool rule : {false, true}) {
        tavrend_options_t o;
        tavrend_options_init(&o);
        o.flags = rule ? TAVREND_RULE_OVERLAP : 0;
        tavrend_result_t r{};
        r.size = sizeof r;
        ASSERT_EQ(tavrend_solve(h.h, list.c_str(), 0, 0, &o, &r), 0);
        EXPECT_EQ(r.status, rule ? TAVREND_IMPOSSIBLE : TAVREND_SOLVED);
    }
}

TEST(CoverRule, SolvesAndGamesAgainstTheBruteForce)
{
    Handle h;
    int differ = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 20);
        const std::string where = "layout seed " + std::to_string(seed);
        const int best = support::bruteforce(tiles, true);
        differ += best != support::bruteforce(tiles, false);
        tavrend_options_t o;
        tavrend_options_init(&o);
        o.flags = TAVREND_RULE_OVERLAP | (seed % 2 ? TAVREND_SEARCH_AUTO : 0);
        o.seed = seed;
        const std::string list = support::text(tiles);
        tavrend_result_t r{};
        r.size = sizeof r;
        ASSERT_EQ(tavrend_solve(h.h, list.c_str(), 0, 0, &o, &r), 0);
        ASSERT_EQ(r.status, best == 0 ? TAVREND_SOLVED : TAVREND_IMPOSSIBLE) << where;
        if (best == 0) {
            std::vector<int> order;
            for (int32_t p = 0; p < r.npairs; ++p) {
                tavrend_tile_t pair[2];
                ASSERT_EQ(tavrend_solution_pair(h.h, p, pair), 0);
                for (const tavrend_tile_t &t : pair) order.push_back(indexof(tiles, t));
            }
            EXPECT_TRUE(clears(tiles, order)) << where;
        }
        // A game under the rule: its free tiles are the checker's.
        tavrend_game_t *g = tavrend_game_create();
        std::vector<tavrend_position_t> cells;
        std::vector<int32_t> groups;
        for (const support::Tile &t : tiles) {
            cells.push_back({t.row, t.col, t.lev});
            groups.push_back(t.group);
        }
        ASSERT_EQ(tavrend_game_start(g, cells.data(), groups.data(), int32_t(tiles.size()), nullptr, 0,
                                     TAVREND_RULE_OVERLAP),
                  0);
        std::vector<tavrend_tile_t> free(tiles.size());
        const int nfree = tavrend_game_free_tiles(g, free.data(), int32_t(free.size()));
        const std::vector<bool> present(tiles.size(), true);
        int expected = 0;
        for (size_t i = 0; i < tiles.size(); ++i) expected += tavrendr::tools::isfree(tiles, present, i, true);
        EXPECT_EQ(nfree, expected) << where;
        for (int i = 0; i < nfree; ++i)
            EXPECT_TRUE(tavrendr::tools::isfree(tiles, present, size_t(indexof(tiles, free[size_t(i)])), true)) << where;
        // Saved and restored, the game keeps its rule.
        std::string text(size_t(tavrend_game_save(g, nullptr, 0)) + 1, '\0');
        tavrend_game_save(g, text.data(), text.size());
        EXPECT_NE(text.find("\nrules 8\n"), std::string::npos);
        tavrend_game_t *back = tavrend_game_create();
        ASSERT_EQ(tavrend_game_restore(back, text.c_str()), 0) << tavrend_game_error(back);
        EXPECT_EQ(tavrend_game_free_tiles(back, nullptr, 0), nfree) << where;
        tavrend_game_free(back);
        tavrend_hint_t hint{};
        hint.size = sizeof hint;
        ASSERT_EQ(tavrend_game_hint(g, &o, &hint), 0);
        EXPECT_EQ(hint.status, best == 0 ? TAVREND_GAME_WINNABLE : TAVREND_GAME_LOST) << where;
        tavrend_game_free(g);
    }
    EXPECT_GT(differ, 5);  // the layouts do tell the rules apart
}

// Proven deals of a layout with tiles over gaps of levels replay under the
// rule when dealt under it; under the library's rule they need not.
TEST(CoverRule, WinnableDealsOfOverpassReplayUnderTheRule)
{
    const auto layout = support::layout("gnome_overpass");
    std::vector<tavrend_position_t> cells;
    for (const auto &p : layout) cells.push_back({p.row, p.col, p.lev});
    Handle h;
    int failplain = 0;
    for (const bool rule : {true, false})
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            tavrend_deal_options_t o;
            tavrend_deal_options_init(&o);
            if (rule) o.flags |= TAVREND_RULE_OVERLAP;
            std::vector<int32_t> groups(cells.size());
            tavrend_deal_result_t r{};
            r.size = sizeof r;
            ASSERT_EQ(tavrend_deal_winnable(h.h, cells.data(), int32_t(cells.size()), seed, &o, groups.data(), &r), 0);
            ASSERT_EQ(r.status, TAVREND_SOLVED);
            support::Tiles tiles;
            for (size_t i = 0; i < layout.size(); ++i)
                tiles.push_back({layout[i].row, layout[i].col, layout[i].lev, groups[i]});
            const std::vector<int> order(r.proof, r.proof + 2 * r.npairs);
            if (rule) EXPECT_TRUE(clears(tiles, order)) << "seed " << seed;
            else failplain += !clears(tiles, order);
        }
    EXPECT_GT(failplain, 0);
}

}  // namespace
