// tavrend layouts: lists the standard layouts, each with its alias, size
// and title, and which of them are copies of one another (the same
// positions up to a shift).
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "layouts.h"
#include "common.h"
#include "standard.h"

namespace tavrendr::cli {

namespace {

// One row of the listing: the entry as standardlayouts gives it, plus what is worked out from the
// layout file itself. Two rows are copies when their hash is equal.
struct Listed {
    tools::StandardLayout standard;
    size_t tiles = 0;
    int levels = 0;
    std::string hash;
    std::vector<std::string> copies;  // the other layouts of the same positions
};

// Works in two passes, because a copy may stand later in the list than the layout it matches: the
// first loads each layout and files its name under its hash, the second hands out the names. A
// layout that does not load throws, so no partial list comes back.
std::vector<Listed> listed(const std::string &dir)
{
    std::vector<Listed> out;
    std::map<std::string, std::vector<std::string>> byhash;
    for (const tools::StandardLayout &s : tools::standardlayouts(dir)) {
        tools::Layout layout;
        std::string error;
        if (!tools::loadlayout(s.path, "", layout, error)) throw Error(error);
        Listed l{s, layout.size(), 0, tools::positionshash(layout), {}};
        // Levels count from 0, so a highest lev of 4 makes 5 levels; a layout without positions
        // keeps 0.
        for (const tools::Position &p : layout) l.levels = std::max(l.levels, p.lev + 1);
        byhash[l.hash].push_back(s.name);
        // The move comes last, since the line before still reads l.hash.
        out.push_back(std::move(l));
    }
    // The names keep the order of standardlayouts. A layout with a hash of its own finds just its
    // own name and is left with no copies.
    for (Listed &l : out)
        for (const std::string &n : byhash[l.hash])
            if (n != l.standard.name) l.copies.push_back(n);
    return out;
}

// The separator goes in front of a name once s holds text, so "a" and "b" with ", " give "a, b",
// and no names give "".
std::string joined(const std::vector<std::string> &names, const char *between)
{
    std::string s;
    for (const std::string &n : names) s += (s.empty() ? "" : between) + n;
    return s;
}

}  // namespace

void add_layouts(CLI::App &app)
{
    // The flags live on the heap because the callback runs after this function has returned; its
    // captured pointers keep them alive.
    auto json = std::make_shared<bool>(false);
    auto copies = std::make_shared<bool>(false);
    CLI::App *sub = app.add_subcommand("layouts", "List the standard layouts");
    sub->footer(
        "Every standard layout by its name and alias (either is a LAYOUT argument), with its\n"
        "tiles, levels and title. Layouts with the same positions up to a shift are copies:\n"
        "they deal alike for every seed and have one positions hash. The layouts are found\n"
        "in TAVREND_LAYOUTS_DIR, else in share/tavrend/layouts of the tool's install.");
    sub->add_flag("--json", *json, "One JSON object a layout");
    sub->add_flag("--copies", *copies, "Only the groups of layouts that are copies of one another");
    onrun(sub, [json, copies] {
        const std::string dir = tools::layoutsdir();
        const std::vector<Listed> all = listed(dir);
        if (all.empty())
            throw Error("no standard layouts" + (dir.empty() ? std::string() : " in " + dir) +
                        ": install tavrend-layouts, or name their folder in TAVREND_LAYOUTS_DIR");
        for (const Listed &l : all) {
            const tools::StandardLayout &s = l.standard;
            if (*copies) {
                // Each group once, at its first member.
                if (l.copies.empty() || l.copies.front() < s.name) continue;
                // Reached when the name sorts before the first of its copies. Of A, B and C, A has
                // B in front and passes; B and C have A in front and were skipped.
                std::vector<std::string> group{s.name};
                group.insert(group.end(), l.copies.begin(), l.copies.end());
                if (*json) printjson({{"layouts", group}, {"positions", l.hash}, {"tiles", l.tiles}});
                else std::printf("%s: the same %zu positions (%s)\n", joined(group, ", ").c_str(), l.tiles, l.hash.c_str());
            } else if (*json) {
                printjson({{"name", s.name}, {"alias", s.alias}, {"title", s.title}, {"tiles", l.tiles},
                           {"levels", l.levels}, {"positions", l.hash}, {"copies", l.copies}});
            } else {
                const std::string copy = l.copies.empty() ? "" : "  (same as " + joined(l.copies, ", ") + ")";
                std::printf("%-24s %-18s %3zu tiles, %2d levels  %s%s\n", s.name.c_str(), s.alias.c_str(), l.tiles,
                            l.levels, s.title.c_str(), copy.c_str());
            }
        }
        return exit_solved;
    });
}

}  // namespace tavrendr::cli
