// The grade's classes per layout, its progress reports, the layout hash
// that finds a deal's layout, and the kept proofs of the safe player's walks
// against the brute force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "analyze.h"
#include "handle.h"
#include "support.h"
#include "tavrend.h"

namespace {

using support::Handle;

std::vector<tavrend_position_t> positionsof(const std::vector<support::Position> &layout)
{
    std::vector<tavrend_position_t> out;
    for (const support::Position &p : layout) out.push_back({p.row, p.col, p.lev});
    return out;
}

// Deal d of the difficulty table's sample: tavrend_deal_winnable with seed d
// and its defaults, in the layout's order.
support::Tiles sampletiles(tavrend_solver_t *h, const std::vector<support::Position> &layout, uint64_t d)
{
    const std::vector<tavrend_position_t> positions = positionsof(layout);
    std::vector<int32_t> groups(positions.size());
    tavrend_deal_result_t r{};
    r.size = sizeof r;
    EXPECT_EQ(tavrend_deal_winnable(h, positions.data(), int32_t(positions.size()), d, nullptr, groups.data(), &r), 0);
    EXPECT_EQ(r.status, TAVREND_SOLVED);
    support::Tiles tiles;
    for (size_t i = 0; i < layout.size(); ++i) tiles.push_back({layout[i].row, layout[i].col, layout[i].lev, groups[i]});
    return tiles;
}

std::string sampledeal(tavrend_solver_t *h, const std::vector<support::Position> &layout, uint64_t d)
{
    return support::text(sampletiles(h, layout, d));
}

support::Tiles without(const support::Tiles &tiles, int a, int b)
{
    support::Tiles out;
    for (int i = 0; i < int(tiles.size()); ++i)
        if (i != a && i != b) out.push_back(tiles[size_t(i)]);
    return out;
}

// Deal d of the layout as the analysis's position, solved by the stronger
// search with seed d into a fresh pool of nogoods, as a grade's walk starts.
void learndeal(tavrend_solver_t *h, const std::vector<support::Position> &layout, uint64_t d, tavrendr::Budget &b,
               int16_t *map)
{
    tavrendr::Solver &s = h->solver;
    tavrendr::Analysis &a = h->analysis;
    const std::string list = sampledeal(h, layout, d);
    ASSERT_TRUE(tavrendr::readposition(s, list.c_str(), a.position));
    b.start(tavrendr::Limits{}, d, tavrendr::Search::strong);
    a.learnt.clear();
    ASSERT_EQ(tavrendr::solvelearning(s, a.position, nullptr, b, 0, map, &a.learnt, 0, 0), tavrendr::Status::solved);
}

tavrend_grade_t grade(tavrend_solver_t *h, const std::string &list, uint64_t seed, int32_t walks = -1,
                      const tavrend_options_t *given = nullptr)
{
    tavrend_options_t o;
    tavrend_options_init(&o);
    if (given) o = *given;
    o.flags = TAVREND_SEARCH_AUTO;
    o.seed = seed;
    tavrend_grade_t g{};
    g.size = sizeof g;
    EXPECT_EQ(tavrend_grade(h, list.c_str(), 0, walks, &o, &g), 0);
    return g;
}

// The cuts are the quartiles of the sample, so its deals fall about a
// quarter in each class; on the Tower, where the random player almost never
// wins, the tie-break by tiles left still separates them.
TEST(Grade, ClassesCutAtTheLayoutsOwnQuartiles)
{
    Handle h;
    struct Case {
        const char *layout, *table;
        int deals, least;  // deals of the sample graded; least deals of each class
    };
    for (const Case c : {Case{"kmahjongg_default", "gnome_turtle", 48, 5}, Case{"kmahjongg_tower", "kmahjongg_tower", 12, 1}}) {
        const std::vector<support::Position> layout = support::layout(c.layout);
        int count[5] = {};
        for (int d = 1; d <= c.deals; ++d) {
            const tavrend_grade_t g = grade(h.h, sampledeal(h.h, layout, uint64_t(d)), uint64_t(d));
            ASSERT_EQ(g.verdict, TAVREND_VERDICT_WINNABLE) << c.layout << " deal " << d;
            ASSERT_NE(g.cuts, nullptr);
            EXPECT_STREQ(g.cuts, c.table);
            EXPECT_EQ(g.own_cuts, 1);
            ++count[g.difficulty];
        }
        for (int k = TAVREND_DIFFICULTY_EASY; k <= TAVREND_DIFFICULTY_EXPERT; ++k)
            EXPECT_GE(count[k], c.least) << c.layout << " " << tavrend_difficulty_name(k);
    }
}

// A layout not in the table takes the Turtle's cuts, and says so; a copy of
// a standard layout moved by whole rows, columns and levels is that layout.
TEST(Grade, LayoutFoundByItsPositionsHash)
{
    Handle h;
    const std::vector<support::Position> turtle = support::layout("kmahjongg_default");
    support::Tiles moved = sampletiles(h.h, turtle, 3);
    const tavrend_grade_t own = grade(h.h, support::text(moved), 3);
    EXPECT_EQ(own.own_cuts, 1);
    for (support::Tile &t : moved) t.row += 2, t.col += 1, t.lev += 1;
    const tavrend_grade_t copy = grade(h.h, support::text(moved), 3);
    EXPECT_EQ(copy.layout_hash, own.layout_hash);
    EXPECT_EQ(copy.own_cuts, 1);
    EXPECT_EQ(copy.difficulty, own.difficulty);
    EXPECT_DOUBLE_EQ(copy.random_mean_left, own.random_mean_left);

    const std::string small = support::text(support::smalllayout(5, 16));
    const tavrend_grade_t other = grade(h.h, small, 5);
    if (other.verdict == TAVREND_VERDICT_WINNABLE) {
        EXPECT_EQ(other.own_cuts, 0);
        EXPECT_STREQ(other.cuts, "gnome_turtle");
        EXPECT_NE(other.difficulty, TAVREND_DIFFICULTY_NONE);
    }
    const tavrend_grade_t lost = grade(h.h, support::text({{0, 0, 1, 0}, {0, 0, 0, 0}}), 1);
    EXPECT_EQ(lost.verdict, TAVREND_VERDICT_LOST);
    EXPECT_EQ(lost.cuts, nullptr);
    EXPECT_EQ(lost.difficulty, TAVREND_DIFFICULTY_NONE);
}

TEST(Grade, LayoutHashIgnoresOrderAndShift)
{
    std::vector<tavrend_position_t> p = positionsof(support::layout("kmahjongg_tower"));
    const uint64_t hash = tavrend_layout_hash(p.data(), int32_t(p.size()));
    EXPECT_NE(hash, 0u);
    std::reverse(p.begin(), p.end());
    EXPECT_EQ(tavrend_layout_hash(p.data(), int32_t(p.size())), hash);
    for (tavrend_position_t &q : p) q.col += 3;
    EXPECT_EQ(tavrend_layout_hash(p.data(), int32_t(p.size())), hash);
    p.pop_back();
    EXPECT_NE(tavrend_layout_hash(p.data(), int32_t(p.size())), hash);
    EXPECT_EQ(tavrend_layout_hash(nullptr, 2), 0u);
    EXPECT_EQ(tavrend_layout_hash(p.data(), -1), 0u);
    EXPECT_EQ(tavrend_layout_hash(p.data(), TAVREND_MAX_TILES + 1), 0u);
}

struct Heard {
    std::vector<int64_t> done;
    int64_t total = -1;
    bool steady = true;     // the same total every time
    int64_t stopat = -1;    // ask to stop once done reaches this
};

int TAVREND_CALL listen(void *user, int64_t done, int64_t total)
{
    Heard &h = *static_cast<Heard *>(user);
    if (h.total >= 0 && total != h.total) h.steady = false;
    h.total = total;
    h.done.push_back(done);
    return h.stopat >= 0 && done >= h.stopat;
}

// Steps: the games, then each position of each walk; never going down,
// ending at the total; a callback can stop the call as the cancel does.
TEST(Grade, ProgressReportsEveryStepInOrder)
{
    Handle h;
    const std::string list = sampledeal(h.h, support::layout("kmahjongg_default"), 2);
    tavrend_options_t o;
    tavrend_options_init(&o);
    Heard heard;
    o.progress = listen;
    o.progress_user = &heard;
    const tavrend_grade_t g = grade(h.h, list, 2, 2, &o);
    EXPECT_EQ(g.status, TAVREND_SOLVED);
    EXPECT_TRUE(heard.steady);
    EXPECT_EQ(heard.total, 1000 + 2 * 72);
    ASSERT_GT(heard.done.size(), 100u);  // every 64 games and every position
    EXPECT_TRUE(std::is_sorted(heard.done.begin(), heard.done.end()));
    EXPECT_EQ(heard.done.back(), heard.total);

    Heard stopping;
    stopping.stopat = 1000 + 10;
    o.progress_user = &stopping;
    const tavrend_grade_t stopped = grade(h.h, list, 2, 2, &o);
    EXPECT_EQ(stopped.status, TAVREND_STOPPED);
    EXPECT_EQ(stopped.stop, TAVREND_STOP_CANCEL);
    EXPECT_EQ(stopped.walks, 0);
    EXPECT_EQ(stopped.games, 1000);
    EXPECT_EQ(stopping.done.back(), stopping.total);

    // A caller of an older options struct, without the callback, is not called.
    Heard old;
    o.progress_user = &old;
    o.size = offsetof(tavrend_options_t, progress);
    tavrend_grade_t g2{};
    g2.size = sizeof g2;
    ASSERT_EQ(tavrend_grade(h.h, list.c_str(), 100, -1, &o, &g2), 0);
    EXPECT_TRUE(old.done.empty());
}

// A grade whose verdict a limit stopped is stopped, with walks or without
// (the class alone), never complete with the verdict unknown.
TEST(Grade, AStoppedVerdictIsNeverComplete)
{
    Handle h;
    const std::string list = sampledeal(h.h, support::layout("kmahjongg_tower"), 1);
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.flags = TAVREND_SEARCH_AUTO;
    o.seed = 1;
    o.work_limit = 20;  // 10 games, then too little to prove the deal
    for (const int32_t walks : {-1, 1}) {
        tavrend_grade_t g{};
        g.size = sizeof g;
        ASSERT_EQ(tavrend_grade(h.h, list.c_str(), 10, walks, &o, &g), 0);
        EXPECT_EQ(g.verdict, TAVREND_VERDICT_UNKNOWN) << walks;
        EXPECT_EQ(g.status, TAVREND_STOPPED) << walks;
        EXPECT_EQ(g.stop, TAVREND_STOP_WORK) << walks;
    }
}

// The walks keep proofs from one position to the next and check the ones
// that the move played may have spoilt: analyse with assignments that may
// or may not clear (random pairings of each group) gives the verdicts of the
// brute force.
TEST(Grade, CandidateProofsCheckedBeforeUse)
{
    Handle h;
    tavrendr::Solver &s = h.h->solver;
    tavrendr::Analysis &a = h.h->analysis;
    std::mt19937_64 rng{11};
    int used = 0;
    for (uint64_t seed = 1; seed <= 150; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 20);
        const std::string list = support::text(tiles);
        ASSERT_TRUE(tavrendr::readposition(s, list.c_str(), a.position));
        const int32_t n = a.position.ntiles;
        for (int32_t c = 0; c < 4; ++c) {
            std::vector<std::vector<int16_t>> members(TAVREND_MAX_GROUPS);
            for (int32_t k = 0; k < n; ++k) members[a.position.group[k]].push_back(int16_t(k));
            for (auto &m : members) {
                std::shuffle(m.begin(), m.end(), rng);
                for (size_t i = 0; i + 1 < m.size(); i += 2) a.maybe[c][m[i]] = m[i + 1], a.maybe[c][m[i + 1]] = m[i];
            }
        }
        tavrendr::Hints hints;
        hints.candidates = a.maybe;
        hints.ncandidates = 4;
        tavrendr::Budget b;
        b.start(tavrendr::Limits{}, seed, tavrendr::Search::classic);
        const tavrendr::Verdict v = tavrendr::analyse(s, a.position, nullptr, b, a, hints);
        const bool winnable = support::bruteforce(tiles) == 0;
        EXPECT_EQ(v, winnable ? tavrendr::Verdict::winnable : tavrendr::Verdict::lost) << "layout seed " << seed;
        for (int32_t i = 0; i < a.nmoves; ++i) {
            const tavrendr::Move &m = a.moves[i];
            const bool safe = support::bruteforce(without(tiles, m.a, m.b)) == 0;
            EXPECT_EQ(m.verdict, safe ? tavrendr::Verdict::safe : tavrendr::Verdict::losing)
                << "layout seed " << seed << " move " << i;
        }
        used += a.nproofs > 0;
    }
    EXPECT_GT(used, 20);
}

