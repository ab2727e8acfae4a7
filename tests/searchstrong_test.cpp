// The stronger search, and both searches taking turns, against the classic
// one on dealt deals of every standard layout: the same status and the same
// tiles left, and a removal sequence that replays legally.  The brute force
// judges all on small layouts (exactness_test.cpp); here the classic search
// is the judge.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"
#include "tavrend.h"

namespace {

// Deals of each layout, and a work limit that keeps the classic search's
// slowest deals out of the run (a deal stopped on either side is skipped:
// no answer to compare).
constexpr uint64_t deals = 20;
constexpr uint64_t worklimit = 30000;

std::vector<std::string> layoutnames()
{
    std::vector<std::string> names;
    std::ifstream index(std::string(TAVREND_LAYOUTS_DIR) + "/INDEX.tsv");
    std::string line;
    std::getline(index, line);  // the header
    while (std::getline(index, line))
        if (!line.empty()) names.push_back(line.substr(0, line.find('\t')));
    return names;
}

struct Outcome {
    tavrend_result_t result{};
    std::string text;
};

Outcome solve(tavrend_solver_t *h, const std::string &list, uint64_t seed, uint32_t flags)
{
    Outcome o;
    tavrend_options_t options;
    tavrend_options_init(&options);
    options.seed = seed;
    options.flags = flags;
    options.work_limit = worklimit;
    o.result.size = sizeof o.result;
    EXPECT_EQ(tavrend_solve(h, list.c_str(), 0, 0, &options, &o.result), 0);
    o.text.assign(size_t(24 * o.result.npairs) + 1, '\0');
    tavrend_solution_text(h, o.text.data(), o.text.size());
    return o;
}

class OtherSearches : public testing::TestWithParam<std::string> {};

TEST_P(OtherSearches, AgreeWithTheClassicSearchOnDealtDeals)
{
    tavrend_solver_t *h = tavrend_solver_create();
    ASSERT_NE(h, nullptr);
    const auto positions = support::layout(GetParam());
    int compared = 0;
    // On the hardest layouts most deals stop: go on, up to three times as
    // many, until one is compared.
    for (uint64_t d = 1; d <= deals || (compared == 0 && d <= 3 * deals); ++d) {
        const support::Tiles tiles = support::deal(positions, d);
        const std::string list = support::text(tiles);
        const Outcome classic = solve(h, list, d, 0);
        if (classic.result.status == TAVREND_STOPPED) continue;
        for (const uint32_t flags : {TAVREND_SEARCH_STRONG, TAVREND_SEARCH_AUTO}) {
            const Outcome other = solve(h, list, d, flags);
            if (other.result.status == TAVREND_STOPPED) continue;
            ++compared;
            const std::string where = GetParam() + " deal " + std::to_string(d) +
                                      (flags == TAVREND_SEARCH_AUTO ? ", auto" : ", strong");
            EXPECT_EQ(other.result.status, classic.result.status) << where;
            EXPECT_EQ(other.result.left, classic.result.left) << where;
            if (other.result.status == TAVREND_SOLVED) {
                const support::Replay replay = support::replay(tiles, other.text.c_str());
                EXPECT_TRUE(replay.legal) << where << ": " << replay.error;
                EXPECT_EQ(replay.removed, int(tiles.size())) << where;
            }
        }
    }
    tavrend_solver_free(h);
    EXPECT_GT(compared, 0) << "every deal stopped at the work limit";
}

INSTANTIATE_TEST_SUITE_P(Layouts, OtherSearches, testing::ValuesIn(layoutnames()),
                         [](const testing::TestParamInfo<std::string> &p) { return p.param; });

}  // namespace
