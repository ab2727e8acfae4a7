// The grade figures of a study, for `tavrend stats --grade`: every deal of
// the study graded (tavrend_grade: 1,000 random games and one walk of the
// safe player), on J threads, and the classes' shares.
#pragma once

#include <cstdint>
#include <string>

#include "stats_study.h"

namespace tavrendr::cli::stats {

struct Grades {
    uint64_t deals = 0;
    uint64_t classes[5] = {};  // by tavrend_difficulty_t; [0]: lost or unknown
    uint64_t lost = 0, unknown = 0;
    double medianrate = 0;     // over the winnable deals
    double crossroads = 0;     // mean crossroads a walk, over the winnable deals
    double losingshare = 0;    // mean share of losing moves, over the winnable deals
    double seconds = 0;        // mean time of a grade
};

// Grades deal d of the study for d < N (its seed deals it and seeds the
// grade; the study's limits hold for each grade).  Throws
// std::runtime_error when the library refuses a call.
Grades gradestudy(const Study &study, const tools::Layout &layout, unsigned jobs);

std::string gradetext(const Grades &g);
Json gradejson(const Grades &g);

}  // namespace tavrendr::cli::stats
