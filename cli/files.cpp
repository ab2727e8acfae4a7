/*
 * Reads a whole input into a string and writes a whole output, using a standard stream when the
 * path is "-". Input is held to its limit twice, by the file's size where there is one and then by
 * the bytes that arrive, and its content is checked last. Output to a path goes through a
 * temporary file whose rename is the final step, so a failure before that leaves the old file
 * alone. Problems are thrown as Error.
 */
#include "files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "command.h"
#include "layouts.h"

namespace tavrendr::cli {

namespace fs = std::filesystem;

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

std::string readinput(const std::string &path, const std::string &what, size_t limit, bool mayempty)
{
    std::string text;
    const std::string where = path == "-" ? "standard input" : path;
    if (path == "-") {
        char buffer[65536];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
            text.append(buffer, got);
            // Testing after each chunk keeps the text at most one buffer, 64 KiB, over the limit,
            // even when the stream never ends.
            if (text.size() > limit) throw Error(toobig(where, what, limit));
        }
        if (std::ferror(stdin)) throw Error("cannot read standard input");
    } else {
        std::error_code ec;
        const fs::file_status st = fs::status(path, ec);
        if (!fs::exists(st)) throw Error(path + ": no such file");
        if (ec) throw Error(path + ": " + ec.message());
        if (fs::is_directory(st)) throw Error(path + ": is a directory, not a " + what + " file");
        // Only a regular file has a size worth asking for. A pipe or device, or a file that grows
        // after this test, is caught by the count in the read loop.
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
        const bool failed = std::ferror(f);
        std::fclose(f);
        if (failed) throw Error(path + ": cannot read");
    }
    if (mayempty && text.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return text;
    const std::string problem = tools::textproblem(text, limit);
    if (!problem.empty()) throw Error(where + ": " + problem + " (expected a " + what + ")");
    return text;
}

void writeatomic(const std::string &path, const std::string &data)
{
    if (path == "-") {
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
    // Only a name already taken is worth another try with a new suffix. Another error, such as a
    // missing directory, would come back each time, so it ends the loop.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%08x", unsigned(rd()));
        tmp = path + suffix;
#ifdef _WIN32
        fd = _open(tmp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, 0666);
#else
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) throw Error(path + ": cannot create a file beside it: " + std::strerror(errno));

    bool ok = true;
    size_t done = 0;
    while (ok && done < data.size()) {
#ifdef _WIN32
        const int n = _write(fd, data.data() + done, unsigned(std::min<size_t>(data.size() - done, 1u << 30)));
#else
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
#endif
        // A write may be interrupted or take just part of the data, so the loop retries or goes on
        // from done. A return of 0 counts as failure, which keeps the loop from spinning.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += size_t(n);
    }
    int saved = errno;
#ifdef _WIN32
    if (_close(fd) != 0 && ok) ok = false, saved = errno;
#else
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file. The descriptor is closed even after a failure, but an error from closing
    // is kept only if it is the first.
    if (ok && fsync(fd) != 0) ok = false, saved = errno;
    if (close(fd) != 0 && ok) ok = false, saved = errno;
#endif
    if (ok) {
        fs::rename(tmp, target, ec);
        if (ec) ok = false, saved = ec.value();
    }
    if (!ok) {
        // saved already holds the reason, so removing the temporary file can't replace it.
        fs::remove(tmp, ec);
        throw Error(path + ": cannot write: " + std::strerror(saved) + " (left unchanged)");
    }
}

}  // namespace tavrendr::cli
