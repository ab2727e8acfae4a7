// Winnable deals: every deal comes with a proof that the replay checker
// accepts, redrawn deals are the dealing rule's, the chain moves one swap at
// a time and stays clearable, and errors come back as values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "check.h"
#include "support.h"
#include "tavrend.h"

namespace {

struct Layout {
    std::vector<tavrend_position_t> positions;
    explicit Layout(const std::string &name)
    {
        for (const support::Position &p : support::layout(name)) positions.push_back({p.row, p.col, p.lev});
    }
    Layout(std::initializer_list<tavrend_position_t> list) : positions(list) {}
    int32_t n() const { return int32_t(positions.size()); }
};

using support::Handle;

struct Deal {
    int code = 0;
    tavrend_deal_result_t r{};
    std::vector<int32_t> groups;
};

tavrend_deal_options_t options(int32_t maxdraws, int32_t swaps)
{
    tavrend_deal_options_t o;
    tavrend_deal_options_init(&o);
    o.max_draws = maxdraws;
    o.swaps = swaps;
    return o;
}

Deal deal(tavrend_solver_t *h, const Layout &l, uint64_t seed, const tavrend_deal_options_t *o)
{
    Deal d;
    d.groups.assign(l.positions.size(), -7);
    d.r.size = sizeof d.r;
    d.code = tavrend_deal_winnable(h, l.positions.data(), l.n(), seed, o, d.groups.data(), &d.r);
    return d;
}

// The replay checker's verdict on the proof of a deal.
tavrendr::tools::Checked check(const Layout &l, const Deal &d)
{
    tavrendr::tools::Tiles tiles;
    for (size_t i = 0; i < l.positions.size(); ++i)
        tiles.push_back({l.positions[i].row, l.positions[i].col, l.positions[i].lev, d.groups[i]});
    std::string lines;
    char line[48];
    for (int32_t k = 0; k < 2 * d.r.npairs; ++k) {
        const tavrendr::tools::Tile &t = tiles[size_t(d.r.proof[k])];
        std::snprintf(line, sizeof line, "%d %d %d %d\n", t.row, t.col, t.lev, t.group);
        lines += line;
    }
    return tavrendr::tools::checksolution(tiles, lines);
}

// The groups as a multiset: what the dealing rule deals.
std::vector<int32_t> sorted(std::vector<int32_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST(DealWinnable, EveryMethodGivesAProvenDealOfTheRulesGroups)
{
    Handle h;
    const Layout turtle("kmahjongg_default"), tower("kmahjongg_tower"), six{{0, 0, 0}, {0, 2, 0}, {0, 4, 0},
                                                                              {0, 6, 0}, {2, 0, 0}, {2, 2, 0}};
    const tavrend_deal_options_t redraw = options(3, -1), build = options(0, 300), classic = [] {
        tavrend_deal_options_t o = options(0, 200);
        o.flags = 0;
        return o;
    }();
    const struct {
        const char *what;
        const Layout &layout;
        const tavrend_deal_options_t *options;
        int32_t method;
    } cases[] = {
        {"turtle, defaults", turtle, nullptr, TAVREND_DEAL_REDRAWN},
        {"turtle, redrawn", turtle, &redraw, TAVREND_DEAL_REDRAWN},
        {"turtle, built", turtle, &build, TAVREND_DEAL_BUILT},
        {"turtle, built, classic search", turtle, &classic, TAVREND_DEAL_BUILT},
        {"tower, defaults: random deals are rarely clearable", tower, nullptr, TAVREND_DEAL_BUILT},
        {"six tiles, a group of two", six, &build, TAVREND_DEAL_BUILT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Deal d = deal(h.h, c.layout, 5, c.options);
        ASSERT_EQ(d.code, 0);
        ASSERT_EQ(d.r.status, TAVREND_SOLVED);
        EXPECT_EQ(d.r.method, c.method);
        EXPECT_EQ(d.r.npositions, c.layout.n());
        EXPECT_EQ(d.r.npairs, c.layout.n() / 2);
        std::vector<int32_t> rule(c.layout.positions.size());
        ASSERT_EQ(tavrend_deal(c.layout.positions.data(), c.layout.n(), 5, rule.data()), 0);
        EXPECT_EQ(sorted(d.groups), sorted(rule));
        const tavrendr::tools::Checked v = check(c.layout, d);
        EXPECT_TRUE(v.legal) << v.why;
        EXPECT_EQ(v.left, 0);
        EXPECT_LE(d.r.swaps_kept, d.r.swaps_tried);
        EXPECT_LE(d.r.swaps_solved, d.r.swaps_kept);
        if (c.method == TAVREND_DEAL_BUILT) {
            EXPECT_GE(d.r.orders, 1);
            EXPECT_EQ(d.r.seed, 5u);
        }
    }
}

TEST(DealWinnable, RedrawnIsTheDealingRulesDealOfTheReportedSeed)
{
    // Turtle deal 24 is not clearable, 25 is.
    Handle h;
    const Layout turtle("kmahjongg_default");
    tavrend_deal_options_t o = options(10, -1);
    o.work_limit = 0;  // prove the first draw impossible rather than stop
    const Deal d = deal(h.h, turtle, 24, &o);
    ASSERT_EQ(d.r.status, TAVREND_SOLVED);
    EXPECT_EQ(d.r.method, TAVREND_DEAL_REDRAWN);
    EXPECT_EQ(d.r.seed, 25u);
    EXPECT_EQ(d.r.draws, 2);
    EXPECT_EQ(d.r.draws_impossible, 1);
    EXPECT_EQ(d.r.swaps_tried, 0);
    std::vector<int32_t> rule(turtle.positions.size());
    ASSERT_EQ(tavrend_deal(turtle.positions.data(), turtle.n(), 25, rule.data()), 0);
    EXPECT_EQ(d.groups, rule);
}

// The default call decides the draws its work limit stops rather than drop
// them, so its Turtle deals are those of a draw with no limit at all:
// uniform among the clearable deals.  Without the decide budget the hard
// draws are dropped, and the result says the deal is not uniform.
TEST(DealWinnable, DefaultDealsAreUniformDrawsOfTheClearableDeals)
{
    Handle h;
    const Layout turtle("kmahjongg_default");
    tavrend_deal_options_t unlimited = options(1000, -1);
    unlimited.work_limit = 0;
    tavrend_deal_options_t nodecide = options(3, -1);
    nodecide.decide_work_limit = 0;
    int decided = 0, dropped = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const Deal d = deal(h.h, turtle, seed, nullptr);
        ASSERT_EQ(d.r.status, TAVREND_SOLVED);
        ASSERT_EQ(d.r.method, TAVREND_DEAL_REDRAWN) << seed;
        EXPECT_EQ(d.r.uniform, 1) << seed;
        EXPECT_EQ(d.r.draws_stopped, 0) << seed;
        EXPECT_EQ(deal(h.h, turtle, seed, &unlimited).groups, d.groups) << seed;
        decided += d.r.draws_decided;
        if (d.r.draws_decided > 0) {
            const Deal old = deal(h.h, turtle, seed, &nodecide);
            dropped += old.r.draws_stopped;
            EXPECT_EQ(old.r.uniform, 0) << seed;
            EXPECT_EQ(old.r.draws_decided, 0) << seed;
        }
    }
    EXPECT_GT(decided, 0);
    EXPECT_GT(dropped, 0);
    // A built deal is never called uniform.
    const tavrend_deal_options_t built = options(0, 10);
    EXPECT_EQ(deal(h.h, turtle, 1, &built).r.uniform, 0);
}

TEST(DealWinnable, TheChainMovesOneSwapAtATimeAndStaysProvenClearable)
{
    // A chain of k swaps is the first k of a longer one: step through it.
    Handle h;
    const Layout l("kmahjongg_default");
    Deal before = deal(h.h, l, 9, nullptr);
    int moved = 0;
    for (int32_t k = 0; k <= 60; ++k) {
        SCOPED_TRACE(k);
        const tavrend_deal_options_t o = options(0, k);
        const Deal d = deal(h.h, l, 9, &o);
        ASSERT_EQ(d.r.status, TAVREND_SOLVED);
        ASSERT_EQ(d.r.swaps_tried, k);
        const tavrendr::tools::Checked v = check(l, d);
        ASSERT_TRUE(v.legal) << v.why;
        ASSERT_EQ(v.left, 0);
        if (k > 0) {
            std::vector<size_t> changed;
            for (size_t i = 0; i < d.groups.size(); ++i)
                if (d.groups[i] != before.groups[i]) changed.push_back(i);
            const bool kept = d.r.swaps_kept == before.r.swaps_kept + 1;
            ASSERT_EQ(changed.size(), kept ? 2u : 0u);
            if (kept) {
                EXPECT_EQ(d.groups[changed[0]], before.groups[changed[1]]);
                EXPECT_EQ(d.groups[changed[1]], before.groups[changed[0]]);
                ++moved;
            }
        }
        before = d;
    }
    EXPECT_GT(moved, 30);
    // The same seed, the same deal.
    const tavrend_deal_options_t o = options(0, 60);
    EXPECT_EQ(deal(h.h, l, 9, &o).groups, before.groups);
}

// A layout is the set of its positions: shuffled, reversed or in file
// order, the same cells get the same groups from the dealing rule and from
// both methods of the winnable deals, and the proof still replays.
TEST(DealWinnable, AnyOrderOfThePositionsGetsTheSameDeal)
{
    Handle h;
    const tavrend_deal_options_t redraw = options(10, -1), build = options(0, 40);
    for (const char *name : {"kmahjongg_default", "kmahjongg_tower"}) {
        SCOPED_TRACE(name);
        const Layout canon(name);
        Layout reversed = canon, shuffled = canon;
        std::reverse(reversed.positions.begin(), reversed.positions.end());
        std::mt19937 rng(3);
        std::shuffle(shuffled.positions.begin(), shuffled.positions.end(), rng);
        // The groups of the sorted layout's cells, read back in l's order.
        const auto same = [&](const Layout &l, const std::vector<int32_t> &groups, const std::vector<int32_t> &want) {
            for (size_t i = 0; i < l.positions.size(); ++i) {
                const tavrend_position_t p = l.positions[i];
                const auto at = std::find_if(canon.positions.begin(), canon.positions.end(), [&](auto q) {
                    return q.row == p.row && q.col == p.col && q.lev == p.lev;
                });
                if (groups[i] != want[size_t(at - canon.positions.begin())]) return false;
            }
            return true;
        };
        std::vector<int32_t> rule(canon.positions.size()), other(rule.size());
        ASSERT_EQ(tavrend_deal(canon.positions.data(), canon.n(), 42, rule.data()), 0);
        const Deal r = deal(h.h, canon, 42, &redraw), b = deal(h.h, canon, 42, &build);
        for (const Layout *l : {&reversed, &shuffled}) {
            ASSERT_EQ(tavrend_deal(l->positions.data(), l->n(), 42, other.data()), 0);
            EXPECT_TRUE(same(*l, other, rule));
            for (const Deal *want : {&r, &b}) {
                const Deal d = deal(h.h, *l, 42, want == &r ? &redraw : &build);
                ASSERT_EQ(d.r.status, TAVREND_SOLVED);
                EXPECT_EQ(d.r.method, want->r.method);
                EXPECT_TRUE(same(*l, d.groups, want->groups));
                EXPECT_TRUE(check(*l, d).legal);
                // The handle serves the proof on l's own indices.
                for (int32_t p = 0; p < d.r.npairs; ++p) {
                    tavrend_tile_t pair[2];
                    ASSERT_EQ(tavrend_solution_pair(h.h, p, pair), 0);
                    EXPECT_TRUE(std::minmax(pair[0].index, pair[1].index) ==
                                std::minmax(d.r.proof[2 * p], d.r.proof[2 * p + 1]));
                    for (const tavrend_tile_t &t : pair) {
                        const tavrend_position_t q = l->positions[size_t(t.index)];
                        ASSERT_TRUE(t.row == q.row && t.col == q.col && t.lev == q.lev &&
                                    t.group == d.groups[size_t(t.index)]);
                    }
                }
            }
        }
    }
}

TEST(DealWinnable, LimitsCancelAndUnclearableLayouts)
{
    Handle h;
    const Layout tower("kmahjongg_tower");
    // A time limit gives way to the build and cuts the chain, proven all the same.
    tavrend_deal_options_t o = options(3, 100000);
    o.time_limit_ms = 20;
    Deal d = deal(h.h, tower, 1, &o);
    ASSERT_EQ(d.r.status, TAVREND_SOLVED);
    EXPECT_EQ(d.r.method, TAVREND_DEAL_BUILT);
    EXPECT_EQ(d.r.stop, TAVREND_STOP_TIME);
    EXPECT_LT(d.r.swaps_tried, 100000);
    EXPECT_TRUE(check(tower, d).legal);

    // A cancel before the call: nothing dealt.
    const int32_t cancel = 1;
    o = options(3, -1);
    o.cancel = &cancel;
    d = deal(h.h, tower, 1, &o);
    EXPECT_EQ(d.r.status, TAVREND_STOPPED);
    EXPECT_EQ(d.r.stop, TAVREND_STOP_CANCEL);
    EXPECT_EQ(d.r.method, TAVREND_DEAL_NONE);
    EXPECT_EQ(d.groups, std::vector<int32_t>(tower.positions.size(), -7));

    // Two tiles stacked: no deal and no clearing order.
    d = deal(h.h, Layout{{0, 0, 0}, {0, 0, 1}}, 1, nullptr);
    EXPECT_EQ(d.code, 0);
    EXPECT_EQ(d.r.status, TAVREND_STOPPED);
    EXPECT_EQ(d.r.stop, TAVREND_STOP_WORK);
    EXPECT_EQ(d.r.draws_impossible, 3);
    EXPECT_EQ(d.r.npairs, 0);
    EXPECT_EQ(d.groups, std::vector<int32_t>(2, -7));

    // No positions: the empty deal, cleared at once.
    d = deal(h.h, Layout{}, 1, nullptr);
    EXPECT_EQ(d.r.status, TAVREND_SOLVED);
    EXPECT_EQ(d.r.npairs, 0);
}

TEST(DealWinnable, ErrorsComeBackAsValues)
{
    Handle h;
    const Layout l("kmahjongg_default");
    std::vector<int32_t> groups(l.positions.size(), -7);
    tavrend_deal_result_t r{};
    r.size = sizeof r;
    tavrend_deal_options_t o = options(3, -1);
    const tavrend_position_t *p = l.positions.data();
    EXPECT_EQ(tavrend_deal_winnable(nullptr, p, l.n(), 1, nullptr, groups.data(), &r), TAVREND_ERROR_ARGUMENT);
    EXPECT_EQ(tavrend_deal_winnable(h.h, p, l.n(), 1, nullptr, groups.data(), nullptr), TAVREND_ERROR_ARGUMENT);
    EXPECT_EQ(tavrend_deal_winnable(h.h, nullptr, l.n(), 1, nullptr, groups.data(), &r), TAVREND_ERROR_ARGUMENT);
    EXPECT_EQ(tavrend_deal_winnable(h.h, p, l.n(), 1, nullptr, nullptr, &r), TAVREND_ERROR_ARGUMENT);
    EXPECT_EQ(tavrend_deal_winnable(h.h, p, -2, 1, nullptr, groups.data(), &r), TAVREND_ERROR_ARGUMENT);
    o.size = sizeof o + 8;
    EXPECT_EQ(tavrend_deal_winnable(h.h, p, l.n(), 1, &o, groups.data(), &r), TAVREND_ERROR_VERSION);
    r.size = sizeof r + 8;
    EXPECT_EQ(tavrend_deal_winnable(h.h, p, l.n(), 1, nullptr, groups.data(), &r), TAVREND_ERROR_VERSION);
    r.size = sizeof r;
    const Layout odd{{0, 0, 0}, {0, 2, 0}, {0, 4, 0}}, overlap{{0, 0, 0}, {1, 1, 0}}, outside{{0, 0, 0}, {0, 40, 0}};
    for (const Layout *bad : {&odd, &overlap, &outside})
        EXPECT_EQ(tavrend_deal_winnable(h.h, bad->positions.data(), bad->n(), 1, nullptr, groups.data(), &r),
                  TAVREND_ERROR_LAYOUT);
    EXPECT_EQ(groups, std::vector<int32_t>(l.positions.size(), -7));

    // An options struct of an older, shorter layout: the rest keeps its defaults.
    o = options(0, 10);
    o.size = offsetof(tavrend_deal_options_t, swap_work_limit);
    EXPECT_EQ(tavrend_deal_winnable(h.h, p, l.n(), 1, &o, groups.data(), &r), 0);
    EXPECT_EQ(r.status, TAVREND_SOLVED);
    EXPECT_EQ(r.swaps_tried, 10);
}

}  // namespace
