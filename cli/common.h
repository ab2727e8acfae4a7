// What every subcommand of the tool shares: exit statuses, errors, reading
// input (a file or "-" for standard input) with its sanity checks, writing an
// output file only complete, loading a LAYOUT argument and JSON output.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "deal.h"
#include "explain.h"
#include "tavrend.h"

namespace tavrendr::cli {

// Exit statuses of the tool.
constexpr int exit_solved = 0;    // solved within the bound; or any other success
constexpr int exit_unsolved = 1;  // no assignment within the bound, or stopped at a limit
constexpr int exit_usage = 2;     // bad input or bad usage

// Largest input file (tile list, layout, solution) the tool reads.  The
// largest sensible tile list is 400 short lines; anything far beyond that is
// a mistake, and refusing it early keeps a wrong file from filling memory.
constexpr size_t input_limit = size_t(1) << 20;

// Bad input or usage: main() prints "tavrend: <what()>" on standard error and
// exits with exit_usage.  Subcommands throw it for every error of their input.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Makes `work` the callback of a subcommand; what it returns becomes the exit
// status of the process.  Throw Error from it for bad input.
void onrun(CLI::App *sub, std::function<int()> work);

// The exit status the last subcommand's work returned (exit_solved if none ran).
int &exitstatus();

// Reads a whole input: the file at `path`, or standard input when path is
// "-".  `what` names the input in messages ("tile list", "layout", ...).
// Throws Error, with the path in the message, for a file that cannot be
// opened, a directory, an empty input, a binary input (a NUL byte or other
// control bytes that no text file holds) and an input over `limit` bytes.
std::string readinput(const std::string &path, const std::string &what, size_t limit = input_limit);

// Writes `data` to `path` complete or not at all: into a new temporary file
// beside it (created exclusively, so nothing already there is followed or
// overwritten), flushed and closed, then renamed over `path`.  On any error
// the temporary file is removed, `path` is left as it was, and Error is
// thrown.  "-" writes to standard output.
void writeatomic(const std::string &path, const std::string &data);

// Loads a LAYOUT argument: a bundled layout's name (see tools::bundledlayouts),
// "-" for standard input, or a file in any of the formats tools::parselayout
// reads.  `map` chooses a map of a GNOME .map file ("" for the first).
// Throws Error with the reader's message.  A bundled name wins over a file of
// the same name in the current directory; write ./NAME for the file.
tools::Layout loadlayout(const std::string &arg, const std::string &map = "");

// A solver handle that frees itself; one that memory cannot hold is an error.
using Solver = std::unique_ptr<tavrend_solver_t, decltype(&tavrend_solver_free)>;
Solver newsolver();

// One solve of a tile list on a handle, with a seed and the limits of the
// handle API (work in evaluations + playouts, time in seconds; 0: none).  A
// call the library refuses outright (a bad argument) is an error.
tavrend_result_t solvelist(tavrend_solver_t *solver, const std::string &list, int first, int second,
                           uint64_t seed, uint64_t worklimit = 0, double timelimit = 0);

// Reads a tile list (a file or "-") and has the library check it (ranges,
// cells, the layout rule, group sizes) without solving it.  Throws Error
// with the explanation and the diagnostic when the list is rejected.
tools::Tiles readtilelist(const std::string &path);

// The layout must be dealable (tools::dealable); throws Error saying why not.
void requiredealable(const tools::Layout &layout, const std::string &arg);

// Option checks with plain messages: `unsigned64` takes only decimal digits
// that fit 64 bits (CLI11 on its own wraps "-1" and saturates what is too
// large), `nonnegative` a number of 0 or more.
//   sub->add_option("--seed", seed)->check(unsigned64);
extern const CLI::Validator unsigned64;
extern const CLI::Validator nonnegative;

// Prints one JSON value as one line on standard output.
void printjson(const nlohmann::json &value);

// The result of a solve as JSON: status, stop, left, ntiles, npairs, seed,
// evaluations, playouts, nodes, seconds and, when rejected, the diagnostic
// with its explanation.
nlohmann::json resultjson(const tavrend_result_t &result, const tools::Tiles &tiles);

// Why a solve stopped, in words: "the work limit", "the time limit", "cancel".
const char *stopname(int stop);

// explain() and diagnostictext() live in tools/explain.h, shared with the
// web module.
using tools::diagnostictext;
using tools::explain;

// The whole message for a rejected tile list read from `where`: the
// explanation, the diagnostic on a line of its own, and a word of advice
// when the text reads as a layout (three numbers a line) rather than a list.
std::string rejection(const std::string &where, const tavrend_diagnostic_t &d, const tools::Tiles &tiles,
                      const std::string &text);

}  // namespace tavrendr::cli
