// tavrend_rescue and tavrend_rescue_tile on structured inputs: histories of
// legal moves, broken on purpose (a cell out of range or empty, one tile
// twice, a tile taken already, two groups, a tile not free), counts and
// arrays that do not agree, the errors in their order, the result fenced by
// its size field, the first illegal move where the checker's free-tile test
// puts it, and the last winnable position and the reshuffle as the brute
// force judges them, under the covering rule drawn.
#include "contract.h"

namespace {

using fuzz::tools::Tiles;

// The index of the tile on a cell, or -1.
int at(const Tiles &tiles, const tavrend_position_t &c)
{
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].row == c.row && tiles[i].col == c.col && tiles[i].lev == c.lev) return int(i);
    return -1;
}

// A history of up to n moves of random legal play, two cells a move.
std::vector<tavrend_position_t> play(FuzzedDataProvider &in, const Tiles &tiles, int n, bool overlap)
{
    std::vector<tavrend_position_t> out;
    std::vector<bool> gone(tiles.size(), false);
    for (int i = 0; i < n; ++i) {
        const auto moves = fuzz::tools::moves(fuzz::without(tiles, gone), overlap);
        if (moves.empty()) break;
        // moves index the tiles left; map back.
        std::vector<size_t> left;
        for (size_t k = 0; k < tiles.size(); ++k)
            if (!gone[k]) left.push_back(k);
        const auto [a, b] = moves[in.ConsumeIntegralInRange<size_t>(0, moves.size() - 1)];
        for (const size_t k : {left[size_t(a)], left[size_t(b)]}) {
            gone[k] = true;
            out.push_back({tiles[k].row, tiles[k].col, tiles[k].lev});
        }
    }
    return out;
}

// Breaks one cell of the history.
void breakone(FuzzedDataProvider &in, const Tiles &tiles, std::vector<tavrend_position_t> &h)
{
    if (h.empty()) return;
    const size_t i = in.ConsumeIntegralInRange<size_t>(0, h.size() - 1);
    tavrend_position_t &c = h[i];
    const tavrend_position_t other = tiles.empty() ? c : [&] {
        const auto &t = tiles[in.ConsumeIntegralInRange<size_t>(0, tiles.size() - 1)];
        return tavrend_position_t{t.row, t.col, t.lev};
    }();
    switch (in.ConsumeIntegral<uint8_t>() % 6) {
    case 0: c = {-1, c.col, c.lev}; break;
    case 1: c = {c.row, c.col, in.ConsumeBool() ? 10 : INT32_MAX}; break;
    case 2: c = {39, 39, 9}; break;                            // most likely an empty cell
    case 3: c = h[i ^ 1]; break;                               // one tile twice
    case 4: c = h[i >= 2 ? i - 2 : (i + 2) % h.size()]; break;  // a tile of another move
    default: c = other; break;                                 // two groups, or a tile not free
    }
}

// The first move of the history that is not legal at its turn, by the
// checker's free-tile test, or -1; and the checks it breaks, as bits of
// 1 << TAVREND_CHECK_MOVE_...: a cell with no tile on the table, one tile
// twice or two groups, a tile not free.
struct Illegal {
    int32_t move = -1;
    unsigned checks = 0;
};

