// Structured inputs of the targets for the analysis, grading, rescue and
// dealing entries: tile lists that are mostly small valid layouts, sometimes
// broken on purpose (cells out of range, overlapping, resting on nothing;
// odd and oversized groups; a list cut short), struct sizes around each
// version's, and options whose limits may be spent before the call.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "tavrend.h"

namespace fuzz {

// A size field for a struct of full bytes whose older versions end at the
// given sizes: mostly full, else 0, 1, a size_t, one of those, one byte short
// or beyond.
inline size_t picksize(FuzzedDataProvider &in, size_t full, std::initializer_list<size_t> older)
{
    const uint8_t m = in.ConsumeIntegral<uint8_t>();
    if (m < 176) return full;
    switch (m % 8) {
    case 0: return 0;
    case 1: return 1;
    case 2: return sizeof(size_t);
    case 3: return full - 1;
    case 4: return full + 1;
    case 5: return m & 8 ? full + 64 : std::numeric_limits<size_t>::max();
    default: return older.size() ? older.begin()[in.ConsumeIntegralInRange<size_t>(0, older.size() - 1)] : full;
    }
}

// An index for an accessor over count items: -1, count, INT32_MAX,
// INT32_MIN, or one in range (when there is one).
inline int32_t pickindex(FuzzedDataProvider &in, int32_t count)
{
    switch (in.ConsumeIntegral<uint8_t>() % 6) {
    case 0: return -1;
    case 1: return count;
    case 2: return INT32_MAX;
    case 3: return INT32_MIN;
    default: return count > 0 ? in.ConsumeIntegralInRange<int32_t>(0, count - 1) : count;
    }
}

// Cancel flags that stay put, down and raised.
inline const int32_t *cancelflag(bool raised)
{
    static const int32_t flags[2] = {0, 1};
    return &flags[raised ? 1 : 0];
}

// Options of one call as the library reads them: fields past the size field
// are zero.  The cancel flag, when there is one, is raised before the call.
struct Options {
    tavrend_options_t o{};
    bool null = false;  // pass no options (clock seed, no limits)
    // What the library sees.
    uint64_t work = 0;
    double milliseconds = 0;  // 0: no time limit
    bool cancel = false;      // the flag is set
    std::optional<uint64_t> seed;  // the seed, unless from the clock
    bool valid = true;        // the size field is accepted
    bool overlap = false;     // the covering rule TAVREND_RULE_OVERLAP is set

    bool limited() const { return work || milliseconds > 0 || cancel; }
    const tavrend_options_t *get() const { return null ? nullptr : &o; }
};

inline double picktime(FuzzedDataProvider &in)
{
    static const double special[] = {0.0, 1e-6, 0.001, 0.01, 0.05, 0.5, 1.0, 10.0, 50.0, -1.0,
                                     std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(), 1e300, 3.2e10};
    return special[in.ConsumeIntegralInRange<size_t>(0, sizeof special / sizeof special[0] - 1)];
}

inline uint64_t pickwork(FuzzedDataProvider &in)
{
    switch (in.ConsumeIntegral<uint8_t>() % 8) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 10000;
    default: return in.ConsumeIntegralInRange<uint64_t>(1, 400);
    }
}

inline Options pickoptions(FuzzedDataProvider &in)
{
    Options p;
    const uint8_t m = in.ConsumeIntegral<uint8_t>();
    p.null = m < 8;
    tavrend_options_init(&p.o);
    p.o.flags = (m & 0x10 ? TAVREND_SEARCH_STRONG : 0u) | (m & 0xE0 ? 0u : TAVREND_SEED_CLOCK);
    p.o.seed = in.ConsumeIntegral<uint16_t>();
    p.o.work_limit = pickwork(in);
    p.o.time_limit_ms = picktime(in);
    const uint8_t c = in.ConsumeIntegral<uint8_t>() % 4;
    p.o.cancel = c >= 2 ? cancelflag(c == 3) : nullptr;
    p.o.size = picksize(in, sizeof p.o,
                        {offsetof(tavrend_options_t, cancel), offsetof(tavrend_options_t, time_limit_ms),
                         offsetof(tavrend_options_t, work_limit), offsetof(tavrend_options_t, seed)});
    if (p.null) return p;
    // What the library reads: the first size bytes, zeros past them (a
    // size inside a field keeps its low bytes).
    const size_t size = p.o.size;
    p.valid = size >= sizeof(size_t) && size <= sizeof p.o;
    tavrend_options_t seen{};
    if (p.valid) std::memcpy(&seen, &p.o, size);
    p.work = seen.work_limit;
    constexpr double year = 365.0 * 24 * 3600 * 1000;
    if (seen.time_limit_ms > 0 && seen.time_limit_ms < year) p.milliseconds = seen.time_limit_ms;
    p.cancel = seen.cancel == cancelflag(true);
    p.seed = seen.flags & TAVREND_SEED_CLOCK ? std::nullopt : std::optional<uint64_t>(seen.seed);
    if (std::getenv("TAVREND_FUZZ_DUMP"))
        std::fprintf(stderr, "options%s size %zu flags %u seed %llu work_limit %llu time_limit_ms %g cancel %s\n",
                     p.null ? " (null)" : "", size, p.o.flags, static_cast<unsigned long long>(p.o.seed),
                     static_cast<unsigned long long>(p.o.work_limit), p.o.time_limit_ms,
                     c < 2 ? "none" : c == 3 ? "raised" : "down");
    return p;
}

