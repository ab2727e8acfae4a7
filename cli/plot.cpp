// tavrend plot FILE... -o out.svg: a study drawn as SVG.  One study: how
// its deals spread over work (or time) a deal, on a log scale, stacked by
// outcome.  Several (a survey of layouts): the solvable fraction of each
// with its interval, sorted, or its bounds where deals stopped.
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>

#include <sys/stat.h>

#include "commands.h"
#include "common.h"
#include "picture.h"
#include "stats_files.h"
#include "svg.h"

namespace tavrendr::cli {

namespace {

using namespace stats;

struct Options {
    std::vector<std::string> files;
    std::string output, of = "work", title, format, scale = "linear";
    int columns = 1, width = 0;
    double fontsize = 12;
};

// The deals of one row: one input, or the distinct shards of one study.
struct Group {
    Study key;    // as its shards have it
    Study study;  // as one unsharded run
    Tally tally;
    std::vector<LogHistogram> byoutcome;  // cleared, not clearable, stopped
    std::map<uint64_t, std::string> shards;  // shard index -> where it came from
};

size_t outcome(const Record &r) { return r.status == TAVREND_SOLVED ? 0 : r.status == TAVREND_IMPOSSIBLE ? 1 : 2; }

// "Turtle (144 tiles)", from the title a study records.
std::string layoutlabel(const Study &s)
{
    // Files older than the recorded title: the title of the file they name, if it is there.
    std::string name = !s.title.empty() ? s.title : layouttitle(s.layout, s.map);
    if (!s.map.empty() && name != s.map) name += " (" + s.map + ")";
    return name + " (" + std::to_string(s.tiles) + " tiles)";
}

std::string rowname(const Study &s) { return s.name.empty() ? layoutname(s.layout) : s.name; }

// The group a shard's deals go to: the group of the other shards of its
// study when it is sharded and its shard index is new there; a group of its
// own when it is a whole run.  So no deal is counted twice: two whole runs
// of one study, or of layouts with the same positions, are two rows.
size_t groupfor(std::vector<Group> &groups, const Shard &shard, bool time)
{
    const Study &st = shard.study;
    size_t g = groups.size();
    if (st.shards > 1)
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i].key.shards > 1 && misfit(groups[i].key, st).empty()) {
                g = i;
                break;
            }
    if (g == groups.size()) {
        Group fresh{st, st, Tally(), {}, {}};
        fresh.study.shard = 0;
        fresh.study.shards = 1;
        const LogHistogram &h = time ? fresh.tally.timehistogram() : fresh.tally.workhistogram();
        fresh.byoutcome.assign(3, LogHistogram(h.edge(1), int((h.size() - 1) / LogHistogram::perdoubling)));
        groups.push_back(std::move(fresh));
    }
    const auto [it, isnew] = groups[g].shards.emplace(st.shard, shard.where);
    if (!isnew)
        throw Error("shard " + std::to_string(st.shard) + "/" + std::to_string(st.shards) + " is given twice: " +
                    it->second + " and " + shard.where);
    return g;
}

// Every file once: the same file under two names, too, would count its
// deals twice.
void distinct(const std::vector<std::string> &files)
{
    std::map<std::pair<dev_t, ino_t>, std::string> seen;
    for (const std::string &f : files) {
        struct stat st;
        if (f == "-" || ::stat(f.c_str(), &st) != 0) continue;  // standard input once, below; a missing file, on reading
        const auto [it, isnew] = seen.emplace(std::make_pair(st.st_dev, st.st_ino), f);
        if (!isnew)
            throw Error(it->second == f ? f + " is given twice"
                                        : f + " and " + it->second + " are one file, given twice");
    }
}

