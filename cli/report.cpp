/*
 * Turns solver and grade results into JSON objects and stop codes into words. The builders only
 * return values, so a caller can add keys of its own before handing the object to the printer,
 * which is the one function here that writes to standard output. Status, verdict and stop names in
 * the JSON come from the library, while the spoken stop reasons are chosen here.
 */
#include "report.h"

#include <cstdio>
#include <string>

#include "explain.h"
#include "standard.h"

namespace tavrendr::cli {

void printjson(const nlohmann::json &value)
{
    // Without an indent argument dump() puts the whole value on one line and escapes line breaks
    // inside strings, so the newline added here is the only one and a reader can split the output
    // by lines.
    const std::string line = value.dump() + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

const char *stopwords(int stop)
{
    switch (stop) {
    case TAVREND_STOP_WORK: return "the work limit";
    case TAVREND_STOP_TIME: return "the time limit";
    case TAVREND_STOP_CANCEL: return "cancel";
    default: return "nothing";
    }
}

nlohmann::json resultjson(const tavrend_result_t &r, const tools::Tiles &tiles)
{
    nlohmann::json j = {{"status", tavrend_status_name(r.status)},
                        {"left", r.left},
                        {"tiles", r.ntiles},
                        {"pairs", r.npairs},
                        {"seed", r.seed},
                        {"evaluations", r.evaluations},
                        {"playouts", r.playouts},
                        {"nodes", r.nodes},
                        {"seconds", r.seconds}};
    // The key exists only for a stopped solve; a reader has to test for it, unlike in the grade
    // below, where it is present as null.
    if (r.status == TAVREND_STOPPED) j["stop"] = tavrend_stop_name(r.stop);
    if (r.status == TAVREND_REJECTED) {
        const tavrend_diagnostic_t &d = r.diagnostic;
        // Building a JSON string from a null char pointer is undefined, so a missing condition or
        // source becomes an empty string.
        j["diagnostic"] = {{"condition", d.condition ? d.condition : ""},
                           {"source", d.source ? d.source : ""},
                           {"line", d.line},
                           {"tile", d.tile},
                           {"other", d.other},
                           {"row", d.row},
                           {"col", d.col},
                           {"lev", d.lev},
                           {"group", d.group}};
        j["explanation"] = tools::explain(d, tiles);
    }
    return j;
}

nlohmann::json gradejson(const tavrend_grade_t &g, const char *rule)
{
    // Every key is present in every grade. Zero in difficulty or cuts means there is no value and
    // becomes null, as does the stop reason unless the status is stopped.
    return {{"verdict", tavrend_verdict_name(g.verdict)},
            {"difficulty", g.difficulty ? nlohmann::json(tavrend_difficulty_name(g.difficulty)) : nlohmann::json(nullptr)},
            {"cuts", g.cuts ? nlohmann::json(g.cuts) : nlohmann::json(nullptr)},
            {"own_cuts", g.own_cuts != 0},
            {"layout_hash", tools::hashtext(g.layout_hash)},
            {"random_mean_left", g.random_mean_left},
            {"random_win_rate", g.random_win_rate},
            {"random_win_rate_low", g.random_win_rate_low},
            {"random_win_rate_high", g.random_win_rate_high},
            {"games", g.games},
            {"wins", g.wins},
            {"walks", g.walks},
            {"positions", g.positions},
            {"crossroads", g.crossroads},
            {"crossroads_per_walk", g.crossroads_per_walk},
            {"moves", g.moves},
            {"losing_moves", g.losing},
            {"losing_share", g.losing_share},
            {"status", tavrend_status_name(g.status)},
            {"stop", g.status == TAVREND_STOPPED ? nlohmann::json(tavrend_stop_name(g.stop)) : nlohmann::json(nullptr)},
            {"rule", rule},
            {"tiles", g.ntiles},
            {"evaluations", g.evaluations},
            {"playouts", g.playouts},
            {"seconds", g.seconds},
            {"seed", g.seed}};
}

}  // namespace tavrendr::cli
