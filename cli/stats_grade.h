// The grade figures of a study, for `tavrend stats --grade`: every deal of
// the study, or of its shard, graded (tavrend_grade: 1,000 random games and
// one walk of the safe player), on J threads, and the classes' shares.  The
// figures of shards add up to those of the whole study to the last bit, as
// the deals' do: the rates are counted by value, the means kept as sums of
// whole nano-units.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "stats_study.h"

namespace tavrendr::cli::stats {

struct Grades {
    uint64_t deals = 0;
    uint64_t classes[5] = {};  // by tavrend_difficulty_t; [0]: lost or unknown
    uint64_t lost = 0, unknown = 0;
    std::map<double, uint64_t> rates;  // random win rates of the winnable deals, by value
    uint64_t crossroads = 0;   // sum of crossroads a walk over the winnable deals, in 1e-9
    uint64_t losing = 0;       // sum of the shares of losing moves over the winnable deals, in 1e-9
    uint64_t nanos = 0;        // sum of the grades' times
    void add(const Grades &other);
    uint64_t winnable() const;
    double medianrate() const;     // the lower median over the winnable deals
    double crossroadsmean() const; // over the winnable deals
    double losingmean() const;     // over the winnable deals
    double seconds() const;        // mean time of a grade
};

// Grades the deals of the study's shard, d = shard, shard + shards, ...
// below N (its seed deals each and seeds its grade; the study's search,
// rule and limits hold for each grade).  Throws std::runtime_error when the library
// refuses a call.
Grades gradestudy(const Study &study, const tools::Layout &layout, unsigned jobs);

std::string gradetext(const Grades &g);
Json gradejson(const Grades &g);
// Reads a grade line back; throws std::runtime_error naming the field at fault.
Grades gradefrom(const Json &j);

}  // namespace tavrendr::cli::stats
