// The table of cuts, rebuilt by `tavrend calibrate -o src/difficulty.inc`,
// and the class of a score.
#include "difficulty.h"

#include <algorithm>
#include <iterator>

#include "tavrend.h"

namespace tavrendr {

namespace {

constexpr Cuts table[] = {
#include "difficulty.inc"
};

constexpr uint64_t turtle = 0x3b4448d012fc96abull;  // gnome_turtle = kmahjongg_default

}  // namespace

const Cuts *findcuts(uint64_t hash)
{
    const Cuts *c = std::find_if(std::begin(table), std::end(table), [hash](const Cuts &e) { return e.hash == hash; });
    return c == std::end(table) ? nullptr : c;
}

const Cuts &fallbackcuts()
{
    static_assert(std::size(table) > 0);
    const Cuts *c = findcuts(turtle);
    return c ? *c : table[0];
}

int32_t classof(const Cuts &cuts, double rate, double meanleft)
{
    for (int32_t i = 0; i < 3; ++i)
        if (rate > cuts.rate[i] || (rate == cuts.rate[i] && meanleft <= cuts.left[i])) return TAVREND_DIFFICULTY_EASY + i;
    return TAVREND_DIFFICULTY_EXPERT;
}

}  // namespace tavrendr
