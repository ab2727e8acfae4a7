// Reading the tile list and its checks, through the exported entry where the
// caller can see them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

#include "checks.h"
#include "solver.h"
#include "support.h"
#include "tavrend.h"

namespace {

using tavrendr::Solver;

// Every check by its public name, with its fixed condition and line: the
// system's own texts, which callers may print and match.
struct Row {
    tavrend_check_t check;
    const char *condition;
    int line;
};
const Row rows[] = {
    {TAVREND_CHECK_MISSING_COL, "!!g", 1037},
    {TAVREND_CHECK_MISSING_LEV, "!!g", 1039},
    {TAVREND_CHECK_MISSING_GROUP, "!!g", 1041},
    {TAVREND_CHECK_TILE,
     "k < 4*maxquartets && row >= 0 && row < maxheight && col >= 0 && col < maxwidth && "
     "lev >= 0 && lev < maxdepth && vau >= 0 && vau < maxquartets && lo[row][col][lev] == NULL",
     1048},
    {TAVREND_CHECK_OVERLAP,
     "(lo[row-1][col-1][lev] != NULL) + (lo[row-1][col-0][lev] != NULL) + "
     "(lo[row-0][col-1][lev] != NULL) + (lo[row-0][col-0][lev] != NULL) < 2",
     1065},
    {TAVREND_CHECK_GROUP, "v >= 0 && v < maxquartets && qt[v].nmembers < 4", 233},
    {TAVREND_CHECK_ODD_GROUP, "(qt[k].nmembers & 1) == 0", 242},
    {TAVREND_CHECK_LENGTH, "l >= 12*_ntiles", 1101},
    {TAVREND_CHECK_NOT_A_LIST, "!isalpha(c)", 0},
    {TAVREND_CHECK_NO_TILE, "_ntiles > 0 || blank", 0},
    {TAVREND_CHECK_MOVE_CELL, "lo[row][col][lev] != NULL && !lo[row][col][lev]->removed", 0},
    {TAVREND_CHECK_MOVE_PAIR, "a != b && a->vau == b->vau", 0},
    {TAVREND_CHECK_MOVE_FREE, "isfree(a) && isfree(b)", 0},
};

const Row &rowof(tavrend_check_t check)
{
    for (const Row &r : rows)
        if (r.check == check) return r;
    ADD_FAILURE() << "no row for check " << check;
    return rows[0];
}

// checks.h holds one row per public check, in the order of the names, with
// these texts; no check lacks a row and no row lacks a name.
TEST(Checks, EveryCheckHasItsRow)
{
    ASSERT_EQ(std::size(rows) + 1, std::size(tavrendr::checktexts));
    EXPECT_EQ(tavrendr::checktexts[TAVREND_CHECK_NONE].condition, nullptr);
    EXPECT_EQ(tavrendr::checktexts[TAVREND_CHECK_NONE].line, 0);
    for (size_t k = 0; k < std::size(rows); ++k) {
        EXPECT_EQ(int(rows[k].check), int(k) + 1);
        const tavrendr::CheckText &t = tavrendr::checktexts[rows[k].check];
        EXPECT_STREQ(t.condition, rows[k].condition) << rows[k].check;
        EXPECT_EQ(t.line, rows[k].line) << rows[k].check;
    }
}

// A full level of 400 tiles: rows and columns 0, 2, ..., 38 on level 0.
std::string fourhundred()
{
    std::string s;
    for (int k = 0; k < 400; ++k)
        s += std::to_string(2 * (k / 20)) + " " + std::to_string(2 * (k % 20)) + " 0 " +
             std::to_string(k / 4) + "\n";
    return s;
}

struct Rejected {
    std::string name;
    std::string text;
    tavrend_check_t check;
};

void PrintTo(const Rejected &r, std::ostream *os) { *os << r.name; }

class RejectedList : public testing::TestWithParam<Rejected> {};

// Every check stops the call: the result means "nothing found", the text
// stays byte for byte, and the diagnostic names the check, its condition and
// its line.
TEST_P(RejectedList, StopsWithItsDiagnosticAndLeavesTheTextAlone)
{
    const Rejected &c = GetParam();
    std::string text = c.text + std::string(6000, ' ');
    const std::string before = text;
    EXPECT_EQ(tavrend(text.data(), 3.0, 1.0), 5.0);
    EXPECT_EQ(text, before);

    tavrend_diagnostic_t d;
    ASSERT_EQ(tavrend_last_diagnostic(&d), 1);
    EXPECT_EQ(d.check, c.check);
    EXPECT_STREQ(d.condition, rowof(c.check).condition);
    EXPECT_STREQ(d.source, "Tavrendr");
    EXPECT_EQ(d.line, rowof(c.check).line);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, RejectedList,
    testing::Values(
        Rejected{"OneNumber", "7", TAVREND_CHECK_MISSING_COL},
        Rejected{"TwoNumbers", "7 8", TAVREND_CHECK_MISSING_LEV},
        Rejected{"ThreeNumbers", "7 8 1", TAVREND_CHECK_MISSING_GROUP},
        Rejected{"FiveNumbers", "1 2 0 4 9", TAVREND_CHECK_MISSING_COL},
        Rejected{"CutAfterTwoInLaterTile", "1 2 0 4 5 6 0 4 9 9", TAVREND_CHECK_MISSING_LEV},
        Rejected{"Row40", "40 0 0 0", TAVREND_CHECK_TILE}, Rejected{"Col40", "0 40 0 0", TAVREND_CHECK_TILE},
        Rejected{"Lev10", "0 0 10 0", TAVREND_CHECK_TILE}, Rejected{"Group100", "0 0 0 100", TAVREND_CHECK_TILE},
        Rejected{"HugeNumberSaturates", "99999999999999999999 0 0 0", TAVREND_CHECK_TILE},
        Rejected{"SameCellTwice", "4 4 0 1 4 4 0 1", TAVREND_CHECK_TILE},
        Rejected{"Tile401", fourhundred() + "1 1 1 0", TAVREND_CHECK_TILE},
        Rejected{"RangeBeforeLayoutRule", "5 5 2 0 6 6 2 0 50 0 0 0", TAVREND_CHECK_TILE},
        Rejected{"OverlapOnLevel2", "5 5 2 0 6 6 2 0", TAVREND_CHECK_OVERLAP},
        Rejected{"OverlapOnLevel0", "0 0 0 0 1 1 0 0", TAVREND_CHECK_OVERLAP},
        Rejected{"OverlapOnLevel9", "3 3 9 0 3 4 9 0", TAVREND_CHECK_OVERLAP},
        Rejected{"FiveInOneGroup", "0 0 0 1 0 2 0 1 0 4 0 1 0 6 0 1 0 8 0 1", TAVREND_CHECK_GROUP},
        Rejected{"GroupOfOne", "0 0 0 1", TAVREND_CHECK_ODD_GROUP},
        Rejected{"GroupOfThree", "0 0 0 3 0 2 0 3 0 4 0 3 0 6 0 5 0 8 0 5", TAVREND_CHECK_ODD_GROUP},
        Rejected{"SignsAreSeparators", "-1 -2 -3 -4", TAVREND_CHECK_ODD_GROUP}),
    [](const testing::TestParamInfo<Rejected> &p) { return p.param.name; });

TEST(Reader, SeparatorsAndLeadingZerosReadTheSameTwoTiles)
{
    const char *texts[] = {"1 2 3 4 5 6 7 4",      "x1,2;3-4.5\n6\t7 4  ", "001 2 3 4 5 6 7 004",
                           "1-2-3-4-5-6-7-4",      "\x80\xff" "1 2 3 4 5 6 7 4\r\n"};
    for (const char *t : texts) {
        auto s = std::make_unique<Solver>();
        ASSERT_TRUE(s->read(t)) << t;
        ASSERT_EQ(s->_ntiles, 2) << t;
        EXPECT_EQ(s->lo[1][2][3], &s->tiles[0]) << t;
        EXPECT_EQ(s->lo[5][6][7], &s->tiles[1]) << t;
        EXPECT_EQ(s->tiles[0].vau, 4);
        EXPECT_EQ(s->tiles[1].vau, 4);
    }
}

// The handle API refuses a text that is no tile list, which the classic
// entry reads as digits and separators: "hello world" as no tile at all.
TEST(Reader, TheHandleRefusesTextThatIsNoTileList)
{
    struct Case {
        const char *text;
        tavrend_check_t check;  // from the handle; NONE: read as the classic entry reads it
        int32_t tile;
    };
    const Case cases[] = {
        {"hello world", TAVREND_CHECK_NOT_A_LIST, 0},
        {"1 2 0 4 1 4 0 4 x", TAVREND_CHECK_NOT_A_LIST, 2},
        {"1 2 0 x4 1 4 0 4", TAVREND_CHECK_NOT_A_LIST, 0},
        {"--- ;;", TAVREND_CHECK_NO_TILE, -1},
        {"", TAVREND_CHECK_NONE, -1},
        {" \r\n\t", TAVREND_CHECK_NONE, -1},
        {"1,2;0-4.1\n4\t0 4  \x80", TAVREND_CHECK_NONE, -1},
    };
    tavrend_solver_t *h = tavrend_solver_create();
    ASSERT_NE(h, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        tavrend_result_t r{};
        r.size = sizeof r;
        ASSERT_EQ(tavrend_solve(h, c.text, 0, 0, nullptr, &r), 0);
        EXPECT_EQ(r.diagnostic.check, c.check);
        EXPECT_EQ(r.status, c.check == TAVREND_CHECK_NONE ? TAVREND_SOLVED : TAVREND_REJECTED);
        if (c.check == TAVREND_CHECK_NONE) continue;
        EXPECT_EQ(r.diagnostic.tile, c.tile);
        EXPECT_STREQ(r.diagnostic.source, "Tavrendr");
        char words[256];
        ASSERT_GT(tavrend_diagnostic_text(&r.diagnostic, words, sizeof words), 0);
        EXPECT_NE(std::string(words).find(c.check == TAVREND_CHECK_NO_TILE ? "holds no tile" : "not a tile list"),
                  std::string::npos) << words;
        // The classic entry keeps its reading: no check fails on the text.
        std::string text = c.text + std::string(100, ' ');
        tavrend(text.data(), 0, 0);
        tavrend_diagnostic_t d;
        EXPECT_EQ(tavrend_last_diagnostic(&d), 0);
    }
    tavrend_solver_free(h);
}

TEST(Reader, EmptyListsAndLimitsThatAreAccepted)
{
    auto s = std::make_unique<Solver>();
    for (const char *t : {"", "no digits here", static_cast<const char *>(nullptr)}) {
        EXPECT_TRUE(s->read(t));
        EXPECT_EQ(s->_ntiles, 0);
    }
    EXPECT_TRUE(s->read("39 39 9 99"));
    EXPECT_TRUE(s->read(fourhundred().c_str()));
    EXPECT_EQ(s->_ntiles, 400);
    // At least two rows or two columns apart, or on another level.
    for (const char *t : {"5 5 2 0 5 7 2 0", "5 5 2 0 7 5 2 0", "5 5 2 0 6 6 3 0"})
        EXPECT_TRUE(s->read(t)) << t;
}

TEST(Reader, DiagnosticNamesTheTilesConcerned)
{
    auto s = std::make_unique<Solver>();
    EXPECT_FALSE(s->read("0 0 0 1  4 4 0 1  4 4 0 2"));
    EXPECT_EQ(s->failure.tile, 2);
    EXPECT_EQ(s->failure.other, 1);
    EXPECT_FALSE(s->read("0 0 0 1  9 9 1 1  10 10 1 2"));
    EXPECT_EQ(s->failure.check, tavrendr::Check::overlap);
    EXPECT_EQ(s->failure.tile, 1);
    EXPECT_EQ(s->failure.other, 2);
    EXPECT_EQ(s->failure.lev, 1);
}

TEST(Reader, BoundsTruncateTowardZeroAndSaturate)
{
    using tavrendr::truncatebound;
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double in;
        int32_t out;
    } cases[] = {{2.9, 2},  {-0.5, 0}, {-2.9, -2}, {4.7, 4}, {NAN, 0}, {inf, INT32_MAX},
                 {-inf, INT32_MIN}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {2147483647.0, INT32_MAX}};
    for (const auto &c : cases) EXPECT_EQ(truncatebound(c.in), c.out) << c.in;
}

