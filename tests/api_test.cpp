// The handle API: errors, statuses, limits, threads, and the same answers as
// the classic entry.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "random.h"
#include "support.h"
#include "tavrend.h"

namespace {

using support::Handle;

tavrend_options_t seeded(uint64_t seed)
{
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.seed = seed;
    return o;
}

struct Outcome {
    tavrend_result_t result{};
    std::string text;
};

Outcome solve(tavrend_solver_t *h, const std::string &list, int first, int second,
              const tavrend_options_t &o)
{
    Outcome out;
    out.result.size = sizeof out.result;
    EXPECT_EQ(tavrend_solve(h, list.c_str(), first, second, &o, &out.result), 0);
    // A stopped solve may hold an unproven sequence instead (never both).
    const int32_t pairs = out.result.npairs + out.result.unproven_npairs;
    std::vector<char> buffer(size_t(24 * pairs) + 1);
    EXPECT_EQ(tavrend_solution_text(h, buffer.data(), buffer.size()), 24 * pairs);
    out.text = buffer.data();
    return out;
}

const support::Tiles &turtle()
{
    static const std::vector<support::Position> positions = support::layout("kmahjongg_default");
    static const support::Tiles tiles = support::deal(positions, 3);
    return tiles;
}

// 400 tiles in rows on one level: only the ends of each row are free.  With
// a larger bound of 400 the playout budget alone (1.2^100, about 83 million)
// runs for minutes.
std::string endless()
{
    std::string s;
    for (int k = 0; k < 400; ++k)
        s += std::to_string(2 * (k / 20)) + " " + std::to_string(2 * (k % 20)) + " 0 " +
             std::to_string((k * 37) % 400 / 4) + "\n";
    return s;
}

TEST(Api, ErrorsAreValuesAndNothingIsWritten)
{
    Handle h;
    tavrend_result_t r{};
    r.size = sizeof r;
    const tavrend_options_t o = seeded(1);
    EXPECT_EQ(tavrend_solve(nullptr, "", 0, 0, &o, &r), TAVREND_ERROR_ARGUMENT);
    EXPECT_EQ(tavrend_solve(h.h, "", 0, 0, &o, nullptr), TAVREND_ERROR_ARGUMENT);
    tavrend_result_t unsized{};
    EXPECT_EQ(tavrend_solve(h.h, "", 0, 0, &o, &unsized), TAVREND_ERROR_VERSION);
    tavrend_options_t bad = o;
    bad.size = sizeof bad + 8;
    EXPECT_EQ(tavrend_solve(h.h, "", 0, 0, &bad, &r), TAVREND_ERROR_VERSION);

    // A solved layout, then a buffer one byte short and a pair out of range.
    const Outcome a = solve(h.h, support::text(turtle()), 0, 0, o);
    ASSERT_EQ(a.result.status, TAVREND_SOLVED);
    std::vector<char> small(size_t(24 * a.result.npairs), '#');
    EXPECT_EQ(tavrend_solution_text(h.h, small.data(), small.size()), TAVREND_ERROR_BUFFER);
    EXPECT_EQ(std::string(small.begin(), small.end()), std::string(small.size(), '#'));
    EXPECT_EQ(tavrend_solution_text(nullptr, small.data(), small.size()), TAVREND_ERROR_ARGUMENT);
    tavrend_tile_t pair[2];
    EXPECT_EQ(tavrend_solution_pair(h.h, a.result.npairs, pair), TAVREND_ERROR_RANGE);
    EXPECT_EQ(tavrend_solution_pair(h.h, -1, pair), TAVREND_ERROR_RANGE);
    EXPECT_EQ(tavrend_solution_pair(h.h, 0, nullptr), TAVREND_ERROR_ARGUMENT);
    EXPECT_STREQ(tavrend_status_name(TAVREND_ERROR_BUFFER), "buffer too small");
    EXPECT_STREQ(tavrend_status_name(99), "unknown");
}

// The size fields as the header words them: options of the size field
// alone are the defaults (seed 0, not the clock, whatever lies past size),
// and a result too small to hold the status is refused, untouched.
TEST(Api, SizeFields)
{
    Handle h;
    const char *list = "0 0 0 0  0 4 0 0";
    tavrend_options_t only = seeded(77);
    only.flags = TAVREND_SEED_CLOCK;  // past size: not read
    only.size = sizeof only.size;
    tavrend_result_t r{};
    r.size = sizeof r;
    ASSERT_EQ(tavrend_solve(h.h, list, 0, 0, &only, &r), 0);
    EXPECT_EQ(r.status, TAVREND_SOLVED);
    EXPECT_EQ(r.seed, 0u);
    only.size = sizeof only.size - 1;
    EXPECT_EQ(tavrend_solve(h.h, list, 0, 0, &only, &r), TAVREND_ERROR_VERSION);

    const tavrend_options_t o = seeded(1);
    const size_t holdsstatus = offsetof(tavrend_result_t, status) + sizeof r.status;
    for (size_t size = 0; size <= holdsstatus; ++size) {
        tavrend_result_t small;
        std::memset(&small, 0xA5, sizeof small);
        small.size = size;
        tavrend_result_t before;
        std::memcpy(&before, &small, sizeof small);
        const int rc = tavrend_solve(h.h, list, 0, 0, &o, &small);
        if (size < holdsstatus) {
            EXPECT_EQ(rc, TAVREND_ERROR_VERSION) << size;
            EXPECT_EQ(std::memcmp(&small, &before, sizeof small), 0) << size;
        } else {
            // The status alone is written; the bytes past size stay.
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(small.status, TAVREND_SOLVED);
            EXPECT_EQ(std::memcmp(reinterpret_cast<const char *>(&small) + size,
                                  reinterpret_cast<const char *>(&before) + size, sizeof small - size),
                      0);
        }
    }
}

// The numbering of a series of deals: deal d of seed S takes the (d+1)-th
// draw of the generator started at S.  Deal 161 of seed 1 is the example
// that the README and `tavrend stats --help` give.
TEST(Api, DealSeedsNumberASeries)
{
    EXPECT_EQ(tavrend_deal_seed(1, 161), 2961474282113946432ull);
    for (uint64_t S : {uint64_t(0), uint64_t(7), ~uint64_t(0)}) {
        tavrendr::Random rng;
        rng.seed(S);
        for (uint64_t d = 0; d < 300; ++d) EXPECT_EQ(tavrend_deal_seed(S, d), rng.next64()) << S << " " << d;
    }
}

TEST(Api, StatusesAndTheirResults)
{
    Handle h;
    const tavrend_options_t o = seeded(5);

    const Outcome solved = solve(h.h, support::text(turtle()), 0, 0, o);
    EXPECT_EQ(solved.result.status, TAVREND_SOLVED);
    EXPECT_EQ(solved.result.left, 0);
    EXPECT_EQ(solved.result.npairs, 72);
    EXPECT_EQ(solved.result.ntiles, 144);
    EXPECT_TRUE(support::replay(turtle(), solved.text.c_str()).legal);
    tavrend_tile_t pair[2];
    ASSERT_EQ(tavrend_solution_pair(h.h, 0, pair), 0);
    char line[16];
    std::snprintf(line, sizeof line, "%02d %02d %02d %02d\n", pair[0].row, pair[0].col, pair[0].lev,
                  pair[0].group);
    EXPECT_EQ(solved.text.substr(0, 12), line);

    const Outcome stuck = solve(h.h, "0 0 0 0  0 0 1 0", 0, 0, o);
    EXPECT_EQ(stuck.result.status, TAVREND_IMPOSSIBLE);
    EXPECT_EQ(stuck.result.left, -1);
    EXPECT_EQ(stuck.result.value, 2.0);
    EXPECT_EQ(stuck.text, "");

    const Outcome rejected = solve(h.h, "0 0 0 0  1 1 0 0", 3, 0, o);
    EXPECT_EQ(rejected.result.status, TAVREND_REJECTED);
    EXPECT_EQ(rejected.result.value, 5.0);
    EXPECT_EQ(rejected.result.diagnostic.check, TAVREND_CHECK_OVERLAP);
    EXPECT_EQ(rejected.result.diagnostic.line, 1065);
    EXPECT_STREQ(rejected.result.diagnostic.source, "Tavrendr");
    EXPECT_EQ(rejected.result.diagnostic.tile, 0);
    EXPECT_EQ(rejected.result.diagnostic.other, 1);
}

TEST(Api, SameSeedSameAnswersAsTheClassicEntry)
{
    Handle h;
    const auto positions = support::layout("kmahjongg_default");
    for (uint64_t deal = 1; deal <= 40; ++deal) {
        const support::Tiles tiles = support::deal(positions, deal);
        const std::string list = support::text(tiles);
        // The classic entry seeds from the clock in seconds; retry when the
        // second turns during the call.
        for (;;) {
            std::string text = list;
            const std::time_t before = std::time(nullptr);
            const double value = tavrend(text.data(), 0.0, 0.0);
            if (std::time(nullptr) != before) continue;
            const Outcome o = solve(h.h, list, 0, 0, seeded(uint64_t(before)));
            EXPECT_EQ(o.result.value, value) << "deal " << deal;
            if (value == 0.0) {
                EXPECT_EQ(std::string(text.c_str()), o.text) << "deal " << deal;
            } else {
                EXPECT_EQ(text, list) << "deal " << deal;
            }
            break;
        }
    }
}

TEST(Api, HandlesOnTwoThreadsAnswerAsOneAfterTheOther)
{
    const auto positions = support::layout("kmahjongg_default");
    constexpr int deals = 24;
    std::vector<std::string> lists;
    for (int d = 0; d < deals; ++d) lists.push_back(support::text(support::deal(positions, uint64_t(100 + d))));

    std::vector<Outcome> alone(deals), together(deals);
    {
        Handle h;
        for (int d = 0; d < deals; ++d) alone[size_t(d)] = solve(h.h, lists[size_t(d)], 0, 0, seeded(uint64_t(d)));
    }
    auto worker = [&](int first) {
        Handle h;
        for (int d = first; d < deals; d += 2) together[size_t(d)] = solve(h.h, lists[size_t(d)], 0, 0, seeded(uint64_t(d)));
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    for (int d = 0; d < deals; ++d) {
        EXPECT_EQ(together[size_t(d)].result.value, alone[size_t(d)].result.value) << d;
        EXPECT_EQ(together[size_t(d)].result.evaluations, alone[size_t(d)].result.evaluations) << d;
        EXPECT_EQ(together[size_t(d)].text, alone[size_t(d)].text) << d;
    }
}

// A racing handle: the two searches of auto on two threads give auto's
// status and tiles left, with a legal sequence from whichever side won, on
// deals where either wins (the Tower's go to the stronger search, most
// Turtles' to the classic one); limits and the cancel stop both sides.
TEST(Api, ARacingHandleAnswersAsAuto)
{
    struct RaceHandle {
        tavrend_solver_t *h = tavrend_solver_create_race();
        ~RaceHandle() { tavrend_solver_free(h); }
    } race;
    ASSERT_NE(race.h, nullptr);
    tavrend_solver_free(tavrend_solver_create_race());  // never used
    Handle plain;
    const std::vector<std::pair<const char *, uint64_t>> deals = {
        {"kmahjongg_default", 3}, {"kmahjongg_default", 25}, {"kmahjongg_default", 96},
        {"kmahjongg_tower", 1},   {"kmahjongg_tower", 2},    {"kmahjongg_maze", 4},
        {"kmahjongg_maze", 7}};
    for (const auto &[name, deal] : deals) {
        const support::Tiles tiles = support::deal(support::layout(name), deal);
        const std::string list = support::text(tiles);
        tavrend_options_t o = seeded(deal);
        o.flags = TAVREND_SEARCH_AUTO;
        const Outcome one = solve(plain.h, list, 0, 0, o);
        for (int again = 0; again < 2; ++again) {
            const Outcome two = solve(race.h, list, 0, 0, o);
            EXPECT_EQ(two.result.status, one.result.status) << name << " " << deal;
            EXPECT_EQ(two.result.left, one.result.left) << name << " " << deal;
            EXPECT_EQ(two.result.npairs, one.result.npairs) << name << " " << deal;
            if (two.result.status == TAVREND_SOLVED) {
                const support::Replay replay = support::replay(tiles, two.text.c_str());
                EXPECT_TRUE(replay.legal) << name << " " << deal << ": " << replay.error;
                EXPECT_EQ(replay.removed, int32_t(tiles.size()) - two.result.left);
            }
        }
        // The classic search on it stays on one thread, draw for draw.
        o.flags = 0;
        EXPECT_EQ(solve(race.h, list, 0, 0, o).result.evaluations, solve(plain.h, list, 0, 0, o).result.evaluations);
    }

    // A Maze deal that takes either side hundreds of milliseconds.
    const std::string slow = support::text(support::deal(support::layout("kmahjongg_maze"), 9));
    tavrend_options_t timed = seeded(9);
    timed.flags = TAVREND_SEARCH_AUTO;
    timed.time_limit_ms = 30;
    const Outcome t = solve(race.h, slow, 0, 0, timed);
    EXPECT_EQ(t.result.status, TAVREND_STOPPED);
    EXPECT_EQ(t.result.stop, TAVREND_STOP_TIME);

    int32_t cancel = 0;
    tavrend_options_t cancelled = seeded(9);
    cancelled.flags = TAVREND_SEARCH_AUTO;
    cancelled.cancel = &cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        __atomic_store_n(&cancel, 1, __ATOMIC_RELAXED);
    });
    const Outcome c = solve(race.h, slow, 0, 0, cancelled);
    canceller.join();
    EXPECT_EQ(c.result.status, TAVREND_STOPPED);
    EXPECT_EQ(c.result.stop, TAVREND_STOP_CANCEL);
}

