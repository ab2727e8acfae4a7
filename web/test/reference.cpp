// The native side of the web module's same-answers test: deals a layout file
// with each seed given, solves every deal with that seed, bounds 0 0 and the
// search named (strong or classic),
// and prints what the JavaScript test prints for the WebAssembly build:
//
//   seed S
//   groups G0 G1 ...        (the group of each position, in file order)
//   solved 0 72             (status name, tiles left, pairs)
//   RR CC LL GG ...         (the removal sequence, as the library writes it)
//
// usage: reference strong|classic LAYOUT SEED...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "deal.h"
#include "layouts.h"
#include "tavrend.h"

namespace tools = tavrendr::tools;

int main(int argc, char **argv)
{
    const std::string search = argc < 4 ? "" : argv[1];
    if (search != "auto" && search != "strong" && search != "classic") {
        std::fprintf(stderr, "usage: reference auto|strong|classic LAYOUT SEED...\n");
        return 2;
    }
    const uint32_t flags = search == "auto" ? TAVREND_SEARCH_AUTO : search == "strong" ? TAVREND_SEARCH_STRONG : 0;
    tools::Layout layout;
    std::string error;
    if (!tools::loadlayout(argv[2], "", layout, error)) {
        std::fprintf(stderr, "reference: %s\n", error.c_str());
        return 1;
    }
    const std::string why = tools::dealable(layout);
    if (!why.empty()) {
        std::fprintf(stderr, "reference: %s\n", why.c_str());
        return 1;
    }
    tavrend_solver_t *solver = tavrend_solver_create();
    if (!solver) return 1;
    std::vector<char> text(size_t(TAVREND_LINE_BYTES) * layout.size() + 1);
    for (int a = 3; a < argc; ++a) {
        const uint64_t seed = std::strtoull(argv[a], nullptr, 10);
        const tools::Tiles tiles = tools::deal(layout, seed);
        std::printf("seed %llu\ngroups", static_cast<unsigned long long>(seed));
        for (const tools::Tile &t : tiles) std::printf(" %d", t.group);
        std::printf("\n");

        tavrend_options_t options;
        tavrend_options_init(&options);
        options.seed = seed;
        options.flags = flags;
        tavrend_result_t result{};
        result.size = sizeof result;
        const std::string list = tools::tilelist(tiles);
        if (tavrend_solve(solver, list.c_str(), 0, 0, &options, &result) != 0) return 1;
        std::printf("%s %d %d\n", tavrend_status_name(result.status), result.left, result.npairs);
        if (tavrend_solution_text(solver, text.data(), text.size()) < 0) return 1;
        std::fputs(text.data(), stdout);
    }
    tavrend_solver_free(solver);
    return 0;
}
