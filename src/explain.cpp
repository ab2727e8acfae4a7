// The failed check of a rejected call in words, for hosts that show it to a
// person (the C# and Python bindings, a game's level editor).  Only the
// diagnostic's own fields are used, so tiles are named by their number in
// the list; the tool's explanation (tools/explain.cpp) adds their cells.
#include <cstdarg>
#include <cstdio>

#include "tavrend.h"

namespace {

#if defined(__GNUC__)
// Argument 3 is the format and the values start at argument 4, so GCC and Clang check each call's
// values against its format: a %lld needs a long long, as tile and other are below.
__attribute__((format(printf, 3, 4)))
#endif
int put(char *out, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // With size 0, out may be null, so the formatting goes to this one byte instead. The return
    // value is the same either way: the full length of the text without its terminator, even when
    // out was too small and the text was cut.
    char none[1];
    const int n = std::vsnprintf(size ? out : none, size ? size : 1, format, args);
    va_end(args);
    return n;
}

}  // namespace

// Returns what put returns, so a caller can pass a null out with size 0 to learn the length, then
// call again with a buffer one byte larger. A result of size or more means the text was cut.
extern "C" TAVREND_API int TAVREND_CALL tavrend_diagnostic_text(const tavrend_diagnostic_t *d, char *out,
                                                                size_t size)
{
    if (!d || (!out && size)) return TAVREND_ERROR_ARGUMENT;
    // No failed check gives an empty text: length 0, with the terminator still written when there
    // is room for it.
    if (!d->condition) return put(out, size, "%s", "");
    // Numbered from 1, in 64 bits: a caller's struct may hold any value.
    const long long tile = (long long)d->tile + 1, other = (long long)d->other + 1;
    switch (d->check) {
    // The check tells how far the last tile got: with MISSING_LEV its row and column were there,
    // so the text says that its level and group are missing.
    case TAVREND_CHECK_MISSING_COL:
    case TAVREND_CHECK_MISSING_LEV:
    case TAVREND_CHECK_MISSING_GROUP:
        return put(out, size,
                   "the list ends in the middle of tile %lld: its %s missing (every tile is four numbers: row, "
                   "column, level, group)",
                   tile,
                   d->check == TAVREND_CHECK_MISSING_COL   ? "column, level and group are"
                   : d->check == TAVREND_CHECK_MISSING_LEV ? "level and group are"
                                                           : "group is");
    // One check with three causes, told apart in this order: too many tiles, a cell already taken,
    // a number out of range. Indexes count from 0, so an index equal to TAVREND_MAX_TILES is
    // already one too many.
    case TAVREND_CHECK_TILE: {
        if (d->tile >= TAVREND_MAX_TILES)
            return put(out, size, "the list has more than %d tiles; tile %lld is one too many", TAVREND_MAX_TILES,
                       tile);
        // A negative other means that no second tile is involved.
        if (d->other >= 0)
            return put(out, size,
                       "tile %lld (row %d, column %d, level %d) stands on the same cell as tile %lld; move one of "
                       "them or remove it",
                       tile, d->row, d->col, d->lev, other);
        // Each number out of its range, by name.
        const struct {
            const char *name;
            int32_t value, limit;
        } fields[] = {{"row", d->row, TAVREND_MAX_ROWS},
                      {"column", d->col, TAVREND_MAX_COLS},
                      {"level", d->lev, TAVREND_MAX_LEVELS},
                      {"group", d->group, TAVREND_MAX_GROUPS}};
        // Must hold all four complaints at once: put returns the uncut length, so a cut piece
        // would push used past the end and wrap the size left. Even with four values of 11
        // characters, such as -2147483648, the pieces fit.
        char what[192] = "";
        size_t used = 0;
        for (const auto &f : fields)
            if (f.value < 0 || f.value >= f.limit)
                used += size_t(put(what + used, sizeof what - used, "%s%s %d is not in 0..%d", used ? ", " : "",
                                   f.name, f.value, f.limit - 1));
        // When all four numbers are in range, used is still 0 and a general phrase stands in for
        // the list.
        return put(out, size, "tile %lld (row %d, column %d, level %d, group %d) cannot be placed: %s", tile,
                   d->row, d->col, d->lev, d->group, used ? what : "a number is out of range");
    }
    case TAVREND_CHECK_OVERLAP:
        return put(out, size,
                   "tile %lld and tile %lld overlap on level %d: a tile covers 2 x 2 cells, so two tiles on one "
                   "level need 2 rows or 2 columns between their cells",
                   tile, other, d->lev);
    case TAVREND_CHECK_GROUP:
        return put(out, size,
                   "group %d has more than four tiles; tile %lld is its fifth (give it a group of its own)", d->group,
                   tile);
    case TAVREND_CHECK_ODD_GROUP:
        return put(out, size, "group %d has an odd number of tiles; a group needs 2 or 4 (its first is tile %lld)",
                   d->group, tile);
    case TAVREND_CHECK_LENGTH: return put(out, size, "%s", "the text is too short for the removal sequence");
    case TAVREND_CHECK_NOT_A_LIST:
        return put(out, size,
                   "the text is not a tile list: it has a letter where tile %lld should be (a tile list is numbers "
                   "and separators, four numbers a tile: row, column, level, group)",
                   tile);
    case TAVREND_CHECK_NO_TILE:
        return put(out, size, "%s",
                   "the text holds no tile (a tile list is four numbers a tile: row, column, level, group)");
    case TAVREND_CHECK_MOVE_CELL:
        // A tile index here means that the cell did hold a tile, gone by an earlier move; a
        // negative one means that the cell matches no tile, so only the cell is named.
        if (d->tile >= 0)
            return put(out, size, "a move names tile %lld (row %d, column %d, level %d), which an earlier move took",
                       tile, d->row, d->col, d->lev);
        return put(out, size, "a move names row %d, column %d, level %d, where no tile stands", d->row, d->col,
                   d->lev);
    case TAVREND_CHECK_MOVE_PAIR:
        if (d->tile == d->other)
            return put(out, size, "a move names tile %lld twice; a move takes two tiles of one group", tile);
        return put(out, size,
                   "tile %lld (group %d) and tile %lld are of different groups; a move takes two tiles of one group",
                   tile, d->group, other);
    case TAVREND_CHECK_MOVE_FREE:
        return put(out, size,
                   "tile %lld (row %d, column %d, level %d) is not free: a tile lies on it, or tiles stand beside it "
                   "on both sides",
                   tile, d->row, d->col, d->lev);
    // Also reached by a check value outside the enumeration in a struct the caller filled, so a
    // failed condition still gets a text.
    default: return put(out, size, "%s", "the list failed a check");
    }
}
