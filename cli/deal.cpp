// tavrend deal LAYOUT: deals groups onto a layout's positions by the shared
// dealing rule and prints the tile list; --solvable asks the library for a
// deal proven clearable (tavrend_deal_winnable) and says how it was made.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assist.h"
#include "commands.h"
#include "common.h"

namespace tavrendr::cli {

namespace {

// One run's settings, filled in by the parser and then read by run() and solvable(). The limits on
// draws, swaps and work go straight into the library's own struct, while the time limit, search
// and rule are kept apart because solvable() has to convert them first.
struct DealOptions {
    std::string layout;
    std::string map;
    uint64_t seed = 0;
    // Zero is a valid seed, so the seed's value can't show whether the user chose one; this flag
    // can.
    bool seedgiven = false;
    bool solvable = false;
    bool proof = false;      // with --solvable: the proof's lines after the deal
    tavrend_deal_options_t library = defaults();
    double timelimit = 0;  // seconds
    Search search = Search::automatic;
    Rule rule = Rule::standard;
    bool json = false;
    std::string difficulty;  // with --solvable: deal until the grade has this class (assist.h)
    int maxgrades = 200;

    static tavrend_deal_options_t defaults()
    {
        tavrend_deal_options_t d;
        tavrend_deal_options_init(&d);
        return d;
    }
};

// The tile list without the library's padding: a terminal shows no blanks.
std::string lines(const tools::Tiles &tiles)
{
    std::string text = tools::tilelist(tiles);
    // When the text holds nothing but blanks, find_last_not_of returns npos, and adding 1 wraps it
    // to 0, so the whole text goes.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// What the draws came to, in words.
std::string drawwords(const tavrend_deal_result_t &r, uint64_t first)
{
    // At worst three ints of 11 characters, a seed of 20 digits and the fixed words come to about
    // 110 characters, which fits. Longer wording would be cut short by snprintf, not written past
    // the end.
    char b[160];
    std::snprintf(b, sizeof b, "%d draw%s from seed %" PRIu64 " (%d proven not clearable, %d left undecided)", r.draws,
                  r.draws == 1 ? "" : "s", first, r.draws_impossible, r.draws_stopped);
    return b;
}

// A deal proven clearable by the library: redrawn while draws are proven
// fast, else built from a clearing order and moved by a chain of swaps.
int solvable(const DealOptions &o, const tools::Layout &layout, tools::Tiles &tiles, nlohmann::json &j)
{
    std::vector<tavrend_position_t> positions;
    for (const tools::Position &p : layout) positions.push_back({p.row, p.col, p.lev});
    // groups[i] is the group for layout[i]. The loops below copy it into tiles[i], so tiles must
    // hold one entry per position in the layout's order.
    std::vector<int32_t> groups(layout.size());
    tavrend_deal_options_t options = o.library;
    // The flags are set outright, not added to, so they carry just the search and the rule.
    // Seconds become milliseconds on the next line: a limit of 2.5 is passed as 2500, and 0 stays
    // 0 for no limit.
    options.flags = searchflag(o.search) | ruleflag(o.rule);
    options.time_limit_ms = o.timelimit * 1000;
    tavrend_deal_result_t r;
    r.size = sizeof r;
    const Handle solver = newsolver();
    // With --difficulty, the next winnable deal after one of another class.
    uint64_t seed = o.seed;
    int graded = 0;
    // Each turn asks for one winnable deal. Without --difficulty the first answer ends the loop,
    // and an unsolved answer ends it either way and is reported further down. Otherwise the loop
    // runs until a deal has the wanted class or maxgrades deals have been graded.
    for (;;) {
        const int rc = tavrend_deal_winnable(solver.get(), positions.data(), int32_t(positions.size()), seed,
                                             &options, groups.data(), &r);
        if (rc != 0) throw std::runtime_error(std::string("the library refused the call: ") + tavrend_status_name(rc));
        if (o.difficulty.empty() || r.status != TAVREND_SOLVED) break;
        for (size_t i = 0; i < tiles.size(); ++i) tiles[i].group = groups[i];
        ++graded;
        if (gradeclass(solver.get(), tools::tilelist(tiles), r.seed, o.search, o.rule) == o.difficulty) break;
        // The limit is tested after the class, so the last deal allowed can still be the one that
        // matches. With --max-grades 1, one deal is graded and either kept or given up on.
        if (graded == o.maxgrades) {
            std::fprintf(stderr, "tavrend: no %s deal in %d winnable deals graded from seed %" PRIu64 "\n",
                         o.difficulty.c_str(), graded, o.seed);
            return exit_unsolved;
        }
        // Continues past the seed that made this deal, since starting at it again would give the
        // same deal. If a call from seed 5 was redrawn at seed 8, the next starts at 9; if it
        // built its deal instead, the next starts at 6. Past the largest 64-bit value the seed
        // wraps to 0.
        seed = (r.method == TAVREND_DEAL_REDRAWN ? r.seed : seed) + 1;
    }
    if (!o.difficulty.empty() && r.status == TAVREND_SOLVED)
        std::fprintf(stderr, "%s: %d winnable deal%s graded from seed %" PRIu64 "\n", o.difficulty.c_str(), graded,
                     graded == 1 ? "" : "s", o.seed);
    if (r.status != TAVREND_SOLVED) {
        std::string why = "tavrend: no deal proven clearable in " + drawwords(r, seed);
        if (r.stop == TAVREND_STOP_WORK)
            why += ", and no order clears the layout two free tiles at a time (" + std::to_string(r.orders) + " tried)";
        else
            why += std::string(", stopped at ") + stopwords(r.stop);
        std::fprintf(stderr, "%s\n", why.c_str());
        return exit_unsolved;
    }
    // Without --difficulty the loop ended before copying any groups, so the tiles still hold the
    // plain deal from run() until here.
    for (size_t i = 0; i < tiles.size(); ++i) tiles[i].group = groups[i];

    nlohmann::json proof = nlohmann::json::array();
    // The proof is a flat array of tile numbers, two to a pair: pair 3 is at elements 6 and 7. It
    // is put into j even when --proof is off, because JSON output carries it and run() reads it
    // from there.
    for (int32_t p = 0; p < r.npairs; ++p) proof.push_back({r.proof[2 * p], r.proof[2 * p + 1]});
    j["seed"] = r.seed;
    j["method"] = tavrend_deal_method_name(r.method);
    j["rule"] = rulename(o.rule);
    j["first_seed"] = seed;
    j["draws"] = r.draws;
    j["not_clearable"] = r.draws_impossible;
    j["stopped"] = r.draws_stopped;
    j["decided"] = r.draws_decided;
    j["uniform"] = bool(r.uniform);
    j["orders"] = r.orders;
    j["swaps_tried"] = r.swaps_tried;
    j["swaps_kept"] = r.swaps_kept;
    j["swaps_solved"] = r.swaps_solved;
    // The deal is solved by this point, so a stop reason here means that the swaps ended early,
    // not that the deal is unproven.
    j["chain_cut"] = r.stop != TAVREND_STOP_NONE;
    j["solves"] = r.solves;
    j["evaluations"] = r.evaluations;
    j["playouts"] = r.playouts;
    j["seconds"] = r.seconds;
    j["proof"] = proof;
    if (!o.difficulty.empty()) j["difficulty"] = o.difficulty, j["graded"] = graded;
    if (o.json) return exit_solved;

    const char *rule = o.rule == Rule::overlap ? " under the overlap rule" : "";
    if (r.method == TAVREND_DEAL_REDRAWN) {
        std::fprintf(stderr, "redrawn: seed %" PRIu64 " proven clearable%s after %s; %s\n", r.seed, rule,
                     drawwords(r, seed).c_str(),
                     r.uniform ? "uniform among the clearable deals" : "not uniform: undecided draws were dropped");
    } else {
        std::string line = "built: from a clearing order of the layout, then " + std::to_string(r.swaps_tried) +
                           " swaps of two tiles' groups tried and " + std::to_string(r.swaps_kept) +
                           " kept, each proven clearable" + rule;
        if (r.stop != TAVREND_STOP_NONE) line += std::string("; ") + stopwords(r.stop) + " ended the swaps early";
        if (r.draws) line += "; no deal proven clearable in " + drawwords(r, seed);
        line += "; not uniform (the lean of built deals is measured on the Turtle only)";
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    return exit_solved;
}

int run(const DealOptions &o0)
{
    DealOptions o = o0;
    const tools::Layout layout = loadlayout(o.layout, o.map);
    requiredealable(layout, o.layout);
    // random_device gives 32 bits a call, so two calls make one 64-bit seed: the first fills the
    // high half, the second the low.
    if (!o.seedgiven) o.seed = (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();

    // Made even with --solvable: solvable() keeps these tiles' positions and overwrites their
    // groups.
    tools::Tiles tiles = tools::deal(layout, o.seed);
    nlohmann::json j = {{"layout", o.layout}, {"seed", o.seed}};
    // A failed search returns here, before anything reaches standard output, so a reader of the
    // tile list gets no unproven deal.
    if (o.solvable)
        if (const int status = solvable(o, layout, tiles, j); status != exit_solved) return status;

    if (o.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const tools::Tile &t : tiles) list.push_back({t.row, t.col, t.lev, t.group});
        j["tiles"] = list;
        printjson(j);
    } else {
        std::string text = lines(tiles);
        // --proof needs --solvable, so the proof is in j by now. Its tile numbers pick tiles in
        // clearing order: a first pair [4, 9] puts tiles[4] and tiles[9] at the head of the second
        // list.
        if (o.proof) {
            tools::Tiles order;
            for (const auto &pair : j["proof"])
                for (const auto &k : pair) order.push_back(tiles[size_t(k)]);
            text += lines(order);
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (!o.solvable && !o.seedgiven)  // a chosen seed needs no echo
            std::fprintf(stderr, "seed %" PRIu64 "\n", o.seed);
    }
    return exit_solved;
}

}  // namespace

void add_deal(CLI::App &app)
{
    // The parser's bindings point into this object and are used after add_deal() has returned; the
    // lambdas' shared pointers keep it alive until then.
    auto o = std::make_shared<DealOptions>();
    CLI::App *sub = app.add_subcommand("deal", "Deal groups at random onto a layout and print the tile list");
    sub->footer(
        "LAYOUT is a standard layout's name (tavrend layouts), - for standard input, or a file: plain\n"
        "\"row col lev\" lines, a KMahjongg .layout (v1.0, v1.1) or a GNOME .map (--map NAME).\n"
        "Groups of four, and one of two when the count is 2 modulo 4. A seed drawn at\n"
        "random is printed on stderr; the same seed gives the same deal everywhere.");
    sub->add_option("LAYOUT", o->layout, "Bundled layout name, layout file, or -")->required();
    sub->add_option("--map", o->map, "Map of a GNOME .map file to use (default: the first)");
    sub->add_option("-s,--seed", o->seed, "Seed of the deal (default: a random one)")
        ->check(unsigned64)->type_name("N")
        ->each([o](const std::string &) { o->seedgiven = true; });
    sub->add_flag("--solvable", o->solvable,
                  "Deal only a game proven clearable: redrawn with the next seed while draws are proven fast, "
                  "else built from a clearing order and mixed by swaps; says which on stderr");
    sub->add_flag("--proof", o->proof,
                  "With --solvable: print after the deal its proof, the same tiles in an order that clears it "
                  "(for tavrend play)")
        ->needs("--solvable");
    sub->add_option("--max-draws", o->library.max_draws, "With --solvable: draws before building (0: build at once)")
        ->capture_default_str()
        ->check(CLI::Range(0, 1 << 30))->type_name("N");
    sub->add_option("--swaps", o->library.swaps, "With --solvable: swaps a built deal tries (default: 2 per tile)")
        ->check(CLI::Range(0, 1 << 30))->type_name("N");
    sub->add_option("--work-limit", o->library.work_limit, "With --solvable: work limit of each draw's solve (0: none)")
        ->capture_default_str()
        ->check(unsigned64)->type_name("N");
    sub->add_option("--time-limit", o->timelimit,
                    "With --solvable: seconds in all; then a deal is built, or its swaps end (0: none)")
        ->check(nonnegative)
        ->type_name("SECONDS");
    sub->add_option("--difficulty", o->difficulty,
                    "With --solvable: deal until the deal's class (tavrend grade) is this one")
        ->check(CLI::IsMember({"easy", "medium", "hard", "expert"}))
        ->needs("--solvable")
        ->type_name("CLASS");
    sub->add_option("--max-grades", o->maxgrades, "With --difficulty: give up after grading this many deals")
        ->capture_default_str()
        ->check(CLI::Range(1, 1 << 20))
        ->type_name("N");
    addsearchoption(sub, o->search);
    addruleoption(sub, o->rule);
    sub->add_flag("--json", o->json, "Print the deal as one JSON object");
    onrun(sub, [o] { return run(*o); });
}

}  // namespace tavrendr::cli
