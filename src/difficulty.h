// The difficulty classes: each standard layout's cuts of the random
// player's win rate, found by the hash of the deal's positions.
#pragma once

#include <cstdint>

namespace tavrendr {

// The cuts of one layout, at the quartiles of the random player's score
// over a sample of its winnable deals.  A score is the win rate, ties broken
// by the mean tiles left (fewer: easier); a deal whose score is at or above
// cut i, and below the cuts before it, is of class i + 1 (easy, medium,
// hard), and below all three expert.
struct Cuts {
    uint64_t hash;     // tavrend_layout_hash of the layout
    const char *name;  // the layout, the first by name of its copies
    int32_t deals;     // winnable deals graded, ...
    int32_t uniform;   // ... of them uniform among the clearable deals
    int32_t games;     // random games a deal
    double rate[3];    // q75, median, q25 of the win rate
    double left[3];    // ... and the mean tiles left of the deal at that rank
};

// The cuts of the layout with that hash, or null when the table has none.
const Cuts *findcuts(uint64_t hash);

// The cuts that stand in for a layout not in the table: the Turtle's.
const Cuts &fallbackcuts();

// The class (tavrend_difficulty_t: easy .. expert) of a winnable deal.
int32_t classof(const Cuts &cuts, double rate, double meanleft);

}  // namespace tavrendr