TEST(Api, AWorkLimitStopsAtTheSamePlaceEveryTime)
{
    Handle h;
    tavrend_options_t o = seeded(9);
    o.work_limit = 5000;
    const Outcome first = solve(h.h, endless(), 400, 0, o);
    const Outcome second = solve(h.h, endless(), 400, 0, o);
    EXPECT_EQ(first.result.status, TAVREND_STOPPED);
    EXPECT_EQ(first.result.stop, TAVREND_STOP_WORK);
    EXPECT_EQ(first.result.evaluations + first.result.playouts, 5000u);
    EXPECT_EQ(second.result.playouts, first.result.playouts);
    EXPECT_GE(first.result.left, 0);  // the best playout so far, with its sequence
    EXPECT_EQ(second.result.left, first.result.left);
    EXPECT_EQ(second.text, first.text);

    // In the recursive search too, wherever the limit falls: a Turtle that
    // cannot be cleared, 708 playouts and then thousands of evaluations.
    const std::string hard = support::text(support::deal(support::layout("kmahjongg_default"), 96));
    for (uint64_t limit = 709; limit < 800; ++limit) {
        o.work_limit = limit;
        const Outcome r = solve(h.h, hard, 0, 0, o);
        ASSERT_EQ(r.result.status, TAVREND_STOPPED) << limit;
        EXPECT_EQ(r.result.evaluations + r.result.playouts, limit);
    }

    // And with both searches taking turns, in either one's turn (2,000,
    // 3,100, 5,400, 9,800 and 18,500 fall in the classic search's): a Turtle
    // that auto clears after some 30,000 units of work.
    const std::string turns = support::text(support::deal(support::layout("kmahjongg_default"), 242));
    tavrend_options_t a = seeded(242);
    a.flags = TAVREND_SEARCH_AUTO;
    for (uint64_t limit : {800u, 1500u, 2000u, 3100u, 5400u, 7000u, 9800u, 15000u, 18500u, 26000u}) {
        a.work_limit = limit;
        const Outcome r = solve(h.h, turns, 0, 0, a);
        ASSERT_EQ(r.result.status, TAVREND_STOPPED) << limit;
        EXPECT_EQ(r.result.evaluations + r.result.playouts, limit);
        EXPECT_EQ(solve(h.h, turns, 0, 0, a).result.nodes, r.result.nodes) << limit;
    }
    a.work_limit = 0;
    EXPECT_EQ(solve(h.h, turns, 0, 0, a).result.status, TAVREND_SOLVED);
}

