// The stronger search's own tables, where a fault would not show in its
// answers at once: probes started from the node's evaluation, and the
// table of nogoods once it is full and wraps, with its index by decision.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <string>

#include "fixture.h"
#include "handle.h"
#include "tavrend.h"

namespace {

using support::prepared;
using tavrendr::Solver;

// Narrows some groups of domain to a random non-empty part of their domain.
void narrow(const Solver &s, uint8_t *domain, std::mt19937 &rng, int32_t chance)
{
    for (int32_t g = 0; g < s.nquartets; ++g) {
        if (domain[g] == 0 || int32_t(rng() % 100) >= chance) continue;
        uint8_t part;
        do part = uint8_t(domain[g] & (1 + rng() % 7));
        while (!part);
        domain[g] = part;
    }
}

// Every probe from the base gives what a run from scratch gives: the tiles
// left and the members gone, on dealt deals of large layouts, narrowed
// lightly and heavily (a probe of one group told which, too); and so does
// every base, the bases within the last one (which start from its
// snapshots) too.
TEST(StrongTables, ProbesFromTheBaseAreRunsFromScratch)
{
    std::mt19937 rng(7);
    for (const char *name : {"kmahjongg_maze", "kmahjongg_hole", "kmahjongg_default"}) {
        const auto positions = support::layout(name);
        for (uint64_t d = 1; d <= 3; ++d) {
            auto s = prepared(support::deal(positions, d), d);
            s->startstrong();
            const size_t nq = size_t(s->nquartets);
            uint8_t base[tavrendr::maxquartets], probe[tavrendr::maxquartets];
            for (int32_t trial = 0; trial < 40; ++trial) {
                // Every other base lies within the last, narrowed a little.
                if (trial % 2 == 0) std::memcpy(base, s->strong.domains[0], nq);
                narrow(*s, base, rng, trial % 2 ? 3 : trial % 8 * 5);
                const int32_t left = s->evaluatebase(base);
                uint8_t gone[tavrendr::maxquartets];
                std::memcpy(gone, s->strong.lastgone, nq);
                EXPECT_EQ(s->evaluatedomains(base), left);
                EXPECT_EQ(std::memcmp(gone, s->strong.lastgone, nq), 0);
                for (int32_t p = 0; p < 20; ++p) {
                    std::memcpy(probe, base, nq);
                    narrow(*s, probe, rng, p % 2 ? 2 : 30);
                    const int32_t fromscratch = s->evaluatedomains(probe);
                    std::memcpy(gone, s->strong.lastgone, nq);
                    const std::string where = std::string(name) + " deal " + std::to_string(d) + " trial " +
                                              std::to_string(trial) + " probe " + std::to_string(p);
                    EXPECT_EQ(s->probedomains(probe), fromscratch) << where;
                    EXPECT_EQ(std::memcmp(gone, s->strong.lastgone, nq), 0) << where;
                    // A probe of one narrowed group may say which: the same run.
                    int32_t only = -1, narrowed = 0;
                    for (int32_t g = 0; g < s->nquartets; ++g)
                        if (probe[g] != base[g]) only = g, ++narrowed;
                    if (narrowed != 1) continue;
                    EXPECT_EQ(s->probedomains(probe, only), fromscratch) << where;
                    EXPECT_EQ(std::memcmp(gone, s->strong.lastgone, nq), 0) << where;
                }
            }
        }
    }
}

// The entries that make each decision are those of the table as it stands:
// a replaced entry's old decisions and an earlier solve's larger table
// leave nothing behind.
void expectmakingmatches(const Solver &s, uint64_t deal)
{
    const tavrendr::StrongTables &t = s.strong;
    uint64_t want[3 * tavrendr::maxquartets][tavrendr::nogoodwords] = {};
    for (int32_t i = 0; i < t.nnogoods; ++i)
        for (int32_t k = 0; k < t.nogoods[i].n; ++k)
            want[3 * t.nogoods[i].group[k] + std::countr_zero(t.nogoods[i].bit[k])][i >> 6] |= uint64_t(1) << (i & 63);
    for (int32_t r = 0; r < 3 * tavrendr::maxquartets; ++r)
        for (int32_t w = 0; w < tavrendr::nogoodwords; ++w)
            if (t.making[r][w] != want[r][w]) {
                ADD_FAILURE() << "deal " << deal << ": decision row " << r << ", word " << w;
                return;
            }
}

// A solve that learns more nogoods than the table holds replaces the oldest
// and still agrees with the classic search.
TEST(StrongTables, AWrappedNogoodTableKeepsTheAnswer)
{
    tavrend_solver_t *h = tavrend_solver_create();
    ASSERT_NE(h, nullptr);
    const auto positions = support::layout("kmahjongg_pyramid");
    int wrapped = 0;
    for (uint64_t d = 1; d <= 40 && wrapped < 2; ++d) {
        const std::string list = support::text(support::deal(positions, d));
        tavrend_options_t o;
        tavrend_options_init(&o);
        o.seed = d;
        o.flags = TAVREND_SEARCH_STRONG;
        o.work_limit = 200000;
        tavrend_result_t strong{}, classic{};
        strong.size = classic.size = sizeof strong;
        ASSERT_EQ(tavrend_solve(h, list.c_str(), 0, 0, &o, &strong), 0);
        expectmakingmatches(h->solver, d);
        if (strong.status == TAVREND_STOPPED || h->solver.strong.nlearnt <= uint64_t(tavrendr::maxnogoods)) continue;
        ++wrapped;
        o.flags = 0;
        o.work_limit = 0;
        ASSERT_EQ(tavrend_solve(h, list.c_str(), 0, 0, &o, &classic), 0);
        EXPECT_EQ(strong.status, classic.status) << "deal " << d;
        EXPECT_EQ(strong.left, classic.left) << "deal " << d;
    }
    tavrend_solver_free(h);
    EXPECT_EQ(wrapped, 2) << "no deal filled the table";
}

// A phase (the pairing to try first between equal probes) changes only the
// order of the search: with a random one, which mostly points away from
// any clearing assignment, the stronger search still finds the brute
// force's least tiles left on small layouts, and its removal sequence
// replays legally.
TEST(StrongTables, APhaseChangesOnlyTheOrder)
{
    tavrend_solver_t *h = tavrend_solver_create();
    ASSERT_NE(h, nullptr);
    std::mt19937 rng(11);
    int searched = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        const support::Tiles tiles = support::smalllayout(seed, 28);
        const std::string list = support::text(tiles);
        uint8_t phase[tavrendr::maxquartets];
        for (uint8_t &c : phase) c = uint8_t(rng() % 4);  // 0: none for that group
        h->solver.strong.phase = phase;
        tavrend_options_t o;
        tavrend_options_init(&o);
        o.seed = seed;
        o.flags = TAVREND_SEARCH_STRONG;
        tavrend_result_t r{};
        r.size = sizeof r;
        ASSERT_EQ(tavrend_solve(h, list.c_str(), int32_t(tiles.size()), 0, &o, &r), 0);  // the least left
        h->solver.strong.phase = nullptr;
        const std::string where = "layout seed " + std::to_string(seed);
        ASSERT_EQ(r.status, TAVREND_SOLVED) << where;
        EXPECT_EQ(r.left, support::bruteforce(tiles)) << where;
        searched += r.nodes > 0;
        std::string text(size_t(24 * r.npairs) + 1, '\0');
        ASSERT_GE(tavrend_solution_text(h, text.data(), text.size()), 0);
        const support::Replay replayed = support::replay(tiles, text.c_str());
        EXPECT_TRUE(replayed.legal) << where << ": " << replayed.error;
        EXPECT_EQ(replayed.removed, int(tiles.size()) - r.left) << where;
    }
    tavrend_solver_free(h);
    EXPECT_GT(searched, 30) << "too few layouts reached the search";
}

}  // namespace
