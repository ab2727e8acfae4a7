// The random playouts: forced pairs, draws, recording and tightening.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "fixture.h"

namespace {

using support::prepared;
using tavrendr::Solver;

void expectprepared(const Solver &s)
{
    for (int k = 0; k < s.nquartets; ++k) {
        const int expected = s.qt[k].nmembers == 4 ? tavrendr::open
                             : s.qt[k].nmembers == 2 ? tavrendr::twomember
                                                     : tavrendr::unused;
        EXPECT_EQ(s.qt[k].state, expected) << k;
    }
    for (int k = 0; k < s._ntiles; ++k) EXPECT_FALSE(s.tiles[k].removed) << k;
}

// An open group (members in input order m0..m3 = tiles 0..3) with m0, m2, m3
// free and m1 under the pair {P, Q} that lies one on the other and can never
// go.  Every playout leaves 4 tiles.
const support::Tiles drawn = {{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}, {30, 0, 0, 1},
                              {10, 0, 2, 0}, {10, 0, 1, 0}};

TEST(Playrandom, BudgetZeroDrawsNothing)
{
    auto s = prepared(drawn);
    s->maxleft = 10;
    s->minleft = 0;
    tavrendr::Random before = s->rng;
    EXPECT_FALSE(s->playrandom(0));
    EXPECT_EQ(s->maxleft, 10);
    EXPECT_EQ(s->qt[1].beststate, -1);
    EXPECT_EQ(s->rng.next(), before.next());
    expectprepared(*s);
}

TEST(Playrandom, TheDrawPicksAmongAllFreePairsEqually)
{
    // Draw r mod 3 = 0, 1, 2 takes (0, 2), (0, 3), (2, 3): codes 2, 3, 1.
    const int code[] = {2, 3, 1};
    std::set<int> seen;
    for (uint64_t seed = 0; seed < 24; ++seed) {
        auto s = prepared(drawn, seed);
        tavrendr::Random copy = s->rng;
        const int expected = code[copy.next() % 3];
        s->maxleft = 4;
        s->minleft = 0;
        EXPECT_FALSE(s->playrandom(1));
        EXPECT_EQ(s->qt[1].beststate, expected) << seed;
        EXPECT_EQ(s->qt[0].beststate, tavrendr::twomember);
        EXPECT_EQ(s->maxleft, 2);
        seen.insert(expected);
        expectprepared(*s);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Playrandom, DomainsBoundTheDraws)
{
    // Group 1 of drawn, with m0, m2 and m3 free: the free pairs (0, 2), (0, 3)
    // and (2, 3) are pairings 2, 3 and 1.  A domain (bit p - 1 for pairing p)
    // leaves the draw only its own pairs.
    struct Case {
        uint8_t domain;
        std::set<int> codes;
    };
    const Case cases[] = {{0b010, {2}}, {0b101, {1, 3}}, {0b111, {1, 2, 3}}};
    for (const Case &c : cases) {
        std::set<int> seen;
        for (uint64_t seed = 0; seed < 24; ++seed) {
            auto s = prepared(drawn, seed);
            uint8_t domain[tavrendr::maxquartets] = {0b111, c.domain};
            s->maxleft = 4;
            s->minleft = 0;
            EXPECT_FALSE(s->playrandom(1, domain));
            seen.insert(s->qt[1].beststate);
            expectprepared(*s);
        }
        EXPECT_EQ(seen, c.codes) << int(c.domain);
    }
}

// Twelve groups, each with one member on another and two apart: the pair
// of the stacked two never goes, and a free draw takes the pair that leaves
// it (the two apart) one time in three, so a playout clears only once in
// some 130.  The stronger search's root rules that pairing out, and every
// playout after it clears: auto's playouts end at the first of those.
TEST(Playauto, DrawsWithinTheRootsDomains)
{
    support::Tiles tiles;
    for (int g = 0; g < 12; ++g) {
        const int col = 4 * (g % 6), row = 12 * (g / 6);
        tiles.push_back({row, col, 1, g});
        tiles.push_back({row, col, 0, g});
        tiles.push_back({row + 4, col, 0, g});
        tiles.push_back({row + 8, col, 0, g});
    }
    uint64_t free = 0, bounded = 0;
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        auto s = prepared(tiles, seed);
        s->maxleft = s->minleft = 0;
        ASSERT_EQ(s->evaluate(), 0);
        EXPECT_TRUE(s->playauto(708)) << seed;
        EXPECT_EQ(s->maxleft, -2) << seed;
        bounded += s->counters.playouts;

        auto t = prepared(tiles, seed);
        t->maxleft = t->minleft = 0;
        t->playrandom(708);
        free += t->counters.playouts;
    }
    // At most the free playouts before the root and one after it, each time.
    EXPECT_LE(bounded, 16u * 21u);
    EXPECT_GT(free, 4 * bounded);
}

TEST(Playrandom, RecordsAtMaxleftAndEndsBelowMinleft)
{
    // Leaving exactly maxleft is recorded; with minleft = maxleft - 2 the
    // call goes on (later playouts must do better), with minleft above it ends.
    auto s = prepared(drawn);
    s->maxleft = 4;
    s->minleft = 2;
    EXPECT_FALSE(s->playrandom(5));
    EXPECT_EQ(s->maxleft, 2);
    EXPECT_EQ(s->counters.playouts, 5u);

    auto t = prepared(drawn);
    t->maxleft = 4;
    t->minleft = 3;
    EXPECT_TRUE(t->playrandom(5));
    EXPECT_EQ(t->maxleft, 2);
    EXPECT_EQ(t->counters.playouts, 1u);
    expectprepared(*t);

    // Nothing within the bound: nothing recorded.
    auto u = prepared(drawn);
    u->maxleft = 3;
    u->minleft = 0;
    EXPECT_FALSE(u->playrandom(5));
    EXPECT_EQ(u->maxleft, 3);
    EXPECT_EQ(u->qt[1].beststate, -1);
}

TEST(Playrandom, ForcedPairsNeedNoDraw)
{
    // Two-member groups only and a free open quartet: nothing is drawn, the
    // quartet goes as (0, 1) then (2, 3), and the layout is cleared.
    auto s = prepared({{0, 0, 0, 2}, {0, 4, 0, 2}, {0, 8, 0, 2}, {0, 12, 0, 2},
                       {6, 0, 0, 0}, {6, 8, 0, 0}});
    tavrendr::Random before = s->rng;
    s->maxleft = 0;
    s->minleft = 0;
    EXPECT_TRUE(s->playrandom(1));
    EXPECT_EQ(s->maxleft, -2);
    EXPECT_EQ(s->qt[2].beststate, tavrendr::pairing1);
    EXPECT_EQ(s->qt[0].beststate, tavrendr::twomember);
    EXPECT_EQ(s->qt[1].beststate, tavrendr::unused);
    EXPECT_EQ(s->rng.next(), before.next());
}

TEST(Playrandom, StuckFromTheStartRecordsNothingTaken)
{
    // Every quartet member covered by the one above it: no pair anywhere.
    auto s = prepared({{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 3, 0}});
    s->maxleft = 4;
    s->minleft = 0;
    EXPECT_FALSE(s->playrandom(2));
    EXPECT_EQ(s->maxleft, 2);
    EXPECT_EQ(s->qt[0].beststate, tavrendr::unused);
}

// A caller that played a position's playouts already caps those of its
// solve: the search then decides alone, and decides the same.
TEST(Playrandom, ACapOnThePlayoutsLeavesTheAnswer)
{
    auto s = std::make_unique<Solver>();
    int32_t searched = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const std::string list = support::text(support::smalllayout(seed, 28));
        for (const tavrendr::Search search :
             {tavrendr::Search::classic, tavrendr::Search::strong, tavrendr::Search::automatic}) {
            const tavrendr::Status free = s->run(list.c_str(), 0, 0, seed, tavrendr::Limits{}, search);
            for (const int32_t cap : {0, 3}) {
                tavrendr::Limits lim;
                lim.playouts = cap;
                const std::string where = "seed " + std::to_string(seed) + " cap " + std::to_string(cap);
                EXPECT_EQ(s->run(list.c_str(), 0, 0, seed, lim, search), free) << where;
                EXPECT_LE(s->counters.playouts, uint64_t(cap)) << where;
                searched += s->counters.nodes > 0;
            }
        }
    }
    EXPECT_GT(searched, 40);
}

