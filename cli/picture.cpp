#include "picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common.h"

extern char **environ;

namespace tavrendr::cli {

std::string pictureformat(const std::string &output, const std::string &asked)
{
    if (!asked.empty()) return asked;
    const size_t dot = output.rfind('.');
    std::string ext = dot == std::string::npos ? "" : output.substr(dot + 1);
    for (char &ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return ext == "png" || ext == "pdf" ? ext : "svg";
}

namespace {

// Runs rsvg-convert with the SVG on its standard input and its output to
// `path` ("" for standard output).  The arguments go to it as they are: no
// shell sees them.
void convert(const std::string &svg, const std::string &format, const std::string &path)
{
    int in[2];
    if (pipe(in) != 0) throw Error(std::string("cannot start rsvg-convert: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    std::vector<std::string> args = {"rsvg-convert", "--format", format};
    if (!path.empty()) args.insert(args.end(), {"--output", path});
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "rsvg-convert", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (rc != 0) {
        ::close(in[1]);
        throw Error("a " + format + " picture needs rsvg-convert (Debian's librsvg2-bin): " + std::strerror(rc) +
                    "; or write SVG");
    }
    // A converter that stops reading must not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    size_t at = 0;
    while (at < svg.size()) {
        const ssize_t n = ::write(in[1], svg.data() + at, svg.size() - at);
        if (n <= 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += size_t(n);
    }
    ::close(in[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (at < svg.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Error("rsvg-convert could not draw the " + format + " picture");
}

}  // namespace

void writepicture(const std::string &output, const std::string &svg, const std::string &format)
{
    if (format == "svg") return writeatomic(output, svg);
    if (output == "-") {
        std::fflush(stdout);
        return convert(svg, format, "");
    }
    // Into a file beside it first, so that a failed run leaves no half picture.
    std::string temp = output + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) throw Error("cannot write beside " + output + ": " + std::strerror(errno));
    // As a file the tool creates anew: read and write for all, less the umask.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    ::close(fd);
    try {
        convert(svg, format, temp);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    if (std::rename(temp.c_str(), output.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        throw Error("cannot write " + output + ": " + std::strerror(e));
    }
}

}  // namespace tavrendr::cli
