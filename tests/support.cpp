#include "support.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <unordered_map>

#include "check.h"
#include "layouts.h"

#ifndef TAVREND_LAYOUTS_DIR
#define TAVREND_LAYOUTS_DIR "../shared/layouts"
#endif

namespace support {

std::vector<Position> layout(const std::string &name)
{
    // The folder may be named at run time: under Wine the Unix path is
    // reached through a drive letter.
    const char *dir = std::getenv("TAVREND_LAYOUTS_DIR");
    const std::string path = std::string(dir && *dir ? dir : TAVREND_LAYOUTS_DIR) + "/" + name + ".txt";
    tavrendr::tools::Layout out;
    std::string error;
    if (!tavrendr::tools::loadlayout(path, "", out, error)) throw std::runtime_error(error);
    return out;
}

Tiles deal(const std::vector<Position> &positions, uint64_t seed) { return tavrendr::tools::deal(positions, seed); }

namespace {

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
    const int target = 2 + 2 * pick(maxtiles / 2);

    Tiles tiles;
    for (int attempt = 0; attempt < 400 && int(tiles.size()) < target; ++attempt) {
        int row, col, lev;
        if (!tiles.empty() && pick(3) == 0) {
            // Stack or overhang on a tile already placed.
            const Tile &base = tiles[size_t(pick(int(tiles.size())))];
            row = std::max(0, base.row + pick(3) - 1);
            col = std::max(0, base.col + pick(3) - 1);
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
    if (tiles.size() % 2) tiles.pop_back();

    // Groups of four and two under shuffled, sometimes sparse numbers.
    std::vector<int> numbers(100);
    for (int i = 0; i < 100; ++i) numbers[size_t(i)] = i;
    std::shuffle(numbers.begin(), numbers.begin() + 30, rng);
    std::shuffle(tiles.begin(), tiles.end(), rng);
    size_t next = 0, g = 0;
    while (next < tiles.size()) {
        const size_t size = (tiles.size() - next >= 4 && pick(3) != 0) ? 4 : 2;
        for (size_t i = 0; i < size; ++i) tiles[next + i].group = numbers[g];
        next += size;
        ++g;
    }
    std::shuffle(tiles.begin(), tiles.end(), rng);
    return tiles;
}

std::string text(const Tiles &tiles, size_t length)
{
    std::string out = tavrendr::tools::tilelist(tiles);
    if (length == SIZE_MAX) return out;
    out.erase(out.find_last_not_of(' ') + 1);
    if (out.size() < length) out.append(length - out.size(), ' ');
    return out;
}

namespace {

// Whether some pair of present free tiles of one group remains.
bool anymove(const Tiles &tiles, const std::vector<bool> &present)
{
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j)
            if (present[i] && present[j] && tiles[i].group == tiles[j].group &&
                tavrendr::tools::isfree(tiles, present, i) && tavrendr::tools::isfree(tiles, present, j))
                return true;
    return false;
}

}  // namespace

Replay replay(const Tiles &tiles, const char *lines)
{
    const tavrendr::tools::Verdict v = tavrendr::tools::checksolution(tiles, lines ? lines : "");
    Replay r;
    r.legal = v.legal;
    if (!v.legal) r.error = "line " + std::to_string(v.line) + ": " + v.why;
    r.removed = 2 * v.pairs;
    std::vector<bool> present(tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) present[i] = v.order[i] == 0;
    r.stuck = !anymove(tiles, present);
    return r;
}

std::vector<std::pair<int, int>> moves(const Tiles &tiles)
{
    const std::vector<bool> present(tiles.size(), true);
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j)
            if (tiles[i].group == tiles[j].group && tavrendr::tools::isfree(tiles, present, i) &&
                tavrendr::tools::isfree(tiles, present, j))
                out.emplace_back(int(i), int(j));
    return out;
}

int bruteforce(const Tiles &tiles)
{
    const size_t n = tiles.size();
    if (n > 32) throw std::invalid_argument("bruteforce: too many tiles");
    std::unordered_map<uint32_t, int> memo;
    std::vector<bool> present(n);

    auto best = [&](auto &&self, uint32_t gone) -> int {
        if (auto it = memo.find(gone); it != memo.end()) return it->second;
        for (size_t i = 0; i < n; ++i) present[i] = !((gone >> i) & 1u);
        std::vector<size_t> free;
        for (size_t i = 0; i < n; ++i)
            if (present[i] && tavrendr::tools::isfree(tiles, present, i)) free.push_back(i);
        int result = int(n) - std::popcount(gone);
        for (size_t x = 0; x < free.size() && result > 0; ++x)
            for (size_t y = x + 1; y < free.size() && result > 0; ++y)
                if (tiles[free[x]].group == tiles[free[y]].group)
                    result = std::min(result, self(self, gone | (1u << free[x]) | (1u << free[y])));
        memo[gone] = result;
        return result;
    };
    return best(best, 0);
}

}  // namespace support