// The covering rule, drawn from one byte taken after the rest of the call's
// input: an input that has run out (every one saved before the rule was
// drawn) keeps the library's own rule.  Sets it in the options the library
// reads when they carry their flags.
inline void pickrule(FuzzedDataProvider &in, Options &p)
{
    if (!(in.ConsumeIntegral<uint8_t>() & 1)) return;
    p.o.flags |= TAVREND_RULE_OVERLAP;
    p.overlap = !p.null && p.valid && p.o.size > offsetof(tavrend_options_t, flags);
    if (std::getenv("TAVREND_FUZZ_DUMP")) std::fprintf(stderr, "rule overlap%s\n", p.overlap ? "" : " (not read)");
}

// A tile list for the entries that read one.  `tiles` is what the text
// holds, read back by tools::readtiles; `small` says whether the brute force
// can judge it.
struct Deal {
    tools::Tiles tiles;
    std::string text;
    bool null = false;     // pass NULL for the text
    bool complete = true;  // the numbers come in fours
    bool small = false;
    const char *get() const { return null ? nullptr : text.c_str(); }
};

// Breaks a valid layout on purpose, up to three times: a number out of
// range, a cell taken twice or overlapped, a tile lifted to rest on nothing,
// a group made odd or too large.
inline void mutate(FuzzedDataProvider &in, tools::Tiles &tiles)
{
    const int k = in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < k && !tiles.empty(); ++i) {
        const size_t n = tiles.size();
        tools::Tile &t = tiles[in.ConsumeIntegralInRange<size_t>(0, n - 1)];
        const tools::Tile &u = tiles[in.ConsumeIntegralInRange<size_t>(0, n - 1)];
        static const int big[] = {40, 41, 99, 100, 2147483647};
        const int far = big[in.ConsumeIntegralInRange(0, 4)];
        switch (in.ConsumeIntegral<uint8_t>() % 10) {
        case 0: t.row = far; break;
        case 1: t.col = far; break;
        case 2: t.lev = far % 10 == 0 ? 10 : far; break;
        case 3: t.group = far >= 100 ? far : 100; break;
        case 4: t = {u.row, u.col, u.lev, t.group}; break;  // the same cell
        case 5:  // overlapping
            t = {std::min(u.row, 39) + in.ConsumeIntegralInRange(0, 1),
                 std::min(u.col, 39) + in.ConsumeIntegralInRange(0, 1), u.lev, t.group};
            break;
        case 6: t.lev = std::min(std::min(t.lev, 9) + in.ConsumeIntegralInRange(1, 4), 9); break;  // on nothing
        case 7: t.group = (t.group % 100 + 1 + in.ConsumeIntegralInRange(0, 3)) % 100; break;  // odd groups
        case 8:  // two groups into one: six or eight tiles
            for (tools::Tile &v : tiles)
                if (v.group == u.group) v.group = t.group;
            break;
        default:  // one group for five to twelve tiles
            for (size_t j = 0, m = in.ConsumeIntegralInRange<size_t>(5, 12); j < m && j < n; ++j) tiles[j].group = t.group;
        }
    }
}

