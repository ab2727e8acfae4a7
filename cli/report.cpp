#include "report.h"

#include <cstdio>
#include <string>

#include "explain.h"

namespace tavrendr::cli {

void printjson(const nlohmann::json &value)
{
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
    if (r.status == TAVREND_STOPPED) j["stop"] = tavrend_stop_name(r.stop);
    if (r.status == TAVREND_REJECTED) {
        const tavrend_diagnostic_t &d = r.diagnostic;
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

}  // namespace tavrendr::cli
