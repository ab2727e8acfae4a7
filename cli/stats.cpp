// tavrend stats: deal and solve N deals of a layout on J threads and sum
// them up; one shard of such a study; or the rest of a shard that was cut
// short.
#ifdef __linux__
#include <sched.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <thread>

#include "commands.h"
#include "common.h"
#include "stats_files.h"
#include "stats_run.h"

namespace tavrendr::cli {

namespace {

using namespace stats;

struct Options {
    std::string layout, map, shard, resume;
    uint64_t deals = 0, seed = 0, worklimit = 0;
    double timelimit = 0;
    unsigned jobs = 0;
    bool json = false;
    CLI::App *sub = nullptr;
    bool given(const char *name) const { return sub->count(name) > 0; }
};

const char *const seedrule =
    "Deal d of N (d = 0 .. N-1) has its own seed: the (d+1)-th output of SplitMix64 started at S, that is\n"
    "  z = S + (d+1) * 0x9E3779B97F4A7C15 (mod 2^64); z = (z ^ z>>30) * 0xBF58476D1CE4E5B9;\n"
    "  z = (z ^ z>>27) * 0x94D049BB133111EB; seed = z ^ z>>31.\n"
    "That seed deals the deal and seeds its solve, so `tavrend deal LAYOUT --seed SEED | tavrend solve --seed SEED -`\n"
    "repeats it, and no result depends on --jobs, --shard or the machine (a --time-limit excepted).\n"
    "The slowest seeds are those with the most work (evaluations + playouts); percentiles are by nearest rank;\n"
    "the solvable fraction is taken over the decided deals (cleared or proven not clearable).\n"
    "\n"
    "--shard I/K runs the deals d with d mod K = I and writes JSON lines: a header, one line a deal, a summary.\n"
    "`tavrend merge` puts the K shards together.  A shard cut short (killed) is finished by --resume FILE,\n"
    "which appends the missing deals and the summary to FILE.";

void writeline(std::FILE *out, const Json &j)
{
    const std::string line = j.dump() + "\n";
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fflush(out) != 0)
        throw Error("cannot write the results: " + std::string(std::strerror(errno)));
}

// "I/K" with 0 <= I < K.
void parseshard(const std::string &text, Study &study)
{
    const size_t slash = text.find('/');
    auto number = [](std::string_view digits, uint64_t &out) {
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return ec == std::errc() && end == digits.data() + digits.size();
    };
    const std::string_view t(text);
    if (slash == std::string::npos || !number(t.substr(0, slash), study.shard) ||
        !number(t.substr(slash + 1), study.shards))
        throw Error("--shard wants I/K, e.g. 0/4, not \"" + text + "\"");
    if (study.shards == 0 || study.shard >= study.shards)
        throw Error("--shard " + text + ": I must be one of 0 .. K-1");
}

// All cores by default: those this process may run on (a batch system or
// taskset may give it fewer than the machine has).
unsigned jobsof(const Options &o)
{
    if (o.jobs) return o.jobs;
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

tools::Layout layoutof(const std::string &arg, const std::string &map)
{
    tools::Layout layout = loadlayout(arg, map);
    requiredealable(layout, arg);
    return layout;
}

int fresh(const Options &o)
{
    if (o.layout.empty()) throw Error("stats: give a LAYOUT (a bundled name or a file)");
    if (!o.given("--deals")) throw Error("stats: give the number of deals, --deals N");
    if (o.deals == 0) throw Error("stats: --deals must be at least 1");
    Run run;
    run.layout = layoutof(o.layout, o.map);
    Study &st = run.study;
    st.layout = o.layout;
    st.map = o.map;
    st.layouthash = layouthash(run.layout);
    st.tiles = int(run.layout.size());
    st.seed = o.seed;
    st.deals = o.deals;
    st.worklimit = o.worklimit;
    st.timelimit = o.timelimit;
    if (o.given("--shard")) parseshard(o.shard, st);
    const bool json = o.json || o.given("--shard");
    run.count = sharddeals(st);
    run.deal = [&st](uint64_t k) { return st.shard + k * st.shards; };
    run.jobs = jobsof(o);
    run.progress = isatty(STDERR_FILENO);

    Tally tally;
    if (json) writeline(stdout, headerjson(st));
    run.emit = [&](const Record &r) {
        tally.add(r);
        if (json) writeline(stdout, recordjson(r));
    };
    stats::run(run);
    const Summary s = tally.summary(st);
    if (json) {
        writeline(stdout, summaryjson(s));
    } else {
        const std::string t = text(s);
        std::fwrite(t.data(), 1, t.size(), stdout);
    }
    return exit_solved;
}

// The study of a resumed file, checked against what the command line says.
void agree(const Options &o, const Study &st, const std::string &file)
{
    auto clash = [&](const std::string &what) {
        throw Error(file + " is a study with " + what + "; leave the option out or give the right file");
    };
    if (o.given("--deals") && o.deals != st.deals) clash(std::to_string(st.deals) + " deals");
    if (o.given("--seed") && o.seed != st.seed) clash("seed " + std::to_string(st.seed));
    if (o.given("--work-limit") && o.worklimit != st.worklimit)
        clash("work limit " + std::to_string(st.worklimit));
    if (o.given("--time-limit") && o.timelimit != st.timelimit) {
        char b[64];
        std::snprintf(b, sizeof b, "time limit %g s", st.timelimit);
        clash(b);
    }
    if (o.given("--shard")) {
        Study s;
        parseshard(o.shard, s);
        if (s.shard != st.shard || s.shards != st.shards)
            clash("shard " + std::to_string(st.shard) + "/" + std::to_string(st.shards));
    }
}

int resume(const Options &o)
{
    const std::string &file = o.resume;
    std::vector<Shard> shards;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw Error("cannot open " + file + ": " + std::strerror(errno));
        try {
            shards = readshards(in, file);
        } catch (const std::runtime_error &e) {
            throw Error(e.what());
        }
    }
    if (shards.size() != 1)
        throw Error(file + " holds " + std::to_string(shards.size()) + " shards; --resume finishes one shard's file");
    Shard &sh = shards.front();
    if (sh.complete) {
        std::fprintf(stderr, "tavrend: %s is complete (%zu deals); nothing to do\n", file.c_str(), sh.records.size());
        return exit_solved;
    }
    agree(o, sh.study, file);

    Run run;
    run.study = sh.study;
    const std::string arg = o.layout.empty() ? sh.study.layout : o.layout;
    if (arg == "-" && o.layout.empty())
        throw Error(file + ": its layout was read from standard input; give it again: tavrend stats LAYOUT --resume " +
                    file);
    run.layout = layoutof(arg, o.given("--map") ? o.map : sh.study.map);
    if (layouthash(run.layout) != sh.study.layouthash)
        throw Error(arg + " is not the layout of the study in " + file + " (positions " + layouthash(run.layout) +
                    ", not " + sh.study.layouthash + ")");

    std::vector<bool> done(size_t(sharddeals(sh.study)), false);
    Tally tally;
    for (const Record &r : sh.records) {
        done[size_t(r.deal / sh.study.shards)] = true;
        tally.add(r);
    }
    std::vector<uint64_t> todo;
    for (uint64_t d = sh.study.shard, k = 0; d < sh.study.deals; d += sh.study.shards, ++k)
        if (!done[size_t(k)]) todo.push_back(d);
    run.count = todo.size();
    run.deal = [&todo](uint64_t k) { return todo[size_t(k)]; };
    run.jobs = jobsof(o);
    run.progress = isatty(STDERR_FILENO);

    // Cut what a kill left of a last line, then append: the file stays a
    // valid, if unfinished, shard after every line.
    std::error_code ec;
    std::filesystem::resize_file(file, sh.goodbytes, ec);
    if (ec) throw Error("cannot cut " + file + " to its whole lines: " + ec.message());
    std::FILE *out = std::fopen(file.c_str(), "ab");
    if (!out) throw Error("cannot append to " + file + ": " + std::strerror(errno));
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> closer(out, std::fclose);
    if (sh.goodbytes > 0) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(std::streamoff(sh.goodbytes - 1));
        if (in.get() != '\n' && std::fputc('\n', out) == EOF) throw Error("cannot append to " + file);
    }
    std::fprintf(stderr, "tavrend: resuming %s: %zu deals there, %zu to run\n", file.c_str(), sh.records.size(),
                 todo.size());
    run.emit = [&](const Record &r) {
        tally.add(r);
        writeline(out, recordjson(r));
    };
    stats::run(run);
    writeline(out, summaryjson(tally.summary(sh.study)));
    if (std::fclose(closer.release()) != 0) throw Error("cannot write " + file + ": " + std::strerror(errno));
    return exit_solved;
}

}  // namespace

