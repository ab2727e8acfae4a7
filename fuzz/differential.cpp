// Differential fuzz: random small valid layouts through the library (handle
// API and classic entry) and through the tests' brute force of the game.
// Any disagreement is saved as a case file that this program replays.
//
//   fuzz_differential [--from N] [--count N] [--seconds S] [--save DIR]
//                                      seeds from N on, for N seeds or S seconds;
//                                      cases into DIR (fuzz/regressions/differential)
//   fuzz_differential CASE...          replay saved cases; exit 1 on a mismatch
//
// A case file: a header line "# seed S bounds A B" and the tile list.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "tavrend.h"

namespace {

// Set by SIGINT or SIGTERM: a long run ends at the next layout with its summary.
volatile std::sig_atomic_t interrupted = 0;

// Only stores the flag, which is all a signal handler may portably do here; main's loop reads it
// between layouts, so a layout under way is finished with all its bounds.
void interrupt(int) { interrupted = 1; }

// The two may come in either order and may be negative; judge and check sort out the larger and
// the smaller themselves.
struct Bounds {
    int first, second;
};

// What is wrong with a value and its sequence for layout tiles with the
// brute-force minimum best, or "" when nothing is.
std::string judge(const fuzz::tools::Tiles &tiles, int best, Bounds bounds, double value,
                  const char *lines)
{
    const int larger = std::max(bounds.first, bounds.second);
    const int smaller = std::min(bounds.first, bounds.second);
    const int n = int(tiles.size());
    std::ostringstream why;
    // Out of reach: the value must be exactly the larger bound plus 2, and no sequence is looked
    // at. With bounds (3, 0) and minimum 4 only 5 passes.
    if (best > larger) {
        if (value != larger + 2) why << "value " << value << ", expected " << larger + 2 << " (minimum " << best << ")";
        return why.str();
    }
    // The range tests come first, so a value too large for an int is refused before the cast that
    // looks for a fraction.
    if (value < best || value > larger || value != int(value)) {
        why << "value " << value << " outside " << best << ".." << larger;
        return why.str();
    }
    const int left = int(value);
    // Below the smaller bound plus 2 any reachable count will do; from there on it must be the
    // minimum. With bounds (6, 2) and minimum 1, a value of 3 passes but 4 does not.
    if (left >= smaller + 2 && left != best) {
        why << "value " << left << " is not the minimum " << best;
        return why.str();
    }
    if (!lines) return "";
    const fuzz::tools::Replay replay = fuzz::tools::replay(tiles, lines);
    if (!replay.legal) return "sequence: " + replay.error;
    // The lines must take exactly the tiles the value says are gone: 10 tiles and value 2 need 8
    // removed. A sequence ending at the minimum must also leave no move, since one more pair would
    // go below the minimum.
    if (replay.removed != n - left)
        why << "sequence takes " << replay.removed << " tiles, expected " << n - left;
    else if (left == best && !replay.stuck)
        why << "a minimum that leaves a move";
    return why.str();
}

// Runs one layout under one pair of bounds through both doors.
std::string check(tavrend_solver_t *h, const fuzz::tools::Tiles &tiles, int best, Bounds bounds,
                  uint64_t seed)
{
    const std::string list = fuzz::tools::tilelist(tiles);
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.seed = seed;
    tavrend_result_t r{};
    r.size = sizeof r;
    if (tavrend_solve(h, list.c_str(), bounds.first, bounds.second, &o, &r) != 0) return "solve failed";
    // The layouts are built to be valid and no limit is set here beyond the default options, so
    // either status counts as a mismatch.
    if (r.status == TAVREND_REJECTED || r.status == TAVREND_STOPPED)
        return std::string("status ") + tavrend_status_name(r.status);
    // Each pair takes two lines of 12 characters, and one byte more holds the NUL: 3 pairs need 73
    // bytes.
    std::string text(size_t(24 * r.npairs) + 1, '\0');
    tavrend_solution_text(h, text.data(), text.size());
    std::string why = judge(tiles, best, bounds, r.value, r.left >= 0 ? text.c_str() : nullptr);
    if (!why.empty()) return "handle: " + why;
    if ((r.status == TAVREND_SOLVED) != (r.value <= std::max(bounds.first, bounds.second)))
        return "handle: status and value disagree";

    // The classic entry writes its answer over the text it is given, so it gets a copy. It takes
    // no seed, so its answer is judged by itself and not compared with the handle's.
    std::string classic = list;
    const double v = tavrend(classic.data(), bounds.first, bounds.second);
    // Above the larger bound the text still holds the tile list, not a sequence, so judge gets
    // null and checks the value alone.
    why = judge(tiles, best, bounds, v, v <= std::max(bounds.first, bounds.second) ? classic.c_str() : nullptr);
    return why.empty() ? "" : "tavrend(): " + why;
}

void save(const std::string &dir, uint64_t seed, const fuzz::tools::Tiles &tiles, Bounds bounds)
{
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    const std::string path = dir + "/differential-" + std::to_string(seed) + ".txt";
    std::ofstream out(path);
    // replaycases reads this header back with sscanf; the two formats must change together.
    out << "# seed " << seed << " bounds " << bounds.first << ' ' << bounds.second << '\n';
    for (const fuzz::tools::Tile &t : tiles) out << t.row << ' ' << t.col << ' ' << t.lev << ' ' << t.group << '\n';
    std::printf("  saved %s\n", path.c_str());
}

int replaycases(int argc, char **argv, int first)
{
    tavrend_solver_t *h = tavrend_solver_create();
    int bad = 0;
    for (int i = first; i < argc; ++i) {
        std::ifstream in(argv[i]);
        std::string header;
        std::getline(in, header);
        unsigned long long seed = 0;
        Bounds bounds{};
        // A file that can't be opened or is empty fails at getline. It counts as bad, and the
        // remaining cases still run.
        if (!in || std::sscanf(header.c_str(), "# seed %llu bounds %d %d", &seed, &bounds.first, &bounds.second) != 3) {
            std::printf("%s: not a case file\n", argv[i]);
            ++bad;
            continue;
        }
        std::stringstream rest;
        rest << in.rdbuf();
        const fuzz::tools::Tiles tiles = fuzz::readlist(rest.str().c_str()).tiles;
        // The case file doesn't hold the minimum, so it is worked out again from the tiles.
        const std::string why = check(h, tiles, fuzz::tools::bruteforce(tiles), bounds, seed);
        std::printf("%s: %s\n", argv[i], why.empty() ? "ok" : why.c_str());
        bad += !why.empty();
    }
    tavrend_solver_free(h);
    return bad ? 1 : 0;
}

}  // namespace

