// The entry points of the layout readers' module (layouts.js): the tools'
// readers of the plain, KMahjongg and GNOME formats and the bundled layouts.
// A module of its own, because the readers' streams weigh four times the
// solver, and a game that deals only its own layouts needs none of them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "layouts.h"

namespace {

namespace tools = tavrendr::tools;

// The last layout read (row, col, lev triples), its error, and lists of
// names joined by newlines: kept until the next call of the same kind.
std::vector<int32_t> cells;
std::string readerror;
std::string names;

// The layouts bundled with the module, in the plain format: the Turtle, read
// at build time from the standard layouts (GPL-2.0-or-later, as the
// package's licence field says).
struct Bundled {
    const char *name;
    const char *text;
};
constexpr Bundled bundled[] = {
    {"turtle",
#include "turtle.inc"
    },
};

int32_t keep(const tools::Layout &layout)
{
    cells.clear();
    for (const tools::Position &p : layout) cells.insert(cells.end(), {p.row, p.col, p.lev});
    return int32_t(layout.size());
}

const char *joined(const std::vector<std::string> &list)
{
    names.clear();
    for (const std::string &n : list) names += n + "\n";
    return names.c_str();
}

}  // namespace

extern "C" {

// Reads a layout from text of `size` bytes in any of the three formats (a
// GNOME map by its name, or the first when mapname is "").  Returns the number
// of positions, then at tavrend_web_cells(); or -1, the message then at
// tavrend_web_readerror().
EMSCRIPTEN_KEEPALIVE int32_t tavrend_web_readlayout(const char *text, size_t size, const char *name,
                                                    const char *mapname)
{
    tools::Layout layout;
    if (!tools::parselayout(std::string(text, size), name, mapname, layout, readerror)) return -1;
    return keep(layout);
}

// The bundled layout of that name, as tavrend_web_readlayout; -1 when none.
EMSCRIPTEN_KEEPALIVE int32_t tavrend_web_bundledlayout(const char *name)
{
    for (const Bundled &b : bundled) {
        tools::Layout layout;
        std::string error;
        if (std::string(name) == b.name && tools::parselayout(b.text, name, "", layout, error)) return keep(layout);
    }
    return -1;
}

EMSCRIPTEN_KEEPALIVE const int32_t *tavrend_web_cells(void) { return cells.data(); }
EMSCRIPTEN_KEEPALIVE const char *tavrend_web_readerror(void) { return readerror.c_str(); }

// The names of the maps in a GNOME map text, and of the bundled layouts, each
// followed by a newline.
EMSCRIPTEN_KEEPALIVE const char *tavrend_web_mapnames(const char *text, size_t size)
{
    return joined(tools::mapnames(std::string(text, size)));
}
EMSCRIPTEN_KEEPALIVE const char *tavrend_web_bundledlayouts(void)
{
    std::vector<std::string> list;
    for (const Bundled &b : bundled) list.push_back(b.name);
    return joined(list);
}

}  // extern "C"
