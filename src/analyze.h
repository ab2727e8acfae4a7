// Analysis of positions: the verdict of every move, the random player and
// the crossroads of a deal, and the rescue of a game.  Everything works on
// one Solver, solving one position after another, with the caller's limits
// spread over the whole call.  No heap: fixed records, kept in the handle.
#pragma once

#include <chrono>
#include <cstdint>

#include "solver.h"

namespace tavrendr {

constexpr int32_t maxmoves = 6 * maxquartets;  // 6 pairs among 4 free members

enum class Verdict : int8_t { unknown, safe, losing, winnable, lost };

// The tiles of a position, in list order.
struct Board {
    Cell cell[maxtiles];
    uint8_t group[maxtiles];
    int32_t ntiles = 0;
};

struct Move {
    int16_t a, b;        // tile indices in the position, a first in line order
    Verdict verdict;
    int8_t proof;        // safe: the assignment in Analysis::proofs that proved it, or -1
};

constexpr int32_t maxproofs = 32;

// What the exhaustive solves of one position and of its children taught
// about the position: nogoods over its groups of four (each a group and a
// pairing bit, as the stronger search keeps them) that no assignment that
// clears the position makes all at once.  A child is the position less a
// free pair: every assignment that clears the child clears the position
// with that pair taken first, so
//   - a child's nogood, with the pair's pairing added, holds for the
//     position, and so does that pairing alone when the child is lost;
//   - a nogood of the position, its decision on the pair's group dropped
//     (or the whole nogood, where it decides that group otherwise), holds
//     for the child; one left empty proves the child lost.
// A walk that plays a move steps to that child, the next position.
constexpr int32_t maxlearnt = 4096;

// The domain bit of the pairing of a group of four that puts its members
// in slots u and v (0 to 3, in the group's member order) together.
constexpr uint8_t pairingbit(int32_t u, int32_t v) { return domainbit(pairingof(u, v)); }

// The pairing bit of the move (a, b) in the position p less the tiles gone
// (a and b counted as on the table): its members' slots in list order, as
// analyse numbers them; 0 when fewer than four of its group are there.
uint8_t movepairing(const Board &p, const bool *gone, int32_t a, int32_t b);

struct Learnt {
    Nogood pool[maxlearnt];          // the oldest dropped first once full
    int32_t n = 0;
    Nogood given[maxnogoods];        // scratch: the pool narrowed to one child
    void clear() { n = 0; }
    void add(const Nogood &ng);
    // The position becomes its child by a pair of group g, of four, whose
    // pairing is bit.  True when a nogood proves that child lost (it is
    // then dropped, with nothing left to say).
    bool step(int32_t g, uint8_t bit);
};

// The tiles of a prepared layout as play goes: what still blocks each, in
// the block bytes of the solver's compact links.
// S is the Solver, or any record of the same links (blocks, touch, ntouch).
struct Table {
    uint8_t b[maxtiles];

    template <typename S>
    void start(const S &s) { s.startblocks(b); }
    bool free(int32_t t) const { return openbytes.open[b[t]]; }

    // Takes tile t away and calls freed(n) for each tile that this frees.
    template <typename S, typename F>
    void take(const S &s, int32_t t, F &&freed)
    {
        b[t] |= gonebit;
        s.unblock(b, t, freed);
    }
};

// The caller's limits, spread over the solves of one call: each solve gets
// what is left of the work and of the time.
struct Budget {
    Limits limits;
    uint64_t seed = 0;
    Search search = Search::classic;
    std::chrono::steady_clock::time_point t0;
    Deadline deadline;
    uint64_t work = 0;                      // evaluations + playouts spent
    uint64_t evaluations = 0, playouts = 0;
    int32_t solves = 0;
    Stop stop = Stop::none;                 // set once the call's limits are hit
    int32_t playoutcap = -1;                // the solves' playouts before their search (Limits)

