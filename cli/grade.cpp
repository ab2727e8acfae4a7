// tavrend grade [FILE|-]: how hard a deal is: the random player's win rate
// with its 95% Wilson interval, the crossroads along the games of a player
// who never makes a losing move, and the difficulty class.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "assist.h"
#include "commands.h"
#include "common.h"

namespace tavrendr::cli {

namespace {

struct GradeOptions : AssistOptions {
    int games = 1000;
    int walks = 1;
};

// The grade's progress on a terminal, one line redrawn.
int TAVREND_CALL showprogress(void *, int64_t done, int64_t total)
{
    // Multiplying before dividing keeps the whole percent: 250 of 1000 gives 25, where 250 / 1000
    // would give 0. A total of 0 shows 100 instead of dividing by it. The carriage return redraws
    // the same line.
    std::fprintf(stderr, "\rgrading: %3d%%", total ? int(100 * done / total) : 100);
    return 0;
}

int run(const GradeOptions &o)
{
    const std::string text = readinput(o.file, "tile list");
    const Handle solver = newsolver();
    const tavrend_options_t options = libraryoptions(o);
    tavrend_options_t withbar = options;
    if (isatty(STDERR_FILENO)) withbar.progress = showprogress;
    // Zeroed first, so that g.status and g.diagnostic have defined values for requireaccepted()
    // even if the library refuses the call and writes nothing; the size is set after that.
    tavrend_grade_t g{};
    g.size = sizeof g;
    // --walks 0 is passed on as -1, so a plain 0 never reaches the library as the count of walks.
    // Other counts pass unchanged, and the crossroads are printed below only if g.walks comes back
    // positive.
    const int rc = tavrend_grade(solver.get(), text.c_str(), o.games, o.walks ? o.walks : -1, &withbar, &g);
    // Blanks the progress line with 40 spaces, more than the 13 characters of "grading: 100%".
    // This must come before any message or figure that would share the line.
    if (withbar.progress) std::fprintf(stderr, "\r%*s\r", 40, "");
    requireaccepted(rc, g.status, g.diagnostic, o, text);

    if (o.json) {
        printjson(gradejson(g, rulename(o.rule)));
    } else {
        std::printf("verdict        %s\n", tavrend_verdict_name(g.verdict));
        if (!g.difficulty) std::printf("difficulty     none (not a winnable deal)\n");
        else
            std::printf("difficulty     %s (the cuts of %s%s)\n", tavrend_difficulty_name(g.difficulty), g.cuts,
                        g.own_cuts ? "" : ", standing in for a layout not in the table");
        std::printf("random player  won %d of %d games: %.4f (95%% Wilson interval %.4f to %.4f); "
                    "%.1f tiles left on average\n",
                    g.wins, g.games, g.random_win_rate, g.random_win_rate_low, g.random_win_rate_high,
                    g.random_mean_left);
        // Without walks there are no crossroads to average, so the line is left out. losing_share
        // is a fraction shown as a percentage: 0.25 prints as 25.0%.
        if (g.walks > 0)
            std::printf("crossroads     %.1f a game (%d in %d game%s of the safe player, %d positions); "
                        "%d of %d moves offered lose (%.1f%%)\n",
                        g.crossroads_per_walk, g.crossroads, g.walks, g.walks == 1 ? "" : "s", g.positions, g.losing,
                        g.moves, 100 * g.losing_share);
        if (g.status == TAVREND_STOPPED) std::fprintf(stderr, "stopped at %s: the figures cover what was played\n", stopwords(g.stop));
        countersline(g.evaluations, g.playouts, g.seconds, g.seed, o.rule);
    }
    // A stopped grade still prints its figures, but exits as unsolved so that a script can tell
    // them from complete ones.
    return g.status == TAVREND_SOLVED ? exit_solved : exit_unsolved;
}

}  // namespace

void add_grade(CLI::App &app)
{
    // The callback shares ownership of the options, which the parser fills in after add_grade()
    // has returned.
    auto o = std::make_shared<GradeOptions>();
    CLI::App *sub = app.add_subcommand("grade", "Grade a deal: the random player's win rate, crossroads, a class");
    sub->footer(
        "The random player takes one of the moves offered (pairs of free tiles of one group),\n"
        "all equally likely, until none is left. Crossroads are positions that offer both safe\n"
        "and losing moves, met by a player who takes a random safe move. The class (easy,\n"
        "medium, hard, expert) cuts the win rate at the quartiles of the layout's own winnable\n"
        "deals (ties broken by the tiles the random games leave; `tavrend calibrate` builds the\n"
        "table); a layout not in the table takes the Turtle's cuts. --walks 0 grades the class\n"
        "alone. The progress shows on standard error when it is a terminal.\n"
        "Exit status: 0 every figure complete, 1 stopped at a limit, 2 bad input.");
    addassistoptions(sub, *o);
    sub->add_option("--games", o->games, "Games of the random player")->capture_default_str()->check(CLI::Range(1, 100000000));
    sub->add_option("--walks", o->walks, "Games of the safe player, for the crossroads (0: none)")
        ->capture_default_str()
        ->check(CLI::Range(0, 10000));
    onrun(sub, [o] { return run(*o); });
}

}  // namespace tavrendr::cli
