/*
 * Ties a subcommand's work to the exit status of the process: its callback runs the work and
 * stores the result in one static int that exitstatus returns by reference. If the work throws,
 * the value stays as it was. The validators accept an option's text by returning an empty string.
 */
#include "command.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace tavrendr::cli {

void onrun(CLI::App *sub, std::function<int()> work)
{
    sub->callback([work = std::move(work)] { exitstatus() = work(); });
}

int &exitstatus()
{
    static int status = exit_solved;
    return status;
}

const CLI::Validator unsigned64(
    [](std::string &text) -> std::string {
        uint64_t v = 0;
        if (text.empty()) return "expected a whole number, 0 or more";
        for (const char c : text) {
            if (c < '0' || c > '9') return "expected a whole number, 0 or more, not " + text;
            if (v > (UINT64_MAX - uint64_t(c - '0')) / 10) return text + " is larger than 2^64 - 1";
            v = v * 10 + uint64_t(c - '0');
        }
        return "";
    },
    "");

const CLI::Validator nonnegative(
    [](std::string &text) -> std::string {
        char *end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // NaN fails v >= 0, and *end catches trailing text such as 5s.
        if (text.empty() || *end || !(v >= 0) || v > 1e300) return "expected a number, 0 or more, not " + text;
        return "";
    },
    "");

}  // namespace tavrendr::cli
