/*
 * Carries the input, output and library calls that subcommands share. readinput brings in text
 * under a size limit, and readtilelist and loadlayout (for standard input) build on it;
 * writeatomic and printjson write results. Solver calls go through newsolver for the handle and
 * solvelist for the options, and readtilelist uses both to have the library check a list before a
 * subcommand works on it. Problems with input are thrown as Error, failures of a library call as
 * runtime_error.
 */
#include "common.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "check.h"
#include "layouts.h"

namespace tavrendr::cli {

namespace fs = std::filesystem;

void onrun(CLI::App *sub, std::function<int()> work)
{
    sub->callback([work = std::move(work)] { exitstatus() = work(); });
}

int &exitstatus()
{
    static int status = exit_solved;
    return status;
}

namespace {

std::string sizetext(uintmax_t bytes)
{
    if (bytes >= (uintmax_t(1) << 20)) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (uintmax_t(1) << 10)) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string toobig(const std::string &where, const std::string &what, size_t limit)
{
    return where + ": the " + what + " is larger than " + sizetext(limit) +
           "; that is not a " + what + " (refusing to read it)";
}

}  // namespace

std::string readinput(const std::string &path, const std::string &what, size_t limit)
{
    std::string text;
    const std::string where = path == "-" ? "standard input" : path;
    if (path == "-") {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
            text.append(buffer, got);
            // Checked after each chunk, so the text exceeds the limit by at most one buffer before
            // reading ends.
            if (text.size() > limit) throw Error(toobig(where, what, limit));
        }
        if (std::ferror(stdin)) throw Error("cannot read standard input");
    } else {
        std::error_code ec;
        const fs::file_status st = fs::status(path, ec);
        // Tested before ec, because a missing file can set ec too and deserves the plainer
        // message.
        if (!fs::exists(st)) throw Error(path + ": no such file");
        if (ec) throw Error(path + ": " + ec.message());
        if (fs::is_directory(st)) throw Error(path + ": is a directory, not a " + what + " file");
        // Only a regular file has a size to refuse in advance. Pipes and devices go on to the
        // loop, which counts what it reads.
        if (fs::is_regular_file(st)) {
            const uintmax_t size = fs::file_size(path, ec);
            if (!ec && size > limit)
                throw Error(path + ": the file has " + sizetext(size) + ", more than the " + sizetext(limit) +
                            " a " + what + " can sensibly need (refusing to read it)");
        }
        std::FILE *f = std::fopen(path.c_str(), "rb");
        if (!f) throw Error(path + ": cannot open: " + std::strerror(errno));
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            text.append(buffer, got);
            if (text.size() > limit) {
                std::fclose(f);
                throw Error(toobig(where, what, limit));
            }
        }
        // The error flag has to be read before fclose ends the stream.
        const bool failed = std::ferror(f);
        std::fclose(f);
        if (failed) throw Error(path + ": cannot read");
    }
    // Both sources meet here, so no text is returned with a problem that textproblem reports.
    const std::string problem = tools::textproblem(text, limit);
    if (!problem.empty()) throw Error(where + ": " + problem + " (expected a " + what + ")");
    return text;
}

void writeatomic(const std::string &path, const std::string &data)
{
    if (path == "-") {
        // The flush brings out errors of buffered data, such as a full disk.
        if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout))
            throw Error("cannot write to standard output");
        return;
    }
    const fs::path target(path);
    std::error_code ec;
    if (fs::is_directory(target, ec)) throw Error(path + ": is a directory");

    // A fresh name beside the target, so that the rename stays on one file
    // system; O_EXCL refuses a name that exists (even a dangling link).
    std::random_device rd;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%08x", unsigned(rd()));
        tmp = path + suffix;
#ifdef _WIN32
        fd = _open(tmp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666);
#else
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
        // Only a name collision is worth another random suffix; other errors would repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw Error(path + ": cannot create a file beside it: " + std::strerror(errno));

    bool ok = true;
    size_t done = 0;
    while (ok && done < data.size()) {
#ifdef _WIN32
        // _write returns an int, so one call is capped at 2^30 bytes.
        const int n = _write(fd, data.data() + done, unsigned(std::min<size_t>(data.size() - done, 1u << 30)));
#else
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
#endif
        // A signal came before any byte was written: done is unchanged and the same range is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        // Counts 0 as failure, since the loop would otherwise not advance. A short write is
        // normal: 4 of 10 bytes leaves 6 from offset 4.
        if (n <= 0) ok = false;
        else done += size_t(n);
    }
    // Kept now because closing and removing the file can overwrite errno.
    int saved = errno;
#ifdef _WIN32
    if (_close(fd) != 0 && ok) ok = false, saved = errno;
#else
    // Data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (ok && fsync(fd) != 0) ok = false, saved = errno;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    if (close(fd) != 0 && ok) ok = false, saved = errno;
#endif
    if (ok) {
        // Until this point the target is untouched; the rename replaces it in one step.
        fs::rename(tmp, target, ec);
        if (ec) ok = false, saved = ec.value();
    }
    if (!ok) {
        fs::remove(tmp, ec);
        throw Error(path + ": cannot write: " + std::strerror(saved) + " (left unchanged)");
    }
}

