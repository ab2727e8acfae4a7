// The tool run as a user runs it: the built binary with arguments, standard
// input, and files in a scratch directory; exit statuses, standard output and
// standard error checked.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "check.h"
#include "deal.h"
#include "layouts.h"
#include "standard.h"
#include "support.h"
#include "tavrend.h"

namespace fs = std::filesystem;

namespace {

// The folder is fixed when the test is built, through a macro. Tests read these files directly to
// work out what the tool should answer, so both sides must see the same folder.
const std::string layouts = TAVREND_LAYOUTS_DIR;
// Layouts in their source formats, the KMahjongg grids and the GNOME map file; their counterparts
// in the plain format lie one folder up.
const std::string raw = layouts + "/raw";

// What one run of the tool leaves behind: the decoded exit status and the complete text of both
// output streams, read back from files after the process has ended.
struct Output {
    // Stays -1 unless the process exited by itself, a value no test expects, so a crash cannot
    // pass for an exit status of 0, 1 or 2.
    int status = -1;
    std::string out, err;
};

// Binary mode keeps NUL bytes and line ends as they are, which the search through the executable
// and the byte-for-byte SVG comparison rely on. A file that cannot be opened reads as an empty
// string, so a missing file looks like an empty one here.
std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that dies at the end of the statement. That flushes and closes the
// file before the next command runs, and an existing file of the same name is replaced.
void spit(const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; }

// A closing newline adds no empty entry, while an empty line in the middle does: "a\n\nb\n" gives
// three entries. A last line without its newline still counts, so the counts of 144 or 288 lines
// do not depend on how the text ends.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The fixture under the tests here: a scratch directory for one test, files put into it by file(),
// and run() to start the built tool there and collect its output. State passes between two runs of
// a test through files in that directory, or through text that the test hands on as input.
class Cli : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Googletest puts '/' into the names of parameterised tests, and here it would be taken
        // for a folder separator.
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id and the full test name together keep test processes that run side by side
        // out of each other's files.
        dir = fs::temp_directory_path() / ("tavrend-cli-" + std::to_string(getpid()) + "-" + name);
        // Process ids come round again, so a directory left by a killed run could have this very
        // name. ShowWritesAWholeSvgThroughATemporaryFile compares the complete directory listing
        // and would trip over old files.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes an input file and returns its full path. Most callers drop the path and pass the bare
    // name, which works because run() changes into the scratch directory first.
    fs::path file(const std::string &name, const std::string &text)
    {
        spit(dir / name, text);
        return dir / name;
    }

    // Runs `tavrend ARGS` in the scratch directory with `input` on standard
    // input, and the standard layouts from the folder `layoutsdir` of the
    // scratch directory when one is named.  Arguments are passed through the
    // shell: keep them plain.
    Output run(const std::string &args, const std::string &input = "", const std::string &layoutsdir = "")
    {
        // Rewritten for each run, so a command that gets no input reads an empty file, neither the
        // terminal nor the text of the run before.
        spit(dir / ".in", input);
        // The assignment stands before the command, so it holds for that one process and does not
        // leak into later runs. The folder need not exist: a test names a missing one on purpose.
        const std::string env = layoutsdir.empty() ? "" : "TAVREND_LAYOUTS_DIR='" + (dir / layoutsdir).string() + "' ";
        // The redirections follow the cd, so the three dot files land in the scratch directory.
        // Paths are in single quotes to survive blanks, but `args` goes to the shell as it is,
        // which lets callers quote a map name such as "Pyramid's Walls" themselves.
        const std::string cmd = "cd '" + dir.string() + "' && " + env + "'" TAVREND_CLI "' " + args +
                                " <.in >.out 2>.err";
        // On POSIX, system() returns a wait status, not the exit status, so it has to be decoded
        // with the macros below. An exit status of 2 would otherwise be read as 512 on the usual
        // systems.
        const int wait = std::system(cmd.c_str());
        Output o;
        o.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
        o.out = slurp(dir / ".out");
        o.err = slurp(dir / ".err");
        return o;
    }

    // A seeded Turtle deal as the tool prints it, 144 lines of row, column, level and group. The
    // exit status is dropped: a failed deal comes back as empty text, and the caller's own checks
    // have to notice it.
    std::string turtle(uint64_t seed) { return run("deal turtle --seed " + std::to_string(seed)).out; }
};

// ---- usage -----------------------------------------------------------------

// Studies record the commit, not where it was built: no path of the source
// tree is compiled into the tool, nor shown by its help.
TEST_F(Cli, NoPathOfTheBuildMachine)
{
    // Three steps up from tests/cli/cli_test.cpp: the cli folder, the tests folder, the root of
    // the tree.
    const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    // A relative path says nothing about the machine, and a root of "/" would be found in almost
    // any text that holds a path, so neither can be tested.
    if (!root.is_absolute() || root.string().size() < 2) GTEST_SKIP() << "no absolute source path to look for";
    EXPECT_EQ(run("bench --help").out.find(root.string()), std::string::npos);
    // The executable itself is searched in a release build alone; other builds can carry source
    // paths for good reasons, debug information for one. The help text above is checked in either
    // case.
    if (TAVREND_CLI_RELEASE) {
        EXPECT_EQ(slurp(TAVREND_CLI).find(root.string()), std::string::npos) << root;
    }
}

TEST_F(Cli, HelpVersionAndUsageErrors)
{
    const Output help = run("--help");
    EXPECT_EQ(help.status, 0);
    for (const char *sub : {"solve", "deal", "check", "show", "layouts"}) EXPECT_NE(help.out.find(sub), std::string::npos) << sub;

    // The expected text starts with the version of the library linked into this test, so the tool
    // and the test must come from one build. Searching backwards from position 0 can match at the
    // very start and nowhere else.
    const Output version = run("--version");
    EXPECT_EQ(version.status, 0);
    // The version, the commit it was built from and the bench signatures.
    EXPECT_EQ(version.out.rfind(std::string("tavrend ") + tavrend_version_string() + ", commit ", 0), 0u) << version.out;
    EXPECT_NE(version.out.find(", bench signatures classic "), std::string::npos) << version.out;
    EXPECT_NE(version.out.find(", strong "), std::string::npos) << version.out;

    EXPECT_EQ(run("solve --help").status, 0);
    // Usage errors share one contract: exit status 2, a message on standard error and nothing on
    // standard output. The seed 18446744073709551616 is 2^64, one more than a 64-bit seed can
    // hold, and must be refused, not wrapped round to 0.
    for (const char *args : {"", "frobnicate", "solve --bogus", "solve --bounds x 0", "deal", "check onlyone",
                             "show x", "solve --hint --bounds 0 2 -", "deal turtle --seed -1",
                             "deal turtle --seed 18446744073709551616", "solve --time-limit -1 -",
                             "deal turtle --solvable --max-draws -1", "solve --search fast -"}) {
        // The input is a valid list, two free tiles of one group side by side, so the refusal has
        // to come from the arguments and not from the tiles.
        const Output o = run(args, "0 0 0 0 0 4 0 0");
        EXPECT_EQ(o.status, 2) << args;
        EXPECT_FALSE(o.err.empty()) << args;
        EXPECT_TRUE(o.out.empty()) << args;
    }
}

TEST_F(Cli, OutputThatCannotBeWrittenIsAnError)
{
    // Writes to /dev/full fail as if the disk were full. The device is a Linux speciality, so the
    // test is skipped where it is missing.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Called without run(), which would send standard output to a file of its own. A write error
    // must turn into exit status 2, or a script would take a cut-off deal for a good one.
    const int wait = std::system("'" TAVREND_CLI "' deal turtle --seed 1 >/dev/full 2>/dev/null");
    ASSERT_TRUE(WIFEXITED(wait));
    EXPECT_EQ(WEXITSTATUS(wait), 2);
}

// ---- solve -----------------------------------------------------------------