// The tiles left when only the pairs of an assignment (partner, in the
// list's indices) are taken from the tiles not gone (null: none), each once
// both of its tiles are free by the checker's own free-tile test; the
// order does not matter.
int assignedleft(const support::Tiles &all, const int16_t *partner, const bool *gone = nullptr)
{
    support::Tiles tiles;
    std::vector<int> index;
    for (size_t i = 0; i < all.size(); ++i)
        if (!(gone && gone[i])) tiles.push_back(all[i]), index.push_back(int(i));
    for (bool took = true; took;) {
        took = false;
        for (const auto &[u, v] : support::moves(tiles)) {
            if (partner[index[size_t(u)]] != index[size_t(v)]) continue;
            for (const int k : {v, u}) tiles.erase(tiles.begin() + k), index.erase(index.begin() + k);
            took = true;
            break;
        }
    }
    return int(tiles.size());
}

// The evaluation of a fixed assignment on the solver's links, which proves
// a child safe without a search where it leaves no tile, leaves what the
// checker's play leaves, for random assignments of small layouts.
TEST(Grade, AnAssignmentsPlayMatchesTheChecker)
{
    Handle h;
    tavrendr::Solver &s = h.h->solver;
    tavrendr::Analysis &a = h.h->analysis;
    std::mt19937_64 rng{5};
    int cleared = 0, stuck = 0;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 28);
        const std::string list = support::text(tiles);
        ASSERT_TRUE(tavrendr::readposition(s, list.c_str(), a.position));
        int16_t map[tavrendr::maxtiles];
        ASSERT_TRUE(tavrendr::linkposition(s, a.position, nullptr, seed, map));
        for (int trial = 0; trial < 4; ++trial) {
            std::vector<std::vector<int16_t>> members(TAVREND_MAX_GROUPS);
            for (int32_t k = 0; k < a.position.ntiles; ++k) members[a.position.group[k]].push_back(int16_t(k));
            for (auto &m : members) {
                std::shuffle(m.begin(), m.end(), rng);
                for (size_t i = 0; i + 1 < m.size(); i += 2) a.partner[m[i]] = m[i + 1], a.partner[m[i + 1]] = m[i];
            }
            tavrendr::fixpairings(s, map, a.partner);
            const int left = s.evaluate();
            EXPECT_EQ(left, assignedleft(tiles, a.partner)) << "layout seed " << seed << " trial " << trial;
            ++(left == 0 ? cleared : stuck);
        }
    }
    EXPECT_GT(cleared, 50);
    EXPECT_GT(stuck, 50);
}

