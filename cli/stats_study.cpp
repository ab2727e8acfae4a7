/*
 * Holds the core of a study: the solve of one deal, the tally of many, and the text and JSON forms
 * of settings, records and summaries. A Study fixes the settings, solvedeal turns a deal number
 * into a Record, and Tally adds up records or other tallies until summary derives fractions,
 * bounds and percentiles. A tally keeps counts, whole nanoseconds and a strictly ordered list of
 * the slowest deals, so that parts can be merged in any order. studyfrom and recordfrom read back
 * what headerjson and recordjson write, and misfit names the first setting in which two studies
 * differ.
 */
#include "stats_study.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "build.h"
#include "common.h"
#include "standard.h"
#include "summary.h"

namespace tavrendr::cli::stats {

uint64_t dealseed(uint64_t S, uint64_t d) { return tavrend_deal_seed(S, d); }

// Fills in only what identifies the build; the layout, seed, limits and other settings keep the
// defaults of Study.
Study thisbuild()
{
    Study s;
    s.version = tavrend_version_string();
    s.commit = buildcommit();
    s.signatures = buildsignatures();
    return s;
}

// Lists the pairs in their stored order, as in "a 12, b 34". A study without signatures, such as
// one read from a line that lacks the field, gives "unknown".
std::string signaturetext(const Study &study)
{
    std::string out;
    for (const auto &[name, value] : study.signatures)
        out += (out.empty() ? "" : ", ") + name + " " + std::to_string(value);
    return out.empty() ? "unknown" : out;
}

// Gives 0 when the study lists no signature for its own search. signaturemisfit prints that 0 as
// "unknown", so 0 cannot serve as a real signature.
uint64_t signatureof(const Study &study)
{
    for (const auto &[name, value] : study.signatures)
        if (name == searchname(study.search)) return value;
    return 0;
}

std::string signaturemisfit(const Study &got, const Study &want)
{
    auto one = [](const Study &s) {
        const uint64_t v = signatureof(s);
        return (v ? std::to_string(v) : std::string("unknown")) + " (commit " + (s.commit.empty() ? "unknown" : s.commit) +
               ")";
    };
    return std::string("the ") + searchname(got.search) + " search's bench signature " + one(got) + ", not " + one(want);
}

std::string layouthash(const tools::Layout &layout) { return tools::positionshash(layout); }

namespace {

// The standard layout a LAYOUT argument names: a name or alias of the
// standard folder, or a file NAME.txt of a folder of them.
bool standardof(const std::string &layout, tools::StandardLayout &out)
{
    const std::filesystem::path path(layout);
    // Only an argument with neither a folder nor an extension is looked up in the standard folder.
    if (!path.has_parent_path() && path.extension().empty()) return tools::findstandard(tools::layoutsdir(), layout, out);
    // For a path the lookup runs in the path's own folder, and the name found must equal the
    // file's stem. An alias is thus accepted as a bare word but not as a file name.
    return tools::findstandard(path.parent_path().string(), path.stem().string(), out) &&
           out.name == path.stem().string();
}

}  // namespace

std::string layoutname(const std::string &layout)
{
    tools::StandardLayout s;
    if (standardof(layout, s)) return s.name;
    const std::filesystem::path path(layout);
    // Any other layout goes by its file's stem, so "boards/my.txt" gives "my"; an argument without
    // a stem is returned as it is.
    return path.has_stem() ? path.stem().string() : layout;
}

std::string layouttitle(const std::string &layout, const std::string &map)
{
    // A map's name wins over the layout's title, and a standard layout with an empty title falls
    // back to its name.
    if (!map.empty()) return map;
    tools::StandardLayout s;
    return standardof(layout, s) && !s.title.empty() ? s.title : layoutname(layout);
}

std::string shortest(double v)
{
    char b[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double:
    // 0.5 stays "0.5", where to_string would give "0.500000".
    const auto [end, ec] = std::to_chars(b, b + sizeof b, v);
    return ec == std::errc() ? std::string(b, end) : std::to_string(v);
}

std::string biaswarning(const Summary &s)
{
    // With no deal stopped the two bounds coincide and there is nothing to warn of.
    if (s.stopped == 0) return "";
    char b[320];
    std::snprintf(b, sizeof b,
                  "%" PRIu64 " of %" PRIu64 " deals stopped at the limit; the solvable fraction lies between %.4f "
                  "and %.4f (95%%: %.4f to %.4f), and the fraction over the decided deals alone is biased",
                  s.stopped, s.count, s.boundlow, s.boundhigh, s.intervallow, s.intervalhigh);
    return b;
}

uint64_t sharddeals(const Study &s)
{
    // Counts shard, shard + shards and so on below deals, rounding up. For 10 deals in 3 shards,
    // shard 0 has 12 / 3 = 4 (0, 3, 6, 9), and shard 1 has 11 / 3 = 3 (1, 4, 7). The test keeps
    // the unsigned subtraction from wrapping when there are more shards than deals.
    return s.shard < s.deals ? (s.deals - s.shard + s.shards - 1) / s.shards : 0;
}

Record solvedeal(tavrend_solver_t *solver, const Study &study, const tools::Layout &layout, uint64_t d)
{
    Record r;
    r.deal = d;
    r.seed = dealseed(study.seed, d);
    const std::string list = tools::tilelist(tools::deal(layout, r.seed));
    const tavrend_result_t result = solvelist(solver, list, 0, 0, r.seed, study.worklimit, study.timelimit, study.search,
                                               study.rule);
    if (result.status == TAVREND_REJECTED)
        throw std::runtime_error("deal " + std::to_string(d) + " was rejected: " +
                                 (result.diagnostic.condition ? result.diagnostic.condition : "?"));
    r.status = result.status;
    r.stop = result.stop;
    r.left = result.left;
    r.evaluations = result.evaluations;
    r.playouts = result.playouts;
    r.nodes = result.nodes;
    r.seconds = result.seconds;
    // Only a deal proven impossible gets the second solve. Its effort is not added to the record:
    // the evaluations, playouts, nodes and seconds above are those of the first solve, so they
    // compare with the figures of a study without minleft.
    if (study.minleft && r.status == TAVREND_IMPOSSIBLE) {
        // Bounds 0 and every tile: the search goes on to the best assignment
        // there is, unless a limit stops it first with the best it found.
        const tavrend_result_t least = solvelist(solver, list, 0, int(layout.size()), r.seed, study.worklimit,
                                                 study.timelimit, study.search, study.rule);
        // A negative minleft means "not known" to Tally::add and recordjson, so it must not be
        // stored here as if it were a result.
        if (least.left < 0) throw std::runtime_error("deal " + std::to_string(d) + ": no play found with bounds 0 " +
                                                     std::to_string(layout.size()));
        r.minleft = least.left;
        // Solved within these bounds means the minimum is proven; with any other status the count
        // is only the fewest found, and Tally::add files it under minatmost.
        r.minexact = least.status == TAVREND_SOLVED;
    }
    return r;
}

Interval wilson(uint64_t k, uint64_t n)
{
    Interval w;  // no deals: all 0
    if (n == 0) return w;
    w.fraction = double(k) / double(n);
    tools::wilson(k, n, w.low, w.high);
    return w;
}

// Bin 0 takes what lies below lowest; the others split each doubling into perdoubling steps of
// equal ratio, hence the extra bin.
LogHistogram::LogHistogram(double lowest_, int doublings)
    : lowest(lowest_), bins(size_t(doublings) * perdoubling + 1, 0)
{
}

void LogHistogram::add(double v)
{
    size_t b = 0;
    if (v >= lowest) {
        // Counts whole steps above lowest. With lowest 1, the value 8 is 3 doublings up, so x is 3
        // * perdoubling and the bin is one more, because bin 0 is taken; edge gives 8 back for
        // that bin.
        const double x = std::floor(std::log2(v / lowest) * perdoubling);
        // Values beyond the range gather in the last bin, so total still counts them.
        b = std::min(bins.size() - 1, size_t(std::max(0.0, x)) + 1);
    }
    ++bins[b];
    ++total;
}

void LogHistogram::add(const LogHistogram &o)
{
    // Bins are matched by index, which is meaningful only when both histograms were built with the
    // same lowest and number of doublings. Tally builds its own alike in each instance.
    for (size_t b = 0; b < bins.size() && b < o.bins.size(); ++b) bins[b] += o.bins[b];
    total += o.total;
}

double LogHistogram::edge(size_t b) const
{
    // The lower edge of bin b, the inverse of the step count in add; bin 0 starts at 0.
    return b == 0 ? 0.0 : lowest * std::exp2(double(b - 1) / perdoubling);
}

double LogHistogram::percentile(double p) const
{
    if (total == 0) return 0;
    const uint64_t rank = tools::nearestrank(p, total);
    uint64_t seen = 0;
    for (size_t b = 0; b < bins.size(); ++b) {
        seen += bins[b];
        // The exact values are gone, so the answer is the geometric middle of the bin that holds
        // the rank: its lower edge times two to the power of half a step. Bin 0 reports 0.
        if (seen >= rank) return b == 0 ? 0.0 : edge(b) * std::exp2(0.5 / perdoubling);
    }
    return edge(bins.size() - 1);
}

namespace {

const char *resultname(const Record &r)
{
    // Whatever is neither solved nor impossible reads as stopped, the same split Tally::add makes.
    switch (r.status) {
    case TAVREND_SOLVED: return "cleared";
    case TAVREND_IMPOSSIBLE: return "not clearable";
    default: return "stopped";
    }
}

int stopcode(const std::string &name)
{
    // Finds the code by comparing the library's name for each value in the range, so names written
    // by recordjson read back without a second table. statuscode works the same way.
    for (int i = TAVREND_STOP_NONE; i <= TAVREND_STOP_CANCEL; ++i)
        if (name == tavrend_stop_name(i)) return i;
    throw std::runtime_error("unknown \"stop\" \"" + name + "\"");
}

int statuscode(const std::string &name)
{
    for (int i = TAVREND_SOLVED; i <= TAVREND_REJECTED; ++i)
        if (name == tavrend_status_name(i)) return i;
    throw std::runtime_error("unknown \"status\" \"" + name + "\"");
}

template <typename T>
T field(const Json &j, const char *name)
{
    const auto it = j.find(name);
    // A missing field and one of the wrong type get separate messages, and both name the field.
    if (it == j.end()) throw std::runtime_error(std::string("no \"") + name + "\" field");
    try {
        return it->get<T>();
    } catch (const Json::exception &) {
        throw std::runtime_error(std::string("the \"") + name + "\" field has the wrong type");
    }
}

// The fallback covers an absent field only; one that is present with the wrong type still throws.
template <typename T>
T optional(const Json &j, const char *name, T fallback)
{
    return j.contains(name) ? field<T>(j, name) : fallback;
}

std::string seconds(double s)
{
    char b[48];
    if (s < 1)
        std::snprintf(b, sizeof b, "%.3f ms", s * 1e3);
    else
        std::snprintf(b, sizeof b, "%.3f s", s);
    return b;
}

std::string limits(const Study &s)
{
    // A limit of 0 means none, for work and time alike.
    std::string out = s.worklimit ? "work limit " + std::to_string(s.worklimit) : "no work limit";
    if (s.timelimit > 0) {
        out += ", time limit " + shortest(s.timelimit) + " s";
    } else {
        out += ", no time limit";
    }
    return out;
}

}  // namespace

namespace {

bool slower(const Record &a, const Record &b)
{
    // More work comes first and the lower deal number breaks ties, so no two different deals rank
    // as equal. Work is compared, not time, because time varies from run to run.
    return a.work() != b.work() ? a.work() > b.work() : a.deal < b.deal;
}

void keepslowest(std::vector<Record> &slowest, const Record &r)
{
    // The list stays sorted with the most work first, so a record that does not rank before the
    // last entry of a full list can be dropped at once. An insertion may make it one too long, and
    // the last entry then goes.
    if (slowest.size() < nslowest || slower(r, slowest.back())) {
        slowest.insert(std::upper_bound(slowest.begin(), slowest.end(), r, slower), r);
        if (slowest.size() > nslowest) slowest.pop_back();
    }
}

}  // namespace

// Times from 100 ns to a day and more; work from 1 to 2^48.
Tally::Tally() : times(1e-7, 40), works(1, 48) {}

void Tally::add(const Record &r)
{
    if (r.status == TAVREND_SOLVED) ++cleared;
    else if (r.status == TAVREND_IMPOSSIBLE) ++impossible;
    else ++stopped;
    // Whole nanoseconds keep the sum independent of the order of adding, which a sum of doubles
    // would not be. A negative time counts as 0.
    nanos += uint64_t(std::llround(std::max(0.0, r.seconds) * 1e9));
    max = std::max(max, r.seconds);
    times.add(r.seconds);
    works.add(double(r.work()));
    keepslowest(slowest, r);
    // Proven minima and mere upper limits are counted apart; a negative minleft, where no minimum
    // was found, is in neither.
    if (r.minleft >= 0) ++(r.minexact ? minexact : minatmost)[r.minleft];
}

void Tally::add(const Tally &o)
{
    cleared += o.cleared;
    impossible += o.impossible;
    stopped += o.stopped;
    nanos += o.nanos;
    max = std::max(max, o.max);
    times.add(o.times);
    works.add(o.works);
    // Each part's list already holds its own slowest deals, so a deal missing there was beaten by
    // enough others to be missing from the merged list too.
    for (const Record &r : o.slowest) keepslowest(slowest, r);
    for (const auto &[left, n] : o.minexact) minexact[left] += n;
    for (const auto &[left, n] : o.minatmost) minatmost[left] += n;
}

Summary Tally::summary(const Study &study) const
{
    Summary s;
    s.study = study;
    s.count = count();
    s.cleared = cleared;
    s.impossible = impossible;
    s.stopped = stopped;
    // Stopped deals are left out here and handled by the bounds below. With 70 cleared, 20
    // impossible and 10 stopped, this fraction is 70 / 90 = 0.7778, while the bounds run from 70 /
    // 100 = 0.70 to 80 / 100 = 0.80.
    s.decided = wilson(cleared, cleared + impossible);
    if (s.count > 0) {
        s.boundlow = double(cleared) / double(s.count);
        s.boundhigh = double(cleared + stopped) / double(s.count);
        // Takes the low end of the interval around the lower bound and the high end of the one
        // around the upper bound, so the range covers both the sampling error and the undecided
        // deals.
        s.intervallow = wilson(cleared, s.count).low;
        s.intervalhigh = wilson(cleared + stopped, s.count).high;
        s.mean = double(nanos) / double(s.count) * 1e-9;
        // A percentile is the middle of a histogram bin and may exceed every time in it; the cap
        // keeps it from showing above the true maximum.
        s.median = std::min(max, times.percentile(0.5));
        s.p90 = std::min(max, times.percentile(0.9));
        s.p99 = std::min(max, times.percentile(0.99));
        s.max = max;
    }
    s.slowest = slowest;
    s.minexact = minexact;
    s.minatmost = minatmost;
    return s;
}

namespace {

// "2 tiles: 11, 4 tiles: 5"
std::string counts(const std::map<int, uint64_t> &m)
{
    std::string out;
    for (const auto &[left, n] : m)
        out += (out.empty() ? "" : ", ") + std::to_string(left) + " tiles: " + std::to_string(n);
    return out;
}

std::string minlefttext(const Summary &s)
{
    // Distinguishes having nothing to count from a missing line: minima are sought only for
    // impossible deals.
    if (s.impossible == 0) return "fewest left    no deal not clearable\n";
    std::string out;
    if (!s.minexact.empty()) out += "fewest left    " + counts(s.minexact) + " (proven)\n";
    // The label is printed once; if the proven line came first, blanks of the same width align
    // this one under it.
    if (!s.minatmost.empty())
        out += std::string(s.minexact.empty() ? "fewest left    " : "               ") + "at most " +
               counts(s.minatmost) + " (stopped at the limit: the fewest found, not proven)\n";
    return out;
}

}  // namespace

std::string text(const Summary &s)
{
    const Study &st = s.study;
    std::string out;
    char b[256];
    const std::string name = st.map.empty() ? st.layout : st.layout + ", map " + st.map;
    out += "layout         " + name + " (" + std::to_string(st.tiles) + " tiles, positions " + st.layouthash + ")\n";
    // Skipped when the title would only repeat the name.
    if (!st.title.empty() && st.title != st.name) out += "title          " + st.title + "\n";
    std::snprintf(b, sizeof b, "deals          %" PRIu64 " from seed %" PRIu64 ", %s, search %s%s\n", st.deals,
                  st.seed, limits(st).c_str(), searchname(st.search),
                  st.rule == Rule::overlap ? ", rule overlap" : "");
    out += b;
    out += "built          tavrend " + (st.version.empty() ? std::string("unknown") : st.version) + ", commit " +
           (st.commit.empty() ? std::string("unknown") : st.commit) + ", bench signatures " + signaturetext(st) + "\n";
    if (st.shards > 1) {
        std::snprintf(b, sizeof b, "shard          %" PRIu64 "/%" PRIu64 ": %" PRIu64 " deals\n", st.shard,
                      st.shards, s.count);
        out += b;
    }
    std::snprintf(b, sizeof b, "cleared        %" PRIu64 "\nnot clearable  %" PRIu64 "\nstopped        %" PRIu64 "\n",
                  s.cleared, s.impossible, s.stopped);
    out += b;
    const uint64_t decided = s.cleared + s.impossible;
    // With no deal stopped the decided deals are all the deals, so a single fraction with its
    // interval is enough.
    if (s.stopped == 0) {
        std::snprintf(b, sizeof b,
                      "solvable       %.4f (95%% Wilson interval %.4f to %.4f; %" PRIu64 " cleared of %" PRIu64
                      " deals)\n",
                      s.decided.fraction, s.decided.low, s.decided.high, s.cleared, decided);
        out += b;
    } else {
        // The stopped deals are the hard ones, not a sample of all: only
        // bounds that hold whatever they turn out to be are honest.
        std::snprintf(b, sizeof b,
                      "solvable       %.4f to %.4f, whatever the %" PRIu64 " stopped deals are (95%%: %.4f to %.4f)\n",
                      s.boundlow, s.boundhigh, s.stopped, s.intervallow, s.intervalhigh);
        out += b;
        if (decided > 0)
            std::snprintf(b, sizeof b,
                          "               %.4f of the decided deals alone (%" PRIu64 " cleared of %" PRIu64
                          "): biased, the stopped deals are not a random sample\n",
                          s.decided.fraction, s.cleared, decided);
        else
            std::snprintf(b, sizeof b, "               no deal decided\n");
        out += b;
    }
    if (st.minleft) out += minlefttext(s);
    out += "time per deal  mean " + seconds(s.mean) + ", median " + seconds(s.median) + ", p90 " +
           seconds(s.p90) + ", p99 " + seconds(s.p99) + ", max " + seconds(s.max) + "\n";
    if (!s.slowest.empty()) out += "slowest seeds  (most work: evaluations + playouts)\n";
    for (const Record &r : s.slowest) {
        std::snprintf(b, sizeof b, "  seed %-20" PRIu64 " deal %-8" PRIu64 " %-13s %10" PRIu64 " work  %s\n", r.seed,
                      r.deal, resultname(r), r.work(), seconds(r.seconds).c_str());
        out += b;
    }
    return out;
}

namespace {

Json signaturejson(const Study &s)
{
    Json j = Json::object();
    // The list of pairs becomes an object keyed by search name, the shape studyfrom expects.
    for (const auto &[name, value] : s.signatures) j[name] = value;
    return j;
}

void identity(Json &j, const Study &s)
{
    j["version"] = s.version;
    j["commit"] = s.commit;
    j["signatures"] = signaturejson(s);
    j["search"] = searchname(s.search);
    // Only the rule that is not the default, so that other studies' files
    // read as before.
    if (s.rule == Rule::overlap) j["rule"] = rulename(s.rule);
    j["layout"] = s.layout;
    j["name"] = s.name;
    j["title"] = s.title;
    j["map"] = s.map;
    j["layout_hash"] = s.layouthash;
    j["tiles"] = s.tiles;
    j["seed"] = s.seed;
    j["deals"] = s.deals;
    j["shard"] = s.shard;
    j["shards"] = s.shards;
    j["work_limit"] = s.worklimit;
    j["time_limit_seconds"] = s.timelimit;
    j["min_left"] = s.minleft;
    j["grade"] = s.grade;
}

}  // namespace

Json headerjson(const Study &study)
{
    Json j = Json::object();
    j["type"] = "study";
    identity(j, study);
    // Left out when 0, which is also what studyfrom assumes for a missing field.
    if (study.jobs) j["jobs"] = study.jobs;
    return j;
}

Json recordjson(const Record &r)
{
    Json j = Json::object();
    j["type"] = "deal";
    j["deal"] = r.deal;
    j["seed"] = r.seed;
    // The result is a wording for readers; recordfrom ignores it and restores the outcome from the
    // status and stop names.
    j["result"] = resultname(r);
    j["status"] = tavrend_status_name(r.status);
    j["stop"] = tavrend_stop_name(r.stop);
    j["left"] = r.left;
    // Both fields are omitted when no minimum is known, and recordfrom then restores -1 and false.
    if (r.minleft >= 0) {
        j["min_left"] = r.minleft;
        j["min_left_proven"] = r.minexact;
    }
    j["evaluations"] = r.evaluations;
    j["playouts"] = r.playouts;
    j["nodes"] = r.nodes;
    j["seconds"] = r.seconds;
    return j;
}

Json summaryjson(const Summary &s)
{
    Json j = Json::object();
    j["type"] = "summary";
    identity(j, s.study);
    j["count"] = s.count;
    j["cleared"] = s.cleared;
    j["not_clearable"] = s.impossible;
    j["stopped"] = s.stopped;
    // With no deal decided there is no fraction to give, so the field is null rather than a
    // misleading 0.
    if (s.cleared + s.impossible > 0)
        j["solvable"] = {{"fraction", s.decided.fraction}, {"low", s.decided.low}, {"high", s.decided.high},
                         {"decided", s.cleared + s.impossible}};
    else
        j["solvable"] = nullptr;
    j["fraction_bounds"] = {s.boundlow, s.boundhigh};
    j["bounds_interval"] = {s.intervallow, s.intervalhigh};
    j["seconds"] = {{"mean", s.mean}, {"median", s.median}, {"p90", s.p90}, {"p99", s.p99}, {"max", s.max}};
    Json slow = Json::array();
    for (const Record &r : s.slowest)
        slow.push_back({{"deal", r.deal}, {"seed", r.seed}, {"result", resultname(r)}, {"work", r.work()},
                        {"seconds", r.seconds}});
    j["slowest"] = slow;
    if (s.study.minleft) {
        auto counts = [](const std::map<int, uint64_t> &m) {
            Json c = Json::object();
            // JSON object keys are strings, so the number of tiles left is written as text.
            for (const auto &[left, n] : m) c[std::to_string(left)] = n;
            return c;
        };
        j["min_left_counts"] = {{"proven", counts(s.minexact)}, {"at_most", counts(s.minatmost)}};
    }
    return j;
}

Study studyfrom(const Json &j)
{
    Study s;
    s.layout = field<std::string>(j, "layout");
    s.map = field<std::string>(j, "map");
    s.layouthash = field<std::string>(j, "layout_hash");
    s.tiles = field<int>(j, "tiles");
    s.seed = field<uint64_t>(j, "seed");
    s.deals = field<uint64_t>(j, "deals");
    s.shard = field<uint64_t>(j, "shard");
    s.shards = field<uint64_t>(j, "shards");
    s.worklimit = field<uint64_t>(j, "work_limit");
    s.timelimit = field<double>(j, "time_limit_seconds");
    // Files written before a study recorded how it was made read as of an
    // unknown build, with the search that was then the default.
    s.version = optional<std::string>(j, "version", "");
    s.commit = optional<std::string>(j, "commit", "");
    if (const auto it = j.find("signatures"); it != j.end()) {
        if (!it->is_object()) throw std::runtime_error("the \"signatures\" field has the wrong type");
        for (const auto &[name, value] : it->items()) {
            // Refuses negative numbers and fractions, which get would otherwise convert silently.
            if (!value.is_number_unsigned()) throw std::runtime_error("the \"signatures\" field has the wrong type");
            s.signatures.emplace_back(name, value.get<uint64_t>());
        }
    }
    const std::string search = optional<std::string>(j, "search", searchname(Search::strong));
    if (!searchnamed(search, s.search)) throw std::runtime_error("unknown \"search\" \"" + search + "\"");
    const std::string rule = optional<std::string>(j, "rule", rulename(Rule::standard));
    // A missing rule has already become the standard one, which is how identity records it; any
    // other unknown name is an error instead of a silent default.
    if (rule != rulename(Rule::standard) && rule != rulename(Rule::overlap))
        throw std::runtime_error("unknown \"rule\" \"" + rule + "\"");
    s.rule = rule == rulename(Rule::overlap) ? Rule::overlap : Rule::standard;
    s.name = optional<std::string>(j, "name", "");
    s.title = optional<std::string>(j, "title", "");
    s.minleft = optional<bool>(j, "min_left", false);
    s.grade = optional<bool>(j, "grade", false);
    s.jobs = optional<unsigned>(j, "jobs", 0);
    // Shards are numbered from 0, so 3/3 is refused. Ruling out zero shards also protects the
    // division in sharddeals.
    if (s.shards == 0 || s.shard >= s.shards) throw std::runtime_error("shard " + std::to_string(s.shard) + "/" +
                                                                       std::to_string(s.shards) + " is not a shard");
    return s;
}

Record recordfrom(const Json &j)
{
    Record r;
    r.deal = field<uint64_t>(j, "deal");
    r.seed = field<uint64_t>(j, "seed");
    r.status = statuscode(field<std::string>(j, "status"));
    r.stop = stopcode(field<std::string>(j, "stop"));
    r.left = field<int>(j, "left");
    r.minleft = optional<int>(j, "min_left", -1);
    r.minexact = optional<bool>(j, "min_left_proven", false);
    r.evaluations = field<uint64_t>(j, "evaluations");
    r.playouts = field<uint64_t>(j, "playouts");
    r.nodes = field<uint64_t>(j, "nodes");
    r.seconds = field<double>(j, "seconds");
    return r;
}

// Returns the first difference as a phrase about got, or an empty string when the two fit. Shard
// number, job count, version, commit and titles are not compared, so shards of one study fit each
// other even when run with different numbers of threads.
std::string misfit(const Study &want, const Study &got)
{
    auto num = [](uint64_t v) { return std::to_string(v); };
    // Layouts are compared by the hash of their positions, so the same board under another name or
    // path still fits.
    if (want.layouthash != got.layouthash)
        return "layout " + got.layout + " (positions " + got.layouthash + "), not " + want.layout + " (positions " +
               want.layouthash + ")";
    if (want.seed != got.seed) return "seed " + num(got.seed) + ", not " + num(want.seed);
    if (want.deals != got.deals) return num(got.deals) + " deals, not " + num(want.deals);
    if (want.shards != got.shards) return num(got.shards) + " shards, not " + num(want.shards);
    if (want.worklimit != got.worklimit)
        return "work limit " + num(got.worklimit) + ", not " + num(want.worklimit);
    if (want.timelimit != got.timelimit)
        return "time limit " + shortest(got.timelimit) + " s, not " + shortest(want.timelimit) + " s";
    if (want.search != got.search)
        return std::string("search ") + searchname(got.search) + ", not " + searchname(want.search);
    if (want.rule != got.rule) return std::string("rule ") + rulename(got.rule) + ", not " + rulename(want.rule);
    if (want.minleft != got.minleft)
        return std::string(got.minleft ? "" : "no ") + "--min-left, not " + (want.minleft ? "" : "no ") + "--min-left";
    if (want.grade != got.grade)
        return std::string(got.grade ? "" : "no ") + "--grade, not " + (want.grade ? "" : "no ") + "--grade";
    // Compares the signature of the search in use, which the check above has shown to be the same
    // in both. An unknown signature fits another unknown one but not a known one.
    if (signatureof(want) != signatureof(got)) return signaturemisfit(got, want);
    return "";
}

}  // namespace tavrendr::cli::stats