TEST_F(Cli, ReadmeCommandDealsAndSolvesATurtle)
{
    const std::string deal = turtle(1);
    const Output o = run("solve -", deal);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> l = lines(o.out);
    ASSERT_EQ(l.size(), 144u);
    // Four fields of two digits and three blanks between them make 11 characters. Other tests lean
    // on these fixed columns and cut the cell from the first 8 and the group from offset 9.
    for (const std::string &line : l) EXPECT_EQ(line.size(), 11u) << line;
    // The summary goes to standard error, so standard output holds nothing but the sequence and
    // can be piped on. No --seed was given, and the next check fixes 0 as the default for solve.
    EXPECT_NE(o.err.find("solved: 0 of 144 tiles left, 72 pairs"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("seed 0"), std::string::npos) << o.err;

    // An independent judge of the sequence.
    const support::Replay r = support::replay(tavrendr::tools::readtiles(deal), o.out.c_str());
    EXPECT_TRUE(r.legal) << r.error;
    EXPECT_EQ(r.removed, 144);
}

// Solves one deal twice, through the tool and through a library handle with the same seed, bounds
// and search, and compares the text byte for byte. Both use the same algorithm, so a difference
// points at how the tool passes its options or prints.
TEST_F(Cli, SolvePrintsTheLibrarysLinesForTheSeedAndBounds)
{
    const std::string deal = turtle(7);
    file("deal.txt", deal);
    for (const auto &[seed, a, b] : {std::tuple{0, 0, 0}, std::tuple{5, 0, 0}, std::tuple{3, 6, 2}}) {
        // The file before the options, or after the two bounds.
        const std::string args =
            "--seed " + std::to_string(seed) + " --bounds " + std::to_string(a) + " " + std::to_string(b);
        // The case with seed 3 puts the options before the file name and the others after it, so
        // both argument orders are covered without a loop of their own.
        const Output o = run(seed == 3 ? "solve " + args + " deal.txt" : "solve deal.txt " + args);
        tavrend_solver_t *s = tavrend_solver_create();
        tavrend_options_t options;
        tavrend_options_init(&options);
        options.seed = uint64_t(seed);
        options.flags = TAVREND_SEARCH_AUTO;  // the tool's default search
        tavrend_result_t r{};
        // The library refuses a result whose size field is not set, so this must come before the
        // solve.
        r.size = sizeof r;
        ASSERT_EQ(tavrend_solve(s, deal.c_str(), a, b, &options, &r), 0);
        // Room for the longest answer: 72 pairs at two lines each are 144 lines, plus one byte for
        // the closing NUL. The call returns the length without that NUL, so the resize after it
        // leaves exactly the text the tool should print.
        std::string text(size_t(TAVREND_LINE_BYTES) * 144 + 1, '\0');
        text.resize(size_t(tavrend_solution_text(s, text.data(), text.size())));
        tavrend_solver_free(s);
        // The exit status follows the solve status: 0 for solved, 1 for an answer that is not a
        // solution. A value of 2 is kept for bad input and bad usage.
        EXPECT_EQ(o.status, r.status == TAVREND_SOLVED ? 0 : 1);
        EXPECT_EQ(o.out, text) << "seed " << seed;
        EXPECT_NE(o.err.find("seed " + std::to_string(seed)), std::string::npos);
    }
}

TEST_F(Cli, UnclearableAndStoppedExitOneAndSaySo)
{
    // Two tiles of one group, one on the other: the lower is never free.
    Output o = run("solve -", "0 0 0 0\n0 0 1 0\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.out.empty());
    EXPECT_NE(o.err.find("impossible"), std::string::npos) << o.err;

    // One unit of work is far too little for a Turtle, so the solve ends undecided. It shares exit
    // status 1 with an impossible deal, and the words on standard error tell the two apart.
    o = run("solve - --work-limit 1", turtle(1));
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("stopped at the work limit"), std::string::npos) << o.err;

    // A bound that the same stack meets: both tiles may stay.
    o = run("solve - --bounds 2 0", "0 0 0 0\n0 0 1 0\n");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("solved: 2 of 2 tiles left, 0 pairs"), std::string::npos) << o.err;
}

TEST_F(Cli, RejectedListsAreExplainedBesideTheDiagnostic)
{
    // 401 tiles with the number as the one thing checked first: 20 rows of 20 fill level 0, and
    // the last, i = 400, wraps to row 0, column 0 on level 1, a proper cell on top of the first.
    // All are in group 0, so the count must be reported ahead of the oversized group.
    std::string many;
    for (int i = 0; i < 401; ++i)
        many += std::to_string(i / 20 % 20 * 2) + " " + std::to_string(i % 20 * 2) + " " + std::to_string(i / 400) + " 0\n";
    // One rejected list with the line its diagnostic carries and the phrases the message must
    // contain. Standard error is searched for each phrase, and the JSON explanation for the first,
    // so the most telling one belongs in front.
    struct Case {
        const char *name;
        std::string list;
        int line;
        std::vector<std::string> words;
    };
    // Each list breaks one rule and keeps the others as far as it can. In "overlap", the tiles at
    // (0, 0) and (1, 1) share a cell because a tile covers two rows and two columns; the tile at
    // (5, 5) is there to give group 1 an even count. In "cut", seven numbers make one tile and
    // three quarters of another.
    const Case cases[] = {
        {"overlap", "0 0 0 0  0 4 0 0  1 1 0 1  5 5 0 1", 1065,
         {"tile 1 (row 0, column 0, level 0, group 0)", "tile 3 (row 1, column 1, level 0, group 1)", "overlap on level 0"}},
        {"three", "0 0 0 0  0 4 0 0  0 8 0 1  0 12 0 1  0 16 0 1", 242,
         {"group 1 has an odd number of tiles", "its first is tile 3 (row 0, column 8, level 0, group 1)"}},
        {"five", "0 0 0 0 0 4 0 0 0 8 0 0 0 12 0 0 0 16 0 0 0 20 0 0", 233, {"group 0 has more than four tiles", "tile 5"}},
        {"samecell", "3 3 0 0  3 3 0 0", 1048,
         {"tile 2 (row 3, column 3, level 0) stands on the same cell as tile 1 (row 3, column 3, level 0, group 0)"}},
        {"range", "0 0 0 0  0 40 0 0", 1048, {"column 40 is not in 0..39"}},
        {"group", "0 0 0 100  0 4 0 100", 1048, {"group 100 is not in 0..99"}},
        {"cut", "0 0 0 0  0 4 0", 1041, {"ends in the middle of tile 2", "group is missing"}},
        {"toomany", many, 1048, {"more than 400 tiles", "tile 401"}},
        {"words", "hello world", 0, {"not a tile list: it has a letter where tile 1 should be"}},
        {"notile", "-- ; --", 0, {"the text holds no tile"}},
    };
    for (const Case &c : cases) {
        file("list.txt", c.list);
        const Output o = run("solve list.txt");
        EXPECT_EQ(o.status, 2) << c.name;
        EXPECT_TRUE(o.out.empty()) << c.name;
        EXPECT_NE(o.err.find("(Tavrendr, line " + std::to_string(c.line) + ")"), std::string::npos) << o.err;
        for (const std::string &w : c.words) EXPECT_NE(o.err.find(w), std::string::npos) << c.name << ": " << o.err;

        const Output j = run("solve list.txt --json");
        EXPECT_EQ(j.status, 2);
        // With --json a rejection is a regular answer: the object arrives on standard output
        // although the exit status is still 2.
        const auto json = nlohmann::json::parse(j.out);
        EXPECT_EQ(json["status"], "rejected");
        EXPECT_EQ(json["diagnostic"]["source"], "Tavrendr");
        EXPECT_EQ(json["diagnostic"]["line"], c.line);
        EXPECT_NE(json["explanation"].get<std::string>().find(c.words[0]), std::string::npos) << c.name;
    }

    // Every check in the library's words, the cells added.
    for (const support::Rejection &c : support::rejections()) {
        file("list.txt", c.list);
        const std::string err = run("solve list.txt").err, lead = "the tile list is rejected: ";
        const size_t at = err.find(lead);
        ASSERT_NE(at, std::string::npos) << c.name << ": " << err;
        // Cuts out what stands between the lead-in and the end of that line. The cells are then
        // taken off both sides, since the tool adds them and the library's wording need not have
        // them.
        const std::string words = err.substr(at + lead.size(), err.find('\n', at) - at - lead.size());
        EXPECT_EQ(support::withoutcells(words), support::withoutcells(c.words)) << c.name;
    }

    // A layout handed to solve by mistake gets advice.
    const Output o = run("solve '" + layouts + "/kmahjongg_default.txt'");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("this reads as a layout without groups; deal it first"), std::string::npos) << o.err;
}

TEST_F(Cli, BadFilesAreRefusedWithExitTwo)
{
    file("empty", "");
    file("blanks", "  \n\n ");
    // The length is given because the text holds a NUL: 8 bytes of a valid tile line, then 4 bytes
    // of binary. Without it the string would end at the NUL, after 10 bytes.
    file("binary", std::string("0 0 0 0\n\x01\x02\0\x7f", 12));
    {
        // Creates the file first, as resize_file works on an existing one. The length then grows
        // without any data being written, so the size check is tested without 100 MB on the disk.
        std::ofstream(dir / "huge");
        fs::resize_file(dir / "huge", 100u << 20);  // sparse: 100 MB of NULs
    }
    fs::create_directory(dir / "folder");
    struct Case {
        std::string args, words;
    };
    // The same bad files go to several subcommands, because each must refuse them before it starts
    // to work. The wording differs where the limit does: solve names the file's size, while deal
    // and show say "more than".
    const Case cases[] = {
        {"solve empty", "empty"},
        {"solve blanks", "only blanks"},
        {"solve binary", "binary data"},
        {"solve huge", "100 MiB"},
        {"solve folder", "is a directory"},
        {"solve missing", "no such file"},
        {"deal empty", "empty"},
        {"deal binary", "binary"},
        {"deal huge", "more than"},
        {"deal folder", "is a directory"},
        {"deal nosuchlayout", "no standard layout or file called nosuchlayout"},
        {"check folder empty", "is a directory"},
        {"show huge -o x.svg", "more than"},
    };
    for (const Case &c : cases) {
        const Output o = run(c.args);
        EXPECT_EQ(o.status, 2) << c.args;
        EXPECT_NE(o.err.find(c.words), std::string::npos) << c.args << ": " << o.err;
        EXPECT_TRUE(o.out.empty()) << c.args;
    }
    // Standard input over the limit is cut off, not read to the end.
    const Output o = run("solve -", std::string(3u << 20, ' '));
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("larger than 1 MiB"), std::string::npos) << o.err;
    // Belongs to the case "show huge -o x.svg" above: a refused input must not leave an output
    // file behind.
    EXPECT_FALSE(fs::exists(dir / "x.svg"));
}

