// One registration function per subcommand: each adds its subcommand, its
// options and its callback to the tool's CLI11 application.  main() calls
// them all in the order `--help` lists them.
#pragma once

#include <CLI/CLI.hpp>

namespace tavrendr::cli {

void add_solve(CLI::App &app);    // solve.cpp
void add_deal(CLI::App &app);     // deal.cpp
void add_stats(CLI::App &app);    // stats.cpp
void add_merge(CLI::App &app);    // merge.cpp
void add_plot(CLI::App &app);     // plot.cpp
void add_check(CLI::App &app);    // check.cpp
void add_show(CLI::App &app);     // show.cpp
void add_layouts(CLI::App &app);  // layouts.cpp
void add_bench(CLI::App &app);    // bench.cpp
void add_analyze(CLI::App &app);  // analyze.cpp
void add_grade(CLI::App &app);    // grade.cpp
void add_rescue(CLI::App &app);   // rescue.cpp
void add_play(CLI::App &app);     // play.cpp
void add_calibrate(CLI::App &app);  // calibrate.cpp

}  // namespace tavrendr::cli
