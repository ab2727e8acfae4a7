/*
 * Grades the deals of a study's shard on several threads and turns the results into figures that
 * can be merged, printed, or written to JSON and read back. In gradestudy each worker has its own
 * solver handle and claims deal indices from a shared counter; the per-deal results are folded
 * into Grades only after the threads have joined. Apart from the keys of rates, Grades holds whole
 * numbers, so add gives the same totals in any order. Means and the median are computed on demand,
 * and gradefrom rebuilds Grades from the counts and sums, not from the means gradejson writes
 * beside them.
 */
#include "stats_grade.h"

#include <algorithm>
#include <cmath>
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

namespace {

// Rounds to whole billionths, so that 0.25 becomes 250000000 and sums come out the same in any
// order. A negative value counts as 0, which keeps the cast to unsigned valid.
uint64_t nanounits(double v) { return uint64_t(std::llround(std::max(0.0, v) * 1e9)); }

}  // namespace

void Grades::add(const Grades &o)
{
    deals += o.deals;
    for (int c = 0; c < 5; ++c) classes[c] += o.classes[c];
    lost += o.lost;
    unknown += o.unknown;
    // Two rates share an entry only if their doubles are identical, so rates must reach this map
    // unrounded.
    for (const auto &[rate, n] : o.rates) rates[rate] += n;
    crossroads += o.crossroads;
    losing += o.losing;
    nanos += o.nanos;
}

uint64_t Grades::winnable() const
{
    uint64_t n = 0;
    for (const auto &[rate, count] : rates) n += count;
    return n;
}

double Grades::medianrate() const
{
    const uint64_t n = winnable();
    uint64_t seen = 0;
    // The map runs from the lowest rate up, so the first rate whose running count passes (n - 1) /
    // 2 is the lower median. With one deal each at 0.1, 0.2, 0.4 and 0.8 the limit is 1, and the
    // count reaches 2 at 0.2. With no winnable deal the loop does not run and the result is 0.
    for (const auto &[rate, count] : rates)
        if ((seen += count) > (n - 1) / 2) return rate;
    return 0;
}

// Divides by the winnable deals, because gradestudy sums crossroads and losing over those alone;
// seconds divides by all deals, as each one's time is counted.
double Grades::crossroadsmean() const { return winnable() ? double(crossroads) * 1e-9 / double(winnable()) : 0; }
double Grades::losingmean() const { return winnable() ? double(losing) * 1e-9 / double(winnable()) : 0; }
double Grades::seconds() const { return deals ? double(nanos) * 1e-9 / double(deals) : 0; }

Grades gradestudy(const Study &study, const tools::Layout &layout, unsigned jobs)
{
    const uint64_t count = sharddeals(study);
    std::vector<Graded> out(count);
    std::atomic<uint64_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        const Handle h = newsolver();
        AssistOptions o;
        o.worklimit = study.worklimit;
        o.timelimit = study.timelimit;
        o.rule = study.rule;
        o.search = study.search;
        for (uint64_t k; !failed && (k = next.fetch_add(1)) < count;) {
            // The seed depends on the deal's number in the whole study, not on the thread or the
            // shard's own count, so any split grades the same deals.
            o.seed = dealseed(study.seed, study.shard + k * study.shards);
            const tavrend_options_t options = libraryoptions(o);
            const std::string list = tools::tilelist(tools::deal(layout, o.seed));
            tavrend_grade_t g{};
            g.size = sizeof g;
            if (tavrend_grade(h.get(), list.c_str(), 0, 0, &options, &g) != 0 || g.status == TAVREND_REJECTED) {
                failed = true;
                return;
            }
            // Each k is claimed by one thread and out never grows, so the slots are written
            // without a lock.
            out[k] = {g.verdict, g.difficulty, g.random_win_rate, g.crossroads_per_walk, g.losing_share, g.seconds};
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, jobs); ++t) threads.emplace_back(work);
    for (std::thread &t : threads) t.join();
    if (failed) throw std::runtime_error("the library refused to grade a deal of the study");

    Grades g;
    g.deals = count;
    for (const Graded &r : out) {
        ++g.classes[r.difficulty];
        g.lost += r.verdict == TAVREND_VERDICT_LOST;
        g.unknown += r.verdict == TAVREND_VERDICT_UNKNOWN;
        g.nanos += nanounits(r.seconds);
        // Lost and unknown deals count in the classes and the time above, but must stay out of the
        // three figures below, whose divisor is winnable().
        if (r.verdict != TAVREND_VERDICT_WINNABLE) continue;
        ++g.rates[r.rate];
        g.crossroads += nanounits(r.crossroads);
        g.losing += nanounits(r.losing);
    }
    return g;
}

std::string gradetext(const Grades &g)
{
    const double n = double(std::max<uint64_t>(g.deals, 1));
    char b[512];
    std::snprintf(b, sizeof b,
                  "difficulty     %.1f%% easy, %.1f%% medium, %.1f%% hard, %.1f%% expert, %.1f%% lost, %.1f%% unknown\n"
                  "random player  median win rate %.4f over the winnable deals; %.1f crossroads a game, "
                  "%.1f%% of the moves offered lose\n"
                  "grade time     mean %.1f ms a deal\n",
                  100 * g.classes[1] / n, 100 * g.classes[2] / n, 100 * g.classes[3] / n, 100 * g.classes[4] / n,
                  100 * g.lost / n, 100 * g.unknown / n, g.medianrate(), g.crossroadsmean(), 100 * g.losingmean(),
                  1000 * g.seconds());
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
    j["random_win_rate_median"] = g.medianrate();
    j["crossroads_per_walk_mean"] = g.crossroadsmean();
    j["losing_share_mean"] = g.losingmean();
    j["seconds_mean"] = g.seconds();
    // What a merge adds up.
    Json rates = Json::array();
    for (const auto &[rate, n] : g.rates) rates.push_back({rate, n});
    j["random_win_rates"] = rates;
    j["sums"] = {{"crossroads_nanos", g.crossroads}, {"losing_nanos", g.losing}, {"seconds_nanos", g.nanos}};
    return j;
}

Grades gradefrom(const Json &j)
{
    Grades g;
    try {
        g.deals = j.at("deals").get<uint64_t>();
        for (int c = 1; c <= 4; ++c) g.classes[c] = j.at(tavrend_difficulty_name(c)).get<uint64_t>();
        g.lost = j.at("lost").get<uint64_t>();
        g.unknown = j.at("unknown").get<uint64_t>();
        // Class 0 has no field of its own in the line, so it is what the four named classes leave
        // of the deals.
        g.classes[0] = g.deals - g.classes[1] - g.classes[2] - g.classes[3] - g.classes[4];
        for (const Json &r : j.at("random_win_rates")) g.rates[r.at(0).get<double>()] += r.at(1).get<uint64_t>();
        const Json &sums = j.at("sums");
        g.crossroads = sums.at("crossroads_nanos").get<uint64_t>();
        g.losing = sums.at("losing_nanos").get<uint64_t>();
        g.nanos = sums.at("seconds_nanos").get<uint64_t>();
    } catch (const Json::exception &e) {
        throw std::runtime_error(std::string("a bad grade line: ") + e.what());
    }
    return g;
}

}  // namespace tavrendr::cli::stats