std::vector<Group> readgroups(const Options &o)
{
    distinct(o.files);
    const bool time = o.of == "time";
    std::vector<Group> groups;
    bool stdinused = false;
    for (const std::string &f : o.files) {
        std::vector<size_t> groupof;  // by shard of this input
        const OnRecord each = [&](size_t index, const Shard &shard, const Record &r) {
            if (index >= groupof.size()) groupof.resize(index + 1, groupfor(groups, shard, time));
            Group &g = groups[groupof[index]];
            g.tally.add(r);
            g.byoutcome[outcome(r)].add(time ? r.seconds : double(r.work()));
        };
        try {
            if (f == "-") {
                if (stdinused) throw Error("- (standard input) is given twice");
                stdinused = true;
                readshards(std::cin, "-", each);
            } else {
                std::ifstream in(f, std::ios::binary);
                if (!in) throw Error("cannot open " + f + ": " + std::strerror(errno));
                readshards(in, f, each);
            }
        } catch (const Error &) {
            throw;
        } catch (const std::runtime_error &e) {
            throw Error(e.what());
        }
    }
    if (groups.empty()) throw Error("plot: the files hold no deal lines (give the output of tavrend stats --json)");
    return groups;
}

// Four bars a doubling, over the bins the deals fill.
tools::HistogramChart distribution(const Group &g, const Options &o)
{
    constexpr size_t merge = LogHistogram::perdoubling / 4;
    const LogHistogram &any = g.byoutcome.front();
    size_t first = any.size(), last = 0;
    for (const LogHistogram &h : g.byoutcome)
        for (size_t b = 0; b < h.size(); ++b)
            if (h.at(b)) first = std::min(first, b), last = std::max(last, b);
    tools::HistogramChart c;
    const Summary s = g.tally.summary(g.study);
    const std::string what = o.of == "time" ? "seconds a deal" : "work a deal (evaluations + playouts)";
    char b[256];
    std::snprintf(b, sizeof b, "%s: %" PRIu64 " deals from seed %" PRIu64 ", %" PRIu64 " cleared, %" PRIu64
                  " not clearable, %" PRIu64 " stopped", layoutlabel(g.study).c_str(), s.count, g.study.seed, s.cleared,
                  s.impossible, s.stopped);
    c.title = o.title.empty() ? b : o.title;
    c.xlabel = what;
    c.series = {"cleared", "not clearable", "stopped"};
    // What lies below the histogram's lowest bin (no work, or under 100 ns)
    // is drawn in the first bar.
    first = std::max<size_t>(1, first == any.size() ? 1 : first);
    const size_t from = 1 + (first - 1) / merge * merge;
    for (size_t at = from; at <= std::max(last, from); at += merge) {
        c.edges.push_back(any.edge(at));
        std::vector<double> counts(3, 0);
        for (size_t k = 0; k < 3; ++k)
            for (size_t bin = at; bin < at + merge && bin < any.size(); ++bin)
                counts[k] += double(g.byoutcome[k].at(bin)) + (at == from && bin == at ? double(g.byoutcome[k].at(0)) : 0);
        c.counts.push_back(counts);
    }
    c.edges.push_back(any.edge(std::min(any.size() - 1, c.edges.size() * merge + from - 1)));
    if (c.edges.back() <= c.edges[c.edges.size() - 2]) c.edges.back() = c.edges[c.edges.size() - 2] * 2;
    return c;
}

