/*
 * Turns the text of a layout file into a sorted list of tile positions or an error message.
 * loadlayout reads the file within the size limit and hands its text to parselayout, which refuses
 * blank or binary text, picks a format and calls one of three readers. The readers append to out
 * and may leave it half filled when they fail, so parselayout empties it at the start and again
 * after a failure, and sorts it after a success. GNOME maps take two passes: the markup is split
 * into a flat list of tags, then the tags of one map are walked.
 */
#include "layouts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace tavrendr::tools {

namespace {

// Far more positions than any layout can have (400); a reader stops there,
// so that a hostile row or block cannot make it fill memory.
constexpr size_t maxpositions = 10000;

// Changes A to Z only, so the result does not depend on the locale and the bytes of UTF-8 letters
// pass through as they are.
std::string lower(std::string s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

std::string trim(const std::string &s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    // Text of blanks only has no first character to keep; returning here keeps npos out of the
    // length computed below.
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Quotes a piece of input for a message. Anything over 40 bytes is cut, so 50 bytes come out as
// the first 40 and three dots.
std::string shown(const std::string &s)
{
    std::string t = s.size() > 40 ? s.substr(0, 40) + "..." : s;
    return "\"" + t + "\"";
}

// A non-negative decimal number that fits an int, or false.
bool readint(const std::string &s, int &out)
{
    // Nine digits give at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow. Ten digits are refused even when they are mostly leading zeros, and out keeps its
    // old value on failure.
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// ---- plain -------------------------------------------------------------

bool readplain(const std::string &text, const std::string &name, Layout &out, std::string &error)
{
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and # lines are skipped, so messages give the line number an
        // editor shows.
        ++lineno;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        std::istringstream fields(t);
        // The fourth slot exists only to notice surplus: "1 2 3 4" gives n = 4 and is refused,
        // where three slots would let the extra field pass unseen.
        std::string f[4];
        int n = 0;
        while (n < 4 && fields >> f[n]) ++n;
        Position p{};
        if (n != 3 || !readint(f[0], p.row) || !readint(f[1], p.col) || !readint(f[2], p.lev)) {
            error = name + ", line " + std::to_string(lineno) +
                    ": expected three numbers \"row col lev\" (a plain layout), got " + shown(t);
            return false;
        }
        // Tested before the push, so exactly maxpositions tiles are still accepted.
        if (out.size() >= maxpositions) {
            error = name + ": more than " + std::to_string(maxpositions) + " tiles; at most " +
                    std::to_string(400) + " fit";
            return false;
        }
        out.push_back(p);
    }
    if (out.empty()) {
        error = name + ": no tiles in the layout";
        return false;
    }
    return true;
}

// ---- KMahjongg .layout ---------------------------------------------------

bool readgrid(const std::string &text, const std::string &name, Layout &out, std::string &error)
{
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    const bool v11 = trim(line) == "kmahjongg-layout-v1.1";
    // These sizes hold for a file without the v1.1 header: 32 x 16 x 5 = 2560 cells.
    long long w = 32, h = 16, d = 5;
    bool hasw = false, hash = false, hasd = false;
    std::string cells;
    int lineno = 1;
    while (std::getline(in, line)) {
        ++lineno;
        // A carriage return from a Windows line end would otherwise count as a cell and upset the
        // total. Other blanks are kept, since each character of a grid line is one cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        // Size lines exist only under the v1.1 header; in other grids a line starting with w, h or
        // d is taken as cells.
        if (v11 && !line.empty() && (line[0] == 'w' || line[0] == 'h' || line[0] == 'd')) {
            int v = 0;
            // A grid of a megabyte at most: no side needs more than a million cells.
            if (!readint(trim(line.substr(1)), v) || v <= 0 || v > 1000000) {
                error = name + ", line " + std::to_string(lineno) + ": expected a number from 1 to 1000000 after '" +
                        line[0] + "', got " + shown(line);
                return false;
            }
            (line[0] == 'w' ? w : line[0] == 'h' ? h : d) = v;
            (line[0] == 'w' ? hasw : line[0] == 'h' ? hash : hasd) = true;
            continue;
        }
        // The lines are joined into one string, so line breaks carry no meaning: only the total
        // number of cells is compared with the sizes, not the length of each line.
        cells += line;
        if (cells.size() > layoutfile_limit) break;
    }
    // Judged after the whole text is read, because the size lines may stand anywhere among the
    // grid lines.
    if (v11 && !(hasw && hash && hasd)) {
        error = name + ": a kmahjongg-layout-v1.1 file needs its w, h and d lines (missing:" +
                std::string(hasw ? "" : " w") + (hash ? "" : " h") + (hasd ? "" : " d") + ")";
        return false;
    }
    const long long want = w * h * d;  // each at most 10^6: no overflow in 64 bits
    if (want != (long long)cells.size()) {
        error = name + ": the grid has " + std::to_string(cells.size()) + " cells, but w" + std::to_string(w) +
                " x h" + std::to_string(h) + " x d" + std::to_string(d) + " needs " + std::to_string(want);
        return false;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] != '1') continue;
        if (out.size() >= maxpositions) {
            error = name + ": more than " + std::to_string(maxpositions) + " tiles; at most 400 fit";
            return false;
        }
        const long long k = (long long)i;
        // Cells run along a row, then down the rows, then up the levels. With w = 32 and h = 16,
        // cell 600 has 600 / 32 = 18, and 18 % 16 = 2 is its row; 600 % 32 = 24 is its column and
        // 600 / 512 = 1 its level.
        out.push_back({int((k / w) % h), int(k % w), int(k / (w * h))});
    }
    if (out.empty()) {
        error = name + ": no tiles in the layout (no '1' in its grid)";
        return false;
    }
    return true;
}

// ---- GNOME .map ----------------------------------------------------------

// One start tag of the markup (end tags only close layers).
struct Tag {
    std::string name;  // lower case; "/layer" etc. for end tags
    std::map<std::string, std::string> attrs;  // names in lower case
    // Matters for layers: a self-closed one has no end tag to undo it, so readmap does not open
    // it.
    bool selfclosing = false;
    // The line of the opening '<', counted from 1, even when the tag runs over several lines.
    int line = 0;
};

// Resolves the five named entities of XML in an attribute value. Other references, such as
// "&#39;", are copied unchanged, and so is an '&' with no ';' after it.
std::string decode(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const size_t semi = s.find(';', i);
        if (semi == std::string::npos) {
            out += s[i];
            continue;
        }
        const std::string e = s.substr(i + 1, semi - i - 1);
        if (e == "amp") out += '&';
        else if (e == "lt") out += '<';
        else if (e == "gt") out += '>';
        else if (e == "quot") out += '"';
        else if (e == "apos") out += '\'';
        else {
            out += s.substr(i, semi - i + 1);
        }
        i = semi;
    }
    return out;
}

