// tavrend calibrate [LAYOUT...]: the difficulty table that the library
// compiles in (src/difficulty.inc): each layout's cuts of the random
// player's score at the quartiles of its winnable deals.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "calibrate.h"
#include "command.h"
#include "commands.h"
#include "files.h"
#include "handle.h"
#include "load.h"
#include "standard.h"

namespace tavrendr::cli {

namespace {

struct Options {
    std::vector<std::string> layouts;
    int deals = 1000;  // the table's own sample
    int games = 1000;
    unsigned jobs = 1;
    std::string output = "-";
};

struct Job {
    std::string name;  // as given, or the standard name
    tools::Layout layout;
    std::vector<std::string> copies;
};

// The layouts to calibrate, copies (one positions hash) taken once, by the
// first of their names in order.
std::vector<Job> jobsof(const Options &o)
{
    std::vector<std::string> names = o.layouts;
    if (names.empty()) {
        const std::string dir = tools::layoutsdir();
        for (const tools::StandardLayout &s : tools::standardlayouts(dir)) names.push_back(s.name);
        if (names.empty())
            throw Error("calibrate: no standard layouts" + (dir.empty() ? std::string() : " in " + dir) +
                        ": install tavrend-layouts, or name their folder in TAVREND_LAYOUTS_DIR");
    }
    std::vector<Job> jobs;
    std::map<std::string, size_t> byhash;
    // Taken by value: it is first used to load the layout as given, then may be replaced by the
    // standard name, which the errors and the table show.
    for (std::string name : names) {
        tools::Layout layout = loadlayout(name);
        if (tools::StandardLayout standard; tools::findstandard(tools::layoutsdir(), name, standard))
            name = standard.name;
        requiredealable(layout, name);
        const std::string hash = tools::positionshash(layout);
        // Same hash, same positions: only the name is kept. If A and B share a hash and A comes
        // first, the result is one job A with copies {B}.
        if (const auto it = byhash.find(hash); it != byhash.end()) {
            jobs[it->second].copies.push_back(name);
            continue;
        }
        // The index is noted before the push, when size() is still the position the new job will
        // get.
        byhash[hash] = jobs.size();
        // The layout is moved only now that the checks and the hash have read it.
        jobs.push_back({name, std::move(layout), {}});
    }
    return jobs;
}

int run(const Options &o)
{
    std::vector<Job> jobs = jobsof(o);
    // One slot per job, sized before the threads start. Each job index goes to one thread, so
    // slots are written without a lock and the table keeps the order of jobs whatever the thread
    // count.
    std::vector<tools::Calibration> table(jobs.size());
    const bool bar = isatty(STDERR_FILENO);
    // Widened to long before the multiplication, which can exceed an int with many layouts.
    const long total = long(jobs.size()) * o.deals;
    std::atomic<long> done{0};
    std::atomic<size_t> next{0};
    std::mutex printing;
    std::vector<std::thread> threads;
    // No more threads than jobs and at least one: -j 8 with 3 layouts starts 3.
    for (unsigned t = 0; t < std::max(1u, std::min<unsigned>(o.jobs, unsigned(jobs.size()))); ++t)
        threads.emplace_back([&] {
            // Each thread has a solver of its own; none is shared.
            const Handle solver = newsolver();
            // next++ hands out each index once. With 3 jobs the values 0, 1 and 2 are work, and a
            // thread that draws 3 or more ends.
            for (size_t i; (i = next++) < jobs.size();) {
                table[i] = tools::calibrate(solver.get(), jobs[i].layout, o.deals, o.games, [&](int) {
                    const long now = ++done;
                    // Redraws at every 8th deal and at the last: 1000 deals give 125 updates, 1001
                    // give 126.
                    if (!bar || (now % 8 && now != total)) return;
                    std::lock_guard<std::mutex> lock(printing);
                    std::fprintf(stderr, "\rcalibrate: %ld of %ld deals graded (%.0f%%)", now, total,
                                 100.0 * double(now) / double(total));
                });
                table[i].name = jobs[i].name;
                table[i].copies = jobs[i].copies;
            }
        });
    // The table may be read only after every thread has ended.
    for (std::thread &t : threads) t.join();
    if (bar) std::fprintf(stderr, "\n");
    // The command recorded with the table leaves out --jobs and the output, which do not affect
    // the numbers.
    std::string how = "tavrend calibrate --deals " + std::to_string(o.deals) + " --games " + std::to_string(o.games);
    for (const std::string &l : o.layouts) how += " " + l;
    writeatomic(o.output, tools::tabletext(table, how));
    // Checked after writing, so the table is in place even when a layout without scores makes the
    // command fail.
    for (const tools::Calibration &c : table)
        if (c.scores.empty()) throw Error("calibrate: " + c.name + ": no winnable deal found, so no cuts");
    return exit_solved;
}

}  // namespace

void add_calibrate(CLI::App &app)
{
    auto o = std::make_shared<Options>();
    CLI::App *sub = app.add_subcommand("calibrate", "Grade winnable deals of layouts and write the difficulty table");
    sub->footer(
        "For each layout (default: every standard layout; copies, the same positions up to a\n"
        "shift, once), deals 1..N of tavrend_deal_winnable with seed d and its defaults are\n"
        "graded with seed d and --games random games (no walk), and the scores (the win rate,\n"
        "ties broken by the mean tiles left) are cut at their quartiles. The output is the\n"
        "table that the library compiles in, src/difficulty.inc:\n"
        "  tavrend calibrate -j 4 -o src/difficulty.inc\n"
        "Each entry's comment gives its sample and a 95% interval on each cut. The progress\n"
        "shows on standard error when it is a terminal. No result depends on --jobs.");
    sub->add_option("LAYOUT", o->layouts, "Standard layout names or layout files (default: all standard layouts)");
    sub->add_option("--deals", o->deals, "Deals a layout")->capture_default_str()->check(CLI::Range(1, 1000000));
    sub->add_option("--games", o->games, "Random games a deal")->capture_default_str()->check(CLI::Range(1, 100000000));
    sub->add_option("-j,--jobs", o->jobs, "Threads, one layout at a time each")->capture_default_str()->check(
        CLI::Range(1u, 4096u));
    sub->add_option("-o,--output", o->output, "File to write, complete or not at all (- for standard output)")
        ->capture_default_str();
    onrun(sub, [o] { return run(*o); });
}

}  // namespace tavrendr::cli
