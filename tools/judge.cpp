/*
 * Tests play by plain recomputation. A removal sequence is replayed and the tiles it leaves are
 * searched for another pair, while the fewest tiles that can remain are found by recursion over
 * the pairs open in each position. A position is one flag per tile, and two tiles form a move when
 * they share a group and both pass isfree.
 */
#include "judge.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

#include "check.h"

namespace tavrendr::tools {

bool anymove(const Tiles &tiles, const std::vector<bool> &present, bool overlap)
{
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j)
            if (present[i] && present[j] && tiles[i].group == tiles[j].group && isfree(tiles, present, i, overlap) &&
                isfree(tiles, present, j, overlap))
                return true;
    return false;
}

Replay replay(const Tiles &tiles, const char *lines, bool overlap)
{
    const Checked v = checksolution(tiles, lines ? lines : "", overlap);
    Replay r;
    r.legal = v.legal;
    if (!v.legal) r.error = "line " + std::to_string(v.line) + ": " + v.why;
    r.removed = 2 * v.pairs;
    std::vector<bool> present(tiles.size());
    // An order of 0 marks a tile the sequence did not take, so stuck is judged on the tiles left
    // over.
    for (size_t i = 0; i < tiles.size(); ++i) present[i] = v.order[i] == 0;
    r.stuck = !anymove(tiles, present, overlap);
    return r;
}

std::vector<std::pair<int, int>> moves(const Tiles &tiles, bool overlap)
{
    const std::vector<bool> present(tiles.size(), true);
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j)
            if (tiles[i].group == tiles[j].group && isfree(tiles, present, i, overlap) &&
                isfree(tiles, present, j, overlap))
                out.emplace_back(int(i), int(j));
    return out;
}

int bruteforce(const Tiles &tiles, bool overlap)
{
    const size_t n = tiles.size();
    if (n > 32) throw std::invalid_argument("bruteforce: too many tiles");
    std::unordered_map<uint32_t, int> memo;
    std::vector<bool> present(n);

    // Bit i of gone is set once tile i is taken: with 4 tiles, gone 0b0101 leaves tiles 1 and 3,
    // and result starts at 2.
    auto best = [&](auto &&self, uint32_t gone) -> int {
        if (auto it = memo.find(gone); it != memo.end()) return it->second;
        for (size_t i = 0; i < n; ++i) present[i] = !((gone >> i) & 1u);
        // The recursive calls overwrite the shared present, so this list must be complete before
        // the first of them.
        std::vector<size_t> free;
        for (size_t i = 0; i < n; ++i)
            if (present[i] && isfree(tiles, present, i, overlap)) free.push_back(i);
        int result = int(n) - std::popcount(gone);
        // Nothing beats 0 tiles left, so both loops end there.
        for (size_t x = 0; x < free.size() && result > 0; ++x)
            for (size_t y = x + 1; y < free.size() && result > 0; ++y)
                if (tiles[free[x]].group == tiles[free[y]].group)
                    result = std::min(result, self(self, gone | (1u << free[x]) | (1u << free[y])));
        memo[gone] = result;
        return result;
    };
    return best(best, 0);
}

}  // namespace tavrendr::tools
