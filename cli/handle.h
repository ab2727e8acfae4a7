// A solver handle for the tool, and one solve of a tile list on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "tavrend.h"

namespace tavrendr::cli {

// The exhaustive search of a solve: both taking turns (auto), the stronger
// one, or the classic one of tavrend().  All give the same status and tiles
// left.
enum class Search { automatic, strong, classic };

// Adds --search auto|classic|strong (default auto) to a subcommand that solves.
void addsearchoption(CLI::App *sub, Search &search);

// The library's flag for it: TAVREND_SEARCH_AUTO, TAVREND_SEARCH_STRONG or 0.
uint32_t searchflag(Search search);

// The covering rule of play: the library's own (a tile is covered by those
// on the level directly above that overlap it) or overlap (by any on a
// higher level that overlaps it, TAVREND_RULE_OVERLAP).
enum class Rule { standard, overlap };

// Adds --rule standard|overlap (default standard) to a subcommand that
// solves, deals, checks or plays.
void addruleoption(CLI::App *sub, Rule &rule);

// The library's flag for it (TAVREND_RULE_OVERLAP or 0), and its name as
// --rule takes it.
uint32_t ruleflag(Rule rule);
const char *rulename(Rule rule);

// Its name as --search takes it ("auto", "strong", "classic"); searchnamed()
// reads one back and returns false for a name it does not know.
const char *searchname(Search search);
bool searchnamed(const std::string &name, Search &search);

// A solver handle that frees itself; one that memory cannot hold is an error.
using Handle = std::unique_ptr<tavrend_solver_t, decltype(&tavrend_solver_free)>;
Handle newsolver();

// One solve of a tile list on a handle, with a seed, the limits of the
// handle API (work in evaluations + playouts, time in seconds; 0: none) and
// the search and the rule.  A call the library refuses outright (a bad
// argument) is an error.
tavrend_result_t solvelist(tavrend_solver_t *solver, const std::string &list, int first, int second,
                           uint64_t seed, uint64_t worklimit = 0, double timelimit = 0,
                           Search search = Search::automatic, Rule rule = Rule::standard);

}  // namespace tavrendr::cli