std::vector<tools::Estimate> survey(const std::vector<Group> &groups)
{
    std::vector<tools::Estimate> rows;
    for (const Group &g : groups) {
        const Summary s = g.tally.summary(g.study);
        tools::Estimate e;
        e.label = layoutlabel(g.study);
        e.bounded = s.stopped > 0;
        e.value = s.decided.fraction;
        e.low = s.boundlow;
        e.high = s.boundhigh;
        e.intervallow = s.intervallow;
        e.intervalhigh = s.intervalhigh;
        char b[160];
        if (e.bounded)
            std::snprintf(b, sizeof b, "%.3f to %.3f of %" PRIu64 " (%" PRIu64 " stopped)", s.boundlow, s.boundhigh,
                          s.count, s.stopped);
        else
            std::snprintf(b, sizeof b, "%.4f of %" PRIu64, s.decided.fraction, s.count);
        e.note = b;
        if (s.count < g.study.deals) e.note += " (partial)";
        // Rows of the same positions are the same layout, run apart.
        const std::string own = rowname(g.study);
        std::vector<std::string> same;
        bool twin = false;
        for (const Group &other : groups) {
            if (&other == &g || other.study.layouthash != g.study.layouthash) continue;
            twin = true;
            const std::string name = rowname(other.study);
            if (name != own && std::find(same.begin(), same.end(), name) == same.end()) same.push_back(name);
        }
        if (twin) {
            std::string names;
            for (const std::string &n : same) names += (names.empty() ? "" : ", ") + n;
            e.note += "; same as " + (names.empty() ? "another row" : names);
        }
        rows.push_back(e);
    }
    // Most solvable first; by the middle of the bounds where only they are known.
    auto middle = [](const tools::Estimate &e) { return e.bounded ? (e.low + e.high) / 2 : e.value; };
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const tools::Estimate &a, const tools::Estimate &b) { return middle(a) > middle(b); });
    return rows;
}

int plot(const Options &o)
{
    const std::string format = pictureformat(o.output, o.format);
    const std::vector<Group> groups = readgroups(o);
    std::string svg;
    if (groups.size() == 1) {
        svg = tools::histogramsvg(distribution(groups.front(), o));
    } else {
        tools::EstimateChart c;
        c.title = o.title.empty() ? "How often each layout can be won: " + std::to_string(groups.size()) + " studies"
                                  : o.title;
        c.rows = survey(groups);
        c.scale = o.scale == "logit" ? tools::Scale::logit : o.scale == "log" ? tools::Scale::log : tools::Scale::linear;
        c.columns = o.columns;
        c.fontsize = o.fontsize;
        c.width = o.width ? o.width : 920 * o.columns;
        svg = tools::estimatesvg(c);
    }
    writepicture(o.output, svg, format);
    return exit_solved;
}

}  // namespace

void add_plot(CLI::App &app)
{
    auto o = std::make_shared<Options>();
    CLI::App *sub = app.add_subcommand("plot", "Draw studies (tavrend stats --json or --shard) as SVG, PNG or PDF");
    sub->footer("The FILEs hold the JSON lines of one or more studies, sharded or not, whole or cut short.\n"
                "One study: its deals by work (or --of time) a deal on a log scale, stacked by outcome.\n"
                "Several studies, e.g. one a layout: the solvable fraction of each with its 95% interval,\n"
                "most solvable first; where deals stopped, the bounds that hold whatever they are.");
    sub->add_option("FILE", o->files, "Study files, or - for standard input")->required();
    sub->add_option("-o,--output", o->output, "Picture to write (- for standard output): .svg, .png or .pdf")
        ->required();
    sub->add_option("--format", o->format, "svg, png or pdf (default: by the output's extension, else svg); "
                                           "png and pdf need rsvg-convert (Debian's librsvg2-bin)")
        ->check(CLI::IsMember({"svg", "png", "pdf"}));
    sub->add_option("--scale", o->scale, "Survey: linear, logit (near 0 and 1 alike) or log (near 0)")
        ->check(CLI::IsMember({"linear", "logit", "log"}));
    sub->add_option("--columns", o->columns, "Survey: rows in this many columns side by side")
        ->check(CLI::Range(1, 8));
    sub->add_option("--width", o->width, "Survey: width in pixels (default 920 a column)")->check(CLI::Range(240, 20000));
    sub->add_option("--font-size", o->fontsize, "Survey: size of the labels in pixels (default 12)")
        ->check(CLI::Range(6.0, 48.0));
    sub->add_option("--of", o->of, "What a study's picture spreads its deals over: work or time")
        ->check(CLI::IsMember({"work", "time"}));
    sub->add_option("--title", o->title, "Title above the picture");
    onrun(sub, [o] { return plot(*o); });
}

}  // namespace tavrendr::cli
