#include "deal.h"

#include <cstdio>
#include <utility>

#include "tavrend.h"

namespace tavrendr::tools {

namespace {

struct SplitMix64 {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

std::string where(const Position &p)
{
    return "(" + std::to_string(p.row) + ", " + std::to_string(p.col) + ", " + std::to_string(p.lev) + ")";
}

}  // namespace

std::string dealable(const Layout &layout)
{
    const size_t n = layout.size();
    if (n > TAVREND_MAX_TILES)
        return "the layout has " + std::to_string(n) + " tiles; at most " +
               std::to_string(TAVREND_MAX_TILES) + " fit";
    if (n % 2) return "the layout has an odd number of tiles (" + std::to_string(n) + ")";
    std::vector<int> owner(size_t(TAVREND_MAX_LEVELS) * TAVREND_MAX_ROWS * TAVREND_MAX_COLS, -1);
    for (size_t i = 0; i < n; ++i) {
        const Position &p = layout[i];
        if (p.row < 0 || p.row >= TAVREND_MAX_ROWS || p.col < 0 || p.col >= TAVREND_MAX_COLS || p.lev < 0 ||
            p.lev >= TAVREND_MAX_LEVELS)
            return "tile " + std::to_string(i + 1) + " at " + where(p) +
                   " is outside the grid (rows and columns 0..39, levels 0..9)";
        // A tile covers 2 x 2 cells: look at the cells that such a tile
        // could share with another one on its level.
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int r = p.row + dr, c = p.col + dc;
                if (r < 0 || r >= TAVREND_MAX_ROWS || c < 0 || c >= TAVREND_MAX_COLS) continue;
                const int other = owner[(size_t(p.lev) * TAVREND_MAX_ROWS + size_t(r)) * TAVREND_MAX_COLS + size_t(c)];
                if (other >= 0)
                    return "tiles " + std::to_string(other + 1) + " at " + where(layout[size_t(other)]) +
                           " and " + std::to_string(i + 1) + " at " + where(p) + " overlap on level " +
                           std::to_string(p.lev);
            }
        owner[(size_t(p.lev) * TAVREND_MAX_ROWS + size_t(p.row)) * TAVREND_MAX_COLS + size_t(p.col)] = int(i);
    }
    return "";
}

Tiles deal(const Layout &layout, uint64_t seed)
{
    const size_t n = layout.size();
    std::vector<int> groups(n);
    for (size_t i = 0; i < n; ++i) groups[i] = int(i / 4);
    SplitMix64 rng{seed};
    for (size_t i = n; i-- > 1;) std::swap(groups[i], groups[size_t(rng.next() % (i + 1))]);
    Tiles tiles(n);
    for (size_t i = 0; i < n; ++i) tiles[i] = {layout[i].row, layout[i].col, layout[i].lev, groups[i]};
    return tiles;
}

std::string tilelist(const Tiles &tiles)
{
    std::string out;
    char line[48];
    for (const Tile &t : tiles) {
        std::snprintf(line, sizeof line, "%d %d %d %d\n", t.row, t.col, t.lev, t.group);
        out += line;
    }
    const size_t room = size_t(TAVREND_LINE_BYTES) * tiles.size();
    if (out.size() < room) out.append(room - out.size(), ' ');
    return out;
}

}  // namespace tavrendr::tools
