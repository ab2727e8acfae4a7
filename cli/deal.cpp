// tavrend deal LAYOUT: deals groups onto a layout's positions by the shared
// dealing rule and prints the tile list; --solvable redraws with the next
// seed until a deal is proven clearable.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "commands.h"
#include "common.h"

namespace tavrendr::cli {

namespace {

struct DealOptions {
    std::string layout;
    std::string map;
    uint64_t seed = 0;
    bool seedgiven = false;
    bool solvable = false;
    uint64_t maxdraws = 1000;
    uint64_t worklimit = 0;
    double timelimit = 0;
    bool json = false;
};

// The tile list without the library's padding: a terminal shows no blanks.
std::string lines(const tools::Tiles &tiles)
{
    std::string text = tools::tilelist(tiles);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int run(DealOptions o)
{
    if (o.maxdraws == 0) throw Error("--max-draws must be 1 or more");
    const tools::Layout layout = loadlayout(o.layout, o.map);
    requiredealable(layout, o.layout);
    if (!o.seedgiven) o.seed = (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();

    uint64_t seed = o.seed, draws = 1, notclearable = 0, stopped = 0;
    tools::Tiles tiles = tools::deal(layout, seed);
    if (o.solvable) {
        const Solver solver = newsolver();
        for (;;) {
            // Each draw is solved with its own seed, as `tavrend stats` does.
            const tavrend_result_t r =
                solvelist(solver.get(), tools::tilelist(tiles), 0, 0, seed, o.worklimit, o.timelimit);
            if (r.status == TAVREND_REJECTED)
                throw std::runtime_error("the library refused a dealt tile list: " +
                                         diagnostictext(r.diagnostic));
            if (r.status == TAVREND_SOLVED) break;
            ++(r.status == TAVREND_IMPOSSIBLE ? notclearable : stopped);
            if (draws >= o.maxdraws) {
                std::fprintf(stderr,
                             "tavrend: no deal proven clearable in %" PRIu64 " draws from seed %" PRIu64
                             " (%" PRIu64 " proven not clearable, %" PRIu64 " stopped at a limit)\n",
                             draws, o.seed, notclearable, stopped);
                return exit_unsolved;
            }
            ++seed;
            ++draws;
            tiles = tools::deal(layout, seed);
        }
    }

    if (o.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const tools::Tile &t : tiles) list.push_back({t.row, t.col, t.lev, t.group});
        nlohmann::json j = {{"layout", o.layout}, {"seed", seed}, {"tiles", list}};
        if (o.solvable)
            j["draws"] = draws, j["first_seed"] = o.seed, j["not_clearable"] = notclearable, j["stopped"] = stopped;
        printjson(j);
    } else {
        const std::string text = lines(tiles);
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (o.solvable)
            std::fprintf(stderr,
                         "seed %" PRIu64 ": proven clearable after %" PRIu64 " draw%s from seed %" PRIu64
                         " (%" PRIu64 " proven not clearable, %" PRIu64 " stopped at a limit)\n",
                         seed, draws, draws == 1 ? "" : "s", o.seed, notclearable, stopped);
        else if (!o.seedgiven)  // a chosen seed needs no echo
            std::fprintf(stderr, "seed %" PRIu64 "\n", seed);
    }
    return exit_solved;
}

}  // namespace

void add_deal(CLI::App &app)
{
    auto o = std::make_shared<DealOptions>();
    CLI::App *sub = app.add_subcommand("deal", "Deal groups at random onto a layout and print the tile list");
    sub->footer(
        "LAYOUT is a bundled name (tavrend layouts), - for standard input, or a file: plain\n"
        "\"row col lev\" lines, a KMahjongg .layout (v1.0, v1.1) or a GNOME .map (--map NAME).\n"
        "Groups of four, and one of two when the count is 2 modulo 4. A seed drawn at\n"
        "random is printed on stderr; the same seed gives the same deal everywhere.");
    sub->add_option("LAYOUT", o->layout, "Bundled layout name, layout file, or -")->required();
    sub->add_option("--map", o->map, "Map of a GNOME .map file to use (default: the first)");
    sub->add_option("-s,--seed", o->seed, "Seed of the deal (default: a random one)")
        ->check(unsigned64)->type_name("N")
        ->each([o](const std::string &) { o->seedgiven = true; });
    sub->add_flag("--solvable", o->solvable,
                  "Redraw with the next seed until the deal is proven clearable; reports the seed used and the draws");
    sub->add_option("--max-draws", o->maxdraws, "With --solvable: give up after this many draws")
        ->capture_default_str()
        ->check(unsigned64)->type_name("N");
    sub->add_option("--work-limit", o->worklimit, "With --solvable: work limit of each solve (0: none)")
        ->check(unsigned64)->type_name("N");
    sub->add_option("--time-limit", o->timelimit, "With --solvable: seconds for each solve (0: none)")
        ->check(nonnegative)
        ->type_name("SECONDS");
    sub->add_flag("--json", o->json, "Print the deal as one JSON object");
    onrun(sub, [o] { return run(*o); });
}

}  // namespace tavrendr::cli
