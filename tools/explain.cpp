#include "explain.h"

namespace tavrendr::tools {

namespace {

std::string at(const Tiles &tiles, int index)
{
    std::string s = "tile " + std::to_string(index + 1);
    if (index >= 0 && size_t(index) < tiles.size()) {
        const Tile &t = tiles[size_t(index)];
        s += " (row " + std::to_string(t.row) + ", column " + std::to_string(t.col) + ", level " +
             std::to_string(t.lev) + ", group " + std::to_string(t.group) + ")";
    }
    return s;
}

}  // namespace

std::string explain(const tavrend_diagnostic_t &d, const Tiles &tiles)
{
    const std::string tile = at(tiles, d.tile);
    switch (d.check) {
    case TAVREND_CHECK_MISSING_COL:
    case TAVREND_CHECK_MISSING_LEV:
    case TAVREND_CHECK_MISSING_GROUP: {
        const char *missing = d.check == TAVREND_CHECK_MISSING_COL   ? "column, level and group are"
                              : d.check == TAVREND_CHECK_MISSING_LEV ? "level and group are"
                                                                     : "group is";
        return "the list ends in the middle of tile " + std::to_string(d.tile + 1) + ": its " + missing +
               " missing (every tile is four numbers: row, column, level, group)";
    }
    case TAVREND_CHECK_TILE: {
        if (d.tile >= TAVREND_MAX_TILES)
            return "the list has more than " + std::to_string(TAVREND_MAX_TILES) + " tiles; tile " +
                   std::to_string(d.tile + 1) + " is one too many";
        if (d.other >= 0)
            return "tile " + std::to_string(d.tile + 1) + " stands on the same cell as " + at(tiles, d.other) +
                   "; move one of them or remove it";
        std::string what;
        auto add = [&](const std::string &s) { what += (what.empty() ? "" : ", ") + s; };
        if (d.row < 0 || d.row >= TAVREND_MAX_ROWS) add("row " + std::to_string(d.row) + " is not in 0..39");
        if (d.col < 0 || d.col >= TAVREND_MAX_COLS) add("column " + std::to_string(d.col) + " is not in 0..39");
        if (d.lev < 0 || d.lev >= TAVREND_MAX_LEVELS) add("level " + std::to_string(d.lev) + " is not in 0..9");
        if (d.group < 0 || d.group >= TAVREND_MAX_GROUPS)
            add("group " + std::to_string(d.group) + " is not in 0..99");
        if (what.empty()) what = "it is out of range";
        return at(tiles, d.tile) + " cannot be placed: " + what;
    }
    case TAVREND_CHECK_OVERLAP:
        return at(tiles, d.tile) + " and " + at(tiles, d.other) + " overlap on level " + std::to_string(d.lev) +
               ": a tile covers 2 x 2 cells, so two tiles on one level need 2 rows or 2 columns between "
               "their cells";
    case TAVREND_CHECK_GROUP:
        return "group " + std::to_string(d.group) + " has more than four tiles; " + tile +
               " is its fifth (give it a group of its own)";
    case TAVREND_CHECK_ODD_GROUP: {
        int members = 0;
        for (const Tile &t : tiles) members += t.group == d.group;
        return "group " + std::to_string(d.group) + " has " + std::to_string(members) + " tile" +
               (members == 1 ? "" : "s") + ", an odd number; a group needs 2 or 4 tiles (its first is " + tile + ")";
    }
    case TAVREND_CHECK_LENGTH: return "the output buffer is too short for the removal sequence";
    default: {
        // The handle API's own checks (the text's, a move's), and any added
        // later: the library's words, with no cell to add.
        const int n = tavrend_diagnostic_text(&d, nullptr, 0);
        std::string words(size_t(n > 0 ? n : 0), '\0');
        if (n > 0) tavrend_diagnostic_text(&d, words.data(), words.size() + 1);
        return words;
    }
    }
}

std::string diagnostictext(const tavrend_diagnostic_t &d)
{
    if (!d.condition) return "";
    return std::string(d.condition) + " (" + (d.source ? d.source : "") + ", line " + std::to_string(d.line) + ")";
}

}  // namespace tavrendr::tools