// Splits the markup into its tags, skipping comments, the declaration and
// text.  A small scanner rather than an XML library: the format is a few
// flat elements, and tools/ stays free of dependencies for the web build.
bool scantags(const std::string &text, const std::string &name, std::vector<Tag> &tags, std::string &error)
{
    size_t i = 0;
    int line = 1;
    // Moves i forward and adds the newlines passed over to line. Each move of i has to go through
    // here, or the line numbers in messages drift.
    auto advance = [&](size_t to) {
        line += int(std::count(text.begin() + long(i), text.begin() + long(to), '\n'));
        i = to;
    };
    while (true) {
        const size_t lt = text.find('<', i);
        if (lt == std::string::npos) return true;
        advance(lt);
        // The comment mark is tested before the plain "<!", since a comment may contain '>' and
        // ends only at "-->". A null close with "<!" means a declaration, which ends at the first
        // '>'.
        const char *close = text.compare(i, 4, "<!--") == 0 ? "-->" : text.compare(i, 2, "<?") == 0 ? "?>" : nullptr;
        if (close || text.compare(i, 2, "<!") == 0) {
            const size_t end = text.find(close ? close : ">", i);
            if (end == std::string::npos) {
                error = name + ", line " + std::to_string(line) + ": a comment or declaration is not closed";
                return false;
            }
            advance(end + (close ? std::char_traits<char>::length(close) : 1));
            continue;
        }
        Tag tag;
        tag.line = line;
        // p reads ahead through the tag while i stays on its '<'; the advance at the end of the
        // loop then counts the newlines inside the tag in one go.
        size_t p = i + 1;
        auto space = [&] {
            while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\r' || text[p] == '\n')) ++p;
        };
        // Takes characters up to a blank or one of = > / <. The result is empty when p already
        // stands on one of these or at the end, and the callers treat that as an error.
        auto word = [&] {
            const size_t a = p;
            while (p < text.size() && text[p] != ' ' && text[p] != '\t' && text[p] != '\r' && text[p] != '\n' &&
                   text[p] != '=' && text[p] != '>' && text[p] != '/' && text[p] != '<')
                ++p;
            return text.substr(a, p - a);
        };
        // The slash becomes part of the name, so "</Layer>" is stored as "/layer" and a caller
        // tells start from end by the name alone.
        if (p < text.size() && text[p] == '/') tag.name = "/", ++p;
        tag.name += lower(word());
        // Sets the message and returns false, so that a failing check can report and leave
        // scantags in one statement.
        auto bad = [&](const std::string &why) {
            error = name + ", line " + std::to_string(tag.line) + ": " + why;
            return false;
        };
        if (tag.name.empty() || tag.name == "/") return bad("a '<' that starts no element");
        while (true) {
            space();
            if (p >= text.size()) return bad("the element <" + tag.name + "> is not closed");
            if (text[p] == '>') {
                ++p;
                break;
            }
            if (text[p] == '/' && p + 1 < text.size() && text[p + 1] == '>') {
                tag.selfclosing = true;
                p += 2;
                break;
            }
            const std::string attr = lower(word());
            // An empty word has not moved p, so going on would loop in place; this catches a stray
            // '=', '<' or a '/' not followed by '>'.
            if (attr.empty()) return bad("unexpected " + shown(text.substr(p, 1)) + " in <" + tag.name + ">");
            space();
            if (p >= text.size() || text[p] != '=') return bad("the attribute " + attr + " has no value");
            ++p;
            space();
            if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) return bad("the value of " + attr + " is not quoted");
            const char quote = text[p++];
            // Searches for the same quote that opened the value, so the other kind, as well as '>'
            // and newlines, may stand inside it.
            const size_t end = text.find(quote, p);
            if (end == std::string::npos) return bad("the value of " + attr + " is not closed");
            // When a tag repeats an attribute, the last value wins.
            tag.attrs[attr] = decode(text.substr(p, end - p));
            p = end + 1;
        }
        advance(p);
        tags.push_back(std::move(tag));
    }
}