TEST(Api, AStoppedSolveOffersTheBestPlayoutUnproven)
{
    Handle h;
    const support::Tiles tiles = support::deal(support::layout("kmahjongg_default"), 96);
    const std::string list = support::text(tiles);
    for (uint32_t flags : {0u, uint32_t(TAVREND_SEARCH_STRONG), uint32_t(TAVREND_SEARCH_AUTO)}) {
        tavrend_options_t o = seeded(4);
        o.flags = flags;
        o.work_limit = 100;  // within the playouts: nothing clears
        const Outcome r = solve(h.h, list, 0, 0, o);
        ASSERT_EQ(r.result.status, TAVREND_STOPPED);
        EXPECT_EQ(r.result.left, -1);
        EXPECT_EQ(r.result.npairs, 0);
        ASSERT_GT(r.result.unproven_npairs, 0);
        EXPECT_EQ(r.result.unproven_left, r.result.ntiles - 2 * r.result.unproven_npairs);
        const support::Replay replay = support::replay(tiles, r.text.c_str());
        EXPECT_TRUE(replay.legal) << replay.error;
        EXPECT_EQ(replay.removed, 2 * r.result.unproven_npairs);
        tavrend_tile_t pair[2];
        EXPECT_EQ(tavrend_solution_pair(h.h, 0, pair), 0);  // the unproven hint
    }
    // A decided solve has none.
    const Outcome done = solve(h.h, support::text(turtle()), 0, 0, seeded(4));
    EXPECT_EQ(done.result.unproven_left, -1);
    EXPECT_EQ(done.result.unproven_npairs, 0);
}

