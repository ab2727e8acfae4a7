// tavrend merge: put the shards of a study together into the summary that
// one unsharded run prints, refusing shards that do not fit.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>

#include "commands.h"
#include "common.h"
#include "stats_files.h"

namespace tavrendr::cli {

namespace {

using namespace stats;

struct Options {
    std::vector<std::string> files;
    bool json = false;
};

// Reads the shards of every file, handing their deals to the tally as they
// come: nothing a deal is kept.
std::vector<Shard> readall(const std::vector<std::string> &files, Tally &tally)
{
    // Deals enter the tally while the files are still being read, before merge has checked the
    // shards. The tally therefore means something only once all of merge's steps have passed.
    const OnRecord each = [&tally](size_t, const Shard &, const Record &r) { tally.add(r); };
    std::vector<Shard> all;
    bool stdinused = false;
    for (const std::string &f : files) {
        std::vector<Shard> some;
        try {
            if (f == "-") {
                // Standard input can be read through only once, so a second "-" would find it
                // already at its end.
                if (stdinused) throw Error("- (standard input) is given twice");
                stdinused = true;
                some = readshards(std::cin, "-", each);
            } else {
                std::ifstream in(f, std::ios::binary);
                if (!in) throw Error("cannot open " + f + ": " + std::strerror(errno));
                some = readshards(in, f, each);
            }
        } catch (const Error &) {
            // This handler stands first so that an Error goes on unchanged; other runtime errors
            // are turned into Error with the same text.
            throw;
        } catch (const std::runtime_error &e) {
            throw Error(e.what());
        }
        // A file may hold several shards. They are laid out flat in the order given, so the first
        // one read is the one the others are compared with.
        for (Shard &s : some) all.push_back(std::move(s));
    }
    return all;
}

std::string shardname(uint64_t i, uint64_t k) { return std::to_string(i) + "/" + std::to_string(k); }

// The checks build on each other: the number of shards is taken from the first one, which speaks
// for the rest only after they are known to be of one study. Nothing is printed until every check
// has passed, so a refused merge leaves standard output empty.
int merge(const Options &o)
{
    if (o.files.empty()) throw Error("merge: give the shard files (or - for standard input)");
    Tally tally;
    const std::vector<Shard> shards = readall(o.files, tally);

    // Step 1. Every shard whole.  --resume finishes a file of one shard only.
    for (const Shard &s : shards) {
        if (s.complete) continue;
        std::string advice;
        if (s.file == "-")
            advice = "; finish its own file with: tavrend stats --resume FILE";
        else if (s.inputshards == 1)
            advice = "; finish it with: tavrend stats --resume " + s.file;
        else
            advice = "; " + s.file + " holds " + std::to_string(s.inputshards) +
                     " shards: put this one in a file of its own and finish that with tavrend stats --resume";
        throw Error(s.where + " is truncated: " + missingtext(s) + advice);
    }
    for (const Shard &s : shards)
        if (s.study.grade && !s.graded)
            throw Error(s.where + " is truncated: shard " + std::to_string(s.study.shard) + "/" +
                        std::to_string(s.study.shards) + " has no grade line" +
                        (s.inputshards == 1 ? "; finish it with: tavrend stats --resume " + s.file : std::string()));

    // Step 2. All of one study.
    const Shard &first = shards.front();
    // Comparing with the first shard alone is enough, and lets the message name both sides; an
    // empty text from misfit means that they fit.
    for (const Shard &s : shards) {
        const std::string m = misfit(first.study, s.study);
        if (!m.empty()) throw Error(s.where + " does not fit " + first.where + ": " + m);
    }

    // Step 3. Each shard once, none missing.
    const uint64_t k = first.study.shards;
    // The pointers lead into shards, which must not grow or move while the map is in use.
    std::map<uint64_t, const Shard *> byindex;
    for (const Shard &s : shards) {
        // emplace leaves an existing entry in place, so on a repeat "it" still leads to the
        // earlier shard and the message can name both places.
        const auto [it, fresh] = byindex.emplace(s.study.shard, &s);
        if (!fresh)
            throw Error("shard " + shardname(s.study.shard, k) + " is given twice: " + it->second->where + " and " +
                        s.where);
    }
    // Repeats are ruled out by now, so too small a map means gaps. With k = 4 and shards 0 and 3
    // given, the message reads "2 of 4 shards missing: 1/4, 2/4".
    if (byindex.size() != k) {
        std::string missing;
        size_t n = 0;
        for (uint64_t i = 0; i < k; ++i)
            if (!byindex.count(i)) {
                // n goes on counting past ten though the names stop there: 12 missing shards give
                // ten names and ", ...".
                if (++n <= 10) missing += (missing.empty() ? "" : ", ") + shardname(i, k);
            }
        if (n > 10) missing += ", ...";
        throw Error(std::to_string(n) + " of " + std::to_string(k) + " shards missing: " + missing);
    }

    // The merged study is described as shard 0 of 1, the form of an unsharded run; its other
    // fields come from the first shard.
    Study whole = first.study;
    whole.shard = 0;
    whole.shards = 1;
    const Summary summary = tally.summary(whole);
    const std::string out = o.json ? summaryjson(summary).dump() + "\n" : text(summary);
    std::fwrite(out.data(), 1, out.size(), stdout);
    const std::string warning = biaswarning(summary);
    // The warning goes to standard error, so that JSON on standard output stays readable by a
    // program.
    if (!warning.empty()) std::fprintf(stderr, "tavrend: warning: %s\n", warning.c_str());
    if (whole.grade) {
        Grades grades;
        // Grades travel with the shards and not through the tally, so they are added up here; step
        // 1 has refused graded shards without their grade line.
        for (const Shard &s : shards) grades.add(s.grades);
        const std::string g = o.json ? gradejson(grades).dump() + "\n" : gradetext(grades);
        std::fwrite(g.data(), 1, g.size(), stdout);
    }
    return exit_solved;
}

}  // namespace

void add_merge(CLI::App &app)
{
    auto o = std::make_shared<Options>();
    CLI::App *sub = app.add_subcommand(
        "merge", "Put the shards of a study (tavrend stats --shard) together into the summary one run prints");
    sub->footer("Each FILE holds one shard or several one after the other; - reads standard input.\n"
                "The shards must be of one study (layout, seed, number of deals and of shards, limits, search, rule,\n"
                "--min-left, --grade and the bench signature of that search), each\n"
                "there once and whole; a shard cut short is finished by tavrend stats --resume FILE.");
    sub->add_option("FILE", o->files, "Shard files, or - for standard input")->required();
    sub->add_flag("--json", o->json, "Print the summary as one JSON line, as stats --json ends");
    onrun(sub, [o] { return merge(*o); });
}

}  // namespace tavrendr::cli