// Exit status: 0 when all agree, 1 on a mismatch or bad case, 2 on a usage error.
int main(int argc, char **argv)
{
    uint64_t from = 1, count = 0;
    double seconds = 0;
    std::string dir = "fuzz/regressions/differential";
    int i = 1;
    // Every option takes a value; the first argument without a dash ends the options and starts
    // the case files.
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string opt = argv[i];
        if (i + 1 >= argc) { std::fprintf(stderr, "%s needs a value\n", opt.c_str()); return 2; }
        const char *value = argv[++i];
        if (opt == "--from") from = std::strtoull(value, nullptr, 10);
        else if (opt == "--count") count = std::strtoull(value, nullptr, 10);
        else if (opt == "--seconds") seconds = std::strtod(value, nullptr);
        else if (opt == "--save") dir = value;
        else { std::fprintf(stderr, "unknown option %s\n", opt.c_str()); return 2; }
    }
    if (i < argc) return replaycases(argc, argv, i);
    // With --seconds alone, count stays 0, which the loop takes as no limit on seeds.
    if (count == 0 && seconds <= 0) count = 1000;

    std::printf("differential: seeds from %llu\n", static_cast<unsigned long long>(from));
    std::fflush(stdout);
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    // One handle serves all layouts and bounds, so each solve follows whatever the earlier ones
    // left in it.
    tavrend_solver_t *h = tavrend_solver_create();
    uint64_t seed = from, mismatches = 0;
    double report = 60;
    std::signal(SIGINT, interrupt);
    std::signal(SIGTERM, interrupt);
    for (; (count == 0 || seed < from + count) && !interrupted; ++seed) {
        const double elapsed = std::chrono::duration<double>(clock::now() - start).count();
        // Leaves before the seed is counted, so seed stays one past the last layout checked, as
        // the summary's seed - 1 and seed - from need.
        if (seconds > 0 && elapsed >= seconds) break;
        if (elapsed >= report) {
            std::printf("differential: %.0f s, at seed %llu, %llu mismatches\n", elapsed,
                        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(mismatches));
            std::fflush(stdout);
            report += 60;
        }
        // Layouts of 2 to 30 tiles, the brute force's comfortable range.
        const fuzz::tools::Tiles tiles = fuzz::tools::smalllayout(seed, 4 + int(seed % 27));
        const int n = int(tiles.size());
        const int best = fuzz::tools::bruteforce(tiles);
        // The bounds follow from the seed alone, so --from with a reported seed draws the same
        // ones again.
        std::mt19937 pick(uint32_t(seed * 2654435761u));
        const int m = int(pick() % uint32_t(n + 1));
        const int low = int(pick() % uint32_t(m + 1));
        const int below = -int(pick() % 4);
        // (0, 0) asks only whether the layout clears, (low, m) puts the smaller bound first, m
        // with 0 to -3 tries bounds below zero, and (best, best) leaves the minimum as the only
        // right value.
        for (Bounds bounds : {Bounds{0, 0}, Bounds{m, 0}, Bounds{low, m}, Bounds{m, below}, Bounds{best, best}}) {
            const std::string why = check(h, tiles, best, bounds, seed);
            if (why.empty()) continue;
            ++mismatches;
            std::printf("MISMATCH seed %llu bounds (%d, %d), minimum %d: %s\n",
                        static_cast<unsigned long long>(seed), bounds.first, bounds.second, best, why.c_str());
            save(dir, seed, tiles, bounds);
            std::fflush(stdout);
        }
    }
    tavrend_solver_free(h);
    std::printf("differential: seeds %llu..%llu, %llu layouts, %llu mismatches, %.0f s\n",
                static_cast<unsigned long long>(from), static_cast<unsigned long long>(seed - 1),
                static_cast<unsigned long long>(seed - from), static_cast<unsigned long long>(mismatches),
                std::chrono::duration<double>(clock::now() - start).count());
    return mismatches ? 1 : 0;
}