TEST(Api, TimeLimitAndCancelStopALongSolve)
{
    Handle h;
    tavrend_options_t timed = seeded(2);
    timed.time_limit_ms = 30;
    const Outcome t = solve(h.h, endless(), 400, 0, timed);
    EXPECT_EQ(t.result.status, TAVREND_STOPPED);
    EXPECT_EQ(t.result.stop, TAVREND_STOP_TIME);

    // A limit too large for the clock is no limit at all.
    for (double none : {1e300, double(HUGE_VAL), double(NAN)}) {
        tavrend_options_t unlimited = seeded(2);
        unlimited.time_limit_ms = none;
        const Outcome u = solve(h.h, support::text(turtle()), 0, 0, unlimited);
        EXPECT_EQ(u.result.status, TAVREND_SOLVED) << none;
    }

    int32_t cancel = 0;
    tavrend_options_t cancelled = seeded(2);
    cancelled.cancel = &cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        __atomic_store_n(&cancel, 1, __ATOMIC_RELAXED);
    });
    const Outcome c = solve(h.h, endless(), 400, 0, cancelled);
    canceller.join();
    EXPECT_EQ(c.result.status, TAVREND_STOPPED);
    EXPECT_EQ(c.result.stop, TAVREND_STOP_CANCEL);
}

