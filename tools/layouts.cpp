#include "layouts.h"

namespace tavrendr::tools {

std::vector<std::string> bundledlayouts() { return {}; }
std::string bundleddescription(const std::string &) { return ""; }
bool bundledlayout(const std::string &, Layout &) { return false; }
bool parselayout(const std::string &, const std::string &, const std::string &, Layout &out, std::string &error)
{
    out.clear();
    error = "not yet";
    return false;
}
std::vector<std::string> mapnames(const std::string &) { return {}; }
bool loadlayout(const std::string &, const std::string &, Layout &out, std::string &error)
{
    out.clear();
    error = "not yet";
    return false;
}
std::string textproblem(const std::string &, size_t) { return ""; }

}  // namespace tavrendr::tools
