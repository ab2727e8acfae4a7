// The recursive pairing search: recording, rotations, early stop.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using support::prepared;
using tavrendr::Quartet;
using tavrendr::Tile;

TEST(Search, NothingLeftOpenRecordsAtOnce)
{
    auto s = prepared({{0, 0, 0, 3}, {0, 4, 0, 3}, {4, 0, 0, 1}, {4, 0, 1, 1}});
    s->maxleft = 4;
    s->minleft = 0;
    EXPECT_FALSE(s->searchpairings(s->nquartets));
    EXPECT_EQ(s->maxleft, 0);  // group 1 is stacked: 2 tiles left
    EXPECT_EQ(s->qt[3].beststate, tavrendr::twomember);
    EXPECT_EQ(s->qt[0].beststate, tavrendr::unused);
}

TEST(Search, ThreeStepsOneWayBringTheMembersBack)
{
    auto s = prepared({{0, 0, 0, 0}, {0, 4, 0, 0}, {0, 8, 0, 0}, {0, 12, 0, 0}});
    Quartet &q = s->qt[0];
    Tile *input[4] = {q.members[0], q.members[1], q.members[2], q.members[3]};
    for (uint32_t draw : {1u, 2u}) {
        for (int i = 0; i < 3; ++i) tavrendr::rotate(q, draw);
        EXPECT_EQ(q.rotation, 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(q.members[i], input[i]);
    }
    // One step each way, undone by restoremembers.
    for (uint32_t draw : {1u, 2u}) {
        tavrendr::rotate(q, draw);
        EXPECT_EQ(q.rotation, draw == 1 ? 1 : 2);
        EXPECT_EQ(q.members[0], input[0]);
        s->restoremembers();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(q.members[i], input[i]);
    }
}

TEST(Search, RecordedCodesSpeakOfInputOrder)
{
    // Only input code 2 clears (m0 on m1, m2 on m3).  Whatever rotation the
    // group stands in, the code recorded for the pairing that clears is 2.
    for (uint32_t draw : {1u, 2u}) {
        auto s = prepared({{3, 8, 1, 0}, {3, 8, 0, 0}, {3, 4, 1, 0}, {3, 4, 0, 0}});
        Quartet &q = s->qt[0];
        tavrendr::rotate(q, draw);
        s->maxleft = 0;
        s->minleft = 0;
        EXPECT_TRUE(s->searchpairings(s->nfixed));
        EXPECT_EQ(s->maxleft, -2);
        EXPECT_EQ(q.beststate, tavrendr::pairing2);
        EXPECT_EQ(q.state, tavrendr::open);
    }
}

TEST(Search, ProvesTheBoundOutOfReach)
{
    // Four stacked tiles: no two of them are ever free together.
    auto s = prepared({{0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 3, 0}});
    s->maxleft = 1;
    s->minleft = 0;
    EXPECT_FALSE(s->searchpairings(s->nfixed));
    EXPECT_EQ(s->maxleft, 1);
    EXPECT_EQ(s->qt[0].beststate, -1);
    EXPECT_EQ(s->qt[0].state, tavrendr::open);
}

TEST(Search, ConflictWalkMovesUninvolvedGroupsUpAndBranchesOnTheBreak)
{
    // Group 0 is four free tiles (any pairing clears it); group 1 clears only
    // under input code 2 (m0 on m1, m2 on m3), so its pairing 1 breaks the
    // bound.  Both shuffled orders occur over the seeds.
    const support::Tiles tiles = {{0, 0, 0, 0}, {0, 4, 0, 0}, {0, 8, 0, 0}, {0, 12, 0, 0},
                                  {6, 8, 1, 1}, {6, 8, 0, 1}, {6, 4, 1, 1}, {6, 4, 0, 1}};
    bool brokeatstart = false, walked = false;
    for (uint64_t seed = 0; seed < 16; ++seed) {
        auto s = prepared(tiles, seed);
        Quartet *free = &s->qt[0], *stacked = &s->qt[1];
        const bool stackedfirst = s->order[s->nfixed] == stacked;
        tavrendr::Random copy = s->rng;
        s->maxleft = 0;
        s->minleft = 0;
        EXPECT_TRUE(s->searchpairings(s->nfixed));
        EXPECT_EQ(s->maxleft, -2);
        EXPECT_EQ(stacked->beststate, tavrendr::pairing2);
        EXPECT_EQ(s->order[s->nfixed], stacked);
        EXPECT_EQ(s->order[s->nfixed + 1], free);
        if (stackedfirst) {
            // The pass breaks at start itself: no walk, no rotation, no draw.
            brokeatstart = true;
            EXPECT_EQ(free->rotation, 0);
            EXPECT_EQ(s->rng.next(), copy.next());
        } else {
            // The free group is uninvolved: it moves up, turned by one draw.
            walked = true;
            EXPECT_EQ(free->rotation, (copy.next() & 1) ? 1 : 2);
            EXPECT_EQ(s->rng.next(), copy.next());
        }
        EXPECT_EQ(free->state, tavrendr::open);
        EXPECT_EQ(stacked->state, tavrendr::open);
    }
    EXPECT_TRUE(brokeatstart);
    EXPECT_TRUE(walked);
}

}  // namespace