TEST_F(Cli, JsonShape)
{
    const Output o = run("solve - --json --seed 4", turtle(2));
    ASSERT_EQ(o.status, 0) << o.err;
    // The object is one line, so that callers can read the output line by line.
    ASSERT_EQ(lines(o.out).size(), 1u);
    const auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["status"], "solved");
    EXPECT_EQ(j["left"], 0);
    EXPECT_EQ(j["tiles"], 144);
    EXPECT_EQ(j["pairs"], 72);
    EXPECT_EQ(j["seed"], 4);
    EXPECT_EQ(j["bounds"], nlohmann::json::array({0, 0}));
    for (const char *k : {"evaluations", "playouts", "nodes", "seconds"}) EXPECT_TRUE(j[k].is_number()) << k;
    ASSERT_EQ(j["solution"].size(), 72u);
    for (const auto &pair : j["solution"]) {
        ASSERT_EQ(pair.size(), 2u);
        // The two tiles of a move match by group, so this catches a solution whose tiles are
        // paired up wrongly.
        EXPECT_EQ(pair[0]["group"], pair[1]["group"]);
        for (const char *k : {"row", "col", "lev", "group", "index"}) EXPECT_TRUE(pair[0][k].is_number_integer()) << k;
    }
    // With --json the human summary is left out, so standard error stays empty on success and any
    // text there means trouble.
    EXPECT_TRUE(o.err.empty()) << o.err;

    const auto stopped = nlohmann::json::parse(run("solve - --json --work-limit 1", turtle(2)).out);
    EXPECT_EQ(stopped["status"], "stopped");
    EXPECT_EQ(stopped["stop"], "work");
}

// Plays ten pairs of a known solution, asks for a hint on the rest, takes it and solves again. The
// hint is judged by what it leads to, not compared with the solution, as another move may be just
// as good.
TEST_F(Cli, HintIsAMoveThatKeepsThePositionWinnable)
{
    // Part-way through a game: the first ten pairs of a solution are gone.
    const std::string deal = turtle(3);
    const std::vector<std::string> solution = lines(run("solve -", deal).out);
    // The cells of the first 20 lines, which are 10 pairs. The first 8 characters of a solution
    // line are row, column and level, and they name a tile of the deal uniquely.
    std::set<std::string> gone;
    for (size_t i = 0; i < 20; ++i) gone.insert(solution[i].substr(0, 8));
    std::string position;
    for (const std::string &l : lines(deal)) {
        std::istringstream in(l);
        int r, c, v, g;
        in >> r >> c >> v >> g;
        char cell[16];
        // The deal prints plain numbers and the solution pads them to two digits, so the deal's
        // cell is printed again in the solution's form before the look-up: "0 2 0" becomes "00 02
        // 00".
        std::snprintf(cell, sizeof cell, "%02d %02d %02d", r, c, v);
        if (!gone.count(cell)) position += l + "\n";
    }
    const Output hint = run("solve --hint -", position);
    ASSERT_EQ(hint.status, 0) << hint.err;
    const std::vector<std::string> pair = lines(hint.out);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].substr(9), pair[1].substr(9));  // one group

    // Take the hinted pair: what is left can still be cleared.
    std::string rest;
    for (const std::string &l : lines(position)) {
        std::istringstream in(l);
        int r, c, v, g;
        in >> r >> c >> v >> g;
        char cell[16];
        std::snprintf(cell, sizeof cell, "%02d %02d %02d", r, c, v);
        if (cell != pair[0].substr(0, 8) && cell != pair[1].substr(0, 8)) rest += l + "\n";
    }
    // 144 tiles less the 20 played and the 2 hinted leave 122. A smaller or larger number would
    // mean that a hinted cell did not match a tile of the position.
    EXPECT_EQ(lines(rest).size(), 122u);
    EXPECT_EQ(run("solve -", rest).status, 0);

    // One tile on its only partner: nothing can be taken. A lost position is an answer, so the
    // exit status is 1, not 2.
    const Output lost = run("solve --hint -", "0 0 0 0\n0 0 1 0\n");
    EXPECT_EQ(lost.status, 1);
    EXPECT_TRUE(lost.out.empty());
    EXPECT_NE(lost.err.find("the position is lost"), std::string::npos) << lost.err;

    // A cleared table, as a game sends it when it is won: "solved", as the
    // library says, and nothing to take.
    for (const char *empty : {"", "\n", "   \n"}) {
        const Output won = run("solve --hint -", empty);
        EXPECT_EQ(won.status, 0) << won.err;
        EXPECT_TRUE(won.out.empty());
        EXPECT_NE(won.err.find("no tiles left"), std::string::npos) << won.err;
        EXPECT_EQ(nlohmann::json::parse(run("solve --hint --json -", empty).out)["status"], "solved");
    }
}

// ---- deal ------------------------------------------------------------------

TEST_F(Cli, DealFollowsTheSharedRule)
{
    const Output o = run("deal turtle --seed 9");
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");  // a chosen seed is not echoed
    // Through the reader, which gives the positions in their one order.
    tavrendr::tools::Layout turtle;
    std::string error;
    ASSERT_TRUE(tavrendr::tools::loadlayout(layouts + "/kmahjongg_default.txt", "", turtle, error)) << error;
    std::string want = tavrendr::tools::tilelist(tavrendr::tools::deal(turtle, 9));
    // Only blanks are cut from the end. A newline there stays and must match, so the comparison
    // still covers how the output ends.
    want.erase(want.find_last_not_of(' ') + 1);
    EXPECT_EQ(o.out, want);
    EXPECT_NE(run("deal turtle --seed 10").out, o.out);

    // A count of 2 modulo 4 gets one group of two; without --seed a seed is chosen and told.
    file("six.txt", "# six tiles\n0 0 0\n0 2 0\n0 4 0\n0 6 0\n0 8 0\n0 10 0\n");
    const Output six = run("deal six.txt");
    ASSERT_EQ(six.status, 0) << six.err;
    std::map<int, int> members;
    // The group is the number after the last blank of a line. Six tiles split into one full group
    // of four and one of two, which gives {0: 4, 1: 2}.
    for (const std::string &l : lines(six.out)) members[std::stoi(l.substr(l.rfind(' ') + 1))]++;
    EXPECT_EQ(members, (std::map<int, int>{{0, 4}, {1, 2}}));
    // Without --seed the deal could not be repeated unless the tool told which seed it took, so
    // the message is required here, while the chosen seed above must leave standard error empty.
    EXPECT_EQ(six.err.rfind("seed ", 0), 0u);

    file("odd.txt", "0 0 0\n0 2 0\n0 4 0\n");
    file("overlap.txt", "0 0 0\n1 1 0\n");
    file("outside.txt", "0 0 0\n0 40 0\n");
    std::string big;
    // The same 401 cells as in the rejected tile lists but without groups: the last one sits on
    // level 1 above the first, so the number of tiles is what is wrong.
    for (int i = 0; i < 401; ++i) big += std::to_string(i / 20 % 20 * 2) + " " + std::to_string(i % 20 * 2) + " " + std::to_string(i / 400) + "\n";
    file("big.txt", big);
    // A layout has to be sound before it can be dealt: an even number of tiles, no overlap, inside
    // the grid and at most 400. These files are refused with exit status 2 and the reason.
    for (const auto &[f, words] : {std::pair{"odd.txt", "odd number of tiles (3)"},
                                   std::pair{"overlap.txt", "overlap on level 0"},
                                   std::pair{"outside.txt", "outside the grid"},
                                   std::pair{"big.txt", "the layout has 401 tiles; at most 400 fit"}}) {
        const Output bad = run(std::string("deal ") + f);
        EXPECT_EQ(bad.status, 2) << f;
        EXPECT_NE(bad.err.find(words), std::string::npos) << f << ": " << bad.err;
    }
}

