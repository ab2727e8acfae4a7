// The option structs' inits keep to the caller's size: a program built
// against an older header, whose struct ends before the newer fields, gets
// no byte past it written, and the library reads that struct as the old
// one, with the newer fields at their defaults.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "support.h"
#include "tavrend.h"

namespace {

using support::Handle;

int TAVREND_CALL count(void *user, int64_t, int64_t)
{
    ++*static_cast<int *>(user);
    return 0;
}

// A struct with guard bytes after it, all set to a pattern the init must
// leave wherever it may not write.
template <typename T>
struct Guarded {
    T o;
    unsigned char guard[32];

    Guarded() { std::memset(this, 0xA5, sizeof *this); }
    bool untouchedfrom(size_t at) const
    {
        const auto *p = reinterpret_cast<const unsigned char *>(this);
        for (size_t i = at; i < sizeof *this; ++i)
            if (p[i] != 0xA5) return false;
        return true;
    }
};

constexpr size_t options_1_1 = offsetof(tavrend_options_t, progress);
constexpr size_t deal_1_1 = offsetof(tavrend_deal_options_t, decide_work_limit) + sizeof(uint64_t);

// The sized inits: a size smaller than the struct (an older header's),
// equal, larger (a newer header's: only this version's struct is written
// and size says so), too small for the size field (nothing written).
TEST(Options, InitsWriteNoMoreThanTheCallersSize)
{
    struct Case {
        size_t size, written;
    };
    const Case options[] = {{options_1_1, options_1_1},
                            {offsetof(tavrend_options_t, seed), offsetof(tavrend_options_t, seed)},
                            {sizeof(tavrend_options_t), sizeof(tavrend_options_t)},
                            {sizeof(tavrend_options_t) + 16, sizeof(tavrend_options_t)},
                            {sizeof(size_t) - 1, 0}};
    for (const Case &c : options) {
        Guarded<tavrend_options_t> g;
        tavrend_options_init_sized(&g.o, c.size);
        EXPECT_TRUE(g.untouchedfrom(c.written)) << c.size;
        if (c.written == 0) continue;
        EXPECT_EQ(g.o.size, c.written) << c.size;
        EXPECT_EQ(g.o.flags, 0u) << c.size;
    }
    const Case deals[] = {{offsetof(tavrend_deal_options_t, decide_work_limit),
                           offsetof(tavrend_deal_options_t, decide_work_limit)},
                          {sizeof(tavrend_deal_options_t) + 8, sizeof(tavrend_deal_options_t)},
                          {0, 0}};
    for (const Case &c : deals) {
        Guarded<tavrend_deal_options_t> g;
        tavrend_deal_options_init_sized(&g.o, c.size);
        EXPECT_TRUE(g.untouchedfrom(c.written)) << c.size;
        if (c.written == 0) continue;
        EXPECT_EQ(g.o.size, c.written) << c.size;
        EXPECT_EQ(g.o.flags, TAVREND_SEARCH_AUTO) << c.size;
        EXPECT_EQ(g.o.swaps, -1) << c.size;
    }
    tavrend_options_init_sized(nullptr, sizeof(tavrend_options_t));
    tavrend_deal_options_init_sized(nullptr, sizeof(tavrend_deal_options_t));
}

// The unsized symbols are those that programs built against 1.1 call: they
// write 1.1's structs.  The header's macros of the same names pass the size.
TEST(Options, TheOldSymbolsWriteTheOldStructs)
{
    Guarded<tavrend_options_t> g;
    (tavrend_options_init)(&g.o);
    EXPECT_TRUE(g.untouchedfrom(options_1_1));
    EXPECT_EQ(g.o.size, options_1_1);
    EXPECT_EQ(g.o.cancel, nullptr);

    Guarded<tavrend_deal_options_t> d;
    (tavrend_deal_options_init)(&d.o);
    EXPECT_TRUE(d.untouchedfrom(deal_1_1));
    EXPECT_EQ(d.o.size, deal_1_1);
    EXPECT_EQ(d.o.decide_work_limit, 100000u);

    Guarded<tavrend_options_t> whole;
    tavrend_options_init(&whole.o);
    EXPECT_EQ(whole.o.size, sizeof(tavrend_options_t));
    EXPECT_EQ(whole.o.progress, nullptr);
    EXPECT_TRUE(whole.untouchedfrom(sizeof(tavrend_options_t)));
}

// An old program's options, set up by the old init, with whatever lies past
// them in its memory: here a callback that would count its calls.  The
// library reads the old struct only, so the callback is never called and
// the solve sees the old fields it was given.
TEST(Options, AnOldStructIsReadAsTheOldOne)
{
    Handle h;
    int calls = 0;
    tavrend_options_t o;
    std::memset(&o, 0xA5, sizeof o);
    o.progress = count;
    o.progress_user = &calls;
    (tavrend_options_init)(&o);
    ASSERT_EQ(o.progress, count);
    o.seed = 9;

    const std::string list = support::text(support::smalllayout(5, 16));
    tavrend_grade_t g{};
    g.size = sizeof g;
    ASSERT_EQ(tavrend_grade(h.h, list.c_str(), 64, -1, &o, &g), 0);
    EXPECT_NE(g.status, TAVREND_REJECTED);
    EXPECT_EQ(g.seed, 9u);
    EXPECT_EQ(calls, 0);

    o.size = sizeof o;  // the same struct as a new program's: now it is heard
    ASSERT_EQ(tavrend_grade(h.h, list.c_str(), 64, -1, &o, &g), 0);
    EXPECT_GT(calls, 0);
}

}  // namespace
