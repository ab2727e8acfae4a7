// tavrend stats: deal and solve N deals of a layout on J threads and sum
// them up; one shard of such a study; or the rest of a shard that was cut
// short.
#ifdef __linux__
#include <sched.h>
#endif
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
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
#include "stats_grade.h"
#include "stats_run.h"

namespace tavrendr::cli {

namespace {

using namespace stats;

struct Options {
    std::string layout, map, shard, resume;
    uint64_t deals = 0, seed = 0, worklimit = 0;
    double timelimit = 0;
    Search search = Search::automatic;
    Rule rule = Rule::standard;
    unsigned jobs = 0;
    bool json = false;
    bool grade = false;     // grade every deal too (stats_grade.h)
    bool minleft = false;   // prove the fewest tiles left of every deal not clearable
    bool progress = false;  // progress on standard error even off a terminal
    CLI::App *sub = nullptr;
    bool given(const char *name) const { return sub->count(name) > 0; }
};

const char *const seedrule =
    "Deal d of N (d = 0 .. N-1) has its own seed: the (d+1)-th output of SplitMix64 started at S, the\n"
    "library's tavrend_deal_seed(S, d); deal 161 of seed 1 has the seed 2961474282113946432.\n"
    "That seed deals the deal and seeds its solve, so `tavrend deal LAYOUT --seed SEED | tavrend solve --seed SEED -`\n"
    "repeats it, and no result depends on --jobs, --shard or the machine (a --time-limit excepted).\n"
    "The slowest seeds are those with the most work (evaluations + playouts); percentiles are by nearest rank;\n"
    "over bins 2^(1/32) wide, within 1.1%.  With deals stopped at a limit, the solvable fraction is given\n"
    "by bounds that hold whatever those deals are; the fraction over the decided deals alone is biased.\n"
    "\n"
    "--shard I/K runs the deals d with d mod K = I and writes JSON lines: a header, one line a deal, a summary.\n"
    "`tavrend merge` puts the K shards together.  A shard cut short (killed) is finished by --resume FILE,\n"
    "which appends the missing deals and the summary to FILE; the options given with it must be FILE's study,\n"
    "and this build's bench signature of its search the one FILE records.\n"
    "--resume FILE --deals M grows a study of N deals "
    "to M > N: deals 0 .. N-1 stay as they are, and the file becomes what an M-deal run writes.\n"
    "A file being written is locked: a second --resume of it refuses.\n"
    "\n"
    "--min-left solves every deal that cannot be cleared once more, with bounds 0 and its number of tiles:\n"
    "the library's minimisation proves the fewest tiles any order of play leaves (under a limit, the fewest\n"
    "found, given as \"at most\").  Summaries go to standard output, warnings and progress to standard error.";

// --jobs: a whole number of threads from 1 to 4096.
const CLI::Validator threads(
    [](std::string &text) -> std::string {
        const std::string want = "expected a number of threads, 1 to 4096, not \"" + text + "\"";
        unsigned v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < 1 || v > 4096)
            return want;
        return "";
    },
    "");

void writeline(std::FILE *out, const Json &j)
{
    const std::string line = j.dump() + "\n";
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fflush(out) != 0)
        throw Error("cannot write the results: " + std::string(std::strerror(errno)));
}

// An exclusive lock on an open file (flock), so that two runs never write
// one study file at once; it goes with the process, killed or not.
void lock(int fd, const std::string &file)
{
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EWOULDBLOCK)
        throw Error(file + " is being written by another tavrend stats (it is locked); wait for that run to end, "
                           "or stop it, and try again");
    throw Error("cannot lock " + file + ": " + std::strerror(errno));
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
    if (study.shards == 0) throw Error("--shard " + text + ": K must be at least 1");
    if (study.shard >= study.shards)
        throw Error("--shard " + text + ": I must be one of 0 .. K-1 (" + std::to_string(study.shards - 1) + ")");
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

Progress progressof(const Options &o)
{
    if (isatty(STDERR_FILENO)) return Progress::bar;
    return o.progress ? Progress::lines : Progress::none;
}

