// One solver instance: every table and counter of a solve in one object of
// fixed size.  Nothing here touches the heap; the classic entry uses one
// static instance, the handle API one instance per handle.
//
// Invariants between operations:
//   - every Tile::removed is clear whenever no simulation (evaluation,
//     playout) runs; only the final replay leaves removals set;
//   - beststate always speaks of input member order;
//   - maxleft never rises within a solve, and whenever it falls beststate
//     has just been rewritten, so maxleft + 2 is the count of the recorded
//     assignment (or the larger bound + 2 while none is recorded).
#pragma once

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "checks.h"
#include "layout.h"
#include "stops.h"
#include "random.h"

namespace tavrendr {

struct Race;

// Where tile k stands; the records themselves carry no coordinates.
struct Cell {
    int8_t row, col, lev;
};

// Line order of cells: the grid is written row by row, column by column,
// level by level; the two tiles of a pair go in this order.
inline bool linebefore(Cell a, Cell b)
{
    if (a.row != b.row) return a.row < b.row;
    if (a.col != b.col) return a.col < b.col;
    return a.lev < b.lev;
}

// Which exhaustive search runs when the playouts fail: the classic one of
// tavrend(), the stronger one (searchstrong.cpp), or both taking turns
// (searchauto.cpp).  All give the same status and tiles left.
enum class Search : uint8_t { classic, strong, automatic };

// How a slice of a resumable search ended: its work was spent and it can go
// on (more), a record brought maxleft below minleft or a limit stopped it
// (over), or no assignment within maxleft is left (failed).
enum class Slice : uint8_t { more, over, failed };

// How one node of a search ended before its branching (searchpairings.cpp,
// searchstrong.cpp).
enum class Node : uint8_t { failed, over, again, branch };

// A node of the classic search waiting in its stack: the positions it
// branches from (start..top), and the pairing of order[top] tried last
// (0: none yet, 1: pairing 2, 2: pairing 3), or entering before Step 1.
constexpr int8_t entering = -1;
struct ClassicFrame {
    int16_t start, top;
    int8_t phase;
};
struct ClassicStack {
    ClassicFrame frames[maxquartets + 1];
    int32_t depth = 0;                 // 0: the search failed, or never started
};

// The most playouts before the stronger search (the Turtle's budget).
constexpr int32_t strongplayouts = 708;

struct Counters {
    uint64_t evaluations = 0;
    uint64_t playouts = 0;
    uint64_t nodes = 0;              // nodes of the exhaustive searches
    double seconds = 0, seconds_playouts = 0, seconds_search = 0;
};

enum class Status : uint8_t { solved, impossible, stopped, rejected };

// A set of decision levels (depths) of the stronger search.
struct Levels {
    uint64_t w[2] = {};
    static_assert(maxquartets < 128);
    static Levels one(int32_t l) { Levels s; s.w[l >> 6] = uint64_t(1) << (l & 63); return s; }
    static Levels upto(int32_t l)  // levels 0..l
    {
        Levels s;
        for (int32_t i = 0; i <= l; ++i) s.w[i >> 6] |= uint64_t(1) << (i & 63);
        return s;
    }
    bool has(int32_t l) const { return (w[l >> 6] >> (l & 63)) & 1; }
    void drop(int32_t l) { w[l >> 6] &= ~(uint64_t(1) << (l & 63)); }
    Levels &operator|=(const Levels &o) { w[0] |= o.w[0]; w[1] |= o.w[1]; return *this; }
    int32_t latest() const  // the highest level, or -1 for none
    {
        return w[1] ? 127 - std::countl_zero(w[1]) : w[0] ? 63 - std::countl_zero(w[0]) : -1;
    }
};

// A node of the stronger search waiting in its stack: the group it branches
// on, its pairings in the order tried, the child running and the levels its
// failure rests on so far.
struct StrongFrame {
    Levels all;
    int8_t pick, tries[3], ntries, child;
};

// A nogood of the stronger search: decisions, each a group and one pairing
// of it (its domain bit), that no assignment within maxleft makes all at
// once.  Every failure's conflict set is one; it stays true as maxleft
// falls, so it holds for the rest of the solve, in every part of the tree.
constexpr int32_t nogoodsize = 15;     // decisions at most; a longer conflict is not kept
constexpr int32_t maxnogoods = 2048;   // the table's entries, the oldest replaced first
struct Nogood {
    uint8_t n;
    uint8_t group[nogoodsize];
    uint8_t bit[nogoodsize];
};

// A node's own evaluation under the stronger search, kept so that its
// probes need not start from scratch: a probe (some domains narrowed) goes
// the same way as this run until a group it narrows would take other
// members, so it starts from the last snapshot before that step.
constexpr int32_t snapevery = 8;                    // steps between snapshots
constexpr int32_t maxsnaps = 2 * maxtiles / snapevery + 1; // steps: free tiles at the start, then the queue
constexpr int32_t maxqueuesnaps = maxtiles / snapevery + 1; // those within the queue
struct ProbeBase {
    uint8_t domain[maxquartets];                    // the domains it ran on
    int16_t part[maxquartets][8];                   // per group and narrower domain: the first step
                                                    // it would change, 2 * maxtiles for none
    int16_t todo[maxtiles];                         // its queue of tiles gone
    uint8_t b[maxqueuesnaps][maxtiles];             // snapshot i: before step snapevery * i; its block
                                                    // bytes in b[i - firstqueue] (none change before)
    int32_t firstqueue = 0;
    uint8_t freemask[maxsnaps][maxquartets];
    uint8_t gonemask[maxsnaps][maxquartets];
    int16_t tail[maxsnaps], left[maxsnaps];
    uint8_t firstpair[maxquartets];                 // the pairing of each group's first two gone, or 0
    uint8_t lastgone[maxquartets];                  // its end: members gone, and tiles left
    int16_t clearstep[maxquartets];                 // the step each group's last member went,
                                                    // 2 * maxtiles for none
    int32_t lastleft = 0;
    bool fresh = false;                             // it ran on the node's domains as they are
    bool recorded = false;                          // it holds a run of this solve
};

// The nogood table's entries, one bit each, in words of 64: a set of
// entries that propagate visits in table order.
constexpr int32_t nogoodwords = maxnogoods / 64;
static_assert(maxnogoods % 64 == 0);

// The first three decisions of a nogood again, as 4 * group + pairing, for
// a quick first look (a nogood of two: third is 0, a slot no decision uses).
struct Watch {
    uint16_t first, second, third;
};

// A set of groups, bit g for group g.
struct Groups {
    uint64_t w[2] = {};
    static_assert(maxquartets <= 128);
    bool has(int32_t g) const { return (w[g >> 6] >> (g & 63)) & 1; }
    void add(int32_t g) { w[g >> 6] |= uint64_t(1) << (g & 63); }
};

// The stronger search's tables: per depth the domains of the groups (bit
// p - 1 for pairing p) and the decisions each narrowing rests on.  Its own
// copy of the group order and of the members in input order keeps it apart
// from the classic search's rotations, so that the two can take turns.
struct StrongTables {
    uint8_t domains[maxquartets + 1][maxquartets];
    Levels reasons[maxquartets + 1][maxquartets];
    StrongFrame frames[maxquartets + 1];
    int32_t depth = -1;                // the node running; -1: the search failed
    bool returning = false;            // frames[depth]'s child just failed, on conflict
    Levels conflict;
    uint8_t order[maxquartets];        // the four-member groups, branched on in this order at a tie
    uint8_t recent[maxquartets];       // the same groups, probed in this order: the last narrowed first
    int16_t members[maxquartets][4];   // tile indices, input member order
    int16_t score[maxquartets][4];     // the last probe of each pairing: tiles left
    int16_t lead[maxquartets][4];      // and the steps by which it cleared its group before the base did
    int32_t cleared = 0;               // the last probe's step at which its narrowed groups were all gone
    uint32_t failures[maxquartets];    // failed probes per group, the branching's guide
    uint8_t lastgone[maxquartets];     // members gone in the last evaluation, per group
    Nogood nogoods[maxnogoods];        // what failures taught, kept across the tree
    Watch watch[maxnogoods];           // their first three decisions
    // The entries that make each decision, at 3 * group + pairing - 1: a
    // nogood can come to hold only once one of its decisions is made, so
    // propagate visits these alone.  Rows and words up to the high-water
    // marks may be set; startstrong clears them.
    uint64_t making[3 * maxquartets][nogoodwords];
    int32_t makingrows = 3 * maxquartets, makingwords = nogoodwords;
    // Per depth, where propagate last left the domains with nothing more to
    // apply (a child starts from its parent's): the groups then decided,
    // and nlearnt then.  Only a decision made since, or a nogood learnt
    // since, can make a nogood hold.
    Groups settled[maxquartets + 1];
    uint64_t settledlearnt[maxquartets + 1];
    ProbeBase base;                    // the running node's own evaluation
    int32_t nnogoods = 0;              // entries in use
    int32_t nextnogood = 0;            // the entry the next one takes
    uint64_t nlearnt = 0;              // nogoods kept in this solve, the replaced ones too
    // Nogoods the caller knows to hold for the layout (no assignment that
    // clears it makes them all), taken in first by startstrong: one of a
    // single decision narrows the root's domain, the others fill the table
    // from entry 0 (ngiventaken of them).  Valid only for a solve to bounds
    // 0 and 0, whose nogoods all say what no clearing assignment makes.
    const Nogood *given = nullptr;
    int32_t ngiven = 0;
    int32_t ngiventaken = 0;
    // Per group, a pairing to try first between equal probes (0: none),
    // say that of an assignment known to come close; null: none at all.
    const uint8_t *phase = nullptr;
};

struct Solver {
    // --- The layout (read) --------------------------------------------------
    Tile *lo[maxheight][maxwidth][maxdepth] = {}; // the grid: null or the tile standing there
    Tile tiles[maxtiles];                    // the pool, in input order
    Cell where[maxtiles];                    // the cell of each tile
    int32_t _ntiles = 0;                     // tiles[0.._ntiles-1] are in use

