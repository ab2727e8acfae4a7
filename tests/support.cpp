/*
 * Turns the test data into values the tests can use, and compares lists and messages in a common
 * form. Layout files and the compiled-in table of rejected lists are parsed into vectors, and
 * malformed input throws, so a broken fixture can't pass as an empty one. Dealing and list writing
 * are handed to the tools' own functions; only the padding is adjusted here.
 */
#include "support.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "layouts.h"

#ifndef TAVREND_LAYOUTS_DIR
#define TAVREND_LAYOUTS_DIR "data/layouts"
#endif

namespace support {

std::vector<Position> layout(const std::string &name)
{
    // The folder may be named at run time: under Wine the Unix path is
    // reached through a drive letter.
    const char *dir = std::getenv("TAVREND_LAYOUTS_DIR");
    // An empty variable counts as unset and falls back to the built-in folder.
    const std::string path = std::string(dir && *dir ? dir : TAVREND_LAYOUTS_DIR) + "/" + name + ".txt";
    tavrendr::tools::Layout out;
    std::string error;
    if (!tavrendr::tools::loadlayout(path, "", out, error)) throw std::runtime_error(error);
    return out;
}

std::vector<Rejection> rejections()
{
    // Compiled in, so that a test under Wine needs no path of the build.
    static const char table[] =
#include "diagnostics.inc"
        ;
    std::vector<Rejection> out;
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        // With no tab at all, a + 1 wraps to 0 and b is npos too, so this one test catches either
        // missing tab.
        if (b == std::string::npos) throw std::runtime_error("diagnostics.tsv: not three fields: " + line);
        std::string list = line.substr(a + 1, b - a - 1);
        for (size_t at; (at = list.find("\\n")) != std::string::npos;) list.replace(at, 2, "\n");
        out.push_back({line.substr(0, a), list, line.substr(b + 1)});
    }
    return out;
}

std::string withoutcells(const std::string &words)
{
    // Reads `literal` then a number at i; false, i untouched, otherwise.
    const auto field = [&](size_t &i, const char *literal) {
        size_t j = i + std::char_traits<char>::length(literal);
        if (words.compare(i, j - i, literal) != 0) return false;
        if (j < words.size() && words[j] == '-') ++j;
        const size_t digits = j;
        while (j < words.size() && words[j] >= '0' && words[j] <= '9') ++j;
        if (j == digits) return false;
        i = j;
        return true;
    };
    std::string out;
    for (size_t i = 0; i < words.size();) {
        size_t j = i;
        // The fields are tried on j, so an incomplete match leaves i alone and the text is copied
        // as it stands. "bad tile (row 3, column -1, level 0)" becomes "bad tile".
        if (field(j, " (row ") && field(j, ", column ") && field(j, ", level ")) {
            // The group is optional: on failure j stays put, and the closing bracket decides.
            field(j, ", group ");
            if (j < words.size() && words[j] == ')') {
                i = j + 1;
                continue;
            }
        }
        out += words[i++];
    }
    return out;
}

Tiles deal(const std::vector<Position> &positions, uint64_t seed) { return tavrendr::tools::deal(positions, seed); }

std::string text(const Tiles &tiles, size_t length)
{
    std::string out = tavrendr::tools::tilelist(tiles);
    if (length == SIZE_MAX) return out;
    // Only blanks go, so the last newline stays; a length below the list's own never cuts it.
    out.erase(out.find_last_not_of(' ') + 1);
    if (out.size() < length) out.append(length - out.size(), ' ');
    return out;
}

}  // namespace support
