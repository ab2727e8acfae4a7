// Pieces the fuzz harnesses share: the tile list as tools/ reads it, the
// bound truncation as documented, and a check that stops the run loudly.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "check.h"
#include "deal.h"
#include "judge.h"
#include "smalllayout.h"

namespace fuzz {

namespace tools = tavrendr::tools;

// A broken property: print it and abort, so that libFuzzer saves the input.
[[noreturn]] inline void fail(const char *file, int line, const char *what, const std::string &detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
    std::abort();
}

#define FUZZ_CHECK(cond, detail)                                   \
    do {                                                           \
        if (!(cond)) ::fuzz::fail(__FILE__, __LINE__, #cond, (detail)); \
    } while (0)

// The tile list up to the first NUL, read by tools::readtiles (the rule the
// header describes).  `complete` is false when the numbers do not come in
// fours.
struct List {
    tools::Tiles tiles;
    bool complete = true;
};

inline List readlist(const char *text)
{
    List out;
    int leftover = 0;
    out.tiles = tools::readtiles(text ? text : "", &leftover);
    out.complete = leftover == 0;
    return out;
}

// Truncation toward zero into 32 bits; NaN gives 0, the rest saturates.
inline int32_t bound(double x)
{
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return INT32_MAX;
    if (x <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(std::trunc(x));
}

// Whether text holds `lines` lines "RR CC LL GG\n" and then its NUL.
inline bool wellformed(const char *text, size_t lines)
{
    for (size_t i = 0; i < lines; ++i) {
        const char *l = text + 12 * i;
        for (int j = 0; j < 12; ++j) {
            const char c = l[j];
            const bool ok = (j % 3 == 2) ? c == (j == 11 ? '\n' : ' ') : (c >= '0' && c <= '9');
            if (!ok) return false;
        }
    }
    return text[12 * lines] == '\0';
}

// A valid layout built from the bytes, so that the searches see deep
// positions and not only rejections: tiles on a grid of chosen size (those
// that would overlap are skipped), dealt into groups of four and two under
// shuffled, sometimes sparse numbers.  Returns its tile list.
inline std::string structured(FuzzedDataProvider &in)
{
    const int height = in.ConsumeIntegralInRange(2, 40), width = in.ConsumeIntegralInRange(2, 40);
    const int depth = in.ConsumeIntegralInRange(1, 10);
    const uint64_t mix = in.ConsumeIntegral<uint64_t>();
    static bool taken[40][40][10];
    std::fill_n(&taken[0][0][0], 40 * 40 * 10, false);
    tools::Tiles tiles;
    while (in.remaining_bytes() >= 3 && tiles.size() < 400) {
        const int row = in.ConsumeIntegral<uint8_t>() % height, col = in.ConsumeIntegral<uint8_t>() % width;
        const int lev = in.ConsumeIntegral<uint8_t>() % depth;
        bool clash = false;
        for (int r = std::max(row - 1, 0); r <= std::min(row + 1, 39); ++r)
            for (int c = std::max(col - 1, 0); c <= std::min(col + 1, 39); ++c) clash = clash || taken[r][c][lev];
        if (clash) continue;
        taken[row][col][lev] = true;
        tiles.push_back({row, col, lev, -1});
    }
    if (tiles.size() % 2) tiles.pop_back();

    // Group sizes and numbers from a generator seeded by the input.
    std::mt19937_64 rng(mix);
    int numbers[100];
    for (int i = 0; i < 100; ++i) numbers[i] = i;
    std::shuffle(numbers, numbers + 100, rng);
    const int sparse = int(rng() % 3);  // 0: numbers 0, 1, ...; else shuffled over 0..99
    int next = 0, g = 0;
    const int n = int(tiles.size());
    while (next < n) {
        const int left = n - next;
        // Never more than 100 groups: past that point, fours only.
        const bool four = left >= 4 && (left - 2 > 4 * (99 - g) || rng() % 3 != 0);
        for (int i = 0; i < (four ? 4 : 2); ++i) tiles[size_t(next + i)].group = sparse ? numbers[g] : g;
        next += four ? 4 : 2;
        ++g;
    }
    // The members of a group apart in the list, as in a dealt layout.
    std::shuffle(tiles.begin(), tiles.end(), rng);
    return tools::tilelist(tiles);
}

}  // namespace fuzz
