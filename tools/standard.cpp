/*
 * Finds the folder of layouts, lists its files with their aliases and titles, and turns a layout
 * into a hash text. Lookups build on each other: standardlayout() asks findstandard(), which lists
 * the whole folder anew through standardlayouts() on each call, so nothing is cached between
 * calls.
 */
#include "standard.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "layouts.h"
#include "tavrend.h"

// The install's layouts folder relative to its programs' folder, from the
// build's install directories ("../share/tavrend/layouts").
#ifndef TAVREND_LAYOUTS_RELDIR
#define TAVREND_LAYOUTS_RELDIR "../share/tavrend/layouts"
#endif

namespace tavrendr::tools {

namespace fs = std::filesystem;

namespace {

bool isdir(const fs::path &p)
{
    // The error_code form reports a missing path as false instead of throwing.
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The tab-separated lines of dir/file that have at least `fields` fields,
// '#' lines left out.
std::vector<std::vector<std::string>> table(const std::string &dir, const char *file, size_t fields)
{
    // A file that does not open gives no rows, so both tables are optional. An empty cell between
    // two tabs is kept, but one after a final tab is not.
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(fs::path(dir) / file);
    std::string line;
    while (std::getline(in, line)) {
        // Lines ending in CRLF would otherwise leave a carriage return in the last cell and spoil
        // name matches.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> row;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) row.push_back(cell);
        if (row.size() >= fields) rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::string layoutsdir()
{
    // A variable set to nothing counts as unset.
    if (const char *env = std::getenv("TAVREND_LAYOUTS_DIR"); env && *env) return env;
    std::error_code ec;
    // This link exists on Linux; where it cannot be read, the result is "".
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    // A program in /usr/bin gives /usr/share/tavrend/layouts.
    const fs::path dir = (exe.parent_path() / TAVREND_LAYOUTS_RELDIR).lexically_normal();
    return isdir(dir) ? dir.string() : "";
}

std::vector<StandardLayout> standardlayouts(const std::string &dir)
{
    std::vector<StandardLayout> out;
    if (dir.empty() || !isdir(dir)) return out;
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".txt" || !e.is_regular_file(ec)) continue;
        out.push_back({e.path().stem().string(), "", "", e.path().string()});
    }
    // Must come before byname is filled: the map points into out, and sorting or growing it later
    // would leave the pointers on the wrong entries.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    std::map<std::string, StandardLayout *> byname;
    for (StandardLayout &s : out) byname[s.name] = &s;
    for (const auto &row : table(dir, "aliases.tsv", 2))
        if (byname.count(row[1]) && !byname.count(row[0])) byname[row[1]]->alias = row[0];
    const auto index = table(dir, "INDEX.tsv", 1);
    if (!index.empty()) {
        const auto &head = index[0];
        // The first row left by table() is the header. Without a "title" column this is
        // head.size(), which rows no longer than the header fail below.
        const size_t title = size_t(std::find(head.begin(), head.end(), "title") - head.begin());
        for (const auto &row : index)
            if (title < row.size() && byname.count(row[0])) byname[row[0]]->title = row[title];
    }
    return out;
}

bool findstandard(const std::string &dir, const std::string &name, StandardLayout &out)
{
    if (name.empty()) return false;
    // The list lives only for this loop, so the match is copied out; out is untouched when nothing
    // matches.
    for (const StandardLayout &s : standardlayouts(dir))
        if (s.name == name || s.alias == name) {
            out = s;
            return true;
        }
    return false;
}

bool standardlayout(const std::string &dir, const std::string &name, Layout &out, std::string &error)
{
    error.clear();
    out.clear();
    StandardLayout s;
    // An unknown name stops before loadlayout(), which leaves the error empty as cleared above.
    return findstandard(dir, name, s) && loadlayout(s.path, "", out, error);
}

std::string positionshash(const Layout &layout)
{
    std::vector<tavrend_position_t> positions;
    for (const Position &p : layout) positions.push_back({p.row, p.col, p.lev});
    return hashtext(tavrend_layout_hash(positions.data(), int32_t(positions.size())));
}

std::string hashtext(uint64_t hash)
{
    char hex[20];
    // Zero padded to a fixed width: 255 becomes 00000000000000ff.
    std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
    return hex;
}

}  // namespace tavrendr::tools