    // --- Compact links (prepare): the neighbour lists again, for the hot loops
    uint8_t blocks[maxtiles];                // what blocks each tile in the full layout (layout.h)
    Touch touch[maxtiles][touchlinks];       // what a tile's removal unblocks
    uint8_t ntouch[maxtiles];                // entries of touch in use
    uint8_t groupof[maxtiles];               // vau of each tile
    int16_t startfree[maxtiles];             // the tiles free in the full layout, descending
    int32_t nstartfree = 0;                  // entries of startfree
    int32_t nlinked = maxtiles;              // tile records the last link() may have written
    bool overlapcovers = false;              // link()'s rule: any overlapping tile higher up covers

    // --- Groups and search order (prepare) ----------------------------------
    Quartet qt[maxquartets];                 // indexed by group number
    Quartet *order[maxquartets];             // two-member groups, empty slots, shuffled quartets
    int32_t nquartets = 0;                   // entries of order; highest group in use + 1
    int32_t nfixed = 0;                      // leading entries the search never changes

    // --- Bounds and search scratch ------------------------------------------
    int32_t minleft = 0;                     // content once maxleft falls below this
    int32_t maxleft = 0;                     // most tiles an assignment may still leave
    Quartet *reorder[maxquartets];           // scratch of one search level at a time
    uint8_t groupfree[maxquartets];          // free members per group in the full layout, by slot (playouts start here)