    void start(const Limits &lim, uint64_t seed, Search search);
    double seconds() const;
    // Polls the limits (poll, stops.h); true once one has stopped the call.
    bool exhausted()
    {
        if (stop == Stop::none) stop = poll(limits, deadline, work);
        return stop != Stop::none;
    }
};

// What one call found, kept in the handle for the accessors.
struct Analysis {
    Board position;                         // the position analysed (or the rescue's now)
    Move moves[maxmoves];
    int32_t nmoves = 0;
    int16_t partner[maxtiles];              // scratch: a tile's partner in an assignment
    int16_t proofs[maxproofs][maxtiles];    // assignments that proved moves safe (partners)
    int32_t nproofs = 0;
    int16_t sequence[maxpairs][2];          // a solution of the position, in its indices
    int32_t nsequence = 0;
    // The walks of grade() and the reshuffle of rescue().
    bool gone[maxtiles];
    uint8_t shuffle[maxtiles];              // reshuffled groups of position's tiles
    bool shuffled = false;
    int16_t origin[maxtiles];               // index of position's tile in the start deal
    // What one position of a walk teaches the next (grade()): in the handle,
    // not on the stack, which a wasm host keeps small.
    Move lost[maxmoves];                    // moves known to lose
    int16_t known[maxproofs][maxtiles];     // assignments known to clear
    int16_t maybe[maxproofs][maxtiles];     // ... that may clear it
    int16_t verified[maxproofs][maxtiles];  // analyse(): the candidates that clear
    int16_t start[maxtiles];                // an assignment that clears the deal (grade())
    Learnt learnt;                          // ... and the nogoods of the walk's position
};

// Reads a tile list into a position (as the solver reads it: every check).
// False with s.failure set when it is rejected.
bool readposition(Solver &s, const char *text, Board &out);

// Solves the tiles of p not marked in gone (null: all), bounds 0 and 0, with
// what is left of the budget and at most cap units of work (0: no cap).
// map receives, for each tile of the solve, its index in p.  The call's stop
// is set only when the caller's limits, not the cap, ended the solve.
Status solveposition(Solver &s, const Board &p, const bool *gone, Budget &budget, uint64_t cap,
                     int16_t *map);

// Loads the tiles of p not in gone into s and prepares their links, without
// a solve; map as for solveposition.  False when s rejects the list.
bool linkposition(Solver &s, const Board &p, const bool *gone, uint64_t seed, int16_t *map);

// Sets the pairing of every group of four of s as an assignment (partner:
// each tile's partner, in p's indices) pairs its members; map gives the
// index in p of each tile of s.  A group whose first member's partner is not
// on s stays open.  With every tile's partner on s, an evaluation then gives
// the tiles that the assignment leaves, played out.
void fixpairings(Solver &s, const int16_t *map, const int16_t *partner);

// The same with what learnt knows of the position of gone (learnt not
// null): the solve of the position itself (bit 0) or of its child by a
// pair of group g, of four in that position, whose pairing is bit.  The
// nogoods that the solve finds join learnt.  A child that learnt proves
// lost is not solved: then impossible, with s left as it was.
Status solvelearning(Solver &s, const Board &p, const bool *gone, Budget &budget, uint64_t cap, int16_t *map,
                     Learnt *learnt, int32_t g, uint8_t bit);

// The moves of the tiles of p not in gone, into a.moves (verdicts unknown).
// s must hold the links of exactly those tiles, map their indices in p.
void listmoves(const Solver &s, const int16_t *map, const Board &p, Analysis &a);

// What a caller may know of a position already: assignments that clear it
// (partners, in the position's indices), and moves known to lose.
struct Hints {
    const int16_t (*partners)[maxtiles] = nullptr;
    int32_t npartners = 0;
    const Move *losing = nullptr;
    int32_t nlosing = 0;
    // Assignments that may clear it: each is checked (one evaluation) and
    // used only if it does.
    const int16_t (*candidates)[maxtiles] = nullptr;
    int32_t ncandidates = 0;
    // Nogoods of the position, for its solves and its children's; the
    // solves add theirs.
    Learnt *learnt = nullptr;
};

// Analyses the tiles of p not in gone: their moves into a.moves with their
// verdicts (the proofs of the safe ones into a.proofs), a solution into
// a.sequence unless hints gave an assignment; returns the position's verdict.
Verdict analyse(Solver &s, const Board &p, const bool *gone, Budget &budget, Analysis &a,
                const Hints &hints = {});

// One random order of play on the layout prepared in s that takes any two
// free tiles, whatever their groups, until fewer than two are free: pair p
// is order[2p], order[2p + 1].  Returns the pairs taken, s._ntiles / 2 when
// the order clears the table (some layouts get stuck, some always do).
int32_t clearingorder(const Solver &s, Random &rng, int16_t *order);

}  // namespace tavrendr
