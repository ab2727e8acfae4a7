/*
 * Checks layouts, deals groups onto them through the library, and writes the tiles as text. deal
 * calls dealable only to word a refusal by the library. Tile i stands on position i of the layout
 * from the deal to its line in the list.
 */
#include "deal.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "tavrend.h"

namespace tavrendr::tools {

namespace {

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
    // Holds, for each cell, the index of the tile whose own row and column it is, or -1. The other
    // three cells a tile covers are not marked, which is why the search below looks one cell to
    // every side.
    std::vector<int> owner(size_t(TAVREND_MAX_LEVELS) * TAVREND_MAX_ROWS * TAVREND_MAX_COLS, -1);
    for (size_t i = 0; i < n; ++i) {
        const Position &p = layout[i];
        // Must come before the cells are indexed, since these values form the index into owner.
        if (p.row < 0 || p.row >= TAVREND_MAX_ROWS || p.col < 0 || p.col >= TAVREND_MAX_COLS || p.lev < 0 ||
            p.lev >= TAVREND_MAX_LEVELS)
            return "tile " + std::to_string(i + 1) + " at " + where(p) +
                   " is outside the grid (rows and columns 0..39, levels 0..9)";
        // A tile covers 2 x 2 cells: look at the cells that such a tile
        // could share with another one on its level.
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int r = p.row + dr, c = p.col + dc;
                // Without this, column -1 would read the last cell of the row before.
                if (r < 0 || r >= TAVREND_MAX_ROWS || c < 0 || c >= TAVREND_MAX_COLS) continue;
                const int other = owner[(size_t(p.lev) * TAVREND_MAX_ROWS + size_t(r)) * TAVREND_MAX_COLS + size_t(c)];
                if (other >= 0)
                    return "tiles " + std::to_string(other + 1) + " at " + where(layout[size_t(other)]) +
                           " and " + std::to_string(i + 1) + " at " + where(p) + " overlap on level " +
                           std::to_string(p.lev);
            }
        // Entered after the search, or the tile would find itself. Tiles at (3, 3) and (4, 4)
        // clash, those at (3, 3) and (3, 5) do not.
        owner[(size_t(p.lev) * TAVREND_MAX_ROWS + size_t(p.row)) * TAVREND_MAX_COLS + size_t(p.col)] = int(i);
    }
    return "";
}

Tiles deal(const Layout &layout, uint64_t seed)
{
    const size_t n = layout.size();
    std::vector<tavrend_position_t> positions(n);
    for (size_t i = 0; i < n; ++i) positions[i] = {layout[i].row, layout[i].col, layout[i].lev};
    std::vector<int32_t> groups(n);
    if (tavrend_deal(positions.data(), int32_t(n), seed, groups.data()) != 0)
        throw std::invalid_argument("the layout cannot be dealt: " + dealable(layout));
    Tiles tiles(n);
    for (size_t i = 0; i < n; ++i) tiles[i] = {layout[i].row, layout[i].col, layout[i].lev, groups[i]};
    return tiles;
}

// A study writes one list a deal: to_chars, not a formatted print a number
// (which cost more than the library's reading of the list).
std::string tilelist(const Tiles &tiles)
{
    const size_t room = size_t(TAVREND_LINE_BYTES) * tiles.size();
    std::string out;
    out.reserve(room);
    // Just enough for four ints of up to 11 characters, each with its blank: 4 * 12 = 48.
    char line[48];
    for (const Tile &t : tiles) {
        char *p = line;
        for (const int v : {t.row, t.col, t.lev, t.group}) {
            p = std::to_chars(p, line + sizeof line, v).ptr;
            *p++ = ' ';
        }
        // The blank after the last number becomes the line's end, so the tile {0, 4, 1, 2} gives
        // "0 4 1 2" and a newline.
        p[-1] = '\n';
        out.append(line, size_t(p - line));
    }
    // The test keeps the unsigned difference from wrapping when the lines outgrow the room.
    if (out.size() < room) out.append(room - out.size(), ' ');
    return out;
}

}  // namespace tavrendr::tools
