// tavrend check FILE SOLUTION: replays a removal sequence against a tile
// list with a free-tile test of its own, and says whether it is legal or
// which line is the first illegal move and why.
#include <cstdio>
#include <memory>
#include <string>

#include "check.h"
#include "commands.h"
#include "common.h"

namespace tavrendr::cli {

namespace {

struct CheckOptions {
    std::string file, solution;
    Rule rule = Rule::standard;
    bool json = false;
};

int run(const CheckOptions &o)
{
    // Standard input can be read only once, so it cannot supply both.
    if (o.file == "-" && o.solution == "-") throw Error("only one of FILE and SOLUTION can be standard input");
    // Throws for a list the library rejects, so an illegal verdict below is about the removal
    // sequence alone.
    const tools::Tiles tiles = readtilelist(o.file);
    const std::string solution = readinput(o.solution, "removal sequence");
    const tools::Checked v = tools::checksolution(tiles, solution, o.rule == Rule::overlap);
    const std::string where = o.solution == "-" ? "standard input" : o.solution;
    if (o.json) {
        nlohmann::json j = {{"legal", v.legal}, {"pairs", v.pairs}, {"left", v.left}, {"tiles", tiles.size()},
                            {"rule", rulename(o.rule)}};
        // line and why exist only for an illegal sequence; a reader should look at legal first.
        if (!v.legal) j["line"] = v.line, j["why"] = v.why;
        printjson(j);
    } else {
        // Names the rule only when it is not the standard one; the JSON form names it either way.
        const char *rule = o.rule == Rule::overlap ? ", under the overlap rule" : "";
        if (v.legal)
            std::printf("legal: %d pairs, %d of %zu tiles left%s\n", v.pairs, v.left, tiles.size(), rule);
        else
            std::printf("illegal: %s, line %d: %s (after %d legal pairs%s)\n", where.c_str(), v.line, v.why.c_str(),
                        v.pairs, rule);
    }
    // An illegal sequence is a result, not an error: it is printed on standard output and gives 1,
    // while bad input throws Error. The number of tiles left plays no part: a sequence judged
    // legal with 10 pairs and 124 of 144 tiles left exits with 0.
    return v.legal ? exit_solved : exit_unsolved;
}

}  // namespace

void add_check(CLI::App &app)
{
    auto o = std::make_shared<CheckOptions>();
    CLI::App *sub = app.add_subcommand("check", "Check a removal sequence against a tile list");
    sub->footer(
        "SOLUTION holds lines \"row col lev group\", two a pair, in the order of play (what\n"
        "tavrend solve prints). Exit status: 0 legal, 1 illegal (the first illegal line and\n"
        "why on stdout), 2 bad input.");
    sub->add_option("FILE", o->file, "Tile list, or -")->required();
    sub->add_option("SOLUTION", o->solution, "Removal sequence, or -")->required();
    addruleoption(sub, o->rule);
    sub->add_flag("--json", o->json, "Print the verdict as one JSON object");
    onrun(sub, [o] { return run(*o); });
}

}  // namespace tavrendr::cli
