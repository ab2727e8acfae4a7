// The random source: SplitMix64, one 64-bit add and three mixing steps a
// draw.  Any seed is good (0 included), the period is 2^64, and it passes
// BigCrush, which is far more than shuffling groups and picking pairs needs.
// Every draw of a solve comes from one instance, in a fixed order: the shuffle
// of the groups, then the playouts, then the member rotations of the search.
#pragma once

#include <cstdint>

namespace tavrendr {

class Random {
public:
    static constexpr uint64_t gamma = 0x9E3779B97F4A7C15ull;  // the step of the state

    void seed(uint64_t s) { state = s; }

    // Passes over n draws at once.
    void skip(uint64_t n) { state += n * gamma; }

    // A full 64-bit draw (the dealing rule reduces these).
    uint64_t next64()
    {
        uint64_t z = (state += gamma);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // A draw in 0..2^32-1, the high half of next64(); the solver reduces it
    // modulo the number of choices.
    uint32_t next() { return static_cast<uint32_t>(next64() >> 32); }

private:
    uint64_t state = 0;
};

// Fisher-Yates from the last item down, each swap partner a full draw
// reduced modulo the items left: the shuffle of the dealing rule, and of
// every other list the library shuffles.
template <typename T>
void shuffle(T *items, int32_t n, Random &rng)
{
    for (int32_t i = n; i-- > 1;) {
        const uint64_t j = rng.next64() % uint64_t(i + 1);
        const T t = items[i];
        items[i] = items[j];
        items[j] = t;
    }
}

}  // namespace tavrendr