// A tile coordinate: a decimal number, doubled and truncated toward zero.
bool coordinate(const std::string &s, int &out)
{
    // Doubling makes half a tile one unit: "1.5" gives 3, "6.25" gives 12 and "-0.5" gives -1.
    // Exponents, a second point and text without digits are refused, while "5." and ".5" pass.
    const std::string t = trim(s);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    double v = 0, scale = 1;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (point) v += (c - '0') * (scale /= 10);
            else v = v * 10 + (c - '0');
            // Bounds the value inside the loop, so a long run of digits ends early and the doubled
            // result, 2000000 at most in size, fits the int it is cast to.
            if (v > 1e6) return false;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    out = int(std::trunc(2 * (negative ? -v : v)));
    return true;
}

bool readmap(const std::string &text, const std::string &name, const std::string &mapname, Layout &out,
             std::string &error)
{
    std::vector<Tag> tags;
    if (!scantags(text, name, tags, error)) return false;
    // tags.size() stands for "no map chosen yet", as no tag has that index.
    size_t start = tags.size();
    std::vector<std::string> names;
    for (size_t k = 0; k < tags.size(); ++k) {
        if (tags[k].name != "map") continue;
        // Each map's name is collected, even after the choice is made, for the message that lists
        // what the file holds. A map without a name attribute counts as "".
        names.push_back(tags[k].attrs["name"]);
        if (start == tags.size() && (mapname.empty() || tags[k].attrs["name"] == mapname)) start = k;
    }
    if (names.empty()) {
        error = name + ": no <map> element (not a GNOME Mahjongg map file)";
        return false;
    }
    if (start == tags.size()) {
        std::string list;
        for (const std::string &n : names) list += (list.empty() ? "" : ", ") + shown(n);
        error = name + ": no map called " + shown(mapname) + "; the file holds " + list;
        return false;
    }
    const std::string where = name + " (map " + shown(tags[start].attrs["name"]) + ")";
    std::vector<std::string> layers;  // z of each open <layer>
    for (size_t k = start + 1; k < tags.size(); ++k) {
        Tag &t = tags[k];
        // A following <map> ends this one as well, so a map whose end tag is absent does not take
        // in the tiles of the next.
        if (t.name == "/map" || t.name == "map") break;
        if (t.name == "layer") {
            // A stack, because layers may be nested: the innermost open one supplies the level.
            // The text of z is stored as it is and converted only when a tile element needs it.
            if (!t.selfclosing) layers.push_back(t.attrs.count("z") ? t.attrs["z"] : "0");
            continue;
        }
        if (t.name == "/layer") {
            // An end tag with no open layer is ignored; popping an empty vector would be undefined
            // behaviour.
            if (!layers.empty()) layers.pop_back();
            continue;
        }
        const bool tile = t.name == "tile", row = t.name == "row", column = t.name == "column",
                   block = t.name == "block";
        if (!tile && !row && !column && !block) continue;
        // Reads one required coordinate of this element into v, in doubled units. It sets error
        // itself on failure, so the checks below only have to return false, and && stops them at
        // the first attribute that fails.
        auto get = [&](const char *attr, int &v) {
            if (!t.attrs.count(attr)) {
                error = where + ", line " + std::to_string(t.line) + ": <" + t.name + "> without " + attr;
                return false;
            }
            if (!coordinate(t.attrs[attr], v)) {
                error = where + ", line " + std::to_string(t.line) + ": " + attr + "=" + shown(t.attrs[attr]) +
                        " in <" + t.name + "> is not a number";
                return false;
            }
            return true;
        };
        int z2 = 0;
        // The element's own z takes precedence over the enclosing layer's; with neither, the level
        // is 0.
        if (t.attrs.count("z")) {
            if (!get("z", z2)) return false;
        } else if (!layers.empty() && !coordinate(layers.back(), z2)) {
            error = where + ": a <layer> has z=" + shown(layers.back()) + ", not a number";
            return false;
        }
        // z counts whole levels: trunc(z), which is trunc(2z) / 2 toward zero.
        const int lev = z2 / 2;
        int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
        if (tile && !(get("x", c0) && get("y", r0))) return false;
        if (row && !(get("y", r0) && get("left", c0) && get("right", c1))) return false;
        if (column && !(get("x", c0) && get("top", r0) && get("bottom", r1))) return false;
        if (block && !(get("left", c0) && get("right", c1) && get("top", r0) && get("bottom", r1))) return false;
        // A single tile, a row and a column are handled as blocks that are one tile wide in one or
        // both directions, so one count and one loop serve all four.
        if (tile || row) r1 = r0;
        if (tile || column) c1 = c0;
        // Count before stepping: an empty range adds nothing, and a long one
        // is refused whole, so no element costs more than the tiles it adds.
        if (r1 < r0 || c1 < c0) continue;
        // Tiles are two units wide, hence the halving. A block with left 0, right 3, top 0 and
        // bottom 1 has c1 = 6 and r1 = 2, so (2 / 2 + 1) * (6 / 2 + 1) = 8 tiles. The 64-bit type
        // is needed because sides of up to 4000000 units would overflow an int product.
        const long long count = ((long long)(r1 - r0) / 2 + 1) * ((long long)(c1 - c0) / 2 + 1);
        if ((long long)out.size() + count > (long long)maxpositions) {
            error = where + ": more than " + std::to_string(maxpositions) + " tiles; at most 400 fit";
            return false;
        }
        for (int r = r0; r <= r1; r += 2)
            for (int c = c0; c <= c1; c += 2) out.push_back({r, c, lev});
    }
    if (out.empty()) {
        error = where + ": the map has no tiles";
        return false;
    }
    return true;
}