    // --- The evaluator's counters, kept across calls ------------------------
    uint8_t counter[maxtiles];                  // per tile: what it goes with (evaluate.cpp)
    int8_t counterkey[maxquartets];             // the state and rotation counter was set for; 0: not set
    Random rng;

    // --- The best playout, kept for a solve that a limit stops --------------
    int32_t unprovenstate[maxquartets];        // its codes, in input member order
    int32_t unprovenleft = 0;                  // tiles it left; above _ntiles: none yet
    bool unproven = false;                     // the sequence holds it, not a proven answer

    // --- The stronger search (searchstrong.cpp) -------------------------------
    uint8_t slotof[maxtiles];                   // member slot of each tile in its group
    StrongTables strong;
    ClassicStack classic;                       // the classic search's nodes (searchpairings.cpp)

    // --- The removal sequence (replay) --------------------------------------
    int16_t sequence[maxpairs][2];              // tile indices, each pair in line order
    int32_t nsequence = 0;

    // --- Limits, counters, outcome ------------------------------------------
    Limits limits;
    Counters counters;
    Deadline deadline;
    Stop stop = Stop::none;                  // set once a limit or the cancel is hit
    Failure failure;                         // the check a rejected call stopped at
    bool listonly = false;                   // refuse a text that is no tile list (handle API)
    Race *racing = nullptr;                  // auto's stronger search runs on this race's thread (race.h)

    // --- Operations ---------------------------------------------------------
    bool read(const char *text);             // clear lo, read the list, check the layout rule
    bool islist(const char *text);           // the handle API's checks of the text as a whole
    bool load(const Cell *cells, const uint8_t *groups, int32_t n); // the same checks, from cells and groups
    bool prepare(uint64_t seed);             // links, groups, seeding, order
    int32_t evaluate();                      // tiles left under the current states
    // Random playouts; true once maxleft < minleft.  domain (by group, bit
    // p - 1 for pairing p, input member order; null: all) bounds the draws.
    bool playrandom(int32_t budget, const uint8_t *domain = nullptr);
    bool searchpairings(int32_t start);      // exhaustive pairing search; true once maxleft < minleft
    bool searchstrong();                     // the stronger exhaustive search, same contract from nfixed
    bool searchauto(bool rooted);            // both exhaustive searches taking turns, the same contract
    bool playauto(int32_t budget);           // auto's playouts, around the stronger search's root