tools::Layout loadlayout(const std::string &arg, const std::string &map)
{
    tools::Layout layout;
    std::string error;
    // Bundled names win over files, and map plays no part for them.
    if (tools::bundledlayout(arg, layout)) return layout;
    if (arg == "-") {
        const std::string text = readinput(arg, "layout", tools::layoutfile_limit);
        if (!tools::parselayout(text, "standard input", map, layout, error)) throw Error(error);
        return layout;
    }
    if (!tools::loadlayout(arg, map, layout, error)) {
        std::error_code ec;
        // Only a bare word that is no file gets the list of names: foo does, while foo.txt or
        // dir/foo gets the loader's own error.
        if (!std::filesystem::exists(arg, ec) && arg.find_first_of("/\\.") == std::string::npos) {
            std::string names;
            for (const std::string &n : tools::bundledlayouts()) names += (names.empty() ? "" : ", ") + n;
            throw Error("no bundled layout or file called " + arg + " (bundled: " + names + ")");
        }
        throw Error(error);
    }
    return layout;
}

void requiredealable(const tools::Layout &layout, const std::string &arg)
{
    const std::string why = tools::dealable(layout);
    if (!why.empty()) throw Error(arg + ": cannot deal this layout: " + why);
}

const CLI::Validator unsigned64(
    [](std::string &text) -> std::string {
        uint64_t v = 0;
        if (text.empty()) return "expected a whole number, 0 or more";
        for (const char c : text) {
            if (c < '0' || c > '9') return "expected a whole number, 0 or more, not " + text;
            // Tests before multiplying, since unsigned arithmetic wraps. At v =
            // 1844674407370955161 the digit 5 gives the limit 1844674407370955161 and passes,
            // reaching 2^64 - 1; the digit 6 gives a limit one lower and is refused.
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
        // The cap refuses infinity and keeps a time limit finite after its conversion to
        // milliseconds.
        if (text.empty() || *end || !(v >= 0) || v > 1e300) return "expected a number, 0 or more, not " + text;
        return "";
    },
    "");

void printjson(const nlohmann::json &value)
{
    const std::string line = value.dump() + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

const char *stopname(int stop)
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
    if (r.status == TAVREND_STOPPED) j["stop"] = stopname(r.stop);
    if (r.status == TAVREND_REJECTED) {
        const tavrend_diagnostic_t &d = r.diagnostic;
        // condition and source can be null pointers, which must not be turned into JSON strings.
        j["diagnostic"] = {{"condition", d.condition ? d.condition : ""},
                           {"source", d.source ? d.source : ""},
                           {"line", d.line},
                           {"tile", d.tile},
                           {"other", d.other},
                           {"row", d.row},
                           {"col", d.col},
                           {"lev", d.lev},
                           {"group", d.group}};
        j["explanation"] = explain(d, tiles);
    }
    return j;
}

}  // namespace tavrendr::cli

namespace tavrendr::cli {

std::string rejection(const std::string &where, const tavrend_diagnostic_t &d, const tools::Tiles &tiles,
                      const std::string &text)
{
    std::string message = where + ": the tile list is rejected: " + explain(d, tiles) + "\n  diagnostic: " +
                          diagnostictext(d);
    tools::Layout layout;
    std::string error;
    // If the same text parses as a layout, the message says to deal it first. Standard input has
    // no name to repeat in that command, so LAYOUT stands there.
    if (tools::parselayout(text, where, "", layout, error))
        message += "\n  (this reads as a layout without groups; deal it first: tavrend deal " +
                   (where == "standard input" ? std::string("LAYOUT") : where) + " | tavrend solve -)";
    return message;
}

Solver newsolver()
{
    // The handle owns the library's solver and frees it when it goes out of scope.
    Solver solver(tavrend_solver_create(), tavrend_solver_free);
    if (!solver) throw std::runtime_error("out of memory for a solver handle");
    return solver;
}

tavrend_result_t solvelist(tavrend_solver_t *solver, const std::string &list, int first, int second,
                           uint64_t seed, uint64_t worklimit, double timelimit)
{
    tavrend_options_t options;
    tavrend_options_init(&options);
    options.seed = seed;
    options.work_limit = worklimit;
    options.time_limit_ms = timelimit * 1000;
    tavrend_result_t r{};
    r.size = sizeof r;
    const int rc = tavrend_solve(solver, list.c_str(), first, second, &options, &r);
    // A rejected deal is no exception here: it comes back in r.status for the caller to judge.
    if (rc != 0) throw std::runtime_error(std::string("the library refused the call: ") + tavrend_status_name(rc));
    return r;
}

tools::Tiles readtilelist(const std::string &path)
{
    const std::string text = readinput(path, "tile list");
    const tools::Tiles tiles = tools::readtiles(text);
    // A work limit of 1: the checks come before any search.
    const tavrend_result_t r = solvelist(newsolver().get(), text, 0, 0, 0, 1);
    // Only rejection matters: a search stopped by the limit of 1 means that the list passed the
    // checks.
    if (r.status == TAVREND_REJECTED)
        throw Error(rejection(path == "-" ? std::string("standard input") : path, r.diagnostic, tiles, text));
    return tiles;
}

}  // namespace tavrendr::cli
