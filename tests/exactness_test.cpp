// The solver's answers against independent judges: a brute force of the game
// on thousands of small layouts, and the replay checker on dealt standard
// layouts.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "support.h"
#include "tavrend.h"

namespace {

using support::Handle;

struct Answer {
    tavrend_result_t result{};
    std::string text;
};

Answer solve(tavrend_solver_t *h, const support::Tiles &tiles, int first, int second, uint64_t seed,
             uint32_t flags = 0)
{
    Answer a;
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.seed = seed;
    o.flags = flags;
    a.result.size = sizeof a.result;
    const std::string list = support::text(tiles);
    EXPECT_EQ(tavrend_solve(h, list.c_str(), first, second, &o, &a.result), 0);
    a.text.assign(size_t(24 * a.result.npairs) + 1, '?');
    EXPECT_EQ(tavrend_solution_text(h, a.text.data(), a.text.size()), 24 * a.result.npairs);
    a.text.pop_back();
    return a;
}

// Checks one answer against the brute force's minimum.
void judge(const support::Tiles &tiles, const Answer &a, int maxbound, int minbound, int best,
           const std::string &where)
{
    const tavrend_result_t &r = a.result;
    if (best > maxbound) {
        EXPECT_EQ(r.status, TAVREND_IMPOSSIBLE) << where;
        EXPECT_EQ(r.value, maxbound + 2) << where;
        EXPECT_EQ(r.npairs, 0) << where;
        return;
    }
    ASSERT_EQ(r.status, TAVREND_SOLVED) << where;
    EXPECT_EQ(r.value, r.left) << where;
    EXPECT_GE(r.left, best) << where;
    EXPECT_LE(r.left, maxbound) << where;
    // Either the caller is content (below minbound + 2) or it is the minimum.
    if (r.left >= minbound + 2) {
        EXPECT_EQ(r.left, best) << where;
    }
    const support::Replay replay = support::replay(tiles, a.text.c_str());
    EXPECT_TRUE(replay.legal) << where << ": " << replay.error;
    EXPECT_EQ(replay.removed, int(tiles.size()) - r.left) << where;
    if (r.left == best) {
        EXPECT_TRUE(replay.stuck) << where << ": a minimum leaves a move";
    }
}

// Every search, the classic one, the stronger one (flag
// TAVREND_SEARCH_STRONG) and both taking turns (TAVREND_SEARCH_AUTO),
// answers every small layout exactly.
class Exactness : public testing::TestWithParam<uint32_t> {};

TEST_P(Exactness, SmallLayoutsAgainstBruteForce)
{
    const uint32_t flags = GetParam();
    Handle h;
    std::mt19937 bounds(7);
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed);
        const int best = support::bruteforce(tiles);
        const int n = int(tiles.size());
        const std::string where = "layout seed " + std::to_string(seed);

        judge(tiles, solve(h.h, tiles, 0, 0, seed, flags), 0, 0, best, where + ", bounds (0, 0)");
        const int m = int(bounds() % uint32_t(n + 1));
        judge(tiles, solve(h.h, tiles, m, 0, seed, flags), m, 0, best,
              where + ", bounds (" + std::to_string(m) + ", 0)");
        const int low = int(bounds() % uint32_t(m + 1));
        judge(tiles, solve(h.h, tiles, low, m, seed, flags), m, low, best,
              where + ", bounds (" + std::to_string(m) + ", " + std::to_string(low) + ")");
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Searches, Exactness,
                         testing::Values(0u, uint32_t(TAVREND_SEARCH_STRONG), uint32_t(TAVREND_SEARCH_AUTO)),
                         [](const testing::TestParamInfo<uint32_t> &p) {
                             return std::string(p.param == TAVREND_SEARCH_AUTO     ? "auto"
                                                : p.param == TAVREND_SEARCH_STRONG ? "strong"
                                                                                   : "classic");
                         });

TEST(Exactness, DealtStandardLayoutsReplayLegally)
{
    Handle h;
    for (const char *name : {"kmahjongg_default", "gnome_cloud", "kmahjongg_pyramid", "xmahjongg_bridge"}) {
        const auto positions = support::layout(name);
        for (uint64_t deal = 1; deal <= 6; ++deal) {
            const support::Tiles tiles = support::deal(positions, deal);
            const Answer a = solve(h.h, tiles, 0, 0, deal);
            const std::string where = std::string(name) + " deal " + std::to_string(deal);
            if (a.result.status == TAVREND_IMPOSSIBLE) continue;
            ASSERT_EQ(a.result.status, TAVREND_SOLVED) << where;
            const support::Replay replay = support::replay(tiles, a.text.c_str());
            EXPECT_TRUE(replay.legal) << where << ": " << replay.error;
            EXPECT_EQ(replay.removed, int(tiles.size())) << where;
        }
    }
}

TEST(Exactness, UnclearableTurtlesAreProvenSoAndLeftUntouched)
{
    // Found by dealing 400 Turtles (`tavrend deal turtle --seed D`): these
    // cannot be cleared, some settled by a few evaluations after the
    // playouts, some only by thousands of search nodes (96, 122).
    const auto positions = support::layout("kmahjongg_default");
    for (uint64_t deal : {24, 96, 122, 146, 196, 245}) {
        const std::string list = support::text(support::deal(positions, deal));
        std::string text = list;
        EXPECT_EQ(tavrend(text.data(), 0.0, 0.0), 2.0) << "deal " << deal;
        EXPECT_EQ(text, list) << "deal " << deal;
    }
}

}  // namespace
