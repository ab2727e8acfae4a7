// A study: N deals of one layout, dealt and solved from seeds derived from
// one study seed, possibly split into K shards that run anywhere.  This file
// holds what `stats` and `merge` share: the seed rule, the records, the JSON
// lines they travel in and the summary both print, so that a merge of the
// shards prints exactly what one unsharded run prints.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "deal.h"
#include "handle.h"
#include "tavrend.h"

namespace tavrendr::cli::stats {

// Keys stay in the order written, so that a line reads "type" first.
using Json = nlohmann::ordered_json;

// The seed of deal number d (0-based) of a study with seed S: the library's
// numbering, tavrend_deal_seed(S, d).  The same seed deals the deal
// (`tavrend deal --seed`) and seeds its solve (`tavrend solve --seed`).
uint64_t dealseed(uint64_t S, uint64_t d);

// What identifies a study, or one shard of it, and how it was made.  Two
// shards fit together when everything that changes results agrees (see
// misfit()): the layout by its positions, not its name or file.
struct Study {
    std::string layout;      // the name or file the layout came from, as given (what --resume reads again)
    std::string name;        // the layout's name: a bundled name, or the file's without folders and extension
    std::string title;       // its title (from INDEX.tsv beside the file, or the map's name), else the name
    std::string map;         // the map chosen in a GNOME .map file, or ""
    std::string layouthash;  // tools::positionshash: the same for a copy shifted by whole rows, columns or levels
    int tiles = 0;
    uint64_t seed = 0;
    uint64_t deals = 0;      // N, of the whole study
    uint64_t shard = 0, shards = 1;
    uint64_t worklimit = 0;  // 0: none
    double timelimit = 0;    // seconds; 0: none
    Search search = Search::automatic;
    Rule rule = Rule::standard;  // the covering rule of every solve
    bool minleft = false;    // the fewest tiles left proven for every deal not clearable
    bool grade = false;      // every deal graded too: a grade line after the summary
    // The build that wrote it: the library's version, the commit, and the
    // bench signature of each search ("" and none in files older than these
    // fields: such a file reads as of an unknown build).
    std::string version, commit;
    std::vector<std::pair<std::string, uint64_t>> signatures;
    unsigned jobs = 0;       // threads of the run; no result depends on it (0: not recorded)
};

// A study as this build makes it: its version, commit and signatures.
Study thisbuild();

// The bench signatures as text: "classic 779455768, strong 535987681", or
// "unknown" when there are none.
std::string signaturetext(const Study &study);

// The bench signature of the search the study ran, 0 when it does not
// record one: what tells whether two builds solve its deals alike.
uint64_t signatureof(const Study &study);

// "the auto search's bench signature 1 (commit abc), not 2164451522 (commit def)"
std::string signaturemisfit(const Study &got, const Study &want);

std::string layouthash(const tools::Layout &layout);

// The name a layout goes by: a standard layout's name (for its alias too,
// "kmahjongg_default" for "turtle"), else a file's name without its folders
// and extension.
std::string layoutname(const std::string &layout);

// Its title: the map's name for a map of a GNOME .map file, else a standard
// layout's title (from the INDEX.tsv of its folder), else the name.
std::string layouttitle(const std::string &layout, const std::string &map);

// Deal numbers d < N with d = shard (mod shards), in increasing order.
uint64_t sharddeals(const Study &study);

// One solved deal.
struct Record {
    uint64_t deal = 0, seed = 0;
    int status = 0;  // tavrend_status_t
    int stop = 0;    // tavrend_stop_t
    int left = -1;   // tiles left by the best assignment found, -1 for none
    // With Study::minleft, for a deal not clearable: the fewest tiles any
    // order of play leaves, proven (exact), or under a limit the fewest found
    // (an upper bound).  -1 otherwise.
    int minleft = -1;
    bool minexact = false;
    uint64_t evaluations = 0, playouts = 0, nodes = 0;
    double seconds = 0;
    uint64_t work() const { return evaluations + playouts; }
};

// Solves deal d of the study on a handle of one's own (and, with
// Study::minleft, a deal not clearable once more with bounds 0 and its tile
// count, which the library minimises).  Throws
// std::runtime_error when the library refuses the call.
Record solvedeal(tavrend_solver_t *solver, const Study &study, const tools::Layout &layout,
                 uint64_t d);

// A fraction with its 95% Wilson interval: k of n (n > 0).
struct Interval {
    double fraction = 0, low = 0, high = 0;
};
Interval wilson(uint64_t k, uint64_t n);

// Counts of values on a log scale, in bins of 2^(1/32) (about 2.2% wide)
// from `lowest` up, with one bin below for the values under it: a fixed size
// whatever the number of values, and the same counts in any order of adding.
class LogHistogram {
public:
    static constexpr int perdoubling = 32;
    LogHistogram(double lowest, int doublings);
    void add(double value);
    void add(const LogHistogram &other);
    uint64_t count() const { return total; }
    size_t size() const { return bins.size(); }
    uint64_t at(size_t bin) const { return bins[bin]; }
    // The lower edge of a bin (0 for the bin below `lowest`).
    double edge(size_t bin) const;
    // The value of nearest rank p (0 < p <= 1) as far as the bins tell: the
    // middle (geometric) of the bin holding it, within 1.1%.
    double percentile(double p) const;

private:
    double lowest;
    std::vector<uint64_t> bins;
    uint64_t total = 0;
};

struct Summary {
    Study study;  // shard/shards as given; 0/1 for a whole study
    uint64_t count = 0, cleared = 0, impossible = 0, stopped = 0;
    // Solvable fraction among the decided deals, with its interval.  When
    // deals stopped this is biased: the stopped deals are the hard ones.
    Interval decided;
    // What holds whatever the stopped deals are: the fraction lies between
    // cleared/N and (cleared + stopped)/N; the interval runs from the low end
    // of the first one's Wilson interval to the high end of the second's.
    double boundlow = 0, boundhigh = 0, intervallow = 0, intervalhigh = 0;
    // Seconds per deal: the mean exact, the percentiles by nearest rank over
    // the bins of a LogHistogram, the max exact.
    double mean = 0, median = 0, p90 = 0, p99 = 0, max = 0;
    // With Study::minleft: for the deals not clearable, how many leave each
    // number of tiles at the fewest, proven, and under limits at most.
    std::map<int, uint64_t> minexact, minatmost;
    // The slowest: most work (evaluations + playouts) first, then lowest deal
    // number.  Time follows work, but work is the same on every run and
    // every machine, so a merge names the same deals as one long run.
    std::vector<Record> slowest;
};

constexpr size_t nslowest = 5;

// Gathers the records of a study in any order, or other tallies, into
// running figures that are the same to the last bit however the records
// were gathered, in memory that does not grow with their number.
class Tally {
public:
    Tally();
    void add(const Record &record);
    void add(const Tally &other);
    uint64_t count() const { return cleared + impossible + stopped; }
    Summary summary(const Study &study) const;
    // Seconds and work (evaluations + playouts) a deal, for pictures.
    const LogHistogram &timehistogram() const { return times; }
    const LogHistogram &workhistogram() const { return works; }

private:
    uint64_t cleared = 0, impossible = 0, stopped = 0;
    uint64_t nanos = 0;  // sum of the times, whole nanoseconds: exact in any order
    double max = 0;
    LogHistogram times, works;
    std::vector<Record> slowest;  // at most nslowest, in the order of Summary::slowest
    std::map<int, uint64_t> minexact, minatmost;
};

// A warning for standard error when deals stopped, "" when none did.
std::string biaswarning(const Summary &summary);

// The shortest text that reads back as v ("0.1", "5", "2.5e-05").
std::string shortest(double v);

// The text summary, lines ending in '\n'.
std::string text(const Summary &summary);

// JSON lines: a header, one line a deal, a summary.  Each "type" tells which.
Json headerjson(const Study &study);
Json recordjson(const Record &record);
Json summaryjson(const Summary &summary);

// Readers of the same; throw std::runtime_error naming the field at fault.
Study studyfrom(const Json &j);
Record recordfrom(const Json &j);

// The first field that must agree for two shards to merge and does not, as
// `got` has it against `want` ("seed 7, not 1"); "" when all agree.  What
// changes results must agree: the positions, the seed, the number of deals
// and of shards, the limits, the search, the rule, --min-left, --grade and the bench
// signature of that search.  The commit and the version may differ where
// it does not: the search then behaves the same.
std::string misfit(const Study &want, const Study &got);

}  // namespace tavrendr::cli::stats
