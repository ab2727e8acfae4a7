// The evaluator on small layouts where its rules make the difference.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using support::prepared;
using tavrendr::Solver;

// After every evaluation no simulation flag may stay set.
void expectclear(const Solver &s)
{
    for (int k = 0; k < s._ntiles; ++k) EXPECT_FALSE(s.tiles[k].removed) << "tile " << k;
}

int evaluated(Solver &s)
{
    const int first = s.evaluate();
    expectclear(s);
    EXPECT_EQ(s.evaluate(), first);  // no trace of the first run
    expectclear(s);
    return first;
}

TEST(Evaluate, EmptyStuckAndSinglePair)
{
    EXPECT_EQ(evaluated(*prepared({})), 0);
    // Two stacked tiles of one group: never both free.
    EXPECT_EQ(evaluated(*prepared({{0, 0, 0, 0}, {0, 0, 1, 0}})), 2);
    EXPECT_EQ(evaluated(*prepared({{0, 0, 0, 0}, {5, 5, 0, 0}})), 0);
}

TEST(Evaluate, LaterPassesTakeWhatEarlierRemovalsFreed)
{
    // Group 0's first tile is closed left and right by the tiles of group 1;
    // it goes in a later pass than group 1, whichever group number comes first.
    for (int first : {0, 1}) {
        const int second = 1 - first;
        auto s = prepared({{0, 2, 0, first}, {4, 10, 0, first}, {0, 0, 0, second}, {0, 4, 0, second}});
        EXPECT_EQ(evaluated(*s), 0) << first;
    }
}

TEST(Evaluate, FixedPairsUncoverEachOtherInOneVisit)
{
    // Members in input order: m0 on m1, m2 on m3; code 2 pairs m0-m2, m1-m3.
    auto s = prepared({{0, 0, 1, 0}, {0, 0, 0, 0}, {8, 8, 1, 0}, {8, 8, 0, 0}});
    s->qt[0].state = tavrendr::pairing2;
    EXPECT_EQ(evaluated(*s), 0);
}

TEST(Evaluate, StackedOpenGroupUnderEachCode)
{
    // m0 and m1 free, m2 under m0, m3 under m2.
    auto s = prepared({{0, 0, 2, 0}, {9, 9, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}});
    const int expected[] = {0, 2, 4, 4};
    for (int code = 0; code <= 3; ++code) {
        s->qt[0].state = code;
        EXPECT_EQ(evaluated(*s), expected[code]) << "code " << code;
    }
}

TEST(Evaluate, OpenGroupTakesAPairThenSingles)
{
    // m1 lies under a tile C of the two-member group {C, D}: rule 0a takes
    // {m0, m2}; once C goes, rule 0b takes m1 and m3 singly.
    auto s = prepared({{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}, {30, 0, 0, 1},
                       {10, 0, 1, 0}, {30, 10, 0, 0}});
    EXPECT_EQ(evaluated(*s), 0);
    // With D under C, on m1, the pair {C, D} never goes and m1 stays
    // covered: the open group counts 2 after its first pair, C and D 2 more.
    auto t = prepared({{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}, {30, 0, 0, 1},
                       {10, 0, 2, 0}, {10, 0, 1, 0}});
    EXPECT_EQ(evaluated(*t), 4);
}

TEST(Evaluate, SingleRemovalsKeepThePassesGoing)
{
    // Two-member {A, B} at group 0: A under m2, B on m3 of the open group 1;
    // m0, m1, m2 free.  Pass 2 takes m2 alone (count unchanged), pass 3
    // takes A, B and then m3.
    auto s = prepared({{20, 0, 0, 1}, {20, 4, 0, 1}, {0, 0, 1, 1}, {10, 10, 0, 1},
                       {0, 0, 0, 0}, {10, 10, 1, 0}});
    EXPECT_EQ(evaluated(*s), 0);
}

}  // namespace
