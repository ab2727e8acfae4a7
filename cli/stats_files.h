// Reading the JSON lines that `tavrend stats --json` writes: one or more
// shards, each a header line, its deal lines and a summary line.  A file may
// hold several shards one after the other (`cat shard-*.jsonl`).
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "stats_study.h"

namespace tavrendr::cli::stats {

struct Shard {
    std::string file;     // the input it came from, "-" for standard input
    std::string where;    // "FILE", or "FILE (from line L)" when it starts further down
    Study study;
    std::vector<Record> records;
    bool complete = false;  // its summary line is there and agrees with its deal lines
    uint64_t goodbytes = 0; // bytes of the input up to the end of its last whole line
};

// Reads every shard of an input.  A shard without its summary line comes
// back incomplete; a last line cut short is ignored (it is what a killed run
// leaves).  Anything else amiss throws std::runtime_error with a message
// that names the input and the line: a line that is not JSON, a deal that is
// not of the shard, a deal written twice, a summary that does not agree.
std::vector<Shard> readshards(std::istream &in, const std::string &name);

// "shard 1/4 has 37 of 50 deals and no summary line"
std::string missingtext(const Shard &shard);

}  // namespace tavrendr::cli::stats
