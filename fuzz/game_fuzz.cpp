// The game object on small deals, under either covering rule: random runs
// of play (legal moves, and cells that are not), undo, redo, hint, status,
// the grade of the deal, save and restore, each checked against a mirror
// of the table kept by the checker's free-tile test and against the brute
// force.  What must hold:
// the free tiles and the moves are the checker's; a refused call names the
// right refusal and leaves the saved text as it was; a proven hint is a
// legal move that keeps a winnable position winnable; "winnable" and "lost"
// are what the brute force says; the game's grade is tavrend_grade's of
// its deal; a restored game saves the same text.  The
// game is kept across inputs, so that state left by one would show in the
// next.
#include <map>

#include "contract.h"

namespace {

using fuzz::tools::Tiles;

// The table as the harness sees it: the deal, which tiles are gone, the
// moves played and those redo holds.
struct Mirror {
    Tiles deal;
    std::vector<bool> present;
    std::vector<std::pair<int, int>> played, redo;
    bool overlap = false;
    mutable std::map<std::vector<bool>, bool> judged;

    Tiles left() const
    {
        Tiles out;
        for (size_t i = 0; i < deal.size(); ++i)
            if (present[i]) out.push_back(deal[i]);
        return out;
    }
    // Deal indices of the tiles left, in deal order.
    std::vector<int> indices() const
    {
        std::vector<int> out;
        for (size_t i = 0; i < deal.size(); ++i)
            if (present[i]) out.push_back(int(i));
        return out;
    }
    bool isfree(int k) const { return fuzz::tools::isfree(deal, present, size_t(k), overlap); }
    // The legal moves now, as deal indices (a < b).
    std::vector<std::pair<int, int>> moves() const
    {
        const std::vector<int> at = indices();
        std::vector<std::pair<int, int>> out;
        for (const auto &[a, b] : fuzz::tools::moves(left(), overlap)) out.emplace_back(at[size_t(a)], at[size_t(b)]);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The brute force's verdict, once a position: a refused move, a hint, a
    // status and the check after every step ask again of the same table,
    // and undo and redo come back to it.
    bool winnable() const
    {
        const auto [at, fresh] = judged.try_emplace(present, false);
        if (fresh) at->second = fuzz::tools::bruteforce(left(), overlap) == 0;
        return at->second;
    }
    bool winnableafter(int a, int b)
    {
        present[size_t(a)] = present[size_t(b)] = false;
        const bool w = winnable();
        present[size_t(a)] = present[size_t(b)] = true;
        return w;
    }
    void take(int a, int b) { present[size_t(a)] = present[size_t(b)] = false; }
    void giveback(int a, int b) { present[size_t(a)] = present[size_t(b)] = true; }
};

std::string saved(const tavrend_game_t *g)
{
    const int n = tavrend_game_save(g, nullptr, 0);
    FUZZ_CHECK(n > 0 && n <= 16 * 1024, std::to_string(n));
    std::string text(size_t(n) + 1, '#');
    FUZZ_CHECK(tavrend_game_save(g, text.data(), text.size()) == n && text[size_t(n)] == '\0', "");
    text.pop_back();
    return text;
}

int indexat(const Tiles &deal, const tavrend_position_t &c)
{
    for (size_t i = 0; i < deal.size(); ++i)
        if (deal[i].row == c.row && deal[i].col == c.col && deal[i].lev == c.lev) return int(i);
    return -1;
}

// The refusal the checker expects for a move of the tiles at two cells, or
// NONE when it is legal.
int expectedrefusal(const Mirror &m, const tavrend_position_t (&cells)[2])
{
    const int a = indexat(m.deal, cells[0]), b = indexat(m.deal, cells[1]);
    if (a < 0 || b < 0) return TAVREND_REFUSAL_NO_TILE;
    if (!m.present[size_t(a)] || !m.present[size_t(b)]) return TAVREND_REFUSAL_GONE;
    if (a == b) return TAVREND_REFUSAL_SAME;
    if (!m.isfree(a) || !m.isfree(b)) return TAVREND_REFUSAL_NOT_FREE;
    if (m.deal[size_t(a)].group != m.deal[size_t(b)].group) return TAVREND_REFUSAL_GROUPS;
    return TAVREND_REFUSAL_NONE;
}

tavrend_position_t cellof(const fuzz::tools::Tile &t) { return {t.row, t.col, t.lev}; }

// The status a game may give for the mirror's position.
void checkstatus(const Mirror &m, int status, const std::string &what)
{
    const size_t left = size_t(std::count(m.present.begin(), m.present.end(), true));
    FUZZ_CHECK(status >= TAVREND_GAME_UNKNOWN && status <= TAVREND_GAME_LOST, what);
    FUZZ_CHECK((status == TAVREND_GAME_WON) == (left == 0), what);
    if (status == TAVREND_GAME_WINNABLE) FUZZ_CHECK(m.winnable(), what + ": winnable, says the game");
    if (status == TAVREND_GAME_LOST) FUZZ_CHECK(!m.winnable(), what + ": lost, says the game");
}

// The game agrees with the mirror: the counts, the tiles, the free tiles
// and the moves, each move marked safe only when it keeps a winnable
// position winnable (a rule's proof says nothing of a lost one).
void agree(tavrend_game_t *g, Mirror &m, const std::string &what)
{
    const std::vector<int> at = m.indices();
    FUZZ_CHECK(tavrend_game_tiles(g) == int32_t(m.deal.size()), what);
    FUZZ_CHECK(tavrend_game_left(g) == int32_t(at.size()), what);
    FUZZ_CHECK(tavrend_game_played(g) == int32_t(m.played.size()), what);
    FUZZ_CHECK(tavrend_game_redoable(g) == int32_t(m.redo.size()), what);
    for (size_t i = 0; i < m.deal.size(); ++i) {
        tavrend_tile_t t;
        FUZZ_CHECK(tavrend_game_tile(g, int32_t(i), &t) == (m.present[i] ? 1 : 0), what);
        FUZZ_CHECK(t.row == m.deal[i].row && t.col == m.deal[i].col && t.lev == m.deal[i].lev &&
                       t.group == m.deal[i].group && t.index == int32_t(i),
                   what);
    }
    std::vector<tavrend_tile_t> free(m.deal.size() + 1);
    const int nfree = tavrend_game_free_tiles(g, free.data(), int32_t(free.size()));
    std::vector<int> expected;
    for (const int k : at)
        if (m.isfree(k)) expected.push_back(k);
    FUZZ_CHECK(nfree == int(expected.size()), what + ": " + std::to_string(nfree) + " free tiles");
    for (int i = 0; i < nfree; ++i) FUZZ_CHECK(free[size_t(i)].index == expected[size_t(i)], what);

    const std::vector<std::pair<int, int>> legal = m.moves();
    const int nmoves = tavrend_game_moves(g, nullptr, 0);
    FUZZ_CHECK(nmoves == int(legal.size()), what + ": " + std::to_string(nmoves) + " moves");
    std::vector<tavrend_move_t> moves(size_t(nmoves) + 1);
    FUZZ_CHECK(tavrend_game_moves(g, moves.data(), int32_t(moves.size())) == nmoves, what);
    std::vector<std::pair<int, int>> offered;
    const bool winnable = m.winnable();
    for (int i = 0; i < nmoves; ++i) {
        const tavrend_move_t &mv = moves[size_t(i)];
        const int a = std::min(mv.tiles[0].index, mv.tiles[1].index), b = std::max(mv.tiles[0].index, mv.tiles[1].index);
        offered.emplace_back(a, b);
        FUZZ_CHECK(mv.verdict == TAVREND_VERDICT_SAFE || mv.verdict == TAVREND_VERDICT_UNKNOWN ||
                       mv.verdict == TAVREND_VERDICT_LOSING,
                   what);
        // Losing only where the game has proven the position lost.
        if (mv.verdict == TAVREND_VERDICT_LOSING) FUZZ_CHECK(!winnable, what + ": a move of a winnable position marked losing");
        if (winnable && mv.verdict == TAVREND_VERDICT_SAFE && a >= 0 && b >= 0)
            FUZZ_CHECK(m.winnableafter(a, b), what + ": a move marked safe loses: " + std::to_string(a) + " " +
                                                  std::to_string(b));
    }
    std::sort(offered.begin(), offered.end());
    FUZZ_CHECK(offered == legal, what + ": not the moves of the position");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static tavrend_game_t *g = tavrend_game_create();
    static tavrend_game_t *other = tavrend_game_create();
    FUZZ_CHECK(g && other, "");
    FuzzedDataProvider in(data, size);

    // 1. The deal: a small layout, its groups dealt as the layout gives them
    //    or proven winnable by the library with a proof, which may be spoilt.
    const uint8_t mode = in.ConsumeIntegral<uint8_t>();
    Mirror m;
    m.overlap = mode & 1;
    const uint32_t flags = m.overlap ? TAVREND_RULE_OVERLAP : 0u;
    m.deal = fuzz::tools::smalllayout(in.ConsumeIntegral<uint32_t>(), in.ConsumeIntegralInRange(0, 20));
    const int32_t n = int32_t(m.deal.size());
    std::vector<tavrend_position_t> cells;
    std::vector<int32_t> groups;
    for (const auto &t : m.deal) cells.push_back(cellof(t)), groups.push_back(t.group);
    std::vector<int32_t> proof;
    if (mode & 2) {
        tavrend_deal_options_t o;
        tavrend_deal_options_init(&o);
        o.flags = flags;
        o.work_limit = 2000;
        tavrend_deal_result_t r{};
        r.size = sizeof r;
        FUZZ_CHECK(tavrend_deal_winnable(tavrend_game_solver(other), cells.data(), n, in.ConsumeIntegral<uint16_t>(), &o,
                                         groups.data(), &r) == 0,
                   "");
        if (r.status == TAVREND_SOLVED) {
            proof.assign(r.proof, r.proof + n);
            for (int32_t i = 0; i < n; ++i) m.deal[size_t(i)].group = groups[size_t(i)];
            if (mode & 4 && n >= 4) std::swap(proof[in.ConsumeIntegralInRange<size_t>(0, size_t(n) - 1)],
                                              proof[in.ConsumeIntegralInRange<size_t>(0, size_t(n) - 1)]);
        }
    }
    if (std::getenv("TAVREND_FUZZ_DUMP")) {
        std::fprintf(stderr, "rule %s, proof of %zu\n%s", m.overlap ? "overlap" : "standard", proof.size(),
                     fuzz::tools::tilelist(m.deal).c_str());
        for (const int32_t k : proof) std::fprintf(stderr, "%d ", k);
        std::fprintf(stderr, "\n");
    }
    const std::string before = saved(g);
    const int started = tavrend_game_start(g, cells.data(), groups.data(), n, proof.empty() ? nullptr : proof.data(),
                                           int32_t(proof.size()), flags);
    if (!proof.empty()) {
        // The proof's pairs, each taken once both its tiles are free (taking
        // a pair never blocks another, so any order that can clears).
        std::vector<bool> &present = m.present;
        present.assign(m.deal.size(), true);
        int32_t taken = 0;
        for (bool more = true; more;) {
            more = false;
            for (size_t p = 0; p + 1 < proof.size(); p += 2) {
                const int a = proof[p], b = proof[p + 1];
                if (a != b && present[size_t(a)] && present[size_t(b)] &&
                    m.deal[size_t(a)].group == m.deal[size_t(b)].group && m.isfree(a) && m.isfree(b)) {
                    m.take(a, b);
                    taken += 2, more = true;
                }
            }
        }
        const bool clears = taken == n;
        FUZZ_CHECK((started == 0) == clears, "a proof " + std::string(clears ? "that clears refused" : "accepted"));
    }
    if (started != 0) {
        FUZZ_CHECK(started == TAVREND_ERROR_REFUSED && tavrend_game_refusal(g) == TAVREND_REFUSAL_PROOF, "");
        FUZZ_CHECK(saved(g) == before, "a refused start changed the game");
        return 0;
    }
    m.present.assign(m.deal.size(), true);
    agree(g, m, "at the start");

    tavrend_options_t o;
    tavrend_options_init(&o);
    o.seed = in.ConsumeIntegral<uint16_t>();
    o.work_limit = fuzz::pickwork(in);
    o.flags = in.ConsumeBool() ? TAVREND_SEARCH_AUTO : 0u;

    // 2. A run of calls, each checked.
    for (int step = 0; step < 40 && in.remaining_bytes() > 0; ++step) {
        const std::string what = "step " + std::to_string(step);
        const std::string text = saved(g);
        const uint8_t op = in.ConsumeIntegral<uint8_t>() % 8;
        if (op <= 2) {
            // A legal move, or two cells chosen among the deal's and beyond.
            const auto legal = m.moves();
            tavrend_position_t pick[2];
            if (op < 2 && !legal.empty()) {
                const auto [a, b] = legal[in.ConsumeIntegralInRange<size_t>(0, legal.size() - 1)];
                const bool swap = in.ConsumeBool();
                pick[0] = cellof(m.deal[size_t(swap ? b : a)]);
                pick[1] = cellof(m.deal[size_t(swap ? a : b)]);
            } else {
                for (tavrend_position_t &c : pick)
                    c = n > 0 && in.ConsumeIntegral<uint8_t>() < 230
                            ? cellof(m.deal[in.ConsumeIntegralInRange<size_t>(0, size_t(n) - 1)])
                            : tavrend_position_t{in.ConsumeIntegralInRange(-1, 40), 0, 0};
            }
            const int want = expectedrefusal(m, pick);
            const int rc = tavrend_game_play(g, pick);
            if (want == TAVREND_REFUSAL_NONE) {
                FUZZ_CHECK(rc == 0, what + ": a legal move refused: " + tavrend_game_error(g));
                const int a = indexat(m.deal, pick[0]), b = indexat(m.deal, pick[1]);
                m.take(a, b);
                m.played.emplace_back(a, b);
                // The move redo would play is that redo; any other drops them.
                const bool again = !m.redo.empty() && std::minmax(a, b) == std::minmax(m.redo.back().first,
                                                                                        m.redo.back().second);
                if (again) m.redo.pop_back();
                else m.redo.clear();
            } else {
                FUZZ_CHECK(rc == TAVREND_ERROR_REFUSED && tavrend_game_refusal(g) == want,
                           what + ": refusal " + std::to_string(tavrend_game_refusal(g)) + ", expected " +
                               std::to_string(want));
                FUZZ_CHECK(*tavrend_game_error(g) != '\0', what);
                FUZZ_CHECK(saved(g) == text, what + ": a refused move changed the game");
            }
        } else if (op == 3) {
            const int rc = tavrend_game_undo(g);
            if (m.played.empty()) {
                FUZZ_CHECK(rc == TAVREND_ERROR_REFUSED && tavrend_game_refusal(g) == TAVREND_REFUSAL_UNDO, what);
                FUZZ_CHECK(saved(g) == text, what + ": a refused undo changed the game");
            } else {
                FUZZ_CHECK(rc == 0, what);
                m.giveback(m.played.back().first, m.played.back().second);
                m.redo.push_back(m.played.back());
                m.played.pop_back();
            }
        } else if (op == 4) {
            const int rc = tavrend_game_redo(g);
            if (m.redo.empty()) {
                FUZZ_CHECK(rc == TAVREND_ERROR_REFUSED && tavrend_game_refusal(g) == TAVREND_REFUSAL_REDO, what);
                FUZZ_CHECK(saved(g) == text, what + ": a refused redo changed the game");
            } else {
                FUZZ_CHECK(rc == 0, what);
                m.take(m.redo.back().first, m.redo.back().second);
                m.played.push_back(m.redo.back());
                m.redo.pop_back();
            }
        } else if (op == 5) {
            // A hint: proven only when the move keeps a winnable position
            // winnable; the unproven playout move at least legal.
            tavrend_hint_t h{};
            h.size = sizeof h;
            FUZZ_CHECK(tavrend_game_hint(g, &o, &h) == 0, what);
            const std::string said = what + ": hint from " + tavrend_hint_source_name(h.source);
            checkstatus(m, h.status, said);
            FUZZ_CHECK((h.proven != 0) == (h.source != TAVREND_HINT_NONE), said);
            if (h.proven) {
                const tavrend_position_t pick[2] = {{h.move[0].row, h.move[0].col, h.move[0].lev},
                                                    {h.move[1].row, h.move[1].col, h.move[1].lev}};
                FUZZ_CHECK(expectedrefusal(m, pick) == TAVREND_REFUSAL_NONE, said + ": not a legal move");
                FUZZ_CHECK(!m.winnable() || m.winnableafter(h.move[0].index, h.move[1].index),
                           said + ": the move loses");
            }
            if (h.unproven) {
                const tavrend_position_t pick[2] = {{h.playout[0].row, h.playout[0].col, h.playout[0].lev},
                                                    {h.playout[1].row, h.playout[1].col, h.playout[1].lev}};
                FUZZ_CHECK(expectedrefusal(m, pick) == TAVREND_REFUSAL_NONE, said + ": an illegal playout move");
            }
        } else if (op == 6 && in.ConsumeBool()) {
            checkstatus(m, tavrend_game_status(g, &o), what + ": status");
        } else if (op == 6) {
            // The grade of the game's deal is tavrend_grade's, whatever has
            // been played and whatever proof the game holds, and changes
            // nothing.  Only complete grades compare: a limit stops the two
            // at different points.
            tavrend_options_t d = o;
            d.flags |= flags;
            tavrend_grade_t got{}, want{};
            got.size = want.size = sizeof got;
            FUZZ_CHECK(tavrend_game_grade(g, 8, 1, &o, &got) == 0, what);
            FUZZ_CHECK(saved(g) == text, what + ": a grade changed the game");
            const std::string list = fuzz::tools::tilelist(m.deal);
            FUZZ_CHECK(tavrend_grade(tavrend_game_solver(other), list.c_str(), 8, 1, &d, &want) == 0, what);
            if (got.status == TAVREND_SOLVED && want.status == TAVREND_SOLVED)
                FUZZ_CHECK(got.verdict == want.verdict && got.wins == want.wins && got.walks == want.walks &&
                               got.positions == want.positions && got.crossroads == want.crossroads &&
                               got.moves == want.moves && got.losing == want.losing &&
                               got.difficulty == want.difficulty,
                           what + ": the game's grade is not the deal's");
            if (got.status == TAVREND_SOLVED) FUZZ_CHECK(got.verdict != TAVREND_VERDICT_UNKNOWN, what);
        } else {
            // Save and restore: into another game, the same text; a spoilt
            // text is refused and changes nothing, or reads as a game.
            std::string copy = text;
            const bool spoil = in.ConsumeBool() && !copy.empty();
            if (spoil) copy[in.ConsumeIntegralInRange<size_t>(0, copy.size() - 1)] = char(in.ConsumeIntegral<uint8_t>());
            const std::string was = saved(other);
            const int rc = tavrend_game_restore(other, copy.c_str());
            if (!spoil) FUZZ_CHECK(rc == 0 && saved(other) == text, what + ": restored as another game");
            else if (rc != 0) FUZZ_CHECK(rc == TAVREND_ERROR_REFUSED && saved(other) == was, what + ": a refused restore");
            if (!spoil && in.ConsumeBool()) FUZZ_CHECK(tavrend_game_restore(g, copy.c_str()) == 0, what);
        }
        agree(g, m, what);
    }
    return 0;
}