Illegal firstillegal(const Tiles &tiles, const tavrend_position_t *h, int32_t nmoves, bool overlap)
{
    std::vector<bool> present(tiles.size(), true);
    for (int32_t i = 0; i < nmoves; ++i) {
        const int k[2] = {at(tiles, h[2 * i]), at(tiles, h[2 * i + 1])};
        unsigned checks = 0;
        for (const int x : k)
            if (x < 0 || !present[size_t(x)]) checks |= 1u << TAVREND_CHECK_MOVE_CELL;
            else if (!fuzz::tools::isfree(tiles, present, size_t(x), overlap)) checks |= 1u << TAVREND_CHECK_MOVE_FREE;
        if (k[0] >= 0 && k[1] >= 0 && (k[0] == k[1] || tiles[size_t(k[0])].group != tiles[size_t(k[1])].group))
            checks |= 1u << TAVREND_CHECK_MOVE_PAIR;
        if (checks) return {i, checks};
        present[size_t(k[0])] = present[size_t(k[1])] = false;
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    tavrend_solver_t *h = fuzz::kept();
    FuzzedDataProvider in(data, size);
    fuzz::Call c = fuzz::pickcall<tavrend_rescue_t>(in, in.ConsumeIntegral<uint8_t>());
    if (c.slow()) return 0;
    const fuzz::Deal &deal = c.deal;
    const bool valid = !c.read.rejected;

    // Random play needs the moves of each position: small valid deals only.
    const int length = in.ConsumeIntegralInRange(0, 12);
    // The rule first: random play takes its moves by it.
    fuzz::pickrule(in, c.opt);
    const bool overlap = c.opt.overlap;
    std::vector<tavrend_position_t> history = play(in, deal.tiles, deal.small && valid ? length : 0, overlap);
    for (int k = in.ConsumeIntegralInRange(0, 3) - 1; k > 0; --k) breakone(in, deal.tiles, history);
    // The count: the history's, negative, with no array, or with one more
    // move on two fixed cells.
    int32_t nmoves = int32_t(history.size() / 2);
    const uint8_t count = in.ConsumeIntegral<uint8_t>();
    bool nullmoves = false;
    switch (count % 16) {
    case 0: nmoves = -1; break;
    case 1: nmoves = INT32_MIN; break;
    case 2: nullmoves = true; break;
    case 3: history.push_back({0, 0, 0}), history.push_back({0, 2, 0}), ++nmoves; break;
    default: break;
    }
    history.resize(std::max<size_t>(history.size(), 1));

    fuzz::Errors errors = fuzz::errorsof<tavrend_rescue_t>(c);
    errors.add(nmoves < 0 || (nullmoves && nmoves > 0), TAVREND_ERROR_ARGUMENT);
    const auto result = fuzz::callfenced<tavrend_rescue_t>(
        h, c, errors, fuzz::nosolution | fuzz::nomoves, "a rescue", [&](tavrend_solver_t *s, tavrend_rescue_t *out) {
            return tavrend_rescue(s, deal.get(), nullmoves ? nullptr : history.data(), nmoves, c.opt.get(), out);
        });
    if (!result) return 0;
    const tavrend_rescue_t &r = *result;
    const std::string what = std::string(tavrend_status_name(r.status)) + " illegal " + std::to_string(r.illegal) +
                             " verdict " + tavrend_verdict_name(r.verdict) + " winnable " +
                             std::to_string(r.winnable) + " of " + std::to_string(nmoves) + " moves";
    const Illegal bad = valid ? firstillegal(deal.tiles, history.data(), nmoves, overlap) : Illegal{};
    const int32_t illegal = bad.move;
    fuzz::checkstatus(r, c, !valid || illegal >= 0, what);
    FUZZ_CHECK(r.uniform == 0 || r.shuffled == 1, what);

    tavrend_tile_t tile, before;
    std::memset(&before, 0x5A, sizeof before);
    if (!valid || illegal >= 0) {
        FUZZ_CHECK(r.illegal == illegal, what + ", expected " + std::to_string(illegal));
        // A move refused says why, in words.
        if (illegal >= 0) {
            FUZZ_CHECK(r.diagnostic.check >= 0 && r.diagnostic.check < 32 && (bad.checks >> r.diagnostic.check & 1u),
                       what + ": check " + std::to_string(r.diagnostic.check));
            FUZZ_CHECK(r.diagnostic.condition && tavrend_diagnostic_text(&r.diagnostic, nullptr, 0) > 0, what);
        }
        FUZZ_CHECK(r.shuffled == 0 && r.winnable == -1 && r.undo == -1, what);
        tile = before;
        FUZZ_CHECK(tavrend_rescue_tile(h, 0, &tile) == TAVREND_ERROR_RANGE, what);
        return 0;
    }
    FUZZ_CHECK(r.illegal == -1, what);
    FUZZ_CHECK(size_t(r.nleft) == deal.tiles.size() - 2 * size_t(nmoves), what);
    FUZZ_CHECK(r.winnable >= -1 && r.winnable <= nmoves && r.undo == (r.winnable < 0 ? -1 : nmoves - r.winnable),
               what);
    FUZZ_CHECK(r.winnable != nmoves || r.verdict == TAVREND_VERDICT_WINNABLE, what);

    // The positions of the history by the brute force.
    std::vector<bool> gone(deal.tiles.size(), false);
    std::vector<bool> winnable;
    for (int32_t k = 0;; ++k) {
        if (deal.small) winnable.push_back(fuzz::tools::bruteforce(fuzz::without(deal.tiles, gone), overlap) == 0);
        if (k == nmoves) break;
        for (int j = 0; j < 2; ++j) gone[size_t(at(deal.tiles, history[size_t(2 * k + j)]))] = true;
    }
    if (!deal.small) return 0;
    if (r.verdict != TAVREND_VERDICT_UNKNOWN) FUZZ_CHECK(winnable.back() == (r.verdict == TAVREND_VERDICT_WINNABLE), what);
    if (r.winnable >= 0)
        FUZZ_CHECK(winnable[size_t(r.winnable)] && (r.winnable == nmoves || !winnable[size_t(r.winnable) + 1]), what);
    if (r.status == TAVREND_SOLVED) {
        int32_t last = -1;
        for (int32_t k = 0; k <= nmoves; ++k)
            if (winnable[size_t(k)]) last = k;
        FUZZ_CHECK(r.winnable == last, what + ", expected " + std::to_string(last));
    }

    // The reshuffle: the cells left in list order, their groups dealt anew,
    // and it clears.
    const Tiles now = fuzz::without(deal.tiles, gone);
    Tiles shuffled;
    std::vector<int> was, is;
    for (int32_t i = 0; r.shuffled && i < r.nleft; ++i) {
        FUZZ_CHECK(tavrend_rescue_tile(h, i, &tile) == 0, what);
        const fuzz::tools::Tile &t = now[size_t(i)];
        FUZZ_CHECK(tile.row == t.row && tile.col == t.col && tile.lev == t.lev, what);
        FUZZ_CHECK(tile.index >= 0 && size_t(tile.index) < deal.tiles.size() && !gone[size_t(tile.index)], what);
        const fuzz::tools::Tile &u = deal.tiles[size_t(tile.index)];
        FUZZ_CHECK(u.row == t.row && u.col == t.col && u.lev == t.lev, what);
        shuffled.push_back({t.row, t.col, t.lev, tile.group});
        was.push_back(t.group);
        is.push_back(tile.group);
    }
    std::sort(was.begin(), was.end());
    std::sort(is.begin(), is.end());
    FUZZ_CHECK(was == is, what + ": the reshuffle changed the groups");
    if (r.shuffled)
        FUZZ_CHECK(fuzz::tools::bruteforce(shuffled, overlap) == 0, what + ": the reshuffle does not clear");
    // Its proof, replayed by the checker, clears it.
    FUZZ_CHECK(r.npairs == (r.shuffled ? r.nleft / 2 : 0), what + ": " + std::to_string(r.npairs) + " pairs of proof");
    Tiles order;
    for (int32_t k = 0; k < 2 * r.npairs; ++k) {
        FUZZ_CHECK(r.proof[k] >= 0 && r.proof[k] < r.nleft, what + ": a proof outside the reshuffle");
        order.push_back(shuffled[size_t(r.proof[k])]);
    }
    const fuzz::tools::Replay proof = fuzz::tools::replay(shuffled, fuzz::tools::tilelist(order).c_str(), overlap);
    FUZZ_CHECK(proof.legal && proof.removed == 2 * r.npairs, what + ": the proof does not clear: " + proof.error);
    const int32_t index = fuzz::pickindex(in, r.shuffled ? r.nleft : 0);
    if (!r.shuffled || index < 0 || index >= r.nleft) {
        tile = before;
        FUZZ_CHECK(tavrend_rescue_tile(h, index, &tile) == TAVREND_ERROR_RANGE, std::to_string(index));
        FUZZ_CHECK(std::memcmp(&tile, &before, sizeof tile) == 0, "a tile written out of range");
    }
    FUZZ_CHECK(tavrend_rescue_tile(h, 0, nullptr) == TAVREND_ERROR_ARGUMENT, "");
    return 0;
}