    // The resumable forms (searchpairings.cpp, searchstrong.cpp): a start,
    // then slices, each running until the work (evaluations + playouts)
    // reaches until.  A slice stops only between two nodes.
    void startclassic(int32_t start);
    Slice classicslice(uint64_t until);
    void startstrong();
    Slice strongslice(uint64_t until);
    // The stronger search's evaluation (searchstrong.cpp): tiles left, each
    // group relaxed over its domain; the same kept in strong.base; and the
    // same again from strong.base where the run is the same, for domains
    // within those it ran on.  Each ends with strong.lastgone set.  A probe
    // may name the only group it narrows (only), which spares a look at all.
    int32_t evaluatedomains(const uint8_t *domain);
    int32_t evaluatebase(const uint8_t *domain);
    int32_t probedomains(const uint8_t *domain, int32_t only = -1);
    int32_t parting(const uint8_t *domain) const;   // where a run within strong.base's parts from it
    void restoremembers();                   // undo the member rotations of the search
    void replay();                           // play beststate, filling sequence
    // The replay by passes, of any pairs (pair p is pairs[2p], pairs[2p+1])
    // on block bytes b: pass after pass, each pair taken as soon as both of
    // its tiles are free, into sequence in the order taken (each pair in
    // line order) and marked removed.  Returns the tiles taken.
    int32_t playpasses(uint8_t (&b)[maxtiles], const int16_t *pairs, int32_t npairs);
    int64_t assign(int32_t a, int32_t b, uint64_t seed, Search search); // pairings within the bounds: maxleft + 2

    // Runs a whole solve of text (read, assign, replay) and says how it ended.
    Status run(const char *text, int32_t a, int32_t b, uint64_t seed, const Limits &lim,
               Search search = Search::classic);
    // The same for the tiles of cells and groups (load instead of read): the
    // library's own callers hand their tiles over so, never as text.
    Status run(const Cell *cells, const uint8_t *groups, int32_t n, int32_t a, int32_t b, uint64_t seed,
               const Limits &lim, Search search = Search::classic);

    // Takes the outcome of o's solve of the same list (the other side of a
    // race): bounds, stop, sequence; the work of both counts.
    void adopt(const Solver &o);

    // Drops the removal sequence: the accessors then serve none.
    void forget() { nsequence = 0; unproven = false; }

    // Writes the lines of the removal sequence into out, which has room for
    // 12 * 2 * nsequence bytes and a NUL.
    void writelines(char *out) const;

    // Says whether a limit or the cancel now stops the solve (and records
    // which in stop).  It counts nothing: the work is the evaluations and
    // playouts that counters already holds.
    bool exhausted();

    // The unblocking loop of every simulation.  b holds block bytes, a copy
    // of blocks to start with (startblocks); tile t goes, so each tile that
    // its removal touches has one blocker less, and freed(n) is called for
    // each tile n that this makes free.  t's own byte is not changed.
    void startblocks(uint8_t (&b)[maxtiles]) const { std::memcpy(b, blocks, size_t(_ntiles)); }
    template <class Freed>
    void unblock(uint8_t (&b)[maxtiles], int32_t t, Freed &&freed) const
    {
        unblocktouched(touch[t], ntouch[t], b, freed);
    }

private:
    bool place(int32_t k, int32_t row, int32_t col, int32_t lev, int32_t vau, bool &crowded);
    bool uncrowded();                        // the layout rule, once a list is in
    void begin(const Limits &lim);           // limits, counters and outcome of a new solve
    Status settle(bool listed, int32_t a, int32_t b, uint64_t seed, Search search);
    std::chrono::steady_clock::time_point started;
    Node classicnode(int32_t start, int32_t &top);   // Steps 1-5 of a classic node
    Node strongnode(int32_t depth, StrongFrame &f, Levels &conflict); // Steps 1-4 of a strong node
    Levels blame(int32_t depth, int32_t except) const; // why the last evaluation failed
    Levels blamestuck(int32_t depth, int32_t except); // the same, for one tile too many
    double branchmerit(int32_t g, uint8_t d) const; // Step 2 branches on the highest
    void torecent(int32_t g);                // g first in the probing order
    void learn(const Levels &conflict, int32_t depth, int32_t group, int32_t bit); // keeps a nogood
    void putnogood(int32_t i, const Nogood &ng); // writes table entry i, and its bits in making
    bool propagate(int32_t depth, Levels &conflict); // the nogoods on a node's domains
    void link();
    void linkcovers();
    void compact();
    void setcounters(const Quartet &q);
    bool group(uint64_t seed);
};

// Turns members[1..3] of an open group by one step, forward (m1 m2 m3 to
// m3 m1 m2, rotation + 1 modulo 3) or backward; the one rotation that the
// search and restoremembers share.
void turn(Quartet &q, bool forward);

// The search's step: forward for an odd draw, backward for an even one.
void rotate(Quartet &q, uint32_t draw);

// The playout budget for a number of four-member groups: 1.2 raised to it,
// in double precision, truncated.
int32_t playoutbudget(int32_t quartets);

// Truncation of a bound toward zero into 32 bits: NaN gives 0, values beyond
// the range saturate.
int32_t truncatebound(double x);

}  // namespace tavrendr
