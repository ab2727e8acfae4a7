// tavrend analyze [FILE|-]: the verdict of a position and of each of its
// moves: safe (the position after it can still be cleared), losing (proven
// that it cannot) or unknown (a limit came first).
#include <cstdio>
#include <memory>
#include <string>

#include "assist.h"
#include "commands.h"
#include "common.h"

namespace tavrendr::cli {

namespace {

// Prints everything from one analysis. The moves stay with the solver handle and are copied out by
// index, so the handle has to live until that loop ends.
int run(const AssistOptions &o)
{
    const std::string text = readinput(o.file, "tile list");
    const Handle solver = newsolver();
    const tavrend_options_t options = libraryoptions(o);
    tavrend_analysis_t a{};
    a.size = sizeof a;
    const int rc = tavrend_analyze(solver.get(), text.c_str(), &options, &a);
    // Has to come before the counts are used, since it throws for a refused call or a rejected
    // list. A stopped analysis passes, so the verdicts reached so far are still printed.
    requireaccepted(rc, a.status, a.diagnostic, o, text);

    // With nmoves 0 the vector is empty and the loops below do nothing; the summary and the exit
    // status are still produced.
    std::vector<tavrend_move_t> moves(size_t(a.nmoves));
    for (int i = 0; i < a.nmoves; ++i) tavrend_analysis_move(solver.get(), i, &moves[size_t(i)]);

    if (o.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const tavrend_move_t &m : moves)
            list.push_back({{"tiles", {celljson(m.tiles[0]), celljson(m.tiles[1])}},
                            {"group", m.group},
                            {"verdict", tavrend_verdict_name(m.verdict)},
                            {"indices", {m.tiles[0].index, m.tiles[1].index}}});
        // The key stop is present in either case and null unless a limit ended the analysis, so a
        // reader can look it up without testing for it.
        printjson({{"verdict", tavrend_verdict_name(a.verdict)},
                   {"moves", list},
                   {"status", tavrend_status_name(a.status)},
                   {"stop", a.status == TAVREND_STOPPED ? nlohmann::json(tavrend_stop_name(a.stop)) : nlohmann::json(nullptr)},
                   {"rule", rulename(o.rule)},
                   {"tiles", a.ntiles},
                   {"safe", a.nsafe},
                   {"losing", a.nlosing},
                   {"unknown", a.nunknown},
                   {"solves", a.solves},
                   {"evaluations", a.evaluations},
                   {"playouts", a.playouts},
                   {"seconds", a.seconds},
                   {"seed", a.seed}});
    } else {
        std::printf("%s: %d tiles, %d moves: %d safe, %d losing, %d unknown\n", tavrend_verdict_name(a.verdict), a.ntiles,
                    a.nmoves, a.nsafe, a.nlosing, a.nunknown);
        for (const tavrend_move_t &m : moves) {
            const char *why = m.verdict == TAVREND_VERDICT_SAFE     ? "the table can still be cleared"
                              : m.verdict == TAVREND_VERDICT_LOSING ? "no order of play clears the table after it"
                                                                    : "not decided before the limit";
            std::printf("%-7s group %2d: %s and %s; %s\n", tavrend_verdict_name(m.verdict), m.group,
                        cellwords(m.tiles[0]).c_str(), cellwords(m.tiles[1]).c_str(), why);
        }
        // Limits and counters go to standard error, which leaves only verdict lines on standard
        // output.
        if (a.status == TAVREND_STOPPED) std::fprintf(stderr, "stopped at %s\n", stopwords(a.stop));
        std::fprintf(stderr, "%d solves, ", a.solves);
        countersline(a.evaluations, a.playouts, a.seconds, a.seed, o.rule);
    }
    // The status decides, not the verdict: with 3 moves, 0 safe and 3 losing, a finished analysis
    // still exits with 0. A stopped one gives 1 even if a safe move was found.
    return a.status == TAVREND_SOLVED ? exit_solved : exit_unsolved;
}

}  // namespace

void add_analyze(CLI::App &app)
{
    // CLI11 writes into these options while parsing, after this function has returned. The
    // callback's copy of the pointer keeps them alive until then.
    auto o = std::make_shared<AssistOptions>();
    CLI::App *sub = app.add_subcommand("analyze", "Analyse a position: which moves keep it winnable, which lose");
    sub->footer(
        "The tile list is the position: the tiles on the table with their groups, as for solve.\n"
        "Its moves are the pairs of free tiles of one group. The limits hold for the whole\n"
        "analysis. Exit status: 0 every verdict known, 1 stopped at a limit, 2 bad input.");
    addassistoptions(sub, *o);
    onrun(sub, [o] { return run(*o); });
}

}  // namespace tavrendr::cli
