// Pieces the fuzz harnesses share: an independent reading of the tile list,
// the bound truncation as documented, and a check that stops the run loudly.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support.h"

namespace fuzz {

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

// The tile list as the header describes it: digit runs are numbers (too long
// ones saturate), every other byte separates, four numbers a tile.  Reads up
// to the first NUL.  `complete` is false when the numbers do not come in
// fours.
struct List {
    support::Tiles tiles;
    bool complete = true;
};

inline List readlist(const char *text)
{
    List out;
    std::vector<int64_t> numbers;
    for (const char *p = text; p && *p;) {
        if (*p < '0' || *p > '9') { ++p; continue; }
        int64_t v = 0;
        for (; *p >= '0' && *p <= '9'; ++p) v = std::min<int64_t>(v * 10 + (*p - '0'), INT32_MAX);
        numbers.push_back(v);
    }
    out.complete = numbers.size() % 4 == 0;
    for (size_t i = 0; i + 3 < numbers.size(); i += 4)
        out.tiles.push_back({int(numbers[i]), int(numbers[i + 1]), int(numbers[i + 2]), int(numbers[i + 3])});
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

}  // namespace fuzz