TEST(Entry, BoundsInEitherOrderAndTheirResults)
{
    // Two stacked tiles of one group: one pair that can never go.
    std::string text = "0 0 0 0  0 0 1 0" + std::string(40, ' ');
    const std::string before = text;
    EXPECT_EQ(tavrend(text.data(), 4.7, 0.0), 2.0);
    std::string again = before;
    EXPECT_EQ(tavrend(again.data(), 0.0, 4.7), 2.0);
    EXPECT_EQ(text, again);
    EXPECT_EQ(tavrend_last_diagnostic(nullptr), -1);

    // Nothing within the bound: larger bound + 2, text untouched, no diagnostic.
    std::string stuck = before;
    EXPECT_EQ(tavrend(stuck.data(), 0.0, 0.0), 2.0);
    EXPECT_EQ(stuck, before);
    tavrend_diagnostic_t d;
    EXPECT_EQ(tavrend_last_diagnostic(&d), 0);
    EXPECT_EQ(d.condition, nullptr);
    EXPECT_EQ(d.line, 0);
    EXPECT_EQ(d.check, TAVREND_CHECK_NONE);

    // Negative bounds: any layout is above them.
    std::string negative = before;
    EXPECT_EQ(tavrend(negative.data(), -2.9, -7.0), 0.0);
    EXPECT_EQ(negative, before);

    // The largest bound does not wrap: 2147483647 + 2 comes back exactly.
    std::string rejected = "1 2 3";
    EXPECT_EQ(tavrend(rejected.data(), 1e300, 0.0), 2147483649.0);
    EXPECT_EQ(tavrend(rejected.data(), NAN, NAN), 2.0);
}

TEST(Entry, EmptyLayouts)
{
    std::string nodigits = "no tiles";
    EXPECT_EQ(tavrend(nodigits.data(), 0.0, 0.0), 0.0);
    EXPECT_EQ(std::memcmp(nodigits.c_str(), "\0       \0", 9), 0);
    std::string empty;
    EXPECT_EQ(tavrend(empty.data(), 0.0, 0.0), 0.0);
    EXPECT_EQ(tavrend(nullptr, 0.0, 0.0), 0.0);
    EXPECT_EQ(tavrend(nullptr, -1.0, -1.0), 1.0);
}

}  // namespace
