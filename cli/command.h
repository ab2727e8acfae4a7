// The frame of every subcommand: exit statuses, the error of bad input or
// usage, the callback that sets the exit status, and option checks.
#pragma once

#include <functional>
#include <stdexcept>

#include <CLI/CLI.hpp>

namespace tavrendr::cli {

// Exit statuses of the tool.
constexpr int exit_solved = 0;    // solved within the bound; or any other success
constexpr int exit_unsolved = 1;  // no assignment within the bound, or stopped at a limit
constexpr int exit_usage = 2;     // bad input or bad usage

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

// Option checks with plain messages: `unsigned64` takes only decimal digits
// that fit 64 bits (CLI11 on its own wraps "-1" and saturates what is too
// large), `nonnegative` a number of 0 or more.
//   sub->add_option("--seed", seed)->check(unsigned64);
extern const CLI::Validator unsigned64;
extern const CLI::Validator nonnegative;

}  // namespace tavrendr::cli
