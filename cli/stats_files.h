// Reading the JSON lines that `tavrend stats --json` writes: one or more
// shards, each a header line, its deal lines and a summary line.  A file may
// hold several shards one after the other (`cat shard-*.jsonl`).  The reader
// streams: it hands each deal to the caller and keeps, whatever the number of
// deals, only the counts of each shard and the spans of deals it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "stats_grade.h"
#include "stats_study.h"

namespace tavrendr::cli::stats {

// A set of whole numbers kept as spans [first, end): a shard's deals, which
// come in one or a few runs (more only after kills and resumes).
class Spans {
public:
    bool contains(uint64_t k) const;
    void insert(uint64_t k);  // k must not be in the set yet
    // The numbers below `end` that are not in the set, as spans.
    std::vector<std::pair<uint64_t, uint64_t>> gaps(uint64_t end) const;

private:
    std::map<uint64_t, uint64_t> spans;  // first -> end, disjoint, not touching
};

struct Shard {
    std::string file;     // the input it came from, "-" for standard input
    std::string where;    // "FILE", or "FILE (from line L)" when it starts further down
    Study study;
    uint64_t cleared = 0, impossible = 0, stopped = 0;  // of its deal lines
    Spans held;             // its deals, by d / shards
    bool complete = false;  // its summary line is there and agrees with its deal lines
    bool graded = false;    // its grade line is there too (a study with --grade), in `grades`
    Grades grades;
    uint64_t goodbytes = 0; // bytes of the input up to the end of its last whole line
    size_t inputshards = 0; // how many shards its input holds, once read
    uint64_t records() const { return cleared + impossible + stopped; }
};

// Called for each deal line of shard number `index` of the input, as read.
using OnRecord = std::function<void(size_t index, const Shard &shard, const Record &record)>;

// Reads every shard of an input.  A shard without its summary line comes
// back incomplete; a last line cut short is ignored (it is what a killed run
// leaves).  Anything else amiss throws std::runtime_error with a message
// that names the input and the line: a line that is not JSON, a deal that is
// not of the shard, a deal written twice, a summary that does not agree, a
// grade line where the study has none or of another number of deals.
std::vector<Shard> readshards(std::istream &in, const std::string &name, const OnRecord &each = {});

// "shard 1/4 has 37 of 50 deals and no summary line"
std::string missingtext(const Shard &shard);

}  // namespace tavrendr::cli::stats
