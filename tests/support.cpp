#include "support.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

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
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<Position> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Position p{};
        if (fields >> p.row >> p.col >> p.lev) out.push_back(p);
    }
    return out;
}

Tiles deal(const std::vector<Position> &positions, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::vector<int> groups(positions.size());
    for (size_t i = 0; i < groups.size(); ++i) groups[i] = int(i / 4);
    std::shuffle(groups.begin(), groups.end(), rng);
    Tiles out;
    for (size_t i = 0; i < positions.size(); ++i)
        out.push_back({positions[i].row, positions[i].col, positions[i].lev, groups[i]});
    return out;
}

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
    std::string out;
    char line[64];
    for (const Tile &t : tiles) {
        std::snprintf(line, sizeof line, "%d %d %d %d\n", t.row, t.col, t.lev, t.group);
        out += line;
    }
    if (length == SIZE_MAX) length = std::max(out.size(), 12 * tiles.size());
    if (out.size() < length) out.append(length - out.size(), ' ');
    return out;
}

namespace {

// Freeness from the cells alone.
struct Board {
    const Tiles &tiles;
    std::vector<bool> gone;

    bool present(size_t i) const { return !gone[i]; }
    bool free(size_t i) const
    {
        const Tile &t = tiles[i];
        bool leftopen = true, rightopen = true;
        for (size_t j = 0; j < tiles.size(); ++j) {
            if (j == i || gone[j]) continue;
            const Tile &u = tiles[j];
            if (u.lev == t.lev + 1 && std::abs(u.row - t.row) <= 1 && std::abs(u.col - t.col) <= 1)
                return false;
            if (u.lev == t.lev && std::abs(u.row - t.row) <= 1) {
                if (u.col == t.col - 2) leftopen = false;
                if (u.col == t.col + 2) rightopen = false;
            }
        }
        return leftopen || rightopen;
    }
    bool stuck() const
    {
        for (size_t i = 0; i < tiles.size(); ++i)
            for (size_t j = i + 1; j < tiles.size(); ++j)
                if (present(i) && present(j) && tiles[i].group == tiles[j].group && free(i) && free(j))
                    return false;
        return true;
    }
};

}  // namespace

Replay replay(const Tiles &tiles, const char *lines)
{
    Replay r;
    Board board{tiles, std::vector<bool>(tiles.size(), false)};
    std::istringstream in(lines ? lines : "");
    std::vector<size_t> pair;
    int lineno = 0;
    auto fail = [&](const std::string &why) {
        r.legal = false;
        r.error = "line " + std::to_string(lineno) + ": " + why;
        return r;
    };
    for (std::string line; std::getline(in, line);) {
        ++lineno;
        int row, col, lev, group;
        char tail;
        if (line.size() != 11 || std::sscanf(line.c_str(), "%2d %2d %2d %2d%c", &row, &col, &lev, &group, &tail) != 4)
            return fail("malformed \"" + line + "\"");
        size_t k = tiles.size();
        for (size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].row == row && tiles[i].col == col && tiles[i].lev == lev) k = i;
        if (k == tiles.size()) return fail("no tile at that cell");
        if (tiles[k].group != group) return fail("wrong group");
        if (board.gone[k]) return fail("tile already taken");
        pair.push_back(k);
        if (pair.size() == 2) {
            const size_t a = pair[0], b = pair[1];
            if (a == b) return fail("a tile paired with itself");
            if (tiles[a].group != tiles[b].group) return fail("tiles of two groups");
            if (!board.free(a) || !board.free(b)) return fail("a tile is not free");
            board.gone[a] = board.gone[b] = true;
            r.removed += 2;
            pair.clear();
        }
    }
    if (!pair.empty()) return fail("odd number of lines");
    r.stuck = board.stuck();
    return r;
}

std::vector<std::pair<int, int>> moves(const Tiles &tiles)
{
    const Board board{tiles, std::vector<bool>(tiles.size(), false)};
    std::vector<std::pair<int, int>> out;
    for (size_t i = 0; i < tiles.size(); ++i)
        for (size_t j = i + 1; j < tiles.size(); ++j)
            if (tiles[i].group == tiles[j].group && board.free(i) && board.free(j))
                out.emplace_back(int(i), int(j));
    return out;
}

int bruteforce(const Tiles &tiles)
{
    const size_t n = tiles.size();
    if (n > 32) throw std::invalid_argument("bruteforce: too many tiles");
    std::unordered_map<uint32_t, int> memo;
    Board board{tiles, std::vector<bool>(n, false)};

    auto best = [&](auto &&self, uint32_t gone) -> int {
        if (auto it = memo.find(gone); it != memo.end()) return it->second;
        for (size_t i = 0; i < n; ++i) board.gone[i] = (gone >> i) & 1u;
        std::vector<size_t> free;
        for (size_t i = 0; i < n; ++i)
            if (board.present(i) && board.free(i)) free.push_back(i);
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
