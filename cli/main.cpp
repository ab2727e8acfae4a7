// tavrend: solve, deal, measure, check and draw deals of stacked
// tile-matching solitaire from the command line.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "build.h"
#include "commands.h"
#include "common.h"

namespace {

// Letters to change, add or drop to turn a into b.
size_t distance(const std::string &a, const std::string &b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// A first word that names no subcommand is most likely a misspelt one:
// say so, and name the nearest, rather than that a subcommand is required.
bool unknownsubcommand(CLI::App &app, const std::string &word)
{
    if (word.empty() || word[0] == '-') return false;
    const auto subs = app.get_subcommands([](const CLI::App *) { return true; });
    for (const CLI::App *sub : subs)
        if (sub->check_name(word)) return false;
    std::string names, nearest;
    size_t best = 3;  // at most two letters off
    for (const CLI::App *sub : subs) {
        names += (names.empty() ? "" : ", ") + sub->get_name();
        const size_t d = distance(word, sub->get_name());
        if (d < best) best = d, nearest = sub->get_name();
    }
    std::fprintf(stderr, "tavrend: no subcommand \"%s\"%s (the subcommands: %s; tavrend --help tells more)\n",
                 word.c_str(), nearest.empty() ? "" : ("; did you mean " + nearest + "?").c_str(), names.c_str());
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    using namespace tavrendr::cli;
    CLI::App app{"tavrend: solve, deal, measure, check and draw deals of stacked tile-matching solitaire.",
                 "tavrend"};
    app.set_version_flag("--version", versiontext());
    app.require_subcommand(1);
    app.fallthrough();
    add_solve(app);
    add_analyze(app);
    add_grade(app);
    add_rescue(app);
    add_play(app);
    add_calibrate(app);
    add_deal(app);
    add_stats(app);
    add_merge(app);
    add_plot(app);
    add_check(app);
    add_show(app);
    add_layouts(app);
    add_bench(app);
    if (argc > 1 && unknownsubcommand(app, argv[1])) return tavrendr::cli::exit_usage;
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp &e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        return app.exit(e);
    } catch (const CLI::ParseError &e) {
        app.exit(e);  // prints the message and the usage hint on standard error
        return exit_usage;
    } catch (const Error &e) {
        std::fprintf(stderr, "tavrend: %s\n", e.what());
        return exit_usage;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tavrend: %s\n", e.what());
        return exit_usage;
    }
    // Data that did not reach standard output (a full disk, a closed pipe)
    // must not pass for a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tavrend: cannot write to standard output\n");
        return exit_usage;
    }
    return exitstatus();
}