inline Deal pickdeal(FuzzedDataProvider &in, int maxtiles = 20)
{
    Deal d;
    const uint8_t m = in.ConsumeIntegral<uint8_t>();
    if (m < 8) {
        d.null = true;
        return d;
    }
    if (m < 24) {
        d.text = in.ConsumeRandomLengthString(2000);  // raw bytes
    } else if (m < 40) {
        d.text = structured(in);  // a large valid layout
    } else {
        const uint32_t seed = in.ConsumeIntegral<uint32_t>();  // then the size: the order of the saved cases
        tools::Tiles tiles = tools::smalllayout(seed, in.ConsumeIntegralInRange(0, maxtiles));
        if (m & 1) mutate(in, tiles);
        d.text = tools::tilelist(tiles);
        if ((m & 6) == 6 && !tiles.empty()) d.text.resize(d.text.find_last_of(' ', d.text.find_last_not_of(' ')));
    }
    const List l = readlist(d.text.c_str());
    d.tiles = l.tiles;
    d.complete = l.complete;
    d.small = d.complete && d.tiles.size() <= size_t(maxtiles);
    if (std::getenv("TAVREND_FUZZ_DUMP")) std::fprintf(stderr, "tiles%s:\n%s\n", d.null ? " (null)" : "", d.text.c_str());
    return d;
}

// Positions of a layout for the dealing entries: mostly those of a small
// layout, sometimes a full grid of up to 402, then broken on purpose (a
// coordinate negative or past the grid, a cell taken twice or overlapped,
// one position dropped to make the count odd).
inline std::vector<tavrend_position_t> pickpositions(FuzzedDataProvider &in, int maxtiles)
{
    std::vector<tavrend_position_t> p;
    const uint8_t m = in.ConsumeIntegral<uint8_t>();
    if (m < 16) {
        // Cells two apart on levels 0 and 1: 800 places, none overlapping.
        const int n = in.ConsumeIntegralInRange(maxtiles, 402);
        for (int i = 0; i < n; ++i) p.push_back({2 * ((i / 20) % 20), 2 * (i % 20), i / 400});
    } else {
        const uint32_t seed = in.ConsumeIntegral<uint32_t>();
        for (const tools::Tile &t : tools::smalllayout(seed, in.ConsumeIntegralInRange(0, maxtiles)))
            p.push_back({t.row, t.col, t.lev});
    }
    if (m & 1) {
        for (int k = in.ConsumeIntegralInRange(1, 2); k > 0 && !p.empty(); --k) {
            tavrend_position_t &q = p[in.ConsumeIntegralInRange<size_t>(0, p.size() - 1)];
            const tavrend_position_t u = p[in.ConsumeIntegralInRange<size_t>(0, p.size() - 1)];
            static const int32_t far[] = {-1, 40, 10, INT32_MAX, INT32_MIN};
            const int32_t f = far[in.ConsumeIntegralInRange(0, 4)];
            switch (in.ConsumeIntegral<uint8_t>() % 6) {
            case 0: q.row = f; break;
            case 1: q.col = f; break;
            case 2: q.lev = f; break;
            case 3: q = u; break;
            case 4:  // overlapping, where u is on the grid
                if (u.row >= 0 && u.row < 40 && u.col >= 0 && u.col < 40)
                    q = {u.row + 1, u.col + in.ConsumeIntegralInRange(-1, 1), u.lev};
                break;
            default: p.pop_back(); break;
            }
        }
    }
    return p;
}

// The first n positions (no more than there are) as the tools take them.
inline tools::Layout layoutof(const std::vector<tavrend_position_t> &positions, int32_t n)
{
    tools::Layout out;
    for (size_t i = 0; i < positions.size() && int64_t(i) < n; ++i)
        out.push_back({positions[i].row, positions[i].col, positions[i].lev});
    return out;
}

// The verdict of the one reader, through tavrend_solve on its own handle
// (a work limit of one: the checks all run before the search): whether the
// list is rejected, and at which check.
struct Reading {
    bool rejected = false;
    tavrend_diagnostic_t diagnostic{};
    int32_t ntiles = 0;
};

inline Reading reading(const char *text)
{
    static tavrend_solver_t *h = tavrend_solver_create();
    FUZZ_CHECK(h != nullptr, "");
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.work_limit = 1;
    tavrend_result_t r{};
    r.size = sizeof r;
    FUZZ_CHECK(tavrend_solve(h, text, 0, 0, &o, &r) == 0, "");
    return {r.status == TAVREND_REJECTED, r.diagnostic, r.ntiles};
}

inline bool samediagnostic(const tavrend_diagnostic_t &a, const tavrend_diagnostic_t &b)
{
    return a.check == b.check && a.line == b.line && a.tile == b.tile && a.other == b.other && a.row == b.row &&
           a.col == b.col && a.lev == b.lev && a.group == b.group;
}

// The tiles without those marked in gone.
inline tools::Tiles without(const tools::Tiles &tiles, const std::vector<bool> &gone)
{
    tools::Tiles out;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (!gone[i]) out.push_back(tiles[i]);
    return out;
}

}  // namespace fuzz