TEST_F(Cli, DealSolvableSaysHowTheDealWasMade)
{
    // Turtle deal 24 is not clearable; 25 is.  No work limit: each draw decided.
    const Output o = run("deal turtle --seed 24 --solvable --work-limit 0");
    ASSERT_EQ(o.status, 0) << o.err;
    // Redrawing moves to the next seed, 24 and then 25, and the result must equal a plain deal of
    // seed 25. That lets a player deal it again later by its seed alone.
    EXPECT_EQ(o.out, turtle(25));
    EXPECT_EQ(o.err, "redrawn: seed 25 proven clearable after 2 draws from seed 24 (1 proven not clearable, "
                     "0 left undecided); uniform among the clearable deals\n");
    // The same facts in JSON: the seed is the one that worked, not the one asked for, and the
    // draws count the failed one too.
    const auto j = nlohmann::json::parse(run("deal turtle --seed 24 --solvable --work-limit 0 --json").out);
    EXPECT_EQ(j["method"], "redrawn");
    EXPECT_EQ(j["seed"], 25);
    EXPECT_EQ(j["draws"], 2);
    EXPECT_EQ(j["uniform"], true);
    EXPECT_EQ(j["tiles"].size(), 144u);

    // Built at once: the words say so, the deal is solved, and its proof replays.
    const Output b = run("deal turtle --seed 7 --solvable --max-draws 0 --swaps 50 --search classic");
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.err.rfind("built: from a clearing order of the layout, then 50 swaps of two tiles' groups tried and ", 0),
              0u)
        << b.err;
    file("built.txt", b.out);
    EXPECT_EQ(run("solve built.txt").status, 0);
    const auto bj = nlohmann::json::parse(run("deal turtle --seed 7 --solvable --max-draws 0 --swaps 50 --json").out);
    EXPECT_EQ(bj["method"], "built");
    EXPECT_EQ(bj["swaps_tried"], 50);
    std::string deal, proof;
    // A tile is dumped as [row,col,lev,group]. Dropping the first and last character leaves the
    // four numbers with commas, and the replace further down turns the commas into blanks, which
    // makes it a tile list again.
    for (const auto &t : bj["tiles"]) deal += t.dump().substr(1, t.dump().size() - 2) + "\n";
    for (const auto &pair : bj["proof"])
        for (const auto &k : pair) {
            // The proof holds indexes into the tiles array, not cells, so each is looked up and
            // written as a sequence line that the checker can read.
            const auto &t = bj["tiles"][size_t(k)];
            for (int i = 0; i < 4; ++i) proof += std::to_string(int(t[size_t(i)])) + (i < 3 ? " " : "\n");
        }
    std::replace(deal.begin(), deal.end(), ',', ' ');
    file("deal.txt", deal);
    file("proof.txt", proof);
    // The check command replays the pairs against the deal without solving, so the proof is judged
    // by something other than the code that built it.
    const Output checked = run("check deal.txt proof.txt");
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;

    // A layout no deal of which can be cleared, nor built.
    file("stack.txt", "0 0 0\n0 0 1\n");
    // Two tiles make one group, and here one lies on the other, so whatever the seed, no deal can
    // be cleared. Both ways fail, the 5 draws and the 200 attempts to build, and the exit status
    // is 1 because the input itself was sound.
    const Output never = run("deal stack.txt --solvable --max-draws 5 --seed 1");
    EXPECT_EQ(never.status, 1);
    EXPECT_TRUE(never.out.empty());
    EXPECT_EQ(never.err, "tavrend: no deal proven clearable in 5 draws from seed 1 (5 proven not clearable, 0 left "
                         "undecided), and no order clears the layout two free tiles at a time (200 tried)\n");
}

// ---- check -----------------------------------------------------------------

TEST_F(Cli, CheckLegalAndIllegalSequences)
{
    file("deal.txt", turtle(5));
    const std::string solution = run("solve deal.txt").out;
    file("good.txt", solution);
    Output o = run("check deal.txt good.txt");
    EXPECT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_EQ(o.out, "legal: 72 pairs, 0 of 144 tiles left\n");
    EXPECT_EQ(run("check deal.txt -", solution).status, 0);
    // Either of the two files may come from standard input, and both directions must give the same
    // verdict.
    EXPECT_EQ(run("check - good.txt", turtle(5)).status, 0);

    const std::vector<std::string> l = lines(solution);
    // Puts lines back together with a newline after each, so the cases below can be built by
    // moving, swapping or dropping lines of a real solution.
    auto join = [](const std::vector<std::string> &v) {
        std::string s;
        for (const std::string &x : v) s += x + "\n";
        return s;
    };
    // The last pair first: some tile of it is held at the start.
    std::vector<std::string> late = l;
    // Brings the last two lines to the front. Which of the two tiles is held depends on the
    // solution, so the case below gives 0 as its line and checks the words alone.
    std::rotate(late.begin(), late.end() - 2, late.end());
    std::vector<std::string> mixed = l;
    std::swap(mixed[1], mixed[3]);
    std::vector<std::string> regroup = l;
    // Overwrites the two group digits at offset 9. Group 00 becomes 01 and any other becomes 00,
    // so the new group is sure to differ from the real one.
    regroup[0].replace(9, 2, regroup[0].substr(9, 2) == "00" ? "01" : "00");
    const std::string first = l[0];
    // One broken sequence with the line the checker should name; 0 stands for a line that is not
    // checked.
    struct Case {
        const char *name;
        std::string sequence;
        int line;
        std::string words;
    };
    const Case cases[] = {
        {"held", join(late), 0, "is not free"},
        {"mixed", join(mixed), 2, "the pair mixes groups"},
        {"group", join(regroup), 1, "is of group"},
        {"twice", join({l[0], l[1], l[0], l[1]}), 3, "went already, at step 1"},
        {"self", join({l[0], l[0]}), 2, "cannot pair with itself"},
        {"nothere", "39 39 09 00\n" + l[1] + "\n", 1, "no tile stands at (39, 39, 9)"},
        {"garbage", join({l[0], "hello"}), 2, "expected four numbers"},
        {"half", join({l[0], l[1], l[2]}), 3, "the last pair has only one tile"},
    };
    for (const Case &c : cases) {
        file("bad.txt", c.sequence);
        o = run("check deal.txt bad.txt");
        // An illegal sequence is a verdict and not a failure of the tool: it goes to standard
        // output with exit status 1, while a deal that cannot be read ends with 2.
        EXPECT_EQ(o.status, 1) << c.name;
        EXPECT_NE(o.out.find(c.words), std::string::npos) << c.name << ": " << o.out;
        if (c.line) {
            EXPECT_NE(o.out.find("line " + std::to_string(c.line) + ":"), std::string::npos) << c.name << ": " << o.out;
        }
    }
    // Reads bad.txt as the loop left it, which is the last case, "half": one full pair and a third
    // line alone. A new case added at the end of the table would change what is expected here.
    const auto j = nlohmann::json::parse(run("check deal.txt bad.txt --json").out);
    EXPECT_EQ(j["legal"], false);
    EXPECT_EQ(j["line"], 3);
    EXPECT_EQ(j["pairs"], 1);

    // A partial sequence is legal and says what is left.
    file("part.txt", join({l[0], l[1]}));
    // The checker does not ask that the table be cleared. One pair of 72 leaves 142 tiles and is
    // still legal.
    o = run("check deal.txt part.txt");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "legal: 1 pairs, 142 of 144 tiles left\n");
    // A rejected tile list is bad input.
    file("overlap.txt", "0 0 0 0 1 1 0 0");
    EXPECT_EQ(run("check overlap.txt part.txt").status, 2);
}

// ---- show ------------------------------------------------------------------

TEST_F(Cli, ShowWritesAWholeSvgThroughATemporaryFile)
{
    file("deal.txt", turtle(6));
    file("solution.txt", run("solve deal.txt").out);
    Output o = run("show deal.txt --solution solution.txt -o out.svg");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string svg = slurp(dir / "out.svg");
    // The first and last bytes together show that the file is complete: a write cut short would
    // lose the closing tag and its newline.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    size_t tiles = 0;
    // Counts the titles, one for each tile drawn. Moving on by one character after a hit is
    // enough, since the next search starts behind the '<' just found.
    for (size_t at = 0; (at = svg.find("<title>", at)) != std::string::npos; ++at) ++tiles;
    EXPECT_EQ(tiles, 144u);
    // The last of the 72 steps must be labelled. In the next check the '<' after "step 1" keeps
    // steps 10 to 19 from matching.
    EXPECT_NE(svg.find(">#72<"), std::string::npos);
    EXPECT_NE(svg.find("goes at step 1<"), std::string::npos);
    for (int lev = 0; lev < 5; ++lev)
        EXPECT_NE(svg.find("data-level=\"" + std::to_string(lev) + "\""), std::string::npos);

    // Only the finished file is ever there: no temporary file stays behind,
    // and a failed run leaves the old file as it was.
    file("bad.txt", lines(slurp(dir / "solution.txt"))[0] + "\n");
    o = run("show deal.txt --solution bad.txt -o out.svg");
    // A broken solution is bad input for show and ends with 2, while check, whose job is the
    // verdict, answers 1.
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("the last pair has only one tile"), std::string::npos) << o.err;
    // The failed run must leave the earlier picture alone, byte for byte. Writing straight into
    // out.svg would already have emptied it.
    EXPECT_EQ(slurp(dir / "out.svg"), svg);
    o = run("show deal.txt -o nosuchdir/out.svg");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("nosuchdir/out.svg"), std::string::npos) << o.err;
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    // The complete listing, the three files of run() included, so a temporary file under any name
    // would be noticed. Files added to this test earlier on must be added here too.
    EXPECT_EQ(names, (std::set<std::string>{".err", ".in", ".out", "bad.txt", "deal.txt", "out.svg", "solution.txt"}));

    // A bare layout draws without groups; standard output works too.
    o = run("show turtle -o -");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("<svg", 0), 0u);
    // A bare layout has positions but no groups, so the word must not turn up in the picture at
    // all.
    EXPECT_EQ(o.out.find("group"), std::string::npos);
}

// ---- layouts -----------------------------------------------------------------

