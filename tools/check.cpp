/*
 * Reads numbers out of text, builds tiles from them, and replays a removal sequence until its end
 * or its first illegal line. checksolution keeps the tiles still on the table as one vector of
 * flags, which isfree consults. A pair takes two lines, so the first tile waits as pending until
 * its partner is read, and the flags change only once both have passed every test.
 */
#include "check.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace tavrendr::tools {

namespace {

// Plain comparisons, so the locale has no say as it may have in the C function of this name.
bool isdigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The numbers of one text, with the library's rule for digit runs.
std::vector<int> numbers(const std::string &text)
{
    std::vector<int> out;
    size_t i = 0;
    while (i < text.size()) {
        // A sign or a point only separates: "-3" reads as 3, and "1.5" as 1 and 5.
        if (!isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        // Once past INT_MAX, v stops growing, so it never exceeds ten times INT_MAX plus 9 and a
        // run of any length fits in 64 bits.
        int64_t v = 0;
        for (; i < text.size() && isdigit(static_cast<unsigned char>(text[i])); ++i)
            v = v > INT_MAX ? v : v * 10 + (text[i] - '0');
        out.push_back(v > INT_MAX ? INT_MAX : int(v));
    }
    return out;
}

std::string cell(int row, int col, int lev)
{
    return "(" + std::to_string(row) + ", " + std::to_string(col) + ", " + std::to_string(lev) + ")";
}

}  // namespace

Tiles readtiles(const std::string &text, int *leftover)
{
    const std::vector<int> n = numbers(text);
    Tiles tiles;
    // Written as i + 4 because n.size() - 4 would wrap around for fewer than four numbers. Ten
    // numbers give two tiles and a leftover of 2.
    for (size_t i = 0; i + 4 <= n.size(); i += 4) tiles.push_back({n[i], n[i + 1], n[i + 2], n[i + 3]});
    if (leftover) *leftover = int(n.size() % 4);
    return tiles;
}

bool isfree(const Tiles &tiles, const std::vector<bool> &present, size_t index, bool overlap)
{
    const Tile &t = tiles[index];
    bool leftopen = true, rightopen = true;
    for (size_t j = 0; j < tiles.size(); ++j) {
        if (!present[j] || j == index) continue;
        const Tile &o = tiles[j];
        const int dr = o.row - t.row, dc = o.col - t.col;
        // Tiles are two cells wide and high, so they share a row only if their rows differ by at
        // most 1. A tile at row 4, column 4 has its right side closed by one at row 5, column 6,
        // but not by one at row 6, column 6.
        if (dr < -1 || dr > 1) continue;
        if ((o.lev == t.lev + 1 || (overlap && o.lev > t.lev)) && dc >= -1 && dc <= 1) return false;
        if (o.lev == t.lev && dc == -2) leftopen = false;
        if (o.lev == t.lev && dc == 2) rightopen = false;
    }
    return leftopen || rightopen;
}

Checked checksolution(const Tiles &tiles, const std::string &solution, bool overlap)
{
    Checked v;
    std::vector<bool> present(tiles.size(), true);
    v.order.assign(tiles.size(), 0);
    v.left = int(tiles.size());

    // Returns a copy of v, so pairs, left and order show the table as it stood before the illegal
    // line.
    auto fail = [&](int line, std::string why) {
        v.legal = false;
        v.line = line;
        v.why = std::move(why);
        return v;
    };
    // Matches the cell alone, so that a wrong group gets a message of its own.
    auto find = [&](const Tile &t) -> int {
        for (size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].row == t.row && tiles[i].col == t.col && tiles[i].lev == t.lev) return int(i);
        return -1;
    };

    // Lines split by hand, as getline would: a stream would bring the
    // locale machinery into the web module (170 KB).
    int lineno = 0, pending = -1, pendingline = 0;
    for (size_t from = 0; from < solution.size();) {
        // The last line may lack its newline: find then gives npos, and min turns that into the
        // end of the text.
        const size_t end = std::min(solution.find('\n', from), solution.size());
        const std::string text = solution.substr(from, end - from);
        from = end + 1;
        ++lineno;
        size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos || text[first] == '#') continue;
        const std::vector<int> n = numbers(text);
        // Four numbers are not enough, as numbers() skips foreign bytes: "-1 2 3 4" would pass as
        // 1 2 3 4 without the second test.
        if (n.size() != 4 || text.find_first_not_of("0123456789 \t\r") != std::string::npos)
            return fail(lineno, "expected four numbers \"row col lev group\", got \"" + text.substr(first) + "\"");
        const Tile named{n[0], n[1], n[2], n[3]};
        const int k = find(named);
        const std::string at = cell(named.row, named.col, named.lev);
        if (k < 0) return fail(lineno, "no tile stands at " + at);
        if (!present[size_t(k)])
            return fail(lineno, "the tile at " + at + " went already, at step " +
                                    std::to_string(v.order[size_t(k)]));
        if (tiles[size_t(k)].group != named.group)
            return fail(lineno, "the tile at " + at + " is of group " + std::to_string(tiles[size_t(k)].group) +
                                    ", not " + std::to_string(named.group));
        if (pending < 0) {
            pending = k;
            pendingline = lineno;
            continue;
        }
        const Tile &a = tiles[size_t(pending)];
        // The present flags cannot catch this, since the pending tile is still marked as on the
        // table.
        if (k == pending) return fail(lineno, "a tile cannot pair with itself: " + at + " is on line " +
                                                  std::to_string(pendingline) + " too");
        if (a.group != named.group)
            return fail(lineno, "the pair mixes groups: " + cell(a.row, a.col, a.lev) + " on line " +
                                    std::to_string(pendingline) + " is of group " + std::to_string(a.group) +
                                    ", " + at + " of group " + std::to_string(named.group));
        // Both tiles are tested before either goes, so a tile that only its own partner holds is
        // not free. The error names the line of the tile that fails, which may be the earlier one.
        for (const auto &[index, line] : {std::pair{pending, pendingline}, std::pair{k, lineno}}) {
            if (isfree(tiles, present, size_t(index), overlap)) continue;
            const Tile &t = tiles[size_t(index)];
            // Name what holds it: a tile on it, or both sides closed.
            std::string holder;
            // Uses the covering test of isfree again. If no tile covers this one, only closed
            // sides can have made isfree refuse it.
            for (size_t j = 0; j < tiles.size() && holder.empty(); ++j) {
                const Tile &o = tiles[j];
                const bool above = o.lev == t.lev + 1 || (overlap && o.lev > t.lev);
                if (present[j] && above && o.row - t.row >= -1 && o.row - t.row <= 1 && o.col - t.col >= -1 &&
                    o.col - t.col <= 1)
                    holder = "the tile at " + cell(o.row, o.col, o.lev) +
                             (o.lev == t.lev + 1 ? " lies on it" : " lies over it");
            }
            if (holder.empty()) holder = "tiles stand on both its left and its right side";
            return fail(line, "the tile at " + cell(t.row, t.col, t.lev) + " is not free: " + holder);
        }
        present[size_t(pending)] = present[size_t(k)] = false;
        ++v.pairs;
        v.order[size_t(pending)] = v.order[size_t(k)] = v.pairs;
        v.left -= 2;
        pending = -1;
    }
    if (pending >= 0) return fail(pendingline, "the last pair has only one tile");
    // Legal does not mean cleared: an empty sequence is legal too, and left tells how many tiles
    // remain.
    v.legal = true;
    return v;
}

}  // namespace tavrendr::tools
