#include "stats_grade.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "assist.h"
#include "handle.h"

namespace tavrendr::cli::stats {

namespace {

struct Graded {
    int32_t verdict = 0, difficulty = 0;
    double rate = 0, crossroads = 0, losing = 0, seconds = 0;
};

}  // namespace

Grades gradestudy(const Study &study, const tools::Layout &layout, unsigned jobs)
{
    std::vector<Graded> out(study.deals);
    std::atomic<uint64_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        const Solver h = newsolver();
        AssistOptions o;
        o.worklimit = study.worklimit;
        o.timelimit = study.timelimit;
        for (uint64_t d; !failed && (d = next.fetch_add(1)) < study.deals;) {
            o.seed = dealseed(study.seed, d);
            const tavrend_options_t options = libraryoptions(o);
            const std::string list = tools::tilelist(tools::deal(layout, o.seed));
            tavrend_grade_t g{};
            g.size = sizeof g;
            if (tavrend_grade(h.get(), list.c_str(), 0, 0, &options, &g) != 0 || g.status == TAVREND_REJECTED) {
                failed = true;
                return;
            }
            out[d] = {g.verdict, g.difficulty, g.random_win_rate, g.crossroads_per_walk, g.losing_share, g.seconds};
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, jobs); ++t) threads.emplace_back(work);
    for (std::thread &t : threads) t.join();
    if (failed) throw std::runtime_error("the library refused to grade a deal of the study");

    Grades g;
    g.deals = study.deals;
    std::vector<double> rates;
    for (const Graded &r : out) {
        ++g.classes[r.difficulty];
        g.lost += r.verdict == TAVREND_VERDICT_LOST;
        g.unknown += r.verdict == TAVREND_VERDICT_UNKNOWN;
        g.seconds += r.seconds / double(g.deals);
        if (r.verdict != TAVREND_VERDICT_WINNABLE) continue;
        rates.push_back(r.rate);
        g.crossroads += r.crossroads;
        g.losingshare += r.losing;
    }
    if (!rates.empty()) {
        g.crossroads /= double(rates.size());
        g.losingshare /= double(rates.size());
        std::sort(rates.begin(), rates.end());
        g.medianrate = rates[(rates.size() - 1) / 2];
    }
    return g;
}

std::string gradetext(const Grades &g)
{
    const double n = double(g.deals);
    char b[512];
    std::snprintf(b, sizeof b,
                  "difficulty     %.1f%% easy, %.1f%% medium, %.1f%% hard, %.1f%% expert, %.1f%% lost, %.1f%% unknown\n"
                  "random player  median win rate %.4f over the winnable deals; %.1f crossroads a game, "
                  "%.1f%% of the moves offered lose\n"
                  "grade time     mean %.1f ms a deal\n",
                  100 * g.classes[1] / n, 100 * g.classes[2] / n, 100 * g.classes[3] / n, 100 * g.classes[4] / n,
                  100 * g.lost / n, 100 * g.unknown / n, g.medianrate, g.crossroads, 100 * g.losingshare,
                  1000 * g.seconds);
    return b;
}

Json gradejson(const Grades &g)
{
    Json j;
    j["type"] = "grade";
    j["deals"] = g.deals;
    for (int c = 1; c <= 4; ++c) j[tavrend_difficulty_name(c)] = g.classes[c];
    j["lost"] = g.lost;
    j["unknown"] = g.unknown;
    j["random_win_rate_median"] = g.medianrate;
    j["crossroads_per_walk_mean"] = g.crossroads;
    j["losing_share_mean"] = g.losingshare;
    j["seconds_mean"] = g.seconds;
    return j;
}

}  // namespace tavrendr::cli::stats
