// tavrend show FILE [--solution S] -o out.svg: draws a tile list (or a bare
// layout) as SVG, and with a solution the step at which each tile goes.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "check.h"
#include "commands.h"
#include "common.h"
#include "layouts.h"
#include "svg.h"

namespace tavrendr::cli {

namespace {

struct ShowOptions {
    std::string file, solution, output, map, title;
};

// A standard layout's name, or a file that reads as a layout (plain "row col lev"
// lines, a grid, a map) is drawn without groups; anything else is a tile list.
bool layoutinput(const std::string &file, const std::string &map, tools::Tiles &out)
{
    tools::Layout layout;
    if (!standardinput(file, layout)) {
        if (file == "-") return false;
        std::string text = readinput(file, "tile list or layout", tools::layoutfile_limit), error;
        if (!tools::parselayout(text, file, map, layout, error)) return false;
    }
    for (const tools::Position &p : layout) out.push_back({p.row, p.col, p.lev, -1});
    return true;
}

int run(const ShowOptions &o)
{
    tools::Drawing d;
    const bool bare = layoutinput(o.file, o.map, d.tiles);
    if (bare) {
        tools::Layout layout;
        for (const tools::Tile &t : d.tiles) layout.push_back({t.row, t.col, t.lev});
        requiredealable(layout, o.file);
        if (!o.solution.empty()) throw Error(o.file + " is a layout without groups; a solution needs a tile list");
    } else {
        d.tiles = readtilelist(o.file);
    }
    if (!o.solution.empty()) {
        const tools::Checked v = tools::checksolution(d.tiles, readinput(o.solution, "removal sequence"));
        if (!v.legal)
            throw Error(o.solution + ", line " + std::to_string(v.line) + ": not a legal move: " + v.why);
        d.step = v.order;
    }
    d.title = o.title.empty() ? (o.file == "-" ? std::string("standard input") : o.file) : o.title;
    d.title += ": " + std::to_string(d.tiles.size()) + " tiles";
    if (!d.step.empty()) {
        int pairs = 0;
        for (int s : d.step) pairs = std::max(pairs, s);
        d.title += ", " + std::to_string(pairs) + " pairs";
    }
    writeatomic(o.output, tools::svg(d));
    if (o.output != "-") std::fprintf(stderr, "wrote %s\n", o.output.c_str());
    return exit_solved;
}

}  // namespace

void add_show(CLI::App &app)
{
    auto o = std::make_shared<ShowOptions>();
    CLI::App *sub = app.add_subcommand("show", "Draw a tile list or a layout as SVG");
    sub->footer(
        "Upper levels are drawn offset up and to the left, as games draw them. Each tile shows\n"
        "its group; with --solution, the step at which it goes, and its colour follows the\n"
        "step (blue first, red last, grey for tiles that stay).");
    sub->add_option("FILE", o->file, "Tile list, layout (name or file), or - for a tile list on stdin")->required();
    sub->add_option("--solution", o->solution, "Removal sequence to show (what tavrend solve prints), or -");
    sub->add_option("-o,--output", o->output, "SVG file to write (- for standard output)")->required();
    sub->add_option("--map", o->map, "Map of a GNOME .map file (default: the first)");
    sub->add_option("--title", o->title, "Title above the picture (default: the file name)");
    onrun(sub, [o] {
        if (o->file == "-" && o->solution == "-") throw Error("only one of FILE and --solution can be standard input");
        return run(*o);
    });
}

}  // namespace tavrendr::cli