// A walk of the safe player on a Maze deal, where the children's searches
// run and the kept assignments guide them or prove them outright: at every
// position each proof the analysis keeps clears the table by the checker's
// play, and each safe move names a proof that pairs it.  The proofs that
// pair the move played go on as the next position's known assignments.
TEST(Grade, EveryKeptProofClearsTheTable)
{
    Handle h;
    tavrendr::Solver &s = h.h->solver;
    tavrendr::Analysis &a = h.h->analysis;
    const support::Tiles tiles = sampletiles(h.h, support::layout("kmahjongg_maze"), 2);
    const std::string list = support::text(tiles);
    ASSERT_TRUE(tavrendr::readposition(s, list.c_str(), a.position));
    tavrendr::Budget b;
    b.start(tavrendr::Limits{}, 2, tavrendr::Search::strong);
    const int32_t n = a.position.ntiles;
    std::fill_n(a.gone, n, false);
    tavrendr::Hints hints;
    int proofs = 0;
    for (int32_t left = n; left > 0; left -= 2) {
        const std::string where = std::to_string(left) + " left";
        ASSERT_EQ(tavrendr::analyse(s, a.position, a.gone, b, a, hints), tavrendr::Verdict::winnable) << where;
        for (int32_t j = 0; j < a.nproofs; ++j) EXPECT_EQ(assignedleft(tiles, a.proofs[j], a.gone), 0) << where;
        proofs += a.nproofs;
        int32_t pick = -1;
        for (int32_t i = 0; i < a.nmoves; ++i) {
            const tavrendr::Move &m = a.moves[i];
            ASSERT_NE(m.verdict, tavrendr::Verdict::unknown) << where << " move " << i;
            if (m.verdict == tavrendr::Verdict::safe && m.proof >= 0) {
                EXPECT_EQ(a.proofs[m.proof][m.a], m.b) << where << " move " << i;
            }
            if (m.verdict == tavrendr::Verdict::safe && pick < 0) pick = i;
        }
        ASSERT_GE(pick, 0) << where;
        const tavrendr::Move m = a.moves[pick];
        a.gone[m.a] = a.gone[m.b] = true;
        hints.npartners = 0;
        for (int32_t j = 0; j < a.nproofs; ++j) {
            if (a.proofs[j][m.a] != m.b) continue;
            std::copy_n(a.proofs[j], n, a.known[hints.npartners]);
            a.known[hints.npartners][m.a] = a.known[hints.npartners][m.b] = -1;
            ++hints.npartners;
        }
        hints.partners = a.known;
    }
    EXPECT_GT(proofs, 100);
}

}  // namespace

