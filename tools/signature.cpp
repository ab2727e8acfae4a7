/*
 * Solves a fixed list of dealt layouts and reduces the results to one number. signature loads each
 * layout through benchlayout, deals it with the numbers from 1 up, solves the deals in turn on one
 * shared solver handle and feeds status, counters and solution text to a running hash. Failures
 * leave by exception, so a Signature that is returned covers the whole suite.
 */
#include "signature.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "layouts.h"
#include "standard.h"
#include "tavrend.h"

namespace tavrendr::tools {

namespace {

// The suite: layouts of different shapes and sizes, each with its number of
// deals.  Kept to a few seconds in a release build.
struct Entry {
    const char *layout;
    int32_t deals;
};
// The deals, 153 in all, enter one hash in this order, so adding, moving or resizing an entry
// changes the signature even when the search is the same.
constexpr Entry suite[] = {
    {"kmahjongg_default", 60},  // the Turtle
    {"gnome_cloud", 8},
    {"kmahjongg_pyramid", 2},
    {"xmahjongg_bridge", 20},
    {"kmahjongg_cross", 3},
    {"kmahjongg_4_winds", 20},
    {"gnome_four_bridges", 20},
    {"kmahjongg_stax", 20},
};

// FNV-1a over 64-bit words.
struct Hash {
    uint64_t h = 14695981039346656037ull;
    void add(uint64_t v)
    {
        // Takes the bytes lowest first by shifting, so the result does not depend on the machine's
        // byte order: 0x0102 goes in as 02, 01 and six zeros.
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
};

// Owns one solver handle for its lifetime. Copying is ruled out because two owners would free the
// same handle twice.
struct Handle {
    tavrend_solver_t *h = tavrend_solver_create();
    Handle() { if (!h) throw std::runtime_error("cannot create a solver handle"); }
    ~Handle() { tavrend_solver_free(h); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
};

}  // namespace

// Through the one reader, so that a layout is the set of its positions here
// as everywhere (its line order does not matter).
Layout benchlayout(const std::string &dir, const std::string &name)
{
    Layout out;
    std::string error;
    // An empty error after a failure means that no such layout was found; otherwise the reader's
    // own message is passed on.
    if (!standardlayout(dir, name, out, error))
        throw std::runtime_error(!error.empty() ? error
                                 : "no standard layout " + name + " in " + (dir.empty() ? "\"\"" : dir) +
                                       " (name the layouts folder with --layouts or TAVREND_LAYOUTS_DIR)");
    const std::string why = dealable(out);
    if (!why.empty()) throw std::runtime_error(name + ": " + why);
    return out;
}

Signature signature(const std::string &dir, uint32_t flags)
{
    using clock = std::chrono::steady_clock;
    Signature s;
    Hash hash;
    Handle handle;
    std::string text;
    const auto t0 = clock::now();
    for (const Entry &e : suite) {
        const Layout layout = benchlayout(dir, e.layout);
        LayoutTotals t;
        t.name = e.layout;
        t.tiles = int32_t(layout.size());
        // Started after the layout is loaded, so the seconds of a row leave out the reading, while
        // the suite's total includes it.
        const auto l0 = clock::now();
        for (int32_t d = 1; d <= e.deals; ++d) {
            const std::string list = tilelist(deal(layout, uint64_t(d)));
            tavrend_options_t o;
            tavrend_options_init(&o);
            o.seed = uint64_t(d);
            o.flags = flags;
            tavrend_result_t r{};
            r.size = sizeof r;
            if (tavrend_solve(handle.h, list.c_str(), 0, 0, &o, &r) != 0 ||
                (r.status != TAVREND_SOLVED && r.status != TAVREND_IMPOSSIBLE))
                throw std::runtime_error(std::string(e.layout) + " deal " + std::to_string(d) + ": " +
                                         tavrend_status_name(r.status));
            // Makes room for 24 bytes a pair and a final zero. The whole buffer is hashed, so it
            // is zeroed for each deal; otherwise bytes of an earlier solution could remain behind
            // a shorter one.
            text.assign(size_t(24 * r.npairs) + 1, '\0');
            tavrend_solution_text(handle.h, text.data(), text.size());
            ++t.deals;
            t.solved += r.status == TAVREND_SOLVED;
            t.impossible += r.status == TAVREND_IMPOSSIBLE;
            t.evaluations += r.evaluations;
            t.playouts += r.playouts;
            t.nodes += r.nodes;
            // Counters, result and the removal sequence itself.
            hash.add(uint64_t(r.status));
            hash.add(uint64_t(uint32_t(r.left)));
            hash.add(r.evaluations);
            hash.add(r.playouts);
            hash.add(r.nodes);
            // The cast to uint8_t gives the same value whether char is signed or not: byte 0xE9
            // adds 233 on both kinds of platform.
            for (char c : text) hash.add(uint64_t(uint8_t(c)));
        }
        t.seconds = std::chrono::duration<double>(clock::now() - l0).count();
        s.layouts.push_back(t);
    }
    s.seconds = std::chrono::duration<double>(clock::now() - t0).count();
    // Folded to 32 bits: short enough to read and compare by eye.
    s.value = (hash.h ^ (hash.h >> 32)) & 0xffffffffu;
    return s;
}

uint32_t searchflags(const std::string &name)
{
    if (name == "classic") return 0;
    if (name == "strong") return TAVREND_SEARCH_STRONG;
    if (name == "auto") return TAVREND_SEARCH_AUTO;
    throw std::invalid_argument("unknown search \"" + name + "\"");
}

void printsignature(const Signature &s, std::FILE *out)
{
    std::fprintf(out, "%-20s %5s %5s %7s %10s %12s %10s %12s %8s\n", "layout", "tiles", "deals", "cleared",
                 "impossible", "evaluations", "playouts", "nodes", "seconds");
    // The casts to unsigned long long match %llu, as uint64_t is a different type on some
    // platforms.
    for (const LayoutTotals &t : s.layouts)
        std::fprintf(out, "%-20s %5d %5d %7d %10d %12llu %10llu %12llu %8.3f\n", t.name.c_str(), t.tiles,
                     t.deals, t.solved, t.impossible, (unsigned long long)t.evaluations,
                     (unsigned long long)t.playouts, (unsigned long long)t.nodes, t.seconds);
    std::fprintf(out, "signature %llu\n", (unsigned long long)s.value);
    std::fprintf(out, "time %.3f s\n", s.seconds);
}

}  // namespace tavrendr::bench
