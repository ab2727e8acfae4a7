/*
 * Turns the layout and tile list arguments of subcommands into loaded values, or throws Error with
 * a message for the user. A layout argument is tried as a standard name, then as standard input,
 * then as a file. A tile list is read once, and the same text is both parsed for the caller and
 * given to the solver to check.
 */
#include "load.h"

#include <filesystem>

#include "check.h"
#include "command.h"
#include "files.h"
#include "handle.h"
#include "layouts.h"
#include "standard.h"
#include "rejection.h"

namespace tavrendr::cli {

bool standardinput(const std::string &name, tools::Layout &out)
{
    std::string error;
    if (tools::standardlayout(tools::layoutsdir(), name, out, error)) return true;
    // An empty error means that no standard layout has this name, so the caller may try other
    // sources; a filled one ends the attempt.
    if (!error.empty()) throw Error(error);
    return false;
}

tools::Layout loadlayout(const std::string &arg, const std::string &map)
{
    tools::Layout layout;
    std::string error;
    if (standardinput(arg, layout)) {
        if (!map.empty())
            throw Error("--map " + map + ": " + arg + " is a standard layout, which holds no maps (GNOME .map files do)");
        return layout;
    }
    if (arg == "-") {
        const std::string text = readinput(arg, "layout", tools::layoutfile_limit);
        if (!tools::parselayout(text, "standard input", map, layout, error)) throw Error(error);
        return layout;
    }
    if (!tools::loadlayout(arg, map, layout, error)) {
        std::error_code ec;
        // Just a bare word gets this hint: "name" does, while "name.map" and "./name" keep the
        // loader's own error. Passing ec keeps exists from throwing.
        if (!std::filesystem::exists(arg, ec) && arg.find_first_of("/\\.") == std::string::npos) {
            throw Error("no standard layout or file called " + arg +
                        (tools::layoutsdir().empty()
                             ? ": the standard layouts are not installed (install tavrend-layouts, or name their "
                               "folder in TAVREND_LAYOUTS_DIR)"
                             : " (tavrend layouts lists the standard layouts)"));
        }
        throw Error(error);
    }
    return layout;
}

void requiredealable(const tools::Layout &layout, const std::string &arg)
{
    const std::string why = tools::dealable(layout);
    if (!why.empty()) throw Error(arg + ": cannot deal this layout: " + why);
}

tools::Tiles readtilelist(const std::string &path)
{
    const std::string text = readinput(path, "tile list");
    const tools::Tiles tiles = tools::readtiles(text);
    // A work limit of 1: the checks come before any search.
    const tavrend_result_t r = solvelist(newsolver().get(), text, 0, 0, 0, 1);
    // Other statuses pass, including a search stopped by the limit, since only the checks matter
    // here.
    if (r.status == TAVREND_REJECTED)
        throw Error(rejection(path == "-" ? std::string("standard input") : path, r.diagnostic, tiles, text));
    return tiles;
}

}  // namespace tavrendr::cli