namespace {

// The walks keep the nogoods of every solve for the solves after it, in
// the position and its children (Learnt).  The pairing of a walk's move in
// its group of four, for Learnt::step; 0 in a group of two.
uint8_t pairingbit(const tavrendr::Analysis &a, const tavrendr::Move &m)
{
    return tavrendr::movepairing(a.position, a.gone, m.a, m.b);
}

// A walk that carries them, taking the first safe move each time, meets
// the brute force's verdict for every move of every position on its way;
// its pool proves children lost before any solve.
TEST(Grade, KeptNogoodsLeaveEveryVerdictExact)
{
    Handle h;
    tavrendr::Solver &s = h.h->solver;
    tavrendr::Analysis &a = h.h->analysis;
    int32_t most = 0, walked = 0;
    for (uint64_t seed = 1; seed <= 120; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 28);
        if (support::bruteforce(tiles) != 0) continue;
        const std::string list = support::text(tiles);
        ASSERT_TRUE(tavrendr::readposition(s, list.c_str(), a.position));
        const int32_t n = a.position.ntiles;
        tavrendr::Budget b;
        b.start(tavrendr::Limits{}, seed, tavrendr::Search::strong);
        int16_t map[tavrendr::maxtiles];
        a.learnt.clear();
        ASSERT_EQ(tavrendr::solvelearning(s, a.position, nullptr, b, 0, map, &a.learnt, 0, 0),
                  tavrendr::Status::solved);
        std::fill_n(a.gone, n, false);
        tavrendr::Hints hints;
        hints.learnt = &a.learnt;
        support::Tiles now = tiles;  // the position, in the tile list's order
        std::vector<int> index(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) index[size_t(k)] = k;
        for (int32_t left = n; left > 0; left -= 2) {
            const std::string where = "layout seed " + std::to_string(seed) + ", " + std::to_string(left) + " left";
            ASSERT_EQ(tavrendr::analyse(s, a.position, a.gone, b, a, hints), tavrendr::Verdict::winnable) << where;
            most = std::max(most, a.learnt.n);
            int32_t pick = -1;
            for (int32_t i = 0; i < a.nmoves; ++i) {
                const tavrendr::Move &m = a.moves[i];
                const auto at = [&](int16_t k) { return int(std::find(index.begin(), index.end(), k) - index.begin()); };
                const bool safe = support::bruteforce(without(now, at(m.a), at(m.b))) == 0;
                EXPECT_EQ(m.verdict, safe ? tavrendr::Verdict::safe : tavrendr::Verdict::losing) << where << " move " << i;
                if (safe && pick < 0) pick = i;
            }
            ASSERT_GE(pick, 0) << where;
            const tavrendr::Move m = a.moves[pick];
            if (const uint8_t bit = pairingbit(a, m)) a.learnt.step(a.position.group[m.a], bit);
            a.gone[m.a] = a.gone[m.b] = true;
            std::vector<int> keep;
            support::Tiles next;
            for (size_t i = 0; i < index.size(); ++i)
                if (index[i] != m.a && index[i] != m.b) keep.push_back(index[i]), next.push_back(now[i]);
            index = keep;
            now = next;
        }
        ++walked;
    }
    EXPECT_GT(walked, 30);
    EXPECT_GT(most, 0);
}