void warn(const Summary &s)
{
    const std::string w = biaswarning(s);
    if (!w.empty()) std::fprintf(stderr, "tavrend: warning: %s\n", w.c_str());
}

int fresh(const Options &o)
{
    if (o.layout.empty()) throw Error("stats: give a LAYOUT (a standard layout's name or a file)");
    if (!o.given("--deals")) throw Error("stats: give the number of deals, --deals N");
    if (o.deals == 0) throw Error("stats: --deals must be at least 1");
    Run run;
    run.layout = layoutof(o.layout, o.map);
    Study &st = run.study;
    st = thisbuild();
    st.layout = o.layout;
    st.name = layoutname(o.layout);
    st.title = layouttitle(o.layout, o.map);
    st.map = o.map;
    st.layouthash = layouthash(run.layout);
    st.tiles = int(run.layout.size());
    st.seed = o.seed;
    st.deals = o.deals;
    st.worklimit = o.worklimit;
    st.timelimit = o.timelimit;
    st.search = o.search;
    st.rule = o.rule;
    st.minleft = o.minleft;
    st.grade = o.grade;
    if (o.given("--shard")) parseshard(o.shard, st);
    const bool json = o.json || o.given("--shard");
    run.count = sharddeals(st);
    run.deal = [&st](uint64_t k) { return st.shard + k * st.shards; };
    run.jobs = st.jobs = jobsof(o);
    run.progress = progressof(o);

    // A shard written into a file is locked, so that a --resume of it
    // refuses to start while this run still writes.
    struct stat out;
    if (json && fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode)) lock(STDOUT_FILENO, "standard output");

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
    warn(s);
    if (o.grade) {
        const Grades g = gradestudy(st, run.layout, run.jobs);
        if (json) writeline(stdout, gradejson(g));
        else std::fputs(gradetext(g).c_str(), stdout);
    }
    return exit_solved;
}

// The study of a resumed file, checked against what the command line says.
// More deals than the file's study grows it; fewer are refused.
void agree(const Options &o, const Study &st, const std::string &file)
{
    auto clash = [&](const std::string &what) {
        throw Error(file + " is a study with " + what + "; leave the option out or give the right file");
    };
    if (o.given("--deals") && o.deals < st.deals)
        clash(std::to_string(st.deals) + " deals (a study grows, with --deals M above " + std::to_string(st.deals) +
              ", but does not shrink)");
    if (o.given("--seed") && o.seed != st.seed) clash("seed " + std::to_string(st.seed));
    if (o.given("--work-limit") && o.worklimit != st.worklimit)
        clash("work limit " + std::to_string(st.worklimit));
    if (o.given("--time-limit") && o.timelimit != st.timelimit) clash("time limit " + shortest(st.timelimit) + " s");
    if (o.given("--search") && o.search != st.search) clash(std::string("search ") + searchname(st.search));
    if (o.given("--rule") && o.rule != st.rule) clash(std::string("rule ") + rulename(st.rule));
    if (o.minleft && !st.minleft) clash("no --min-left");
    if (o.grade && !st.grade) clash("no --grade");
    if (o.given("--shard")) {
        Study s;
        parseshard(o.shard, s);
        if (s.shard != st.shard || s.shards != st.shards)
            clash("shard " + std::to_string(st.shard) + "/" + std::to_string(st.shards));
    }
    // Deals solved by a search that behaves otherwise would not be those
    // of the study.
    Study here = thisbuild();
    here.search = st.search;
    if (signatureof(st) && signatureof(st) != signatureof(here))
        throw Error(file + " was made by a build whose search behaves otherwise (" + signaturemisfit(st, here) +
                    "); go on with that build");
    if (!signatureof(st))
        std::fprintf(stderr, "tavrend: warning: %s does not record the build that made it; going on with this one\n",
                     file.c_str());
}