TEST_F(Cli, StandardLayoutsByNameAndAliasAndTheirCopies)
{
    const Output o = run("layouts");
    ASSERT_EQ(o.status, 0) << o.err;
    size_t files = 0;
    // The comparison adds 1 or 0. Counting the .txt files leaves the alias table out and lets
    // layouts be added without a change here.
    for (const auto &e : fs::directory_iterator(layouts)) files += e.path().extension() == ".txt";
    EXPECT_EQ(lines(o.out).size(), files);
    EXPECT_NE(o.out.find("kmahjongg_default        turtle             144 tiles,  5 levels  Default  (same as "
                         "gnome_turtle, xmahjongg_default)\n"),
              std::string::npos)
        << o.out;

    // A name or an alias deals as the file does; the Turtle is KMahjongg's.
    const std::pair<std::string, std::string> names[] = {
        {"tower", "kmahjongg_tower"}, {"kmahjongg_tower", "kmahjongg_tower"},
        {"turtle", "kmahjongg_default"}, {"gnome_turtle", "gnome_turtle"}, {"cloud", "gnome_cloud"}};
    // Compares complete deals under one seed, not just positions. A name, an alias and a path must
    // lead to the same positions in the same order, or the groups would fall differently.
    for (const auto &[name, stem] : names)
        EXPECT_EQ(run("deal " + name + " --seed 3").out, run("deal '" + layouts + "/" + stem + ".txt' --seed 3").out)
            << name;

    EXPECT_EQ(run("layouts --copies").out,
              "gnome_taipei, xmahjongg_schoon: the same 144 positions (" +
                  tavrendr::tools::positionshash(support::layout("gnome_taipei")) +
                  ")\ngnome_turtle, kmahjongg_default, xmahjongg_default: the same 144 positions (" +
                  tavrendr::tools::positionshash(support::layout("gnome_turtle")) + ")\n");

    // The folder named in the environment, or none at all.
    fs::create_directories(dir / "mine");
    spit(dir / "mine" / "game_square.txt", "0 0 0\n0 2 0\n2 0 0\n2 2 0\n");
    // The alias table has the alias, a tab, then the file's name without its ending; a line that
    // starts with # is skipped.
    spit(dir / "mine" / "aliases.tsv", "# alias, layout\nsq\tgame_square\n");
    // The listing must hold this one layout and none of the standard ones, so the folder from the
    // environment replaces the usual one and is not added to it. The two blanks at the end stay
    // where the layout has no title.
    EXPECT_EQ(run("layouts", "", "mine").out, "game_square              sq                   4 tiles,  1 levels  \n");
    EXPECT_EQ(run("deal sq --seed 1", "", "mine").out, run("deal mine/game_square.txt --seed 1").out);
    // No folder called "empty" was made in this scratch directory. The tool must not fall back on
    // its usual layouts: a name that would otherwise work is now unknown, and the listing fails as
    // well.
    const Output none = run("deal tower", "", "empty");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no standard layout or file called tower"), std::string::npos) << none.err;
    EXPECT_EQ(run("layouts", "", "empty").status, 2);
}

// The positions a layout argument gives, as a sorted set of "row col lev".
std::multiset<std::string> positions(const std::string &deal)
{
    std::multiset<std::string> out;
    // Cuts the group, the number after the last blank, and keeps row, column and level. A multiset
    // keeps doubles, so a position dealt twice would not go unnoticed.
    for (const std::string &l : lines(deal)) out.insert(l.substr(0, l.rfind(' ')));
    return out;
}

// The positions of a plain layout file in the form positions() gives. Numbers are printed again
// without padding so that the strings compare equal. Reading ends at the first thing that is not a
// number, so the file must be bare triples from its first line.
std::multiset<std::string> plain(const std::string &path)
{
    std::multiset<std::string> out;
    std::istringstream in(slurp(path));
    for (int r, c, v; in >> r >> c >> v;) out.insert(std::to_string(r) + " " + std::to_string(c) + " " + std::to_string(v));
    return out;
}

TEST_F(Cli, LayoutFilesInEveryFormatGiveTheConvertedPositions)
{
    // KMahjongg grids, v1.1 and v1.0, and every map of the GNOME file, against
    // the same layouts converted to the plain format.
    const std::pair<std::string, std::string> cases[] = {
        {"'" + raw + "/kmahjongg_default.layout'", "kmahjongg_default"},
        {"'" + raw + "/kmahjongg_cat.layout'", "kmahjongg_cat"},
        {"'" + raw + "/kmahjongg_castle.layout'", "kmahjongg_castle"},
        {"'" + raw + "/kmahjongg_4_winds.layout'", "kmahjongg_4_winds"},
        {"'" + raw + "/gnome_mahjongg.map'", "gnome_turtle"},
        {"'" + raw + "/gnome_mahjongg.map' --map Cloud", "gnome_cloud"},
        {"'" + raw + "/gnome_mahjongg.map' --map \"Pyramid's Walls\"", "gnome_pyramids_walls"},
        {"'" + raw + "/gnome_mahjongg.map' --map Taipei", "gnome_taipei"},
        {"'" + layouts + "/gnome_red_dragon.txt'", "gnome_red_dragon"},
    };
    // Positions are compared without order or groups, so this tests how a format is read and not
    // how it is dealt.
    for (const auto &[args, name] : cases) {
        const Output o = run("deal " + args + " --seed 1");
        ASSERT_EQ(o.status, 0) << args << ": " << o.err;
        EXPECT_EQ(positions(o.out), plain(layouts + "/" + name + ".txt")) << args;
    }
    // The raw grid on standard input must give the Turtle's deal to the last byte. The order of
    // positions therefore cannot depend on the source format, as the groups are handed out along
    // it.
    EXPECT_EQ(run("deal - --seed 1", slurp(raw + "/kmahjongg_default.layout")).out, turtle(1));
}

TEST_F(Cli, SmallLayoutsInEachFormatAndTheirErrors)
{
    // One shape, a 2 x 2 block of four tiles with one on top, in four spellings.
    file("a.txt", "# block\n0 0 0\n0 2 0\n\n2 0 0\n2 2 0\n1 1 1\n0 8 0\n");
    // The digits are the quarters of a tile, 1 and 2 on top, 4 and 3 below, so a tile stands where
    // its 1 is. The first row has a 1 at columns 0, 2 and 8, and the third at 0 and 2. The second
    // level has one at row 1, column 1. That makes the six positions expected.
    file("b.layout",
         "kmahjongg-layout-v1.1\n# tiny\nw10\nh4\nd2\n"
         "1212....12\n4343....43\n1212......\n4343......\n"
         "..........\n.12.......\n.43.......\n..........\n");
    // Map units are whole tiles, so x and y are doubled: x = 4 becomes column 8, and 0.5, 0.5
    // becomes row 1, column 1. The block from 0 to 1 both ways gives four tiles. Tags in capitals
    // and a comment are part of the test, and the other map must not be taken.
    file("c.map",
         "<?xml version=\"1.0\"?>\n<!-- two maps -->\n<mahjongg>\n"
         "<map name=\"other\"><tile x=\"0\" y=\"0\"/><tile x=\"1\" y=\"0\"/></map>\n"
         "<MAP NAME=\"tiny\">\n<layer z=\"0\"><block left=\"0\" right=\"1\" top=\"0\" bottom=\"1\"/>"
         "<tile x=\"4\" y=\"0\"/></layer>\n<tile x=\"0.5\" y=\"0.5\" z=\"1\"/>\n</MAP>\n</mahjongg>\n");
    const std::multiset<std::string> want{"0 0 0", "0 2 0", "0 8 0", "1 1 1", "2 0 0", "2 2 0"};
    for (const char *args : {"a.txt", "b.layout", "c.map --map tiny"}) {
        const Output o = run(std::string("deal ") + args + " --seed 2");
        ASSERT_EQ(o.status, 0) << args << ": " << o.err;
        EXPECT_EQ(positions(o.out), want) << args;
    }

    // A malformed layout file and a part of the message that must name what is wrong with it.
    struct Case {
        const char *name, *text, *words;
    };
    // The messages carry the numbers a reader needs to mend the file: w4 x h2 x d1 makes 8 cells
    // where the grid has 4. In "huge.map" a single short element asks for 900001 tiles, so the
    // limit on tiles guards against tiny files that would fill the memory.
    const Case cases[] = {
        {"plain.txt", "0 0 0\n0 2\n", "plain.txt, line 2: expected three numbers \"row col lev\""},
        {"minus.txt", "0 -2 0\n0 2 0\n", "line 1: expected three numbers"},
        {"size.layout", "kmahjongg-layout-v1.1\nw4\nh2\nd1\n1212\n", "the grid has 4 cells, but w4 x h2 x d1 needs 8"},
        {"nowhd.layout", "kmahjongg-layout-v1.1\n1212\n4343\n", "needs its w, h and d lines (missing: w h d)"},
        {"v2.layout", "kmahjongg-layout-v2.0\n", "unknown KMahjongg layout version"},
        {"v10.layout", "kmahjongg-layout-v1.0\n1212\n", "needs 2560"},
        {"nomap.map", "<mahjongg></mahjongg>\n", "no <map> element"},
        {"which.map", "<mahjongg><map name=\"a\"><tile x=\"0\" y=\"0\"/></map></mahjongg>", "no map called \"b\"; the file holds \"a\""},
        {"attr.map", "<mahjongg><map name=\"b\">\n<row y=\"0\" left=\"0\"/></map></mahjongg>", "line 2: <row> without right"},
        {"num.map", "<mahjongg><map name=\"b\"><tile x=\"one\" y=\"0\"/></map></mahjongg>", "x=\"one\" in <tile> is not a number"},
        {"open.map", "<mahjongg><map name=\"b\"><tile x=\"0\" y=\"0\"", "is not closed"},
        {"huge.map", "<mahjongg><map name=\"b\"><row y=\"0\" left=\"0\" right=\"900000\"/></map></mahjongg>", "more than 10000 tiles"},
    };
    for (const Case &c : cases) {
        file(c.name, c.text);
        // "which.map" alone gets --map, with a name the file does not hold, and the message has to
        // list the names it does.
        const Output o = run(std::string("deal ") + c.name + (std::string(c.name) == "which.map" ? " --map b" : ""));
        EXPECT_EQ(o.status, 2) << c.name;
        EXPECT_NE(o.err.find(c.words), std::string::npos) << c.name << ": " << o.err;
    }
}

