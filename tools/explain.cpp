/*
 * Puts a library diagnostic into words. explain copies the library's message piece by piece and
 * adds the cell and group after a bare tile number, while diagnostictext gives the condition and
 * its source line.
 */
#include "explain.h"

#include <cctype>

namespace tavrendr::tools {

std::string explain(const tavrend_diagnostic_t &d, const Tiles &tiles)
{
    // The library's words: one wording of every check, whatever the host.
    const int n = tavrend_diagnostic_text(&d, nullptr, 0);
    // The first call only measures; the second may also write the terminator, hence size() + 1.
    std::string words(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) tavrend_diagnostic_text(&d, words.data(), words.size() + 1);
    // ... and the cell of each tile they name by its number alone.
    std::string out;
    size_t from = 0;
    for (size_t at; (at = words.find("tile ", from)) != std::string::npos;) {
        size_t end = at + 5;
        while (end < words.size() && std::isdigit(static_cast<unsigned char>(words[end]))) ++end;
        // Copied before the tests, so each continue leaves the words unchanged and the search
        // still moves on.
        out.append(words, from, end - from);
        from = end;
        if (end == at + 5 || (at > 0 && std::isalpha(static_cast<unsigned char>(words[at - 1]))) ||
            words.compare(end, 2, " (") == 0)
            continue;
        const size_t number = std::stoul(words.substr(at + 5, end - at - 5));
        // Tile 3 is tiles[2]. With an empty list every number falls out here.
        if (number < 1 || number > tiles.size()) continue;
        const Tile &t = tiles[number - 1];
        out += " (row " + std::to_string(t.row) + ", column " + std::to_string(t.col) + ", level " +
               std::to_string(t.lev) + ", group " + std::to_string(t.group) + ")";
    }
    return out + words.substr(from);
}

std::string diagnostictext(const tavrend_diagnostic_t &d)
{
    if (!d.condition) return "";
    return std::string(d.condition) + " (" + (d.source ? d.source : "") + ", line " + std::to_string(d.line) + ")";
}

}  // namespace tavrendr::tools
