// Neighbour links, groups and the search order.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fixture.h"

namespace {

using support::at;
using support::prepared;
using tavrendr::Quartet;
using tavrendr::Tile;

// A link list is an array of Tile pointers ended by a null, so the walk needs that terminator even
// when there are no neighbours. The copy keeps the stored order, so the comparisons below check
// order as well as membership.
std::vector<Tile *> list(Tile *const *p)
{
    std::vector<Tile *> out;
    for (; *p; ++p) out.push_back(*p);
    return out;
}

TEST(Links, SidesAboveAndBelowInRowOrder)
{
    // A tile at (10, 10, 1) with neighbours left at rows 9 and 11, right at
    // row 10, one tile on it at (11, 11, 2), and two under it on level 0.
    auto s = prepared({{10, 10, 1, 0}, {9, 8, 1, 0}, {11, 8, 1, 0}, {10, 12, 1, 0},
                       {11, 11, 2, 1}, {9, 9, 0, 1}, {11, 11, 0, 1}, {13, 8, 1, 1},
                       {12, 9, 2, 2}, {10, 13, 2, 2}});
    // Side neighbours stand on the same level exactly two columns away and at most one row off.
    // Tiles above or below are one level away and at most one row and one column off, so (10, 13,
    // 2), three columns to the right, is not on t.
    Tile *t = at(*s, 10, 10, 1);
    EXPECT_EQ(list(t->left), (std::vector<Tile *>{at(*s, 9, 8, 1), at(*s, 11, 8, 1)}));
    EXPECT_EQ(list(t->right), (std::vector<Tile *>{at(*s, 10, 12, 1)}));
    EXPECT_EQ(list(t->above), (std::vector<Tile *>{at(*s, 11, 11, 2)}));  // not (12, 9): two rows down
    EXPECT_EQ(list(t->below), (std::vector<Tile *>{at(*s, 9, 9, 0), at(*s, 11, 11, 0)}));
    // Mutual, and a tile two rows away is no side neighbour.
    EXPECT_EQ(list(at(*s, 10, 12, 1)->left), (std::vector<Tile *>{t}));
    // Both tiles stand at row 10, one row and one column off; with equal rows, column 10 comes
    // before column 12.
    EXPECT_EQ(list(at(*s, 11, 11, 0)->above), (std::vector<Tile *>{t, at(*s, 10, 12, 1)}));
    EXPECT_TRUE(list(at(*s, 13, 8, 1)->right).empty());
}

TEST(Links, EdgesOfTheGrid)
{
    // From (39, 38, 9) a right neighbour would need column 40 and a tile above level 10, both
    // outside the grid, so those lists must come out empty.
    auto s = prepared({{0, 0, 0, 0}, {1, 2, 0, 0}, {39, 38, 9, 1}, {38, 36, 9, 1}});
    EXPECT_TRUE(list(at(*s, 0, 0, 0)->left).empty());
    EXPECT_TRUE(list(at(*s, 0, 0, 0)->below).empty());
    EXPECT_EQ(list(at(*s, 0, 0, 0)->right), (std::vector<Tile *>{at(*s, 1, 2, 0)}));
    EXPECT_TRUE(list(at(*s, 39, 38, 9)->right).empty());
    EXPECT_TRUE(list(at(*s, 39, 38, 9)->above).empty());
    EXPECT_EQ(list(at(*s, 39, 38, 9)->left), (std::vector<Tile *>{at(*s, 38, 36, 9)}));
}

TEST(Links, ALaterShorterLayoutKeepsNoStaleLinks)
{
    // The first layout fills side, above and below links; the second has two tiles three columns
    // apart, which touch nothing.
    auto s = prepared({{0, 0, 0, 0}, {0, 2, 0, 0}, {0, 1, 1, 1}, {4, 4, 0, 1}});
    const std::string shorter = support::text({{6, 6, 0, 0}, {6, 9, 0, 0}});
    ASSERT_TRUE(s->read(shorter.c_str()));
    ASSERT_TRUE(s->prepare(1));
    // The loop runs over tiles as a whole instead of stopping at _ntiles, so it also covers
    // entries that only the longer layout used.
    for (const Tile &t : s->tiles) {
        EXPECT_EQ(t.left[0], nullptr);
        EXPECT_EQ(t.right[0], nullptr);
        EXPECT_EQ(t.above[0], nullptr);
        EXPECT_EQ(t.below[0], nullptr);
        EXPECT_FALSE(t.removed);
    }
}

TEST(Groups, MembersInInputOrderAndStartingCodes)
{
    // Group 5 of two, group 2 of four, nothing else.
    auto s = prepared({{0, 0, 0, 2}, {0, 4, 0, 5}, {0, 8, 0, 2}, {4, 0, 0, 2}, {4, 4, 0, 5}, {4, 8, 0, 2}});
    // The highest group number plus one: 5 + 1 = 6, gaps included.
    EXPECT_EQ(s->nquartets, 6);
    EXPECT_EQ(s->nfixed, 5);
    // The two-member group 5 comes first, then the unused slots 0, 1, 3 and 4 in ascending order,
    // which makes nfixed 5; the open group 2 follows.
    const std::vector<int> expected = {5, 0, 1, 3, 4, 2};
    for (int p = 0; p < 6; ++p) EXPECT_EQ(s->order[p] - s->qt, expected[size_t(p)]) << p;
    EXPECT_EQ(s->qt[5].state, tavrendr::twomember);
    EXPECT_EQ(s->qt[0].state, tavrendr::unused);
    EXPECT_EQ(s->qt[2].state, tavrendr::open);
    const Quartet &q = s->qt[2];
    EXPECT_EQ(q.members[0], &s->tiles[0]);
    EXPECT_EQ(q.members[1], &s->tiles[2]);
    EXPECT_EQ(q.members[2], &s->tiles[3]);
    EXPECT_EQ(q.members[3], &s->tiles[5]);
    for (const Quartet &g : s->qt) {
        // -1 means that no result has been recorded yet, and rotation 0 that the members stand in
        // input order.
        EXPECT_EQ(g.beststate, -1);
        EXPECT_EQ(g.rotation, 0);
    }
}

TEST(Groups, EmptyLayoutAndTwoMemberOnly)
{
    auto empty = prepared({});
    // Even without tiles slot 0 counts, as an unused group.
    EXPECT_EQ(empty->nquartets, 1);
    EXPECT_EQ(empty->nfixed, 1);
    EXPECT_EQ(empty->order[0], &empty->qt[0]);
    EXPECT_EQ(empty->qt[0].state, tavrendr::unused);

    auto pairs = prepared({{0, 0, 0, 3}, {0, 4, 0, 3}, {4, 0, 0, 1}, {4, 4, 0, 1}});
    // With no open group nfixed reaches nquartets, which leaves the search no pairing to choose.
    EXPECT_EQ(pairs->nfixed, pairs->nquartets);
    EXPECT_EQ(pairs->nquartets, 4);
}

TEST(Groups, QuartetsAfterTheEmptySlotsInShuffledOrder)
{
    // Groups 0 and 7 of four: slots 1..6 first, then 0 and 7 in drawn order.
    support::Tiles tiles;
    for (int i = 0; i < 4; ++i) tiles.push_back({0, 4 * i, 0, 0});
    for (int i = 0; i < 4; ++i) tiles.push_back({4, 4 * i, 0, 7});
    std::set<long> seen;
    for (uint64_t seed = 0; seed < 16; ++seed) {
        auto s = prepared(tiles, seed);
        EXPECT_EQ(s->nfixed, 6);
        EXPECT_EQ(s->nquartets, 8);
        for (int p = 0; p < 6; ++p) EXPECT_EQ(s->order[p] - s->qt, p + 1);
        const long a = s->order[6] - s->qt, b = s->order[7] - s->qt;
        // Slots 1 to 6 are already placed, so the sum accepts 0 then 7 as well as 7 then 0.
        EXPECT_EQ(a + b, 7);
        seen.insert(a);
    }
    EXPECT_EQ(seen.size(), 2u);  // both orders occur
}

}  // namespace
