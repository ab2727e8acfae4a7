// tavrend bench: the bench signature, a fixed suite of dealt standard
// layouts solved with fixed seeds.  Prints the evaluations, playouts and
// search nodes per layout, one signature number and the time.  The number
// changes only when the search's behaviour changes.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "commands.h"
#include "common.h"
#include "signature.h"
#include "standard.h"

namespace tavrendr::cli {

namespace {

struct BenchOptions {
    std::string layouts;  // "": the standard layouts
    std::string expect;
    std::string search = "classic";
};

int run(const BenchOptions &o)
{
    tools::Signature s;
    try {
        s = tools::signature(o.layouts.empty() ? tools::layoutsdir() : o.layouts, tools::searchflags(o.search));
    } catch (const std::exception &e) {
        throw Error(e.what());
    }
    tools::printsignature(s, stdout);
    if (!o.expect.empty() && std::to_string(s.value) != o.expect) {
        std::printf("signature differs from the expected %s: the search behaves differently\n", o.expect.c_str());
        return exit_unsolved;
    }
    return exit_solved;
}

}  // namespace

void add_bench(CLI::App &app)
{
    auto o = std::make_shared<BenchOptions>();
    CLI::App *sub = app.add_subcommand("bench", "Solve a fixed suite of deals and print the bench signature");
    sub->footer(
        "Deals 1.. of several standard layouts, each solved with its deal number as the seed\n"
        "and bounds 0 0. The signature folds every result, counter and removal sequence into\n"
        "one number: it changes only when the search behaves differently. Exit status: 0, or\n"
        "1 when --expect is given and differs, 2 when a layout cannot be read.");
    sub->add_option("--layouts", o->layouts,
                    "Folder of the standard layouts (plain files NAME.txt); default: TAVREND_LAYOUTS_DIR, "
                    "else the installed ones (share/tavrend/layouts)");
    sub->add_option("--expect", o->expect, "Signature to compare with")->check(unsigned64);
    sub->add_option("--search", o->search,
                    "The search whose signature to print; each has its own, and classic, the recorded "
                    "behaviour of tavrend(), is the default here")
        ->check(CLI::IsMember({"auto", "classic", "strong"}))
        ->capture_default_str();
    onrun(sub, [o] { return run(*o); });
}

}  // namespace tavrendr::cli