// ---- analyze, grade, rescue -------------------------------------------------

TEST_F(Cli, AnalyzeJsonHasOneVerdictPerMove)
{
    // x on w, y and z apart, all of group 0: (y, z) loses, the others are safe.
    const std::string stacked = "0 0 1 0\n0 0 0 0\n0 4 0 0\n0 8 0 0\n";
    const Output o = run("analyze --json -", stacked);
    ASSERT_EQ(o.status, 0) << o.err;
    const auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["verdict"], "winnable");
    // Three of the four tiles are free, as the one at level 0 in column 0 is covered. All share a
    // group, and three free tiles make three pairs.
    ASSERT_EQ(j["moves"].size(), 3u);
    std::map<std::string, std::string> verdicts;
    for (const auto &m : j["moves"]) {
        ASSERT_EQ(m["tiles"].size(), 2u);
        for (const auto &t : m["tiles"]) ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(m["group"], 0);
        // The key is the JSON of both cells, one after the other, so the look-ups below also fix
        // the order in which the two tiles of a move are listed.
        verdicts[m["tiles"][0].dump() + m["tiles"][1].dump()] = m["verdict"];
    }
    EXPECT_EQ(verdicts["[0,0,1][0,4,0]"], "safe");
    EXPECT_EQ(verdicts["[0,0,1][0,8,0]"], "safe");
    // Taking the two loose tiles leaves the stacked pair alone, one on the other, with no other
    // partner. After either of the other moves, two free tiles remain.
    EXPECT_EQ(verdicts["[0,4,0][0,8,0]"], "losing");

    const Output lost = run("analyze --json -", "0 0 1 0\n0 0 0 0\n");
    // A lost position is a finished analysis and ends with 0. That differs from solve, where an
    // impossible deal ends with 1.
    ASSERT_EQ(lost.status, 0) << lost.err;
    EXPECT_EQ(nlohmann::json::parse(lost.out)["verdict"], "lost");

    const Output words = run("analyze -", stacked);
    EXPECT_NE(words.out.find("losing  group  0: (0, 4, 0) and (0, 8, 0)"), std::string::npos) << words.out;

    const Output stopped = run("analyze --json --work-limit 1 -", turtle(1));
    EXPECT_EQ(stopped.status, 1) << stopped.err;
    const auto s = nlohmann::json::parse(stopped.out);
    EXPECT_EQ(s["status"], "stopped");
    // When the work runs out, the moves are still listed but marked unknown. None may be called
    // safe or losing without proof.
    for (const auto &m : s["moves"]) EXPECT_EQ(m["verdict"], "unknown");

    const Output bad = run("analyze -", "0 0 0 1\n0 2 0 1\n0 4 0 1\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_NE(bad.err.find("Tavrendr, line 242"), std::string::npos) << bad.err;
}

TEST_F(Cli, GradeJsonOfATurtle)
{
    const Output o = run("grade --json --seed 3 -", turtle(1));
    ASSERT_EQ(o.status, 0) << o.err;
    const auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["verdict"], "winnable");
    EXPECT_EQ(j["games"], 1000);
    const double rate = j["random_win_rate"], low = j["random_win_rate_low"], high = j["random_win_rate_high"];
    EXPECT_LE(low, rate);
    EXPECT_LE(rate, high);
    // Exact equality is meant: the rate is the wins over the 1000 games, and the number must come
    // through the JSON text unchanged.
    EXPECT_EQ(rate, double(j["wins"]) / 1000);
    EXPECT_EQ(j["walks"], 1);
    // One walk takes the 144 tiles off in pairs, so it passes through 72 positions.
    EXPECT_EQ(j["positions"], 72);
    EXPECT_TRUE(std::set<std::string>({"easy", "medium", "hard", "expert"}).count(j["difficulty"]));
    // The same seed, the same figures.
    auto again = nlohmann::json::parse(run("grade --json --seed 3 -", turtle(1)).out);
    auto first = j;
    // The time taken is the one figure that may change between two runs. The work counts stay in
    // the comparison and must repeat for one seed.
    again.erase("seconds");
    first.erase("seconds");
    EXPECT_EQ(again, first);
}

// The table's entries as the library compiles them: copies of one layout
// once, under the first name given; the class alone with --walks 0.
TEST_F(Cli, CalibrateWritesTheTableTheLibraryReads)
{
    // Three names but two distinct layouts: gnome_turtle has the same positions as
    // kmahjongg_default and must be folded into its entry.
    const Output o = run("calibrate --deals 8 -j 2 kmahjongg_default kmahjongg_cat gnome_turtle -o table.inc");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string table = slurp(dir / "table.inc");
    EXPECT_NE(table.find("// kmahjongg_default = gnome_turtle: 144 tiles, 8 winnable deals of 8"), std::string::npos)
        << table;
    EXPECT_NE(table.find("{0x3b4448d012fc96abull, \"kmahjongg_default\", 8, 8, 1000, {"), std::string::npos) << table;
    EXPECT_NE(table.find("\"kmahjongg_cat\", 8, 8, 1000, {"), std::string::npos) << table;
    // One thread or two, in any order of the layouts: the same entries.
    const std::string alone = run("calibrate --deals 8 kmahjongg_cat kmahjongg_default").out;
    // Finds the line of the table that holds the name in quotation marks. The comment line above
    // an entry has the name without them, so it is passed over.
    const auto entry = [](const std::string &text, const std::string &name) {
        const size_t at = text.find("\"" + name + "\"");
        return at == std::string::npos ? std::string() : text.substr(text.rfind('\n', at), text.find('\n', at) - text.rfind('\n', at));
    };
    for (const char *name : {"kmahjongg_cat", "kmahjongg_default"}) {
        // Checked first, because two missing entries are both empty strings and would compare
        // equal below.
        EXPECT_FALSE(entry(table, name).empty()) << name;
        EXPECT_EQ(entry(alone, name), entry(table, name)) << name;
    }

    const Output g = run("grade --json --walks 0 --seed 3 -", turtle(1));
    ASSERT_EQ(g.status, 0) << g.err;
    const auto j = nlohmann::json::parse(g.out);
    EXPECT_EQ(j["walks"], 0);
    // The grade uses the table compiled into the library, where this layout goes by gnome_turtle.
    // The table written above is not read by this run.
    EXPECT_EQ(j["cuts"], "gnome_turtle");
    EXPECT_EQ(j["own_cuts"], true);
    // The class must be the same with and without walks, so it cannot depend on them.
    EXPECT_EQ(j["difficulty"], nlohmann::json::parse(run("grade --json --seed 3 -", turtle(1)).out)["difficulty"]);
}

TEST_F(Cli, StatsGradeAddsTheClassesShares)
{
    const Output o = run("stats turtle --deals 3 --grade --json -j 2");
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> l = lines(o.out);
    ASSERT_FALSE(l.empty());
    // The grade object follows the study's own output, so it is the last line. The six counts add
    // up to the number of deals: each deal falls into one class, lost and unknown included.
    const auto g = nlohmann::json::parse(l.back());
    EXPECT_EQ(g["type"], "grade");
    EXPECT_EQ(g["deals"], 3);
    EXPECT_EQ(int(g["easy"]) + int(g["medium"]) + int(g["hard"]) + int(g["expert"]) + int(g["lost"]) + int(g["unknown"]), 3);
    // A shard is graded too: its own deals, 0 and 2.
    const Output shard = run("stats turtle --deals 3 --grade --shard 0/2");
    ASSERT_EQ(shard.status, 0) << shard.err;
    // Shard 0 of 2 takes every second of the three deals, 0 and 2. The grade line is JSON even
    // though --json was not given here.
    EXPECT_EQ(nlohmann::json::parse(lines(shard.out).back())["deals"], 2);
}

