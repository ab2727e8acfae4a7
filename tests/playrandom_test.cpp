// The random playouts: forced pairs, draws, recording and tightening.
#include <gtest/gtest.h>

#include <set>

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
        EXPECT_FALSE(s.qt[k].done) << k;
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

}  // namespace
