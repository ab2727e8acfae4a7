// tavrend: solve, deal, measure, check and draw deals of stacked
// tile-matching solitaire from the command line.
#include <cstdio>
#include <exception>

#include "commands.h"
#include "common.h"

int main(int argc, char **argv)
{
    using namespace tavrendr::cli;
    CLI::App app{"tavrend: solve, deal, measure, check and draw deals of stacked tile-matching solitaire.",
                 "tavrend"};
    app.set_version_flag("--version", std::string("tavrend ") + tavrend_version_string());
    app.require_subcommand(1);
    app.fallthrough();
    add_solve(app);
    add_analyze(app);
    add_grade(app);
    add_rescue(app);
    add_deal(app);
    add_stats(app);
    add_merge(app);
    add_plot(app);
    add_check(app);
    add_show(app);
    add_layouts(app);
    add_bench(app);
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