// The layout the study of a resumed file names, or the one given, which
// must have the study's positions.
tools::Layout resumedlayout(const Options &o, const Study &st, const std::string &file)
{
    const std::string arg = o.layout.empty() ? st.layout : o.layout;
    if (arg == "-" && o.layout.empty())
        throw Error(file + ": its layout was read from standard input; give it again: tavrend stats LAYOUT --resume " +
                    file);
    tools::Layout layout = layoutof(arg, o.given("--map") ? o.map : st.map);
    if (layouthash(layout) != st.layouthash)
        throw Error(file + " is a study of another layout than " + arg + " (positions " + st.layouthash + ", not " +
                    layouthash(layout) + "); leave LAYOUT out or give the right file");
    return layout;
}

std::FILE *appendto(int fd, const std::string &file)
{
    std::FILE *out = fdopen(fd, "ab");
    if (!out) {
        ::close(fd);
        throw Error("cannot append to " + file + ": " + std::strerror(errno));
    }
    return out;
}

// Grows a study's file in place of the old one: the header of the grown
// study, the deal lines as they are, no summary line.  The new file is
// locked before it takes the old one's name, and the old one stays whole
// until then; returns the new file open for appending.
std::FILE *grow(const std::string &file, const Study &grown, uint64_t goodbytes)
{
    std::string temp = file + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw Error("cannot write beside " + file + ": " + std::strerror(errno));
    std::FILE *out = appendto(fd, temp);
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> closer(out, std::fclose);
    auto failed = [&](const std::string &what) {
        ::unlink(temp.c_str());
        return Error(what + ": " + std::strerror(errno));
    };
    lock(fd, temp);
    std::ifstream in(file, std::ios::binary);
    std::string text;
    uint64_t at = 0;
    bool header = false;
    while (at < goodbytes && std::getline(in, text)) {
        at += text.size() + 1;
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!header) {
            header = true;
            writeline(out, headerjson(grown));
            continue;
        }
        // The summary, and the grade of fewer deals, come anew at the end.
        if (text.find("\"type\":\"summary\"") != std::string::npos || text.find("\"type\":\"grade\"") != std::string::npos)
            continue;
        text += '\n';
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) throw failed("cannot write " + temp);
    }
    struct stat st;
    if (std::fflush(out) != 0 || fsync(fd) != 0) throw failed("cannot write " + temp);
    if (::stat(file.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
    if (std::rename(temp.c_str(), file.c_str()) != 0) throw failed("cannot replace " + file);
    return closer.release();
}

// The run's own threads, unless told otherwise.
unsigned resumejobs(const Options &o, const Study &study)
{
    return o.given("--jobs") || study.jobs == 0 ? jobsof(o) : study.jobs;
}

int resume(const Options &o)
{
    const std::string &file = o.resume;
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0) throw Error("cannot open " + file + ": " + std::strerror(errno));
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> closer(appendto(fd, file), std::fclose);
    lock(fd, file);

    std::vector<Shard> shards;
    Tally tally;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw Error("cannot open " + file + ": " + std::strerror(errno));
        try {
            shards = readshards(in, file, [&tally](size_t, const Shard &, const Record &r) { tally.add(r); });
        } catch (const std::runtime_error &e) {
            throw Error(e.what());
        }
    }
    if (shards.size() != 1)
        throw Error(file + " holds " + std::to_string(shards.size()) + " shards; --resume finishes one shard's file");
    const Shard &sh = shards.front();
    // Whatever the file's state, the options given must be its study's.
    agree(o, sh.study, file);
    if (!o.layout.empty() || o.given("--map")) resumedlayout(o, sh.study, file);
    Study study = sh.study;
    const bool growing = o.given("--deals") && o.deals > study.deals;
    if (sh.complete && !growing && study.grade && !sh.graded) {
        // Cut short while grading: the deals are all there.
        const tools::Layout layout = resumedlayout(o, study, file);
        std::fprintf(stderr, "tavrend: grading %s: %" PRIu64 " deals\n", file.c_str(), sh.records());
        writeline(closer.get(), gradejson(gradestudy(study, layout, resumejobs(o, study))));
        if (std::fclose(closer.release()) != 0) throw Error("cannot write " + file + ": " + std::strerror(errno));
        return exit_solved;
    }
    if (sh.complete && !growing) {
        std::fprintf(stderr, "tavrend: %s is complete (%" PRIu64 " deals) and of this study; nothing to do\n",
                     file.c_str(), sh.records());
        return exit_solved;
    }

    Run run;
    run.layout = resumedlayout(o, study, file);
    std::FILE *out = closer.get();
    if (growing) {
        study.deals = o.deals;
        closer.reset(grow(file, study, sh.goodbytes));
        out = closer.get();
    } else {
        // Cut what a kill left of a last line, then append: the file stays
        // a valid, if unfinished, shard after every line.
        if (ftruncate(fd, off_t(sh.goodbytes)) != 0)
            throw Error("cannot cut " + file + " to its whole lines: " + std::strerror(errno));
        char last = '\n';
        if (sh.goodbytes > 0 && pread(fd, &last, 1, off_t(sh.goodbytes - 1)) != 1)
            throw Error("cannot read " + file + ": " + std::strerror(errno));
        if (last != '\n' && std::fputc('\n', out) == EOF) throw Error("cannot append to " + file);
    }
    run.study = study;

    // The deals missing, as spans of k (deal d = shard + k * shards).
    const auto gaps = sh.held.gaps(sharddeals(study));
    std::vector<uint64_t> before;  // deals missing in the gaps before each
    uint64_t missing = 0;
    for (const auto &[first, end] : gaps) {
        before.push_back(missing);
        missing += end - first;
    }
    run.count = missing;
    run.deal = [&](uint64_t k) {
        const size_t g = size_t(std::upper_bound(before.begin(), before.end(), k) - before.begin()) - 1;
        return study.shard + (gaps[g].first + (k - before[g])) * study.shards;
    };
    run.jobs = resumejobs(o, study);
    run.progress = progressof(o);

    std::fprintf(stderr, "tavrend: %s %s: %" PRIu64 " deals there, %" PRIu64 " to run on %u threads\n",
                 growing ? "growing" : "resuming", file.c_str(), sh.records(), missing, run.jobs);
    run.emit = [&](const Record &r) {
        tally.add(r);
        writeline(out, recordjson(r));
    };
    stats::run(run);
    const Summary s = tally.summary(study);
    writeline(out, summaryjson(s));
    warn(s);
    if (study.grade) writeline(out, gradejson(gradestudy(study, run.layout, run.jobs)));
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
    sub->add_option("LAYOUT", o->layout, "A standard layout's name or a layout file (see tavrend layouts)")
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
        ->check(threads);
    sub->add_option("--work-limit", o->worklimit, "Stop a deal after this many evaluations + playouts (0: none)")
        ->type_name("W")
        ->check(unsigned64);
    sub->add_option("--time-limit", o->timelimit,
                    "Stop a deal after this many seconds (0: none); results then depend on the machine")
        ->type_name("SECONDS")
        ->check(nonnegative);
    addsearchoption(sub, o->search);
    addruleoption(sub, o->rule);
    sub->add_flag("--json", o->json, "One JSON line a deal, after a header line and before a summary line");
    sub->add_option("--shard", o->shard, "Run shard I of K: the deals d with d mod K = I (JSON lines)")
        ->type_name("I/K");
    sub->add_option("--resume", o->resume,
                    "Finish FILE, a shard cut short: append its missing deals and its summary; with --deals M, "
                    "grow its study to M deals")
        ->type_name("FILE");
    sub->add_flag("--min-left", o->minleft,
                  "Prove, for every deal that cannot be cleared, the fewest tiles any order of play leaves");
    sub->add_flag("--progress", o->progress,
                  "Progress on standard error off a terminal too: a line every 10 seconds");
    sub->add_flag("--grade", o->grade,
                  "Grade every deal too (tavrend grade: 1,000 random games, one safe walk) and add the "
                  "difficulty classes' shares; costs about 50 times a solve");
    onrun(sub, [o] { return o->resume.empty() ? fresh(*o) : resume(*o); });
}

}  // namespace tavrendr::cli
