// The command-line tool's layout readers on arbitrary text: plain lists,
// KMahjongg grids and GNOME maps, told apart by their first line.  A failed
// read leaves nothing and says why; a read is the same twice; a layout that
// dealable() passes must deal into a tile list the library accepts.
#include <cstring>
#include <string>
#include <vector>

#include "deal.h"
#include "harness.h"
#include "layouts.h"
#include "tavrend.h"

namespace {

using namespace tavrendr::tools;

bool same(const Layout &x, const Layout &y)
{
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].row != y[i].row || x[i].col != y[i].col || x[i].lev != y[i].lev) return false;
    return true;
}

void parse(const std::string &text, const std::string &mapname)
{
    Layout out{{1, 2, 3}};  // a read must clear what was there
    std::string error;
    const bool ok = parselayout(text, "fuzz", mapname, out, error);
    if (!ok) {
        FUZZ_CHECK(out.empty(), "a failed read left positions");
        FUZZ_CHECK(!error.empty(), "a failed read without a message");
        return;
    }
    Layout again;
    std::string error2;
    FUZZ_CHECK(parselayout(text, "fuzz", mapname, again, error2) && same(out, again),
               "two reads of one text differ");

    const std::string why = dealable(out);
    if (!why.empty()) return;
    FUZZ_CHECK(out.size() <= size_t(TAVREND_MAX_TILES) && out.size() % 2 == 0, why);

    // A dealable layout, dealt, is a tile list the library accepts.
    const Tiles tiles = deal(out, 7);
    FUZZ_CHECK(tiles.size() == out.size(), "");
    const std::string list = tilelist(tiles);
    FUZZ_CHECK(list.size() >= 12 * tiles.size(), "tile list without room for the answer");
    static tavrend_solver_t *h = tavrend_solver_create();
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.work_limit = 50;
    tavrend_result_t r{};
    r.size = sizeof r;
    FUZZ_CHECK(tavrend_solve(h, list.c_str(), 0, 0, &o, &r) == 0, "");
    FUZZ_CHECK(r.status != TAVREND_REJECTED,
               std::string("dealable, yet rejected: ") + (r.diagnostic.condition ? r.diagnostic.condition : "") +
                   " line " + std::to_string(r.diagnostic.line));
    FUZZ_CHECK(size_t(r.ntiles) == tiles.size(), "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    (void)textproblem(text, layoutfile_limit);
    parse(text, "");
    // Every map the text names, and one it does not.
    const std::vector<std::string> names = mapnames(text);
    for (size_t i = 0; i < names.size() && i < 4; ++i) parse(text, names[i]);
    if (!names.empty()) parse(text, "no such map");
    return 0;
}
