// tavrend solve [FILE|-]: solves a tile list, prints the removal sequence
// (the library's own lines) on standard output and a summary on standard
// error; --hint prints only the first pair.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "commands.h"
#include "common.h"

namespace tavrendr::cli {

namespace {

// The defaults alone make a valid run: standard input, both bounds 0 and no limits, since 0 in
// either limit means none.
struct SolveOptions {
    std::string file = "-";
    std::vector<int> bounds{0, 0};
    uint64_t seed = 0;
    uint64_t worklimit = 0;
    double timelimit = 0;  // seconds
    Search search = Search::automatic;
    Rule rule = Rule::standard;
    bool hint = false;
    bool json = false;
};

nlohmann::json tilejson(const tavrend_tile_t &t)
{
    return {{"row", t.row}, {"col", t.col}, {"lev", t.lev}, {"group", t.group}, {"index", t.index}};
}

// Short times keep two decimals so that they don't round away: 0.00512 s gives "5.12 ms", while
// 0.25 s gives "250 ms". The switch is at 10 ms.
std::string milliseconds(double seconds)
{
    char b[32];
    std::snprintf(b, sizeof b, seconds < 0.01 ? "%.2f ms" : "%.0f ms", seconds * 1000);
    return b;
}

// Writes to standard error, so that standard output holds nothing but the removal sequence. The
// parameter larger is the greater of the two bounds, the one a proof of impossibility has to
// exceed. A status without a case prints nothing at all.
void summary(const tavrend_result_t &r, int larger, Rule rule)
{
    std::string head;
    switch (r.status) {
    case TAVREND_SOLVED:
        head = "solved: " + std::to_string(r.left) + " of " + std::to_string(r.ntiles) + " tiles left, " +
               std::to_string(r.npairs) + " pairs";
        break;
    case TAVREND_IMPOSSIBLE:
        head = "impossible: proven that every order of play leaves more than " + std::to_string(larger) +
               " of the " + std::to_string(r.ntiles) + " tiles";
        break;
    case TAVREND_STOPPED:
        // A negative left means that no assignment was found before the stop; 0 or more is the
        // best one so far, which may still be improved on.
        head = std::string("stopped at ") + stopwords(r.stop) + ": " +
               (r.left >= 0 ? "the best assignment found leaves " + std::to_string(r.left) + " of " +
                                  std::to_string(r.ntiles) + " tiles (the search for fewer did not finish)"
                            : "no assignment within the bound found yet (nothing proven)");
        break;
    default: return;
    }
    std::fprintf(stderr, "%s\nevaluations %" PRIu64 ", playouts %" PRIu64 ", nodes %" PRIu64 ", time %s, seed %" PRIu64 "%s\n",
                 head.c_str(), r.evaluations, r.playouts, r.nodes, milliseconds(r.seconds).c_str(), r.seed,
                 rule == Rule::overlap ? ", rule overlap" : "");
}

// Solves once, then reports in one of three ways: a rejection, a hint or the full solution. The
// solver handle has to live to the end, because the pairs and the solution text are read from it
// after the solve.
int run(const SolveOptions &o)
{
    // An empty table is a position too (a game that is won): the library
    // answers it, "solved", and so does a hint.
    const std::string text = readinput(o.file, "tile list", input_limit, o.hint);
    const tools::Tiles tiles = tools::readtiles(text);
    // A hint asks whether the table can be cleared completely, so both bounds are 0 whatever the
    // options hold.
    const int first = o.hint ? 0 : o.bounds[0], second = o.hint ? 0 : o.bounds[1];
    // The bounds may come in either order; for 2 and 4, as for 4 and 2, this is 4.
    const int larger = first > second ? first : second;

    const Handle solver = newsolver();
    const tavrend_result_t r = solvelist(solver.get(), text, first, second, o.seed, o.worklimit, o.timelimit, o.search, o.rule);

    const std::string where = o.file == "-" ? "standard input" : o.file;
    // Handled before anything reads the solution. With --json the object goes to standard output
    // and the explanation still goes to standard error.
    if (r.status == TAVREND_REJECTED) {
        if (o.json) printjson(resultjson(r, tiles));
        std::fprintf(stderr, "tavrend: %s\n", rejection(where, r.diagnostic, tiles, text).c_str());
        return exit_usage;
    }

    // A flat list in which pair i takes places 2i and 2i + 1, so 3 pairs need 6 places and the
    // last one fills 4 and 5. The library writes both tiles of a pair through the one pointer.
    std::vector<tavrend_tile_t> sequence(size_t(r.npairs) * 2);
    for (int i = 0; i < r.npairs; ++i) tavrend_solution_pair(solver.get(), i, &sequence[size_t(i) * 2]);

    if (o.hint) {
        if (o.json) {
            nlohmann::json j = resultjson(r, tiles);
            // Null both when there are no tiles to take and when no pair was found; status and
            // "lost" tell these apart.
            j["hint"] = r.npairs > 0 ? nlohmann::json::array({tilejson(sequence[0]), tilejson(sequence[1])})
                                     : nlohmann::json(nullptr);
            // True only for a proven loss. A search that stopped early gives false, which doesn't
            // mean the position can be won.
            j["lost"] = r.status == TAVREND_IMPOSSIBLE;
            printjson(j);
        } else if (r.status == TAVREND_SOLVED && r.npairs > 0) {
            // Room for two lines of the library's line size and the closing zero byte; snprintf
            // cuts off whatever would not fit.
            char line[2 * TAVREND_LINE_BYTES + 1];
            std::snprintf(line, sizeof line, "%02d %02d %02d %02d\n%02d %02d %02d %02d\n", sequence[0].row,
                          sequence[0].col, sequence[0].lev, sequence[0].group, sequence[1].row, sequence[1].col,
                          sequence[1].lev, sequence[1].group);
            std::fputs(line, stdout);
        }
        // Runs with --json as well, since it writes to standard error. Solved with no pairs is the
        // empty table, which has its own message because there is no pair to take.
        if (r.status == TAVREND_SOLVED)
            std::fprintf(stderr, r.npairs > 0 ? "hint: take this pair; the position can still be cleared\n"
                                              : "no tiles left: nothing to take\n");
        else if (r.status == TAVREND_IMPOSSIBLE)
            std::fprintf(stderr, "the position is lost: no order of play clears it\n");
        else
            std::fprintf(stderr, "no hint: stopped at %s before the position was decided\n", stopwords(r.stop));
        return r.status == TAVREND_SOLVED ? exit_solved : exit_unsolved;
    }

    if (o.json) {
        nlohmann::json j = resultjson(r, tiles);
        j["rule"] = rulename(o.rule);
        // Kept in the order the user gave them, not sorted.
        j["bounds"] = {first, second};
        nlohmann::json pairs = nlohmann::json::array();
        // Each pair becomes an array of its own, so the solution is a list of moves in playing
        // order, with two tiles in each.
        for (int i = 0; i < r.npairs; ++i)
            pairs.push_back({tilejson(sequence[size_t(i) * 2]), tilejson(sequence[size_t(i) * 2 + 1])});
        j["solution"] = pairs;
        printjson(j);
    } else {
        // Two lines a pair and one byte for the terminator: 2 pairs take four times
        // TAVREND_LINE_BYTES plus 1. With no pairs a single byte is left, so the buffer is never
        // empty.
        std::string out(size_t(r.npairs) * 2 * TAVREND_LINE_BYTES + 1, '\0');
        const int n = tavrend_solution_text(solver.get(), out.data(), out.size());
        // The returned length decides how much is written, so the unused tail of the buffer stays
        // out of the output; zero or a negative value writes nothing.
        if (n > 0) std::fwrite(out.data(), 1, size_t(n), stdout);
        summary(r, larger, o.rule);
    }
    // Impossible and stopped share one exit status; the summary or the JSON status tells them
    // apart.
    return r.status == TAVREND_SOLVED ? exit_solved : exit_unsolved;
}

}  // namespace

void add_solve(CLI::App &app)
{
    // Shared with the lambda below, because parsing writes into these fields only after this
    // function has returned.
    auto o = std::make_shared<SolveOptions>();
    CLI::App *sub = app.add_subcommand("solve", "Solve a tile list: print the removal sequence, a summary on stderr");
    sub->footer(
        "The tile list is four numbers a tile (row col lev group), as the library reads it.\n"
        "Exit status: 0 solved within the bound, 1 no assignment within the bound or stopped\n"
        "at a limit, 2 bad input (a rejected list is explained on stderr).");
    // Not marked as required, so a run without FILE keeps the default and reads standard input.
    sub->add_option("FILE", o->file, "Tile list, or - for standard input")->capture_default_str();
    // Exactly two values, so that a FILE after them stays the positional.
    sub->add_option("-b,--bounds", o->bounds, "The two bounds on tiles left, in either order")
        ->expected(2)
        ->allow_extra_args(false)
        ->type_name("A B")
        ->capture_default_str();
    sub->add_option("-s,--seed", o->seed, "Seed of the random source")->capture_default_str()->check(unsigned64)->type_name("N");
    sub->add_option("--work-limit", o->worklimit, "Stop after this many evaluations + playouts (0: none)")
        ->check(unsigned64)->type_name("N");
    sub->add_option("--time-limit", o->timelimit, "Stop after this many seconds (0: none)")
        ->check(nonnegative)
        ->type_name("SECONDS");
    addsearchoption(sub, o->search);
    addruleoption(sub, o->rule);
    sub->add_flag("--hint", o->hint,
                  "Print only the first pair of a solution (a move that keeps the position winnable), "
                  "or say that the position is lost")
        ->excludes("--bounds");
    sub->add_flag("--json", o->json, "Print the result as one JSON object");
    onrun(sub, [o] { return run(*o); });
}

}  // namespace tavrendr::cli
