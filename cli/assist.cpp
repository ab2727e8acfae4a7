/*
 * Turns command-line options into library calls, and library answers into text or exceptions.
 * Options are bound to an AssistOptions, which libraryoptions converts for the call;
 * requireaccepted then has to see the return code and the status before the result is read. The
 * remaining helpers format cells, counters and input names, and gradeclass runs a whole grading
 * call on its own.
 */
#include "assist.h"

#include <cinttypes>
#include <cstdio>

#include "check.h"
#include "common.h"

namespace tavrendr::cli {

void addassistoptions(CLI::App *sub, AssistOptions &o)
{
    sub->add_option("FILE", o.file, "Tile list, or - for standard input")->capture_default_str();
    sub->add_option("-s,--seed", o.seed, "Seed of the random source")->capture_default_str()->check(unsigned64)->type_name("N");
    sub->add_option("--work-limit", o.worklimit, "Stop after this many evaluations + playouts in all (0: none)")
        ->check(unsigned64)->type_name("N");
    sub->add_option("--time-limit", o.timelimit, "Stop after this many seconds in all (0: none)")
        ->check(nonnegative)
        ->type_name("SECONDS");
    addsearchoption(sub, o.search);
    addruleoption(sub, o.rule);
    sub->add_flag("--json", o.json, "Print the result as one JSON object");
}

tavrend_options_t libraryoptions(const AssistOptions &o)
{
    tavrend_options_t options;
    // Fills in the library's defaults first, so that fields not assigned below hold valid values.
    tavrend_options_init(&options);
    options.flags = searchflag(o.search) | ruleflag(o.rule);
    options.seed = o.seed;
    options.work_limit = o.worklimit;
    // Seconds to milliseconds: 2.5 becomes 2500, and 0 stays 0, which means no limit.
    options.time_limit_ms = o.timelimit * 1000;
    return options;
}

void requireaccepted(int code, int status, const tavrend_diagnostic_t &d, const AssistOptions &o,
                     const std::string &text)
{
    if (code != 0) throw std::runtime_error(std::string("the library refused the call: ") + tavrend_status_name(code));
    // Only a rejected deal pays for reading the text into tiles again; the explanation needs them.
    if (status == TAVREND_REJECTED) throw Error(rejection(inputname(o.file), d, tools::readtiles(text), text));
}

std::string inputname(const std::string &path) { return path == "-" ? "standard input" : path; }

// Three numbers in braces make a JSON array: row 2, col 5, lev 1 gives [2,5,1].
nlohmann::json celljson(const tavrend_tile_t &t) { return {t.row, t.col, t.lev}; }

std::string cellwords(const tavrend_tile_t &t)
{
    return "(" + std::to_string(t.row) + ", " + std::to_string(t.col) + ", " + std::to_string(t.lev) + ")";
}

std::string gradeclass(tavrend_solver_t *solver, const std::string &list, uint64_t seed, Search search, Rule rule)
{
    AssistOptions o;
    o.seed = seed;
    o.search = search;
    o.rule = rule;
    // The limits keep their default of 0, so the grading is not cut short.
    const tavrend_options_t options = libraryoptions(o);
    tavrend_grade_t g{};
    g.size = sizeof g;
    const int rc = tavrend_grade(solver, list.c_str(), 0, -1, &options, &g);  // the class needs no walk
    if (rc != 0) throw std::runtime_error(std::string("the library refused the call: ") + tavrend_status_name(rc));
    return tavrend_difficulty_name(g.difficulty);
}

void countersline(uint64_t evaluations, uint64_t playouts, double seconds, uint64_t seed, Rule rule)
{
    std::fprintf(stderr, "evaluations %" PRIu64 ", playouts %" PRIu64 ", time %.2f ms, seed %" PRIu64 "%s\n", evaluations,
                 playouts, seconds * 1000, seed, rule == Rule::overlap ? ", rule overlap" : "");
}

}  // namespace tavrendr::cli
