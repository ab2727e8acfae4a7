/*
 * Turns the command line's search and rule into the library's flags and runs solves with them. The
 * option callbacks store an enum, the flag functions map it to bits, and solvelist() joins both
 * into one options struct for a call on a handle such as newsolver() makes. The name functions
 * give the spellings that parsed names are compared with.
 */
#include "handle.h"

#include <stdexcept>

namespace tavrendr::cli {

Handle newsolver()
{
    Handle solver(tavrend_solver_create(), tavrend_solver_free);
    if (!solver) throw std::runtime_error("out of memory for a solver handle");
    return solver;
}

void addsearchoption(CLI::App *sub, Search &search)
{
    // The check admits just the three known names before the callback runs, so the result of
    // searchnamed() can be ignored. The callback holds a reference, so search must live until
    // parsing is over.
    sub->add_option_function<std::string>(
           "--search", [&search](const std::string &v) { searchnamed(v, search); },
           "Exhaustive search: auto (default; both taking turns, never far behind the faster), "
           "strong, or classic, the search of tavrend()")
        ->check(CLI::IsMember({"auto", "classic", "strong"}))
        ->type_name("auto|classic|strong");
}

void addruleoption(CLI::App *sub, Rule &rule)
{
    sub->add_option_function<std::string>(
           "--rule", [&rule](const std::string &v) { rule = v == rulename(Rule::overlap) ? Rule::overlap : Rule::standard; },
           "Covering rule: standard (default; a tile is covered by the tiles on the level directly above "
           "that overlap it) or overlap (by any overlapping tile on a higher level, as GNOME Mahjongg plays)")
        ->check(CLI::IsMember({"standard", "overlap"}))
        ->type_name("standard|overlap");
}

uint32_t ruleflag(Rule rule) { return rule == Rule::overlap ? TAVREND_RULE_OVERLAP : 0u; }

const char *rulename(Rule rule) { return rule == Rule::overlap ? "overlap" : "standard"; }

uint32_t searchflag(Search search)
{
    return search == Search::automatic ? TAVREND_SEARCH_AUTO : search == Search::strong ? TAVREND_SEARCH_STRONG : 0u;
}

const char *searchname(Search search)
{
    return search == Search::automatic ? "auto" : search == Search::classic ? "classic" : "strong";
}

bool searchnamed(const std::string &name, Search &search)
{
    // Comparing with searchname() keeps reading and printing to the same spellings. An unknown
    // name leaves search as it was.
    for (const Search s : {Search::automatic, Search::strong, Search::classic})
        if (name == searchname(s)) {
            search = s;
            return true;
        }
    return false;
}

tavrend_result_t solvelist(tavrend_solver_t *solver, const std::string &list, int first, int second,
                           uint64_t seed, uint64_t worklimit, double timelimit, Search search, Rule rule)
{
    tavrend_options_t options;
    tavrend_options_init(&options);
    options.flags = searchflag(search) | ruleflag(rule);
    options.seed = seed;
    options.work_limit = worklimit;
    options.time_limit_ms = timelimit * 1000;
    tavrend_result_t r{};
    r.size = sizeof r;
    const int rc = tavrend_solve(solver, list.c_str(), first, second, &options, &r);
    // rc tells only whether the call was accepted; how the solve ended is in the result, which the
    // caller must look at.
    if (rc != 0) throw std::runtime_error(std::string("the library refused the call: ") + tavrend_status_name(rc));
    return r;
}

}  // namespace tavrendr::cli