TEST(Playrandom, BudgetIsTheExactFloorOfOnePointTwoToTheQuartets)
{
    // floor(6^n / 5^n), computed exactly; the platform's pow must agree.
    const int32_t exact[101] = {
        1, 1, 1, 1, 2, 2, 2, 3, 4, 5,
        6, 7, 8, 10, 12, 15, 18, 22, 26, 31,
        38, 46, 55, 66, 79, 95, 114, 137, 164, 197,
        237, 284, 341, 410, 492, 590, 708, 850, 1020, 1224,
        1469, 1763, 2116, 2539, 3047, 3657, 4388, 5266, 6319, 7583,
        9100, 10920, 13104, 15725, 18870, 22644, 27173, 32608, 39130, 46956,
        56347, 67617, 81140, 97368, 116842, 140210, 168252, 201903, 242283, 290740,
        348888, 418666, 502400, 602880, 723456, 868147, 1041776, 1250132, 1500158, 1800190,
        2160228, 2592274, 3110728, 3732874, 4479449, 5375339, 6450407, 7740489, 9288586, 11146304,
        13375565, 16050678, 19260813, 23112976, 27735572, 33282686, 39939223, 47927068, 57512482, 69014978,
        82817974,
    };
    for (int32_t n = 0; n <= 100; ++n) EXPECT_EQ(tavrendr::playoutbudget(n), exact[n]) << n;
}

}  // namespace