// A study's grades are those of its deals graded one by one with the
// study's search and limits.  Under a work limit the classic search leaves
// Tower deals undecided that the stronger one proves lost, so a grade that
// ignored --search would match one of the two at most.
TEST_F(Cli, StatsGradeTakesTheStudysSearch)
{
    std::map<std::string, nlohmann::json> graded;
    for (const std::string search : {"classic", "strong"}) {
        const std::string limits = " --search " + search + " --work-limit 20000";
        const Output o = run("stats tower --deals 2 --seed 1 --grade --json" + limits);
        ASSERT_EQ(o.status, 0) << o.err;
        const nlohmann::json g = nlohmann::json::parse(lines(o.out).back());
        int lost = 0, unknown = 0;
        for (uint64_t d = 0; d < 2; ++d) {
            // Turns the study's seed and the number of a deal into that deal's own seed, so it can
            // be dealt and graded separately.
            const std::string seed = std::to_string(tavrend_deal_seed(1, d));
            const Output deal = run("deal tower --seed " + seed);
            ASSERT_EQ(deal.status, 0) << deal.err;
            const Output one = run("grade --json --seed " + seed + limits + " -", deal.out);
            // An undecided deal is one of the results expected here, so the verdict is read
            // without a check of the exit status.
            const std::string verdict = nlohmann::json::parse(one.out)["verdict"];
            lost += verdict == "lost";
            unknown += verdict == "unknown";
        }
        EXPECT_EQ(g["lost"], lost) << search;
        EXPECT_EQ(g["unknown"], unknown) << search;
        graded[search] = g;
    }
    // Proves that the test can tell the searches apart: if both left equally many deals undecided
    // under this limit, the comparisons above would pass even with --search ignored.
    EXPECT_GT(graded["classic"]["unknown"], graded["strong"]["unknown"]);
}

TEST_F(Cli, DealOfAChosenDifficulty)
{
    const Output o = run("deal turtle --seed 5 --solvable --difficulty expert --json");
    ASSERT_EQ(o.status, 0) << o.err;
    const auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["difficulty"], "expert");
    // At least the deal that was returned must have been graded; those graded before it and turned
    // down count too.
    EXPECT_GE(j["graded"], 1);
    std::string list;
    for (const auto &t : j["tiles"])
        list += std::to_string(int(t[0])) + " " + std::to_string(int(t[1])) + " " + std::to_string(int(t[2])) + " " +
                std::to_string(int(t[3])) + "\n";
    // Grading plays random games, so the seed the tool reports is passed on to get the same class
    // for the same deal.
    const Output g = run("grade --json --seed " + std::to_string(uint64_t(j["seed"])) + " -", list);
    EXPECT_EQ(nlohmann::json::parse(g.out)["difficulty"], "expert") << g.out;
    // A difficulty is refused without --solvable, and so is a class the tool does not know.
    EXPECT_EQ(run("deal turtle --difficulty easy").status, 2);
    EXPECT_EQ(run("deal turtle --solvable --difficulty trivial").status, 2);
}

TEST_F(Cli, RescueSaysHowFarToUndo)
{
    const std::string stacked = "0 0 1 0\n0 0 0 0\n0 4 0 0\n0 8 0 0\n";
    const fs::path deal = file("deal.txt", stacked);
    // The two loose tiles are gone, the losing move of the analyze test on the same list, and the
    // stacked pair is left.
    const Output o = run("rescue --json deal.txt -", "00 04 00 00\n00 08 00 00\n");
    ASSERT_EQ(o.status, 0) << o.err;
    const auto j = nlohmann::json::parse(o.out);
    EXPECT_EQ(j["verdict"], "lost");
    EXPECT_EQ(j["moves"], 1);
    EXPECT_EQ(j["winnable"], 0);
    // One move was played and the last position that can still be won is the one after 0 moves, so
    // 1 - 0 = 1 move has to be undone.
    EXPECT_EQ(j["undo"], 1);
    EXPECT_EQ(j["left"], 2);
    EXPECT_TRUE(j["reshuffle"].is_null());  // x still lies on w

    const Output words = run("rescue deal.txt -", "00 04 00 00\n00 08 00 00\n");
    EXPECT_NE(words.out.find("undo 1 move: back to the deal"), std::string::npos) << words.out;

    // The tile at level 0 is covered at the start, so the history could not have been played. It
    // is refused as bad input with the line that breaks the rules.
    const Output illegal = run("rescue deal.txt -", "00 00 00 00\n00 08 00 00\n");
    EXPECT_EQ(illegal.status, 2);
    EXPECT_NE(illegal.err.find("line 1"), std::string::npos) << illegal.err;
}

// ---- the covering rule -------------------------------------------------------

// The answers of a play session, one JSON object a line.
std::vector<nlohmann::json> answers(const Output &o)
{
    std::vector<nlohmann::json> out;
    for (const std::string &l : lines(o.out)) out.push_back(nlohmann::json::parse(l));
    return out;
}

// A tile two levels up, one column over, nothing between: under the overlap
// rule it covers the tile below, so the pair of group 0 can never be taken.
const char crossed[] = "0 1 2 0\n0 0 0 0\n0 4 0 1\n0 8 0 1\n";

TEST_F(Cli, TheOverlapRuleDecidesWhatIsFree)
{
    // The upper tile spans columns 1 and 2 and the lower one columns 0 and 1. They share column 1,
    // with level 1 empty between them. Only a rule that looks further than the next level calls
    // the lower tile covered.
    file("crossed.txt", crossed);
    const Output standard = run("solve crossed.txt --json");
    const Output overlap = run("solve crossed.txt --json --rule overlap");
    EXPECT_EQ(standard.status, 0) << standard.err;
    EXPECT_EQ(overlap.status, 1) << overlap.err;
    EXPECT_EQ(nlohmann::json::parse(standard.out)["rule"], "standard");
    EXPECT_EQ(nlohmann::json::parse(overlap.out)["status"], "impossible");
    EXPECT_EQ(nlohmann::json::parse(overlap.out)["rule"], "overlap");
    EXPECT_NE(run("solve crossed.txt --rule overlap").err.find(", rule overlap"), std::string::npos);
    EXPECT_EQ(run("solve crossed.txt --rule gnome").status, 2);

    // The standard solution replays only under the standard rule, and the
    // checker names the tile over the covered one.
    file("solution.txt", run("solve crossed.txt").out);
    EXPECT_EQ(run("check crossed.txt solution.txt").status, 0);
    // The same two files as in the check before it, with nothing but the rule changed, so the
    // refusal can come from the rule alone.
    const Output refused = run("check crossed.txt solution.txt --rule overlap");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("the tile at (0, 0, 0) is not free: the tile at (0, 1, 2) lies over it"),
              std::string::npos)
        << refused.out;

    // Every subcommand that judges the position takes the rule.
    for (const char *command : {"analyze", "grade"}) {
        // Runs the command under a rule and returns its JSON. The exit status is left aside, since
        // the verdict is what is compared.
        const auto j = [&](const std::string &rule) {
            return nlohmann::json::parse(run(std::string(command) + " crossed.txt --json --rule " + rule).out);
        };
        EXPECT_EQ(j("standard")["verdict"], "winnable") << command;
        EXPECT_EQ(j("overlap")["verdict"], "lost") << command;
        EXPECT_EQ(j("overlap")["rule"], "overlap") << command;
    }
    // Takes the crossing pair as the first move, which is legal under the standard rule and not
    // under the other.
    const std::string history = "00 01 02 00\n00 00 00 00\n";
    EXPECT_EQ(run("rescue crossed.txt - --json", history).status, 0);
    const Output illegal = run("rescue crossed.txt - --rule overlap", history);
    EXPECT_EQ(illegal.status, 2);
    EXPECT_NE(illegal.err.find("lies over it"), std::string::npos) << illegal.err;

    // Plays a two-line session under the given rule. The first answer is the hint's and the second
    // is the play's.
    const auto game = [&](const std::string &rule) {
        return answers(run("play crossed.txt --rule " + rule, "hint\nplay 0 1 2 0 0 0\n"));
    };
    const auto played = game("standard"), lost = game("overlap");
    EXPECT_EQ(played[0]["status"], "winnable");
    EXPECT_EQ(played[1]["ok"], true);
    EXPECT_EQ(lost[0]["status"], "lost");
    EXPECT_EQ(lost[1]["refusal"], "not free");
}

