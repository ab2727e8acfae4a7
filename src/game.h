// The game object: one deal, the moves played, and the proven plan that
// keeps hints free of search.  The rules of play are those of the solver:
// the game keeps a copy of the deal's compact links (prepare) and plays on
// their block bytes, the one free-tile test.
//
// Invariants between calls:
//   - gone[] and table agree with the first nplayed entries of history;
//   - when planok, plan[] pairs every tile on the table with a tile of its
//     group, and the replay of those pairs clears the table;
//   - known[k] is what was proven of the position after k moves of this
//     line of play (winnable then holds for every earlier k, lost for every
//     later one).
#pragma once

#include <cstdint>
#include <cstring>

#include "analyze.h"
#include "handle.h"

namespace tavrendr {

// The deal's links as the solver prepared them: what a game's table needs.
struct Links {
    uint8_t blocks[maxtiles];
    Touch touch[maxtiles][touchlinks];
    uint8_t ntouch[maxtiles];
    int32_t _ntiles = 0;

    void startblocks(uint8_t (&b)[maxtiles]) const { std::memcpy(b, blocks, size_t(_ntiles)); }
    template <class Freed>
    void unblock(uint8_t (&b)[maxtiles], int32_t t, Freed &&freed) const
    {
        unblocktouched(touch[t], ntouch[t], b, freed);
    }
};

enum class Known : int8_t { unknown, winnable, lost };

struct Game {
    Board deal;                          // every tile of the deal, in deal order
    Links links;
    uint32_t flags = 0;                  // the rules the game was started with
    Table table;                         // block bytes of the tiles now
    bool gone[maxtiles];
    int32_t left = 0;                    // tiles on the table
    int16_t history[maxpairs][2];        // moves, the first nplayed played, then redo's
    int32_t nplayed = 0, nhistory = 0;
    Known known[maxpairs + 1];
    int16_t plan[maxtiles];              // each tile's partner in the plan (planok)
    bool planok = false;
    int16_t backup[maxtiles];            // the plan before the move that broke it
    int32_t backupat = -1;               // ... the moves played before that move, or -1
    bool started = false;
    bool repaired = false;               // the last move broke the plan, and a repair mended it
    Move losing[maxmoves];               // moves of the position now that an analysis proved losing
    int32_t nlosing = 0;
    tavrend_refusal_t refusal = TAVREND_REFUSAL_NONE;
    char error[192] = "";
    Failure failure;                     // the check a refused deal failed
};

// Fills links and the table for the deal in g.deal (checked).
void setupgame(Game &g, const Solver &s);

// The moves of the table now (verdicts unknown), as analyse lists them.
int32_t gamemoves(const Game &g, Move *out);

// Whether the pairs of partner[] clear the table: a replay from the table
// now, pairs taken as soon as both tiles are free.  The pairs in the order
// taken go into order (room for left / 2) when it is not null; the tiles the
// replay leaves are marked in stuck (room for the deal) when it is not null.
bool replayplan(const Game &g, const int16_t *partner, int16_t (*order)[2] = nullptr, bool *stuck = nullptr);

// A plan for a table that the plan no longer clears, found by replays
// alone: every group paired as the plan had it where it still can, then
// groups of four that the replay leaves stuck paired anew, one at a time,
// each change kept when the replay then takes more tiles (or, now and then,
// as many), at most `replays` replays.  True with the plan set when one
// clears the table; the plan is left as it was otherwise.
bool searchplan(Game &g, int32_t replays);

// After the move (x, y) that the plan did not pair: pairs x's and y's plan
// partners together, then if need be one other group anew, each checked by
// a replay.  True when the plan holds again.
bool repairplan(Game &g, int16_t x, int16_t y);

// Whether a rule that needs no search proves the move of the free tiles x
// and y of one group safe (a winnable table stays winnable): the group's
// other tiles on the table, if any, are two, and each of them is free once
// x and y are gone or holds up no tile left but x, y and tiles under the
// other one, and if one is not free then the other holds up none but those.
// Two free tiles of a group whose other tiles are free qualify.
bool safepair(const Game &g, int16_t x, int16_t y);

// The first legal move, in the order of gamemoves, that safepair proves
// safe, in line order.  False when there is none.
bool safemove(const Game &g, int16_t &x, int16_t &y);

// Takes tiles x and y off the table (no legality check).
void take(Game &g, int16_t x, int16_t y);

// The table and gone[] after the first nplayed moves of the history.
void rebuild(Game &g);

inline bool within(int32_t v, int32_t limit) { return v >= 0 && v < limit; }

// No refusal, no failed check.
void clearrefusal(Game &g);

// Sets the refusal and its words (printf-style) and returns
// TAVREND_ERROR_REFUSED.
int refuse(Game &g, tavrend_refusal_t why, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The checks of a move of the tiles at two cells; 0 with x and y set, or
// the refusal.
int checkmove(Game &g, const Cell *cells, int16_t &x, int16_t &y);

// Plays x, y (legal) as a new move: the history past nplayed dropped, the
// plan kept or repaired.
void playmove(Game &g, int16_t x, int16_t y);

// Starts g on the checked deal in p (s holds its links) with an optional
// proof (pairs of deal indices).  0 or the refusal.
int startgame(Game &g, const Solver &s, const Board &p, const int16_t *proof, int32_t nproof);

}  // namespace tavrendr

struct tavrend_game_s {
    tavrendr::Game game;
    tavrendr::Game scratch;              // a start or restore, until it is accepted
    tavrend_solver_s handle;
    // Nogoods that hold for the position after learntat moves of this line
    // of play (-1: none): what the hints' solves learnt, narrowed at each
    // move since.  A clearing after a move is one before it with that move
    // first, so a move only narrows them; an undo or a new game drops them.
    tavrendr::Learnt learnt;
    int32_t learntat = -1;
};

namespace tavrendr {

// Checks a deal on the game's own handle (every check of a solve) and
// starts gs.scratch on it with the proof (pairs of deal indices).  0, or
// TAVREND_ERROR_REFUSED with the refusal passed on to gs.game; gs.game is
// not changed otherwise (the caller copies the scratch game in).
int loaddeal(tavrend_game_s &gs, const tavrend_position_t *cells, const int32_t *groups, int32_t n,
             const int16_t *proof, int32_t nproof, uint32_t flags);

// After a move played on gs.game (a play or a redo): the nogoods narrowed
// to the new position; a position that they leave an empty nogood is
// known lost.
void learnmove(tavrend_game_s &gs);

// Drops the nogoods (a new game, a restore, an undo).
inline void forgetlearnt(tavrend_game_s &gs)
{
    gs.learnt.clear();
    gs.learntat = -1;
}

// The scratch game's refusal into gs.game; returns TAVREND_ERROR_REFUSED.
int passrefusal(tavrend_game_s &gs);

}  // namespace tavrendr