// A layout is the set of its positions: whatever order a file lists them
// in, they come out in one order, so that the same layout hashes and deals
// alike from every format.
void canonical(Layout &layout)
{
    // Comparing all three fields leaves ties only between identical positions, so the result does
    // not depend on the input order although std::sort is not stable. Duplicates are kept.
    std::sort(layout.begin(), layout.end(), [](const Position &a, const Position &b) {
        if (a.row != b.row) return a.row < b.row;
        if (a.col != b.col) return a.col < b.col;
        return a.lev < b.lev;
    });
}

// Looks at the first character that is not a blank, so blank lines before the markup do not turn
// the text into a plain layout.
bool ismarkup(const std::string &text)
{
    const size_t a = text.find_first_not_of(" \t\r\n");
    return a != std::string::npos && text[a] == '<';
}

}  // namespace

// Scans every tag in the text and gives an unnamed map as "". If the markup is broken anywhere the
// result is empty, even when maps came before the break; the scanner's message is dropped.
std::vector<std::string> mapnames(const std::string &text)
{
    std::vector<Tag> tags;
    std::string error;
    std::vector<std::string> names;
    if (!scantags(text, "", tags, error)) return names;
    for (Tag &t : tags)
        if (t.name == "map") names.push_back(t.attrs["name"]);
    return names;
}

