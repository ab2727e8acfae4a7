// The stack each entry point needs, measured: every call runs on a thread
// whose stack was painted first, and the depth of the paint it overwrote
// is what it used.  The bounds are a quarter of the wasm default stack
// (64 KiB) for the solver's calls and half of it for the game object's, so
// that a host calling from deep in its own code keeps room; the header
// states them.  Native frames are the larger: wasm keeps scalars off its
// stack.
#include <gtest/gtest.h>

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TAVREND_STACK_TEST 1
#include <pthread.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support.h"
#include "tavrend.h"
#endif

namespace {

#ifdef TAVREND_STACK_TEST

constexpr size_t bound = 16 * 1024;        // the header's promise, for the solver's calls
constexpr size_t gamebound = 32 * 1024;    // ... for the game object's
constexpr size_t painted = 1024 * 1024;    // the thread's whole stack
constexpr unsigned char paint = 0xA5;

struct Run {
    std::function<void()> call;
};

void *trampoline(void *arg)
{
    static_cast<Run *>(arg)->call();
    return nullptr;
}

// Bytes of stack that call used, beyond what starting a thread takes.
size_t stackused(const std::function<void()> &call)
{
    std::vector<unsigned char> stack(painted, paint);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, stack.data(), stack.size());
    auto depth = [&] {
        size_t k = 0;  // the stack grows down: the paint left at the bottom
        while (k < stack.size() && stack[k] == paint) ++k;
        return stack.size() - k;
    };
    Run idle{[] {}}, run{call};
    pthread_t t;
    EXPECT_EQ(pthread_create(&t, &attr, trampoline, &idle), 0);
    pthread_join(t, nullptr);
    const size_t base = depth();
    std::memset(stack.data(), paint, stack.size());
    EXPECT_EQ(pthread_create(&t, &attr, trampoline, &run), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    return depth() - base;
}

TEST(Stack, EveryCallFitsTheWasmDefaultWithRoom)
{
    tavrend_solver_t *h = tavrend_solver_create();
    ASSERT_NE(h, nullptr);
    std::vector<tavrend_position_t> tower;
    for (const support::Position &p : support::layout("kmahjongg_tower")) tower.push_back({p.row, p.col, p.lev});
    const std::string turtle = support::text(support::deal(support::layout("kmahjongg_default"), 2));
    const std::string deep = support::text(support::deal(support::layout("kmahjongg_tower"), 1));
    const std::string small = support::text(support::smalllayout(7, 20));
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.seed = 1;
    o.work_limit = 20000;
    tavrend_options_t strong = o;
    strong.flags = TAVREND_SEARCH_STRONG;
    std::vector<int32_t> groups(tower.size());

    const struct {
        const char *name;
        std::function<void()> call;
    } calls[] = {
        {"tavrend", [&] { std::string t = turtle; tavrend(t.data(), 0, 0); }},
        {"solve classic", [&] { tavrend_result_t r{}; r.size = sizeof r; tavrend_solve(h, turtle.c_str(), 0, 0, &o, &r); }},
        {"solve strong", [&] { tavrend_result_t r{}; r.size = sizeof r; tavrend_solve(h, turtle.c_str(), 0, 0, &strong, &r); }},
        {"solve tower", [&] { tavrend_result_t r{}; r.size = sizeof r; tavrend_solve(h, deep.c_str(), 0, 0, &o, &r); }},
        {"strong tower", [&] { tavrend_result_t r{}; r.size = sizeof r; tavrend_solve(h, deep.c_str(), 0, 0, &strong, &r); }},
        {"deal", [&] { tavrend_deal(tower.data(), int32_t(tower.size()), 1, groups.data()); }},
        {"deal_winnable",
         [&] {
             tavrend_deal_options_t d;
             tavrend_deal_options_init(&d);
             d.max_draws = 1;
             d.swaps = 40;
             tavrend_deal_result_t r{};
             r.size = sizeof r;
             tavrend_deal_winnable(h, tower.data(), int32_t(tower.size()), 1, &d, groups.data(), &r);
         }},
        {"analyze", [&] { tavrend_analysis_t a{}; a.size = sizeof a; tavrend_analyze(h, turtle.c_str(), &strong, &a); }},
        {"grade", [&] { tavrend_grade_t g{}; g.size = sizeof g; tavrend_grade(h, small.c_str(), 200, 2, &strong, &g); }},
        {"rescue", [&] { tavrend_rescue_t r{}; r.size = sizeof r; tavrend_rescue(h, small.c_str(), nullptr, 0, &strong, &r); }},
    };
    // The game object, on a deal of the Turtle.
    std::vector<tavrend_position_t> turtlecells;
    for (const support::Position &p : support::layout("kmahjongg_default")) turtlecells.push_back({p.row, p.col, p.lev});
    std::vector<int32_t> turtlegroups(turtlecells.size());
    tavrend_deal(turtlecells.data(), int32_t(turtlecells.size()), 2, turtlegroups.data());
    tavrend_game_t *g = tavrend_game_create();
    ASSERT_NE(g, nullptr);
    const struct {
        const char *name;
        std::function<void()> call;
    } games[] = {
        {"game_start",
         [&] {
             tavrend_game_start(g, turtlecells.data(), turtlegroups.data(), int32_t(turtlecells.size()), nullptr, 0, 0);
         }},
        {"game_status", [&] { tavrend_game_status(g, &strong); }},
        {"game_hint", [&] { tavrend_hint_t t{}; t.size = sizeof t; tavrend_game_hint(g, &strong, &t); }},
        {"game_analyze", [&] { tavrend_analysis_t a{}; a.size = sizeof a; tavrend_game_analyze(g, &strong, &a); }},
        {"game_rescue", [&] { tavrend_rescue_t r{}; r.size = sizeof r; tavrend_game_rescue(g, &strong, &r); }},
        {"game_grade", [&] { tavrend_grade_t r{}; r.size = sizeof r; tavrend_game_grade(g, 200, 1, &strong, &r); }},
    };
    for (const auto &c : games) {
        const size_t used = stackused(c.call);
        std::printf("stack %-14s %6zu bytes\n", c.name, used);
        EXPECT_LT(used, gamebound) << c.name;
    }
    tavrend_game_free(g);

    for (const auto &c : calls) {
        const size_t used = stackused(c.call);
        std::printf("stack %-14s %6zu bytes\n", c.name, used);
        EXPECT_LT(used, bound) << c.name;
    }
    tavrend_solver_free(h);
}

#else

TEST(Stack, EveryCallFitsTheWasmDefaultWithRoom)
{
    GTEST_SKIP() << "measured on Linux without a sanitizer (their frames are larger)";
}

#endif

}  // namespace
