/*
 * Builds a random layout by trial: propose a cell, drop it if it overlaps a tile already there,
 * then trim to an even count and deal out the groups. One generator feeds each choice, so adding,
 * removing or reordering a draw changes the layout that a seed gives.
 */
#include "smalllayout.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace tavrendr::tools {

namespace {

// A tile covers 2 x 2 cells, so two on one level collide when rows and columns both differ by less
// than 2.
bool overlaps(const Tile &a, int row, int col, int lev)
{
    return a.lev == lev && std::abs(a.row - row) < 2 && std::abs(a.col - col) < 2;
}

}  // namespace

Tiles smalllayout(uint64_t seed, int maxtiles)
{
    std::mt19937_64 rng(seed);
    auto pick = [&](int n) { return int(rng() % uint64_t(n)); };
    const int height = 2 + pick(7), width = 4 + pick(12), depth = 1 + pick(4);
    // Even by construction: maxtiles 24 gives 2 + 2 * (0..11), so 2 to 24.
    const int target = 2 + 2 * pick(std::max(maxtiles / 2, 1));

    Tiles tiles;
    for (int attempt = 0; attempt < 400 && int(tiles.size()) < target; ++attempt) {
        int row, col, lev;
        if (!tiles.empty() && pick(3) == 0) {
            // Stack or overhang on a tile already placed.
            const Tile &base = tiles[size_t(pick(int(tiles.size())))];
            row = std::max(0, base.row + pick(3) - 1);
            col = std::max(0, base.col + pick(3) - 1);
            // A base already at depth yields a cell on its own level, which clashes with it and is
            // dropped.
            lev = std::min(depth, base.lev + 1);
        } else if (!tiles.empty() && pick(2) == 0) {
            // Beside a tile: rows where the sides block.
            const Tile &base = tiles[size_t(pick(int(tiles.size())))];
            row = std::max(0, base.row + pick(3) - 1);
            col = std::max(0, base.col + (pick(2) ? 2 : -2));
            lev = base.lev;
        } else {
            row = pick(height);
            col = pick(width);
            lev = pick(depth);
        }
        bool clash = false;
        for (const Tile &t : tiles) clash = clash || overlaps(t, row, col, lev);
        if (!clash) tiles.push_back({row, col, lev, -1});
    }
    // The attempts can run out on an odd count, which groups of two and four cannot cover.
    if (tiles.size() % 2) tiles.pop_back();

    // Groups of four and two under shuffled, sometimes sparse numbers.
    std::vector<int> numbers(100);
    for (int i = 0; i < 100; ++i) numbers[size_t(i)] = i;
    // Only 0..29 are mixed, so 12 groups usually get numbers with gaps.
    std::shuffle(numbers.begin(), numbers.begin() + 30, rng);
    std::shuffle(tiles.begin(), tiles.end(), rng);
    size_t next = 0, g = 0;
    while (next < tiles.size()) {
        const size_t size = (tiles.size() - next >= 4 && pick(3) != 0) ? 4 : 2;
        for (size_t i = 0; i < size; ++i) tiles[next + i].group = numbers[g];
        next += size;
        ++g;
    }
    // Parts the members of a group, which the loop above left side by side.
    std::shuffle(tiles.begin(), tiles.end(), rng);
    return tiles;
}

}  // namespace tavrendr::tools
