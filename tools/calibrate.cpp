/*
 * Samples the winnable deals of a layout, grades them and reduces their scores to three cuts, then
 * prints such results as entries of a table. calibrate calls gradedeal with seeds 1 up to the
 * number asked for, sorts the collected scores with harder, and reads the cuts and their interval
 * ends by rank from that one sorted vector. tabletext works on finished Calibration records only,
 * so the solver plays no part in the formatting.
 */
#include "calibrate.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "summary.h"

namespace tavrendr::tools {

// std::sort needs a strict order, so two equal scores compare false both ways. For example, rate
// 0.2 with 30 tiles left sorts before rate 0.2 with 12 left.
bool harder(const Score &a, const Score &b) { return a.rate < b.rate || (a.rate == b.rate && a.left > b.left); }

namespace {

// The score of rank floor(q * n) (0-based, harder first): at or above it
// stand n - floor(q * n) of the n deals, the share 1 - q when no two tie.
Score at(const std::vector<Score> &sorted, double q)
{
    const size_t n = sorted.size();
    // With 10 scores, q = 0.75 gives rank 7, so 3 scores stand at or above it. The min is for q =
    // 1, whose rank would be one past the end; an empty sample gives a zero Score.
    return n ? sorted[std::min(n - 1, size_t(std::floor(q * double(n))))] : Score{};
}

// The shortest decimal text that reads back as v, as a double literal.
std::string exact(double v)
{
    char text[40];
    // Seventeen significant digits bring back every finite double, so the loop has an exact text
    // at the latest then. 0.25 fails with one digit and stops at two.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    std::string s = text;
    // A whole number such as 12 prints without a point and would be an integer literal; it becomes
    // 12.0. A text with an exponent, such as 1e+01, is a double already.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

// positions, groups and tiles all keep the layout's order, because groups[i] belongs to layout[i].
// Both flags stay false on the early return, so a caller must test them before reading the grade.
GradedDeal gradedeal(tavrend_solver_t *solver, const Layout &layout, uint64_t d, int32_t games, int32_t walks,
                     tavrend_game_t *game)
{
    GradedDeal out;
    std::vector<tavrend_position_t> positions;
    for (const Position &p : layout) positions.push_back({p.row, p.col, p.lev});
    std::vector<int32_t> groups(positions.size());
    out.deal.size = sizeof out.deal;
    if (tavrend_deal_winnable(solver, positions.data(), int32_t(positions.size()), d, nullptr, groups.data(),
                              &out.deal) != 0 ||
        out.deal.status != TAVREND_SOLVED)
        return out;
    out.dealt = true;
    tavrend_options_t o;
    tavrend_options_init(&o);
    // Set after the init call, which is given the whole struct and could overwrite them.
    o.flags = TAVREND_SEARCH_AUTO;
    o.seed = d;
    out.grade.size = sizeof out.grade;
    if (game) {
        // The grading runs only if the start returned 0. The proof is passed with two entries a
        // pair, so 72 pairs make 144.
        out.graded = tavrend_game_start(game, positions.data(), groups.data(), int32_t(positions.size()),
                                        out.deal.proof, 2 * out.deal.npairs, 0) == 0 &&
                     tavrend_game_grade(game, games, walks, &o, &out.grade) == 0;
        return out;
    }
    Tiles tiles(layout.size());
    for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = {layout[i].row, layout[i].col, layout[i].lev, groups[i]};
    const std::string list = tilelist(tiles);
    out.graded = tavrend_grade(solver, list.c_str(), games, walks, &o, &out.grade) == 0;
    return out;
}

// Each deal ends in scores or in none, so their sizes add up to deals. A deal that was found but
// not graded to completion counts in uniform or built and in none as well.
Calibration calibrate(tavrend_solver_t *solver, const Layout &layout, int deals, int games,
                      const std::function<void(int)> &done)
{
    const auto t0 = std::chrono::steady_clock::now();
    Calibration c;
    c.deals = deals;
    c.games = games;
    c.tiles = int(layout.size());
    std::vector<tavrend_position_t> positions;
    for (const Position &p : layout) positions.push_back({p.row, p.col, p.lev});
    c.hash = tavrend_layout_hash(positions.data(), int32_t(positions.size()));
    for (int d = 1; d <= deals; ++d) {
        const GradedDeal g = gradedeal(solver, layout, uint64_t(d), games, -1);
        if (g.dealt) (g.deal.uniform ? c.uniform : c.built) += 1;
        if (g.graded && g.grade.status == TAVREND_SOLVED)
            c.scores.push_back({g.grade.random_win_rate, g.grade.random_mean_left});
        else
            ++c.none;
        // An empty std::function tests false; calling it would throw.
        if (done) done(d);
    }
    // at() reads by rank, so nothing may be cut before this sort.
    std::sort(c.scores.begin(), c.scores.end(), harder);
    const uint64_t m = c.scores.size();
    for (int i = 0; i < 3; ++i) {
        // The hardest scores come first, so a high q is an easy cut: 200 scores give ranks 150,
        // 100 and 50.
        const double q = 0.75 - 0.25 * i;  // easy, medium, hard
        c.cut[i] = at(c.scores, q);
        // A 95% interval of the quantile q from the ranks: the Wilson
        // interval of q * m successes in m.
        double lo = 0, hi = 1;
        // The bounds are shares of the sample, and at() turns them into ranks again, so low holds
        // the harder end and high the easier one. Without scores, both are zero Scores whatever
        // the bounds.
        wilson(uint64_t(std::llround(q * double(m))), m, lo, hi);
        c.low[i] = at(c.scores, lo);
        c.high[i] = at(c.scores, hi);
    }
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return c;
}

std::string tabletext(const std::vector<Calibration> &table, const std::string &how)
{
    std::string out =
        "// The difficulty table (src/difficulty.h), written by `" + how +
        "`.\n"
        "// One entry a layout: its hash, name, winnable deals graded, of them uniform,\n"
        "// random games a deal, the win rate at q75, median and q25 (the easy, medium\n"
        "// and hard cuts), and the mean tiles left at each.  The comment above each\n"
        "// gives its sample (built: not uniform, either built or redrawn with a draw\n"
        "// left undecided) and each cut's 95% interval (the Wilson interval on its\n"
        "// rank), from the harder score to the easier.\n";
    char line[512];
    for (const Calibration &c : table) {
        std::string copies;
        // The first copy follows " = " and the later ones a comma: copies b and c of a read "a =
        // b, c".
        for (const std::string &s : c.copies) copies += (copies.empty() ? " = " : ", ") + s;
        int zero = 0;
        // Adds 1 for each score whose rate is exactly zero.
        for (const Score &s : c.scores) zero += s.rate == 0;
        std::snprintf(line, sizeof line,
                      "// %s%s: %d tiles, %zu winnable deals of %d (%d uniform, %d built), %d never won;"
                      " %.1f s\n",
                      c.name.c_str(), copies.c_str(), c.tiles, c.scores.size(), c.deals, c.uniform, c.built, zero,
                      c.seconds);
        out += line;
        std::snprintf(line, sizeof line,
                      "//   easy %.4f/%.2f [%.4f/%.2f, %.4f/%.2f]  medium %.4f/%.2f [%.4f/%.2f, %.4f/%.2f]"
                      "  hard %.4f/%.2f [%.4f/%.2f, %.4f/%.2f]\n",
                      c.cut[0].rate, c.cut[0].left, c.low[0].rate, c.low[0].left, c.high[0].rate, c.high[0].left,
                      c.cut[1].rate, c.cut[1].left, c.low[1].rate, c.low[1].left, c.high[1].rate, c.high[1].left,
                      c.cut[2].rate, c.cut[2].left, c.low[2].rate, c.low[2].left, c.high[2].rate, c.high[2].left);
        out += line;
        // The shortest text that reads back as the same double, so that the
        // library's cuts are the sample's own scores.
        std::snprintf(line, sizeof line, "{0x%016" PRIx64 "ull, \"%s\", %zu, %d, %d, {%s, %s, %s}, {%s, %s, %s}},\n",
                      c.hash, c.name.c_str(), c.scores.size(), c.uniform, c.games, exact(c.cut[0].rate).c_str(),
                      exact(c.cut[1].rate).c_str(), exact(c.cut[2].rate).c_str(), exact(c.cut[0].left).c_str(),
                      exact(c.cut[1].left).c_str(), exact(c.cut[2].left).c_str());
        out += line;
    }
    return out;
}

}  // namespace tavrendr::tools
