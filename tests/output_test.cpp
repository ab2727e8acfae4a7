// The removal sequence written into the caller's text: exact bytes, the
// length check, and nothing written outside the text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support.h"
#include "tavrend.h"

namespace {

constexpr size_t guard = 64;
constexpr char guardbyte = '\x5a';

// The caller's text inside a buffer fenced by guard bytes on both sides.
struct Fenced {
    std::vector<char> buffer;
    explicit Fenced(const std::string &text) : buffer(guard + text.size() + 1 + guard, guardbyte)
    {
        std::memcpy(buffer.data() + guard, text.c_str(), text.size() + 1);
    }
    char *text() { return buffer.data() + guard; }
    std::string bytes(size_t n) const { return std::string(buffer.data() + guard, n); }
    bool intact(size_t length) const
    {
        for (size_t i = 0; i < guard; ++i)
            if (buffer[i] != guardbyte || buffer[guard + length + 1 + i] != guardbyte) return false;
        return buffer[guard + length] == '\0';
    }
};

TEST(Output, LaterPassesComeLaterInTheText)
{
    // Group 0's first tile lies under group 1's first: group 1 goes in the
    // first pass, group 0 in the second.  48 bytes: exactly 12 a tile.
    const support::Tiles tiles = {{0, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 1, 1}, {5, 20, 0, 1}};
    const std::string list = support::text(tiles, 48);
    Fenced f(list);
    EXPECT_EQ(tavrend(f.text(), 0.0, 0.0), 0.0);
    EXPECT_EQ(f.bytes(49), std::string("00 00 01 01\n05 20 00 01\n00 00 00 00\n00 10 00 00\n", 49));
    EXPECT_TRUE(f.intact(48));
    EXPECT_TRUE(support::replay(tiles, f.text()).legal);
}

TEST(Output, BothPairsOfAGroupInOneVisitInScanOrder)
{
    // m0 on m1, m2 on m3: only code 2 clears; m0 and m2 go first, and in
    // each pair the tile in the lower column is written first.
    const support::Tiles tiles = {{3, 8, 1, 0}, {3, 8, 0, 0}, {3, 4, 1, 0}, {3, 4, 0, 0}};
    Fenced f(support::text(tiles, 60));
    EXPECT_EQ(tavrend(f.text(), 0.0, 0.0), 0.0);
    std::string expected = "03 04 01 00\n03 08 01 00\n03 04 00 00\n03 08 00 00\n";
    expected.push_back('\0');
    expected.append(11, ' ');
    EXPECT_EQ(f.bytes(60), expected);
    EXPECT_TRUE(f.intact(60));
}

TEST(Output, TextTooShortIsRefusedUntouched)
{
    const support::Tiles tiles = {{0, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 1, 1}, {5, 20, 0, 1}};
    const std::string list = support::text(tiles, 47);
    Fenced f(list);
    EXPECT_EQ(tavrend(f.text(), 1.0, 0.0), 3.0);
    EXPECT_EQ(f.bytes(48), list + '\0');
    EXPECT_TRUE(f.intact(47));
    tavrend_diagnostic_t d;
    ASSERT_EQ(tavrend_last_diagnostic(&d), 1);
    EXPECT_EQ(d.check, TAVREND_CHECK_LENGTH);
    EXPECT_STREQ(d.condition, "l >= 12*_ntiles");
    EXPECT_STREQ(d.source, "Tavrendr");
    EXPECT_EQ(d.line, 1101);
}

TEST(Output, NoPairTakenLeavesAnEmptyText)
{
    // Two stacked tiles of one group, bound 2: the answer is "take nothing".
    const std::string list = support::text({{0, 0, 0, 0}, {0, 0, 1, 0}});
    Fenced f(list);
    EXPECT_EQ(tavrend(f.text(), 2.0, 0.0), 2.0);
    std::string expected(list.size(), ' ');
    expected[0] = '\0';
    EXPECT_EQ(f.bytes(list.size()), expected);
    EXPECT_TRUE(f.intact(list.size()));
}

}  // namespace
