// What the assist subcommands (analyze, grade, rescue) share: the input and
// limit options of solve, the library's options made from them, and the
// handling of a rejected deal.
#pragma once

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "deal.h"
#include "handle.h"
#include "tavrend.h"

namespace tavrendr::cli {

struct AssistOptions {
    std::string file = "-";
    uint64_t seed = 0;
    uint64_t worklimit = 0;
    double timelimit = 0;  // seconds
    bool json = false;
    Search search = Search::automatic;
    Rule rule = Rule::standard;
};

// FILE, --seed, --work-limit, --time-limit, --search, --rule and --json, as
// solve has them.
void addassistoptions(CLI::App *sub, AssistOptions &o);

// The library's options: the seed, the limits (for the whole call), the
// search and the rule.
tavrend_options_t libraryoptions(const AssistOptions &o);

// Throws Error for a call that the library refused (a negative code), and
// for a deal it rejected, explained as solve explains it.
void requireaccepted(int code, int status, const tavrend_diagnostic_t &d, const AssistOptions &o,
                     const std::string &text);

// The name of the file, or "standard input".
std::string inputname(const std::string &path);

// A cell as JSON, [row, col, lev], and in words, "(row, col, lev)".
nlohmann::json celljson(const tavrend_tile_t &t);
std::string cellwords(const tavrend_tile_t &t);

// The difficulty class of a deal (tavrend_grade with its default 1,000
// random games and no walk), as its name: "easy" ... "expert", or "none".
std::string gradeclass(tavrend_solver_t *solver, const std::string &list, uint64_t seed, Search search, Rule rule);

// The counters of a call on standard error: evaluations, playouts, time and
// seed, and the rule when it is not the standard one.
void countersline(uint64_t evaluations, uint64_t playouts, double seconds, uint64_t seed, Rule rule);

}  // namespace tavrendr::cli
