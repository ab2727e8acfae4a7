// tavrend_diagnostic_text: every check in words, and snprintf's contract;
// the tools' explanation, the same words with the cells added.
#include <gtest/gtest.h>

#include <string>

#include "check.h"
#include "explain.h"
#include "support.h"
#include "tavrend.h"

namespace {

// Solves a list that must fail a check and returns the diagnostic by value, after the handle is
// freed. The call itself returns 0, because a bad list is reported through the status, not as an
// error code.
tavrend_diagnostic_t rejected(const char *list)
{
    tavrend_solver_t *h = tavrend_solver_create();
    tavrend_options_t o;
    tavrend_options_init(&o);
    tavrend_result_t r{};
    r.size = sizeof r;
    EXPECT_EQ(tavrend_solve(h, list, 0, 0, &o, &r), 0);
    tavrend_solver_free(h);
    EXPECT_EQ(r.status, TAVREND_REJECTED) << list;
    return r.diagnostic;
}

// The returned length leaves out the terminator, so its match with the string's size also shows
// that 512 bytes were enough and nothing was cut.
std::string words(const tavrend_diagnostic_t &d)
{
    char out[512];
    const int n = tavrend_diagnostic_text(&d, out, sizeof out);
    EXPECT_EQ(n, int(std::string(out).size()));
    return out;
}

TEST(Explain, EveryCheckInWords)
{
    std::string five, many;
    // Columns 0, 2, 4, 6 and 8 keep the five tiles from overlapping, so only the group's size is
    // wrong.
    for (int i = 0; i < 5; ++i) five += "0 " + std::to_string(2 * i) + " 0 7\n";
    // Twenty tiles to a row, two apart: i = 399 gives row 38, column 38, level 0, and i = 400
    // gives row 40, column 0, level 1. All are of group 1, yet the tile limit has to be reported,
    // not the oversized group.
    for (int i = 0; i < 401; ++i) many += std::to_string(2 * (i / 20)) + " " + std::to_string(2 * (i % 20)) + " " +
                                         std::to_string(i / 400) + " 1\n";
    const struct {
        std::string list;
        int check;
        const char *words;
    } cases[] = {
        {"0", TAVREND_CHECK_MISSING_COL, "the list ends in the middle of tile 1: its column, level and group are missing"},
        {"0 0 0 1\n0 2", TAVREND_CHECK_MISSING_LEV, "the middle of tile 2: its level and group are missing"},
        {"0 0 0 1\n0 2 0", TAVREND_CHECK_MISSING_GROUP, "the middle of tile 2: its group is missing"},
        {"0 0 0 1\n0 0 0 1\n", TAVREND_CHECK_TILE, "tile 2 (row 0, column 0, level 0) stands on the same cell as tile 1"},
        {"45 0 0 1\n0 2 0 1\n", TAVREND_CHECK_TILE, "tile 1 (row 45, column 0, level 0, group 1) cannot be placed"},
        {many, TAVREND_CHECK_TILE, "the list has more than 400 tiles; tile 401 is one too many"},
        {"0 0 0 1\n0 1 0 1\n", TAVREND_CHECK_OVERLAP, "tile 1 and tile 2 overlap on level 0"},
        {five, TAVREND_CHECK_GROUP, "group 7 has more than four tiles; tile 5 is its fifth"},
        {"0 0 0 1\n0 2 0 1\n0 4 0 1\n", TAVREND_CHECK_ODD_GROUP, "group 1 has an odd number of tiles"},
    };
    for (const auto &c : cases) {
        const tavrend_diagnostic_t d = rejected(c.list.c_str());
        EXPECT_EQ(d.check, c.check) << c.list;
        EXPECT_NE(words(d).find(c.words), std::string::npos) << words(d);
    }
    // A zeroed diagnostic names no failed check: empty text, length 0.
    tavrend_diagnostic_t none{};
    EXPECT_EQ(words(none), "");
}

// One wording: the library's words are the table's, and the tools' (the
// tool's and the web module's) are the same with the cells added.
TEST(Explain, TheToolsSayTheLibrarysWordsWithTheCells)
{
    for (const support::Rejection &c : support::rejections()) {
        const tavrend_diagnostic_t d = rejected(c.list.c_str());
        EXPECT_EQ(words(d), c.words) << c.name;
        const std::string tools = tavrendr::tools::explain(d, tavrendr::tools::readtiles(c.list));
        EXPECT_EQ(support::withoutcells(tools), support::withoutcells(c.words)) << c.name << ": " << tools;
        // With no tiles to look up there are no cells to add, so the text must equal the library's
        // exactly.
        EXPECT_EQ(tavrendr::tools::explain(d, {}), c.words) << c.name;
    }
    const std::string overlap = "0 0 0 1\n0 1 0 1\n";
    // rfind from position 0 can match only at the start, so a result of 0 means the text begins
    // with these words.
    EXPECT_EQ(tavrendr::tools::explain(rejected(overlap.c_str()), tavrendr::tools::readtiles(overlap)).rfind(
                  "tile 1 (row 0, column 0, level 0, group 1) and tile 2 (row 0, column 1, level 0, group 1) overlap", 0),
              0u);

    // The checks no tile list reaches in a solve: a short text, and moves.
    for (int check : {TAVREND_CHECK_LENGTH, TAVREND_CHECK_MOVE_CELL, TAVREND_CHECK_MOVE_PAIR, TAVREND_CHECK_MOVE_FREE}) {
        // Built by hand, since rejected() cannot produce these checks.
        tavrend_diagnostic_t d{};
        d.condition = "condition";
        d.check = check;
        d.tile = 1;
        d.other = 0;
        const tavrendr::tools::Tiles two = {{0, 0, 0, 3}, {0, 2, 0, 4}};
        EXPECT_EQ(support::withoutcells(tavrendr::tools::explain(d, two)), support::withoutcells(words(d))) << check;
    }
}

TEST(Explain, WritesAsSnprintfDoes)
{
    const tavrend_diagnostic_t d = rejected("0 0 0 1\n0 1 0 1\n");
    // A null buffer of size 0 only measures the text.
    const int n = tavrend_diagnostic_text(&d, nullptr, 0);
    ASSERT_GT(n, 20);
    char small[11] = "xxxxxxxxxx";
    // Size 8 leaves room for seven characters and the terminator at index 7, so index 8 keeps its
    // 'x'. The result is still the full length n.
    EXPECT_EQ(tavrend_diagnostic_text(&d, small, 8), n);
    EXPECT_STREQ(small, "tile 1 ");
    EXPECT_EQ(small[8], 'x');
    EXPECT_EQ(tavrend_diagnostic_text(nullptr, small, sizeof small), TAVREND_ERROR_ARGUMENT);
    // Null is accepted only with size 0, as above.
    EXPECT_EQ(tavrend_diagnostic_text(&d, nullptr, 4), TAVREND_ERROR_ARGUMENT);
}

}  // namespace
