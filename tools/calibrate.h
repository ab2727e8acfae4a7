// The difficulty table: each layout's cuts of the random player's score at
// the quartiles of a sample of its winnable deals, and the lines of
// src/difficulty.inc that the library compiles in.  `tavrend calibrate`
// writes the file; the grading benchmark times the same computation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "deal.h"
#include "tavrend.h"

namespace tavrendr::tools {

// A deal's score: its random win rate, ties broken by the mean tiles left.
struct Score {
    double rate = 0, left = 0;
};

// Harder first: a lower rate, or the same rate and more tiles left.
bool harder(const Score &a, const Score &b);

struct Calibration {
    std::string name;                 // the layout, the first by name of its copies
    std::vector<std::string> copies;  // the others
    uint64_t hash = 0;                // tavrend_layout_hash
    int tiles = 0;
    int deals = 0;                    // deals asked for
    int games = 0;                    // random games a deal
    int uniform = 0, built = 0;       // winnable deals by method (uniform, or built or a draw dropped)
    int none = 0;                     // deals for which no winnable deal was found
    std::vector<Score> scores;        // of the winnable deals, harder first
    Score cut[3];                     // q75, median, q25: the easy, medium and hard cuts
    Score low[3], high[3];            // each cut's 95% interval (Wilson bounds on its rank)
    double seconds = 0;               // wall time
};

// Deal d of a layout as the table's sample deals and grades it:
// tavrend_deal_winnable with seed d and its defaults, the positions in the
// layout's order, then tavrend_grade with seed d, the auto search, and games
// and walks as tavrend_grade takes them.  dealt is false when no winnable
// deal was found (nothing graded then), graded when tavrend_grade returned
// 0 (its status says whether it completed).  With a game, the grade is
// tavrend_game_grade's of the game started on the deal with its proof (the
// same figures; the deal's own solve spared).
struct GradedDeal {
    bool dealt = false, graded = false;
    tavrend_deal_result_t deal{};
    tavrend_grade_t grade{};
};
GradedDeal gradedeal(tavrend_solver_t *solver, const Layout &layout, uint64_t d, int32_t games, int32_t walks,
                     tavrend_game_t *game = nullptr);

// Deals deals 1..deals of the layout and grades each (gradedeal: games
// random games, no walk) and cuts the scores of the winnable ones at their
// quartiles.  done(d) is called after each deal.
Calibration calibrate(tavrend_solver_t *solver, const Layout &layout, int deals, int games,
                      const std::function<void(int)> &done = {});

// The lines of difficulty.inc: a heading, then one entry a calibration, each
// with a comment that gives its sample and the intervals of its cuts.
std::string tabletext(const std::vector<Calibration> &table, const std::string &how);

}  // namespace tavrendr::tools