void add_stats(CLI::App &app)
{
    auto o = std::make_shared<Options>();
    CLI::App *sub = app.add_subcommand("stats", "Deal and solve N deals of a layout on J threads and sum them up");
    o->sub = sub;
    sub->footer(seedrule);
    sub->add_option("LAYOUT", o->layout, "A bundled layout's name or a layout file (see tavrend layouts)")
        ->type_name("");
    sub->add_option("--map", o->map, "The map of a GNOME .map file that holds several")->type_name("NAME");
    sub->add_option("--deals,-n", o->deals, "Number of deals N of the whole study")
        ->type_name("N")
        ->check(unsigned64);
    sub->add_option("--seed,-s", o->seed, "Seed S of the study (default 0)")
        ->type_name("S")
        ->check(unsigned64);
    sub->add_option("--jobs,-j", o->jobs,
                    "Threads, each with its own handle (default: every core this process may use)")
        ->type_name("J")
        ->check(unsigned64)
        ->check(CLI::Range(1u, 4096u));
    sub->add_option("--work-limit", o->worklimit, "Stop a deal after this many evaluations + playouts (0: none)")
        ->type_name("W")
        ->check(unsigned64);
    sub->add_option("--time-limit", o->timelimit,
                    "Stop a deal after this many seconds (0: none); results then depend on the machine")
        ->type_name("SECONDS")
        ->check(nonnegative);
    sub->add_flag("--json", o->json, "One JSON line a deal, after a header line and before a summary line");
    sub->add_option("--shard", o->shard, "Run shard I of K: the deals d with d mod K = I (JSON lines)")
        ->type_name("I/K");
    sub->add_option("--resume", o->resume,
                    "Finish FILE, a shard cut short: append its missing deals and its summary")
        ->type_name("FILE");
    onrun(sub, [o] { return o->resume.empty() ? fresh(*o) : resume(*o); });
}

}  // namespace tavrendr::cli