// Proven deals of a layout that puts tiles over lower ones across an empty
// level: dealt under the overlap rule, their proofs replay under it, and a
// game of one starts on its plan; dealt under the standard rule, they do not.
TEST_F(Cli, OverpassDealsProvenUnderTheOverlapRule)
{
    for (const std::string seed : {"1", "2", "3"}) {
        for (const std::string rule : {"overlap", "standard"}) {
            const Output dealt = run("deal gnome_overpass --solvable --proof --seed " + seed + " --rule " + rule);
            ASSERT_EQ(dealt.status, 0) << dealt.err;
            // The note about the rule must appear for the overlap rule and be missing for the
            // standard one, which is what comparing the two conditions tests.
            EXPECT_EQ(dealt.err.find("under the overlap rule") != std::string::npos, rule == "overlap") << dealt.err;
            const std::vector<std::string> all = lines(dealt.out);
            ASSERT_EQ(all.size() % 2, 0u);
            std::string deal, proof;
            // The output is the deal followed by its proof with as many lines, since each tile
            // goes exactly once. The first half is therefore the deal and the second the proof.
            for (size_t i = 0; i < all.size(); ++i) (i < all.size() / 2 ? deal : proof) += all[i] + "\n";
            file("deal.txt", deal);
            file("proof.txt", proof);
            file("game.txt", dealt.out);
            const Output replay = run("check deal.txt proof.txt --json --rule overlap");
            EXPECT_EQ(nlohmann::json::parse(replay.out)["legal"], rule == "overlap") << seed << " " << rule;
            if (rule == "overlap") {
                const auto hint = answers(run("play game.txt --rule overlap", "hint\n"));
                EXPECT_EQ(hint[0]["source"], "plan") << seed;
                // The overlap rule only covers more: its proof clears under the other too.
                EXPECT_EQ(run("play game.txt", "hint\n").status, 0);
            } else {
                // A game file whose proof fails under the chosen rule is refused at the start, not
                // opened without a plan.
                EXPECT_EQ(run("play game.txt --rule overlap", "hint\n").status, 2) << seed;
            }
        }
    }
}

// ---- play --------------------------------------------------------------------

// A session's grade is `tavrend grade`'s of the deal, whatever was played,
// in one answer.
TEST_F(Cli, PlayGradesTheDealAsGradeDoes)
{
    const Output dealt = run("deal turtle --seed 3 --solvable --proof");
    ASSERT_EQ(dealt.status, 0) << dealt.err;
    file("game.txt", dealt.out);
    const std::vector<std::string> all = lines(dealt.out);
    // 144 lines of deal and 144 of proof, the form that play reads from one file.
    ASSERT_EQ(all.size(), 288u);
    std::string deal;
    for (size_t i = 0; i < 144; ++i) deal += all[i] + "\n";
    file("deal.txt", deal);
    const Output graded = run("grade deal.txt --json");
    ASSERT_EQ(graded.status, 0) << graded.err;
    nlohmann::json want = nlohmann::json::parse(graded.out);

    // The hint before and the bad command between must not change the grade, which is of the deal
    // as it was at the start.
    const Output o = run("play game.txt", "hint\ngrade extra\ngrade\n");
    ASSERT_EQ(o.status, 0) << o.err;
    const auto a = answers(o);
    ASSERT_EQ(a.size(), 3u) << o.out;
    EXPECT_EQ(a[1]["error"], "grade takes no arguments");
    nlohmann::json got = a[2];
    // The session may need another amount of work and time than the separate command, so these
    // three need only be numbers. The rest must agree field by field.
    for (const char *k : {"evaluations", "playouts", "seconds"}) {
        EXPECT_TRUE(got[k].is_number()) << k;
        got.erase(k);
        want.erase(k);
    }
    EXPECT_EQ(got, want);
}

TEST_F(Cli, PlayAnswersEveryLineWithOneJsonObject)
{
    const Output dealt = run("deal turtle --seed 3 --solvable --proof");
    ASSERT_EQ(dealt.status, 0) << dealt.err;
    ASSERT_EQ(lines(dealt.out).size(), 288u);
    file("game.txt", dealt.out);

    // One answer a line, in order; bad lines refused and the session goes on;
    // nothing after quit.
    const Output o = run("play game.txt",
                         "moves\nplay 0 0 0 0 0 0\nplay 1 2 x\nfly\n\nhint extra\nundo\nhint\nquit\nhint\n");
    ASSERT_EQ(o.status, 0) << o.err;
    const auto a = answers(o);
    // Ten lines go in and eight answers come out: the blank line gets a refusal of its own, quit
    // gets no answer, and the hint after it is not read.
    ASSERT_EQ(a.size(), 8u) << o.out;
    ASSERT_FALSE(a[0]["moves"].empty());
    const auto first = a[0]["moves"][0];
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].size(), 3u);
    EXPECT_EQ(a[1], nlohmann::json::parse(
                        R"({"ok": false, "error": "no tile of the deal stands at row 0, column 0, level 0", "refusal": "no tile"})"));
    EXPECT_EQ(a[2], nlohmann::json::parse(R"({"ok": false, "error": "play takes six numbers 0 to 999: R C L R C L"})"));
    EXPECT_EQ(a[3]["error"],
              "unknown command \"fly\": the commands are moves, play R C L R C L, hint, undo, grade and quit");
    EXPECT_EQ(a[4]["ok"], false);
    EXPECT_EQ(a[5]["error"], "hint takes no arguments");
    EXPECT_EQ(a[6], nlohmann::json::parse(R"({"ok": false, "error": "no move to undo", "refusal": "undo"})"));
    EXPECT_EQ(a[7]["proven"], true);
    EXPECT_EQ(a[7]["source"], "plan");  // the proof is the first plan
    EXPECT_EQ(a[7]["status"], "winnable");
    EXPECT_TRUE(a[7]["seconds"].is_number());
    // The hint is one of the legal moves.
    EXPECT_NE(std::find(a[0]["moves"].begin(), a[0]["moves"].end(), a[7]["move"]), a[0]["moves"].end());

    // Following the hints wins; each play answers the tiles left, a refused
    // play leaves the position as it was, undo gives a pair back.
    const auto hintof = [&](const nlohmann::json &h) {
        std::string line = "play";
        for (const auto &cell : h["move"])
            for (const auto &v : cell) line += " " + std::to_string(int(v));
        return line + "\n";
    };
    std::string input = "hint\n";
    // Each round starts a new process and replays the game so far, because a session ends with its
    // input. The last answer is the hint for the present position. It is added as a move, and
    // another hint is asked for, for 72 rounds.
    for (int left = 144; left > 0; left -= 2) {
        const auto h = answers(run("play game.txt", input)).back();
        ASSERT_EQ(h["proven"], true) << input;
        input += hintof(h) + "hint\n";
    }
    // The first move once more: its tiles are gone.
    const std::string again = input.substr(5, input.find('\n', 5) - 4);
    const auto all = answers(run("play game.txt", input + again + "undo\nhint\n"));
    // One hint at the start, then a play and a hint for each of the 72 pairs, then the three extra
    // commands: 148 answers, numbered 0 to 147.
    ASSERT_EQ(all.size(), 2u * 72 + 1 + 3);
    for (int i = 0; i < 72; ++i) {
        // Hints have the even places and plays the odd ones. The first play leaves 142 tiles, and
        // the last, i = 71, leaves 0 and wins.
        const auto &played = all[size_t(2 * i + 1)];
        EXPECT_EQ(played["ok"], true);
        EXPECT_EQ(played["left"], 142 - 2 * i);
        EXPECT_EQ(played["status"], i == 71 ? "won" : "winnable");
    }
    EXPECT_EQ(all[144]["status"], "won");
    EXPECT_EQ(all[144]["proven"], false);
    EXPECT_TRUE(all[144]["move"].is_null());
    EXPECT_EQ(all[145]["ok"], false);
    EXPECT_EQ(all[145]["refusal"], "gone");
    // The refused play before it must not have been recorded: undo takes back the last real move
    // and returns its 2 tiles.
    EXPECT_EQ(all[146], nlohmann::json::parse(R"({"ok": true, "left": 2})"));
    EXPECT_EQ(all[147]["proven"], true);

    // No proof: the hint solves (no time limit here, so that it is decided).
    file("plain.txt", turtle(25));
    // A deal without a proof gives the session no plan to start from, so the source is "solve".
    // Turtle deal 25 is known to be clearable from the redrawing test.
    const auto solved = answers(run("play plain.txt --time-limit 0 --search classic", "hint\n"));
    ASSERT_EQ(solved.size(), 1u);
    EXPECT_EQ(solved[0]["proven"], true);
    EXPECT_EQ(solved[0]["status"], "winnable");
    EXPECT_EQ(solved[0]["source"], "solve");

    // A lost deal: no move, and it says so.
    file("lost.txt", "0 0 1 0\n0 0 0 1\n0 4 1 1\n0 4 0 0\n");
    const auto lost = answers(run("play lost.txt", "hint\nmoves\n"));
    ASSERT_EQ(lost.size(), 2u);
    EXPECT_TRUE(lost[0]["move"].is_null());
    EXPECT_EQ(lost[0]["proven"], false);
    EXPECT_EQ(lost[0]["status"], "lost");
    EXPECT_EQ(lost[0]["source"], "none");
    EXPECT_EQ(lost[1], nlohmann::json::parse(R"({"moves": []})"));

    // A proof that does not clear, or a deal that fails a check: refused at once.
    file("badproof.txt", "0 0 1 0\n0 0 0 0\n0 4 0 0\n0 8 0 0\n0 0 1 0\n0 0 0 0\n0 4 0 0\n0 8 0 0\n");
    const Output bad = run("play badproof.txt", "hint\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "tavrend: badproof.txt: the proof does not clear the deal: its pairs get stuck\n");
    EXPECT_TRUE(bad.out.empty());
    file("overlap.txt", "0 0 0 0\n0 1 0 0\n");
    EXPECT_EQ(run("play overlap.txt").status, 2);
    // Standard input carries the commands of the session, so the deal cannot come from there too.
    EXPECT_EQ(run("play -").status, 2);
}

}  // namespace
