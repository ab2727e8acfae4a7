// tavrend rescue FILE HISTORY: after a mistake, the last position of a game
// that can still be cleared (how many moves to undo), and a winnable
// reshuffle of the tiles on the table.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "assist.h"
#include "check.h"
#include "commands.h"
#include "common.h"

namespace tavrendr::cli {

namespace {

// Inherits the shared options so that one object can be passed both to the common option setup and
// to the checks that take those options.
struct RescueOptions : AssistOptions {
    std::string history;
    bool shuffle = false;  // print the reshuffle even when the table can still be cleared
};

// Checks the deal, then the history, then asks the library for the rescue. Each stage throws on
// bad input, so nothing is printed on standard output until all of them have passed.
int run(const RescueOptions &o)
{
    // Standard input can be read only once; the second reader would find it already used up.
    if (o.file == "-" && o.history == "-") throw Error("only one of FILE and HISTORY can be standard input");
    const std::string text = readinput(o.file, "tile list");
    const tools::Tiles deal = tools::readtiles(text);
    const Handle solver = newsolver();
    // The library's checks of the deal come first (a work limit of 1).
    const tavrend_result_t checked = solvelist(solver.get(), text, 0, 0, 0, 1);
    // The leading 0 takes the place of a return code, since solvelist hands back a result and no
    // code; the status and diagnostic decide.
    requireaccepted(0, checked.status, checked.diagnostic, o, text);
    const std::string history = readinput(o.history, "history");
    // The history is judged with the replay checker's own rules first, so
    // that a wrong line is named and explained.
    const tools::Checked v = tools::checksolution(deal, history, o.rule == Rule::overlap);
    // The pair count tells how far the game was legal before the named line.
    if (!v.legal)
        throw Error(inputname(o.history) + ", line " + std::to_string(v.line) + ": " + v.why + " (after " +
                    std::to_string(v.pairs) + " legal moves)");
    // The library takes the moves as bare positions, two in a row for each move, so the group on
    // each history line is dropped here. Six lines give six cells and three moves.
    std::vector<tavrend_position_t> cells;
    for (const tools::Tile &t : tools::readtiles(history)) cells.push_back({t.row, t.col, t.lev});
    const int32_t nmoves = int32_t(cells.size() / 2);

    const tavrend_options_t options = libraryoptions(o);
    tavrend_rescue_t r{};
    // The struct carries its own size, which has to be set before the call; the braces above zero
    // the rest.
    r.size = sizeof r;
    const int rc = tavrend_rescue(solver.get(), text.c_str(), cells.data(), nmoves, &options, &r);
    // The index of the illegal move counts from 0 and is negative when there is none, so an index
    // of 4 is reported as move 5. It is looked at only when the call itself returned 0.
    if (rc == 0 && r.illegal >= 0) throw Error("move " + std::to_string(r.illegal + 1) + " of the history is not legal");
    requireaccepted(rc, r.status, r.diagnostic, o, text);

    // Stays empty when no reshuffle was found. Otherwise it has one entry for each tile left,
    // fetched from the solver, which therefore has to outlive this loop.
    std::vector<tavrend_tile_t> shuffled(size_t(r.shuffled ? r.nleft : 0));
    for (size_t i = 0; i < shuffled.size(); ++i) tavrend_rescue_tile(solver.get(), int32_t(i), &shuffled[i]);

    if (o.json) {
        // Remains null when no reshuffle was found. The --shuffle flag is not consulted in this
        // branch, so a reshuffle that was found is in the JSON either way.
        nlohmann::json reshuffle = nullptr;
        if (r.shuffled) {
            nlohmann::json tiles = nlohmann::json::array();
            for (const tavrend_tile_t &t : shuffled) tiles.push_back({t.row, t.col, t.lev, t.group});
            reshuffle = {{"uniform", bool(r.uniform)}, {"draws", r.draws}, {"tiles", tiles}};
        }
        // Negative winnable and undo mean that no such position is known, and they become null; 0
        // is a real answer in both, the deal itself and nothing to undo.
        printjson({{"verdict", tavrend_verdict_name(r.verdict)},
                   {"moves", nmoves},
                   {"winnable", r.winnable >= 0 ? nlohmann::json(r.winnable) : nlohmann::json(nullptr)},
                   {"undo", r.undo >= 0 ? nlohmann::json(r.undo) : nlohmann::json(nullptr)},
                   {"left", r.nleft},
                   {"reshuffle", reshuffle},
                   {"status", tavrend_status_name(r.status)},
                   {"stop", r.status == TAVREND_STOPPED ? nlohmann::json(tavrend_stop_name(r.stop)) : nlohmann::json(nullptr)},
                   {"rule", rulename(o.rule)},
                   {"evaluations", r.evaluations},
                   {"playouts", r.playouts},
                   {"seconds", r.seconds},
                   {"seed", r.seed}});
    } else {
        std::printf("now: %s, %d tiles on the table after %d moves\n", tavrend_verdict_name(r.verdict), r.nleft, nmoves);
        // The order of the tests matters: undo 0 is settled first, then winnable 0, which is the
        // deal and has no move number to name. With undo 3 and winnable 7 the third case prints
        // "undo 3 moves: the position after move 7". A negative undo falls to the last case, where
        // the status separates a search cut short from a proven answer.
        if (r.undo == 0)
            std::printf("nothing to undo: the table can still be cleared\n");
        else if (r.undo > 0 && r.winnable == 0)
            std::printf("undo %d move%s: back to the deal, the last position that can still be cleared\n", r.undo,
                        r.undo == 1 ? "" : "s");
        else if (r.undo > 0)
            std::printf("undo %d move%s: the position after move %d is the last that can still be cleared\n", r.undo,
                        r.undo == 1 ? "" : "s", r.winnable);
        else
            std::printf("no position of the game %s\n",
                        r.status == TAVREND_STOPPED ? "was proven winnable before the limit" : "can be cleared, not even the deal");
        // A reshuffle that is found but not wanted prints nothing; the message below is kept for a
        // table that still has tiles and got none.
        if (r.shuffled && (o.shuffle || r.verdict != TAVREND_VERDICT_WINNABLE)) {
            std::printf("a winnable reshuffle (%s, %d draw%s), the tiles on the table with new groups:\n",
                        r.uniform ? "uniform among the winnable ones" : "built from a random order of play", r.draws,
                        r.draws == 1 ? "" : "s");
            for (const tavrend_tile_t &t : shuffled) std::printf("%02d %02d %02d %02d\n", t.row, t.col, t.lev, t.group);
        } else if (!r.shuffled && r.nleft > 0) {
            std::printf("no winnable reshuffle found\n");
        }
        if (r.status == TAVREND_STOPPED) std::fprintf(stderr, "stopped at %s\n", stopwords(r.stop));
        countersline(r.evaluations, r.playouts, r.seconds, r.seed, o.rule);
    }
    // The exit status follows the status of the search, not the verdict: a lost table still gives
    // 0 if the search finished.
    return r.status == TAVREND_SOLVED ? exit_solved : exit_unsolved;
}

}  // namespace

void add_rescue(CLI::App &app)
{
    // CLI11 keeps references to these fields and fills them when it parses, after this function
    // has returned. The lambda's copy of the shared pointer keeps the object alive until then.
    auto o = std::make_shared<RescueOptions>();
    CLI::App *sub = app.add_subcommand("rescue", "After a mistake: how far to undo, and a winnable reshuffle");
    sub->footer(
        "FILE is the start deal; HISTORY the moves played, lines \"row col lev group\", two a\n"
        "move, as solve prints them. The reshuffle is printed when the table cannot be cleared\n"
        "(always in the JSON). Exit status: 0 every figure final, 1 stopped at a limit,\n"
        "2 bad input (a history line that is not legal is named).");
    // Comes before HISTORY is added, because CLI11 fills positionals in the order they were
    // registered and FILE is the first.
    addassistoptions(sub, *o);
    sub->add_option("HISTORY", o->history, "The moves played, or -")->required();
    sub->add_flag("--shuffle", o->shuffle, "Print the reshuffle even when the table can still be cleared");
    onrun(sub, [o] { return run(*o); });
}

}  // namespace tavrendr::cli