// A lost child's nogoods, with its pairing added, say no more than that
// pairing alone: the pool takes the one nogood of the pairing instead, so
// that they crowd out nothing.
TEST(Grade, ALostChildLeavesItsPairingAlone)
{
    Handle h;
    tavrendr::Solver &s = h.h->solver;
    tavrendr::Analysis &a = h.h->analysis;
    const std::vector<support::Position> turtle = support::layout("gnome_turtle");
    int32_t taught = 0;
    // Deal 35: a lost child of its first position learns some 700 nogoods
    // (most lost children of a Turtle deal are refuted before the search).
    for (const uint64_t d : {1, 35}) {
        tavrendr::Budget b;
        int16_t map[tavrendr::maxtiles];
        ASSERT_NO_FATAL_FAILURE(learndeal(h.h, turtle, d, b, map));
        std::fill_n(a.gone, a.position.ntiles, false);
        tavrendr::listmoves(s, map, a.position, a);
        const std::vector<tavrendr::Move> moves(a.moves, a.moves + a.nmoves);
        for (const tavrendr::Move &m : moves) {
            const uint8_t bit = pairingbit(a, m);
            if (!bit) continue;
            const int32_t g = a.position.group[m.a];
            const std::string where = "deal " + std::to_string(d) + " group " + std::to_string(g);
            bool childgone[tavrendr::maxtiles] = {};
            childgone[m.a] = childgone[m.b] = true;
            const int32_t before = a.learnt.n;
            s.strong.nlearnt = 0;
            const tavrendr::Status st =
                tavrendr::solvelearning(s, a.position, childgone, b, 0, map, &a.learnt, g, bit);
            ASSERT_NE(st, tavrendr::Status::stopped) << where;
            if (st == tavrendr::Status::solved) continue;
            taught += s.strong.nlearnt > 0;
            // None when the pool proved it lost before any solve.
            ASSERT_LE(a.learnt.n, before + 1) << where;
            if (a.learnt.n == before + 1) {
                const tavrendr::Nogood &ng = a.learnt.pool[before];
                EXPECT_EQ(ng.n, 1) << where;
                EXPECT_EQ(ng.group[0], g) << where;
                EXPECT_EQ(ng.bit[0], bit) << where;
            }
        }
    }
    EXPECT_GT(taught, 0) << "no lost child learnt a nogood";
}