// Tests the size first, then for blanks, then each byte. Bytes from 0x80 up are accepted, so UTF-8
// names and comments pass; among control characters only tab, newline, carriage return, form feed
// and vertical tab do.
std::string textproblem(const std::string &text, size_t limit)
{
    if (text.size() > limit) return "larger than " + std::to_string(limit >> 10) + " KiB";
    if (trim(text).empty()) return text.empty() ? "empty" : "holds only blanks";
    for (size_t i = 0; i < text.size(); ++i) {
        // The cast matters where char is signed: a byte such as 0xC3 would be negative there and
        // fall under the test for values below 0x20.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') || c == 0x7f) {
            char b[96];
            std::snprintf(b, sizeof b, "binary data (byte 0x%02x at offset %zu), not text", c, i);
            return b;
        }
    }
    return "";
}

bool parselayout(const std::string &given, const std::string &name, const std::string &mapname, Layout &out,
                 std::string &error)
{
    out.clear();
    error.clear();
    // A UTF-8 byte-order mark, which some editors write, is no part of the text.
    const bool bom = given.rfind("\xEF\xBB\xBF", 0) == 0;
    // The conditional yields a new string in both cases, and binding it to a const reference keeps
    // it alive to the end of the function.
    const std::string &text = bom ? given.substr(3) : given;
    const std::string problem = textproblem(text, layoutfile_limit);
    bool ok;
    if (!problem.empty()) {
        error = name + ": " + problem;
        ok = false;
    } else {
        // With no newline, find returns npos and substr takes the whole text. Trimming also
        // removes the carriage return of a Windows line end, so the version comparison below still
        // matches.
        const std::string first = trim(text.substr(0, text.find('\n')));
        if (first.rfind("kmahjongg-layout-", 0) == 0) {
            if (first != "kmahjongg-layout-v1.0" && first != "kmahjongg-layout-v1.1") {
                error = name + ": unknown KMahjongg layout version " + shown(first) +
                        " (known: kmahjongg-layout-v1.0, kmahjongg-layout-v1.1)";
                ok = false;
            } else {
                ok = readgrid(text, name, out, error);
            }
        } else if (ismarkup(text)) {
            ok = readmap(text, name, mapname, out, error);
        } else {
            ok = readplain(text, name, out, error);
        }
        // Comes after the reader, so a file that is itself broken reports that fault before the
        // unsuitable map name.
        if (ok && !mapname.empty() && !ismarkup(text)) {
            error = name + ": the map " + shown(mapname) + " is asked for, but this is a " +
                    (first.rfind("kmahjongg-layout-", 0) == 0 ? "KMahjongg layout" : "plain layout") +
                    ", which holds no maps (GNOME .map files do)";
            ok = false;
        }
    }
    if (ok) canonical(out);
    else out.clear();
    return ok;
}

bool loadlayout(const std::string &path, const std::string &mapname, Layout &out, std::string &error)
{
    out.clear();
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) {
        error = path + ": no such file";
        return false;
    }
    if (fs::is_directory(st)) {
        error = path + ": is a directory, not a layout file";
        return false;
    }
    // Only a regular file has a size to test in advance. For a pipe or device, or when the size
    // cannot be had, the count in the read loop below enforces the limit.
    if (fs::is_regular_file(st)) {
        const uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > layoutfile_limit) {
            error = path + ": the file has " + std::to_string(size >> 10) + " KiB, more than the " +
                    std::to_string(layoutfile_limit >> 10) + " KiB a layout can sensibly need";
            return false;
        }
    }
    // Binary mode keeps the bytes as they are in the file, so the size limit and the offsets in
    // messages refer to the real contents.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    std::string text;
    char buffer[65536];
    // The last, short block makes read fail though it has delivered bytes, so gcount has to be
    // tested too. A file of 70000 bytes comes as 65536 and then 4464; the next read gives 0 and
    // ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, size_t(in.gcount()));
        if (text.size() > layoutfile_limit) {
            error = path + ": larger than " + std::to_string(layoutfile_limit >> 10) +
                    " KiB, more than a layout can sensibly need";
            return false;
        }
    }
    return parselayout(text, path, mapname, out, error);
}

}  // namespace tavrendr::tools
