// tavrend play FILE: a game of the deal in FILE driven over a line
// protocol, one command a line on standard input and one JSON object a line
// on standard output, so that a program in any language can play it.  The
// game itself is the library's game object; this is only its shell.
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assist.h"
#include "check.h"
#include "commands.h"
#include "common.h"

namespace tavrendr::cli {

namespace {

// Filled in by the command line parser. The rule is used twice, to start the game and in the
// search flags, and both must agree.
struct PlayOptions {
    std::string file;
    double timelimit = 0.05;  // seconds, of each hint's search
    Search search = Search::automatic;  // the default of every subcommand
    Rule rule = Rule::standard;
};

using Game = std::unique_ptr<tavrend_game_t, decltype(&tavrend_game_free)>;

// Answers keep their fields in the protocol's order.
using Answer = nlohmann::ordered_json;

// Flushes after each line because the program at the other end may wait for the answer before it
// sends the next command; an answer left in the buffer would stall both. A template, so that plain
// and ordered JSON both fit.
template <class Json>
void answer(const Json &j)
{
    const std::string line = j.dump() + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

Answer refused(const std::string &why) { return {{"ok", false}, {"error", why}}; }

// A refusal of the game itself also names its kind, for a program to switch on.
Answer refused(const tavrend_game_t *g)
{
    Answer j = refused(std::string(tavrend_game_error(g)));
    j["refusal"] = tavrend_refusal_name(tavrend_game_refusal(g));
    return j;
}

nlohmann::json pairjson(const tavrend_tile_t (&pair)[2]) { return {celljson(pair[0]), celljson(pair[1])}; }

// FILE: a deal, then perhaps its proof, the same tiles again in an order of
// play that clears it (as `tavrend deal --solvable --proof` prints them).
// The proof starts at the first cell that the deal already holds.
Game startgame(const PlayOptions &o)
{
    const std::string text = readinput(o.file, "tile list");
    const tools::Tiles all = tools::readtiles(text);
    // Compares cells only. The group is left out on purpose: a proof tile at a known cell with
    // another group must be found first and then refused below.
    auto same = [](const tools::Tile &a, const tools::Tile &b) {
        return a.row == b.row && a.col == b.col && a.lev == b.lev;
    };
    auto seen = [&](size_t p) {
        for (size_t i = 0; i < p; ++i)
            if (same(all[i], all[p])) return true;
        return false;
    };
    // n becomes the size of the deal. In a file of 144 tiles followed by the same 144 again, the
    // tile at index 144 is the first repeat, so n is 144; without a proof n runs to the end of the
    // file.
    size_t n = 0;
    while (n < all.size() && !seen(n)) ++n;
    // Only the deal is written out again for the check, since the proof would repeat its cells.
    const tools::Tiles deal(all.begin(), all.begin() + long(n));
    const std::string list = tools::tilelist(deal);
    {
        const Handle solver = newsolver();
        const tavrend_result_t checked = solvelist(solver.get(), list, 0, 0, 0, 1);
        AssistOptions a;
        a.file = o.file;
        requireaccepted(0, checked.status, checked.diagnostic, a, list);
    }
    // cells and groups run in parallel, one entry a tile of the deal, and proof holds indexes into
    // them.
    std::vector<tavrend_position_t> cells;
    std::vector<int32_t> groups, proof;
    for (const tools::Tile &t : deal) {
        cells.push_back({t.row, t.col, t.lev});
        groups.push_back(t.group);
    }
    for (size_t p = n; p < all.size(); ++p) {
        // Finds the index in the deal of this proof tile: with a deal A B C D, a proof that begins
        // C A gives 2, 0. The test for k == n must come first below, as deal[n] does not exist.
        size_t k = 0;
        while (k < n && !same(deal[k], all[p])) ++k;
        if (k == n || deal[k].group != all[p].group)
            throw Error(inputname(o.file) + ": proof tile " + std::to_string(p - n + 1) + " is no tile of the deal");
        proof.push_back(int32_t(k));
    }
    // No proof at all is fine, but one that is begun must have as many tiles as the deal.
    if (!proof.empty() && proof.size() != n)
        throw Error(inputname(o.file) + ": the proof holds " + std::to_string(proof.size()) + " tiles, the deal " +
                    std::to_string(n));
    // The deleter is a plain function pointer, so it has to be passed along here.
    Game g(tavrend_game_create(), &tavrend_game_free);
    if (!g) throw std::runtime_error("out of memory");
    // A null pointer with a count of 0 stands for a deal without proof.
    const int rc = tavrend_game_start(g.get(), cells.data(), groups.data(), int32_t(n),
                                      proof.empty() ? nullptr : proof.data(), int32_t(proof.size()), ruleflag(o.rule));
    // The error text belongs to the game, so it is copied into the message before the throw lets g
    // free it.
    if (rc != 0) throw Error(inputname(o.file) + ": " + tavrend_game_error(g.get()));
    return g;
}

// One command line; false after quit.  A grade takes no time limit: the
// figures of `tavrend grade FILE --json` (its defaults, seed 0) in full.
bool command(tavrend_game_t *g, const tavrend_options_t &options, const char *rule, const std::string &line)
{
    std::istringstream in(line);
    std::string name;
    in >> name;
    std::vector<std::string> args;
    for (std::string a; in >> a;) args.push_back(a);
    // Sends the refusal itself when there are arguments. Callers then return at once, because a
    // second answer to the same line would put the other program out of step.
    auto noargs = [&] {
        if (args.empty()) return true;
        answer(refused(name + " takes no arguments"));
        return false;
    };
    if (name == "quit") {
        return false;
    } else if (name == "moves") {
        if (!noargs()) return true;
        // The first call only asks for the number of moves, and the second fills the vector made
        // to that size.
        std::vector<tavrend_move_t> m(size_t(tavrend_game_moves(g, nullptr, 0)));
        tavrend_game_moves(g, m.data(), int32_t(m.size()));
        nlohmann::json list = nlohmann::json::array();
        for (const tavrend_move_t &x : m) list.push_back(pairjson(x.tiles));
        answer(Answer{{"moves", list}});
    } else if (name == "play") {
        int v[6];
        bool ok = args.size() == 6;
        for (size_t i = 0; ok && i < 6; ++i) {
            const std::string &a = args[i];
            // Digits only and three at most, so stoi can neither throw nor overflow: "007" gives
            // 7, while "-1", "+1" and "1000" are refused. Whether such a cell exists is left to
            // the game.
            ok = !a.empty() && a.size() <= 3 && a.find_first_not_of("0123456789") == std::string::npos;
            if (ok) v[i] = std::stoi(a);
        }
        if (!ok) {
            answer(refused("play takes six numbers 0 to 999: R C L R C L"));
            return true;
        }
        const tavrend_position_t cells[2] = {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
        if (tavrend_game_play(g, cells) != 0) {
            answer(refused(g));
            return true;
        }
        // The status after a move is asked for with the same options as a hint, time limit
        // included.
        const int status = tavrend_game_status(g, &options);
        answer(Answer{{"ok", true}, {"left", tavrend_game_left(g)}, {"status", tavrend_game_status_name(status)}});
    } else if (name == "hint") {
        if (!noargs()) return true;
        // Zeroed first, so a field that the call does not fill reads as 0, and an unproven hint as
        // such.
        tavrend_hint_t h{};
        h.size = sizeof h;
        tavrend_game_hint(g, &options, &h);
        // Without a proof the move is given as null, whatever h.move holds.
        answer(Answer{{"move", h.proven ? pairjson(h.move) : nlohmann::json(nullptr)},
                {"proven", bool(h.proven)},
                {"status", tavrend_game_status_name(h.status)},
                {"seconds", h.seconds},
                {"source", tavrend_hint_source_name(h.source)}});
    } else if (name == "undo") {
        if (!noargs()) return true;
        if (tavrend_game_undo(g) != 0) answer(refused(g));
        else answer(Answer{{"ok", true}, {"left", tavrend_game_left(g)}});
    } else if (name == "grade") {
        if (!noargs()) return true;
        // A copy, so that lifting the time limit holds for this grade alone and later hints keep
        // theirs.
        tavrend_options_t whole = options;
        whole.time_limit_ms = 0;
        tavrend_grade_t r{};
        r.size = sizeof r;
        if (tavrend_game_grade(g, 0, 0, &whole, &r) != 0) answer(refused(g));
        else answer(gradejson(r, rule));
    } else if (name.empty()) {
        // A blank line is answered too, which keeps answers in step with the lines sent.
        answer(refused("an empty line: the commands are moves, play R C L R C L, hint, undo, grade and quit"));
    } else {
        answer(refused("unknown command \"" + name.substr(0, 40) +
                       "\": the commands are moves, play R C L R C L, hint, undo, grade and quit"));
    }
    return true;
}

// One game from start to end. Both quit and the end of input finish it with the same exit status,
// whether or not the deal was cleared.
int run(const PlayOptions &o)
{
    Game g = startgame(o);
    tavrend_options_t options;
    // Must come before the fields are set, as it fills in the defaults for the rest.
    tavrend_options_init(&options);
    options.flags = searchflag(o.search) | ruleflag(o.rule);
    // The option is in seconds and the library takes milliseconds: the default 0.05 becomes 50.
    options.time_limit_ms = o.timelimit * 1000;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!command(g.get(), options, rulename(o.rule), line)) break;
    }
    return exit_solved;
}

}  // namespace

void add_play(CLI::App &app)
{
    auto o = std::make_shared<PlayOptions>();
    CLI::App *sub = app.add_subcommand("play", "Play a game of a deal over a line protocol (JSON answers)");
    sub->footer(
        "Commands, one a line on standard input, each answered by one JSON object on one line:\n"
        "  moves               {\"moves\": [[[r,c,l],[r,c,l]], ...]}, every legal move now\n"
        "  play R C L R C L    {\"ok\": true, \"left\": N, \"status\": S}, or {\"ok\": false, \"error\": \"...\",\n"
        "                      \"refusal\": R}\n"
        "  hint                {\"move\": [[r,c,l],[r,c,l]] or null, \"proven\": true|false, \"status\": S, "
        "\"seconds\": X,\n"
        "                      \"source\": \"plan\"|\"repair\"|\"solve\"|\"rule\"|\"none\"}\n"
        "  undo                {\"ok\": true, \"left\": N}, or {\"ok\": false, \"error\": \"...\", \"refusal\": \"undo\"}\n"
        "  grade               the grade of the deal, as tavrend grade FILE --json answers it (seed 0,\n"
        "                      no time limit); with the proof the deal is not solved again\n"
        "  quit\n"
        "S is \"won\", \"winnable\" (proven), \"lost\" (proven) or \"unknown\".  R names what the game\n"
        "refused: \"no tile\", \"gone\", \"same\", \"not free\" or \"groups\" for a move, \"undo\" for undo;\n"
        "a line that is no command is refused without one.  A hint is never a move that loses: it is\n"
        "proven to keep a winnable position winnable, or null; its source says how it was found.\n"
        "FILE holds the deal's tile list, optionally followed by its proof (tavrend deal --solvable\n"
        "--proof), which makes hints free of search.");
    sub->add_option("FILE", o->file, "Tile list, perhaps followed by its proof")->required();
    sub->add_option("--time-limit", o->timelimit, "Seconds of each hint's search (0: none)")
        ->check(nonnegative)
        ->capture_default_str()
        ->type_name("SECONDS");
    addsearchoption(sub, o->search);
    addruleoption(sub, o->rule);
    onrun(sub, [o] {
        // Reading the deal from standard input would use up the very stream that run takes its
        // commands from.
        if (o->file == "-") throw Error("FILE cannot be standard input: the commands come from there");
        return run(*o);
    });
}

}  // namespace tavrendr::cli