// On a deal of the Turtle the stronger search learns thousands of nogoods
// in the first positions: fed them, it gives every move of a walk the
// verdict that the classic search gives without them.
TEST(Grade, KeptNogoodsAgreeWithTheClassicSearch)
{
    Handle h;
    tavrendr::Solver &s = h.h->solver;
    tavrendr::Analysis &a = h.h->analysis;
    const std::vector<support::Position> turtle = support::layout("gnome_turtle");
    int32_t most = 0;
    for (uint64_t d = 1; d <= 3; ++d) {
        tavrendr::Budget b;
        int16_t map[tavrendr::maxtiles];
        ASSERT_NO_FATAL_FAILURE(learndeal(h.h, turtle, d, b, map));
        std::fill_n(a.gone, a.position.ntiles, false);
        tavrendr::Hints learning;
        learning.learnt = &a.learnt;
        for (int32_t step = 0; step < 24; ++step) {
            const std::string where = "deal " + std::to_string(d) + " step " + std::to_string(step);
            b.search = tavrendr::Search::classic;
            ASSERT_EQ(tavrendr::analyse(s, a.position, a.gone, b, a), tavrendr::Verdict::winnable) << where;
            std::vector<tavrendr::Move> classic(a.moves, a.moves + a.nmoves);
            b.search = tavrendr::Search::strong;
            ASSERT_EQ(tavrendr::analyse(s, a.position, a.gone, b, a, learning), tavrendr::Verdict::winnable) << where;
            most = std::max(most, a.learnt.n);
            ASSERT_EQ(size_t(a.nmoves), classic.size()) << where;
            int32_t pick = -1;
            for (int32_t i = 0; i < a.nmoves; ++i) {
                EXPECT_EQ(a.moves[i].verdict, classic[size_t(i)].verdict) << where << " move " << i;
                if (a.moves[i].verdict == tavrendr::Verdict::safe) pick = i;  // the last, for a change
            }
            ASSERT_GE(pick, 0) << where;
            const tavrendr::Move m = a.moves[pick];
            if (const uint8_t bit = pairingbit(a, m)) a.learnt.step(a.position.group[m.a], bit);
            a.gone[m.a] = a.gone[m.b] = true;
        }
    }
    EXPECT_GT(most, 100);
}

}  // namespace