TEST(Api, AHintFromAHalfPlayedGame)
{
    Handle h;
    const support::Tiles &tiles = turtle();
    const Outcome whole = solve(h.h, support::text(tiles), 0, 0, seeded(4));
    ASSERT_EQ(whole.result.status, TAVREND_SOLVED);

    // Play the first half of the solution, then ask for a hint on what is left.
    std::vector<bool> gone(tiles.size(), false);
    for (int p = 0; p < whole.result.npairs / 2; ++p) {
        tavrend_tile_t pair[2];
        ASSERT_EQ(tavrend_solution_pair(h.h, p, pair), 0);
        gone[size_t(pair[0].index)] = gone[size_t(pair[1].index)] = true;
    }
    support::Tiles table;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (!gone[i]) table.push_back(tiles[i]);
    const Outcome hint = solve(h.h, support::text(table), 0, 0, seeded(4));
    ASSERT_EQ(hint.result.status, TAVREND_SOLVED);
    EXPECT_EQ(hint.result.npairs, 36);
    const support::Replay first = support::replay(table, hint.text.substr(0, 24).c_str());
    EXPECT_TRUE(first.legal) << first.error;

    // A position with no way out is reported lost.
    const Outcome lost = solve(h.h, "0 0 0 7  0 0 1 7  4 0 0 8  4 0 1 8", 0, 0, seeded(4));
    EXPECT_EQ(lost.result.status, TAVREND_IMPOSSIBLE);
}

}  // namespace
