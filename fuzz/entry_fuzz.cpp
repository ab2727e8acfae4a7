// The classic entry on arbitrary bytes: a text and two bounds.  The text
// sits in a buffer fenced by guard bytes; after every call the guards, the
// bytes behind the text's NUL and, whenever nothing was written, the whole
// text must be as they were.  A written answer must replay legally, and it
// must be the answer the handle API gives for the same seed.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "harness.h"
#include "tavrend.h"

namespace {

constexpr size_t guardbytes = 64;
constexpr unsigned char guard = 0xA5;

// Work allowed to the handle API's trial solve; inputs that need more are
// not given to tavrend(), which has no limit of its own.
constexpr uint64_t trialwork = 4000;

double pickbound(FuzzedDataProvider &in)
{
    static const double special[] = {
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),  -std::numeric_limits<double>::infinity(),
        0.0, -0.0, 0.999, -0.999, 4.7, -2.9, 2147483647.0, 2147483648.0, -2147483648.0,
        -2147483649.0, 1e300, -1e300, std::numeric_limits<double>::denorm_min(), 2147483646.5,
        -2147483647.5, 9.223372036854775807e18};
    const uint8_t m = in.ConsumeIntegral<uint8_t>();
    constexpr unsigned nspecial = sizeof special / sizeof special[0];
    if (m < nspecial) return special[m];
    if (m < 200) return double(m - nspecial) / 4.0 - 6.0;  // -6 .. about 39, in quarters
    uint64_t bits = in.ConsumeIntegral<uint64_t>();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const double first = pickbound(in), second = pickbound(in);
    const uint8_t padmode = in.ConsumeIntegral<uint8_t>();
    // Mostly raw bytes; sometimes a valid layout built from them.
    std::vector<uint8_t> bytes;
    if (padmode >= 0xF0 && padmode != 0xFF) {
        const std::string built = fuzz::structured(in);
        bytes.assign(built.begin(), built.end() - (built.empty() ? 0 : padmode & 1));  // or one byte short
    } else {
        bytes = in.ConsumeRemainingBytes<uint8_t>();
    }

    // The text up to its first NUL, padded with blanks as the mode says; the
    // bytes after the NUL follow it in the buffer and must never change.
    const auto nul = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    std::string text(bytes.begin(), nul);
    const std::vector<uint8_t> tail(nul == bytes.end() ? nul : nul + 1, bytes.end());
    const size_t need = 12 * fuzz::readlist(text.c_str()).tiles.size();
    switch (padmode % 4) {
    case 0: break;
    case 1: if (text.size() < need) text.append(need - text.size(), ' '); break;
    case 2: if (text.size() + 1 < need) text.append(need - 1 - text.size(), ' '); break;
    case 3: text.append(size_t(padmode / 4), ' '); break;
    }
    const fuzz::List list = fuzz::readlist(text.c_str());
    const int32_t a = fuzz::bound(first), b = fuzz::bound(second);
    const int64_t larger = a > b ? a : b;

    if (text.empty() && padmode == 0xFF) {
        // No text at all: no tiles, nothing ever written.
        const double r = tavrend(nullptr, first, second);
        FUZZ_CHECK(r == (larger >= 0 ? 0.0 : double(larger + 2)), std::to_string(r));
        return 0;
    }

    std::vector<uint8_t> buffer(guardbytes, guard);
    buffer.insert(buffer.end(), text.begin(), text.end());
    buffer.push_back(0);
    buffer.insert(buffer.end(), tail.begin(), tail.end());
    buffer.insert(buffer.end(), guardbytes, guard);
    const std::vector<uint8_t> before = buffer;
    char *p = reinterpret_cast<char *>(buffer.data() + guardbytes);

    // A trial on the handle API with the seed tavrend() is about to take,
    // on the text with every separator a blank: the handle API refuses a
    // letter or a text of separators alone, which tavrend() reads as
    // separators and no tile.
    std::string plain = text;
    for (char &c : plain)
        if (c < '0' || c > '9') c = ' ';
    const uint64_t seed = uint64_t(std::time(nullptr));
    tavrend_solver_t *h = tavrend_solver_create();
    FUZZ_CHECK(h != nullptr, "");
    tavrend_options_t o;
    tavrend_options_init(&o);
    o.seed = seed;
    o.work_limit = trialwork;
    tavrend_result_t trial{};
    trial.size = sizeof trial;
    FUZZ_CHECK(tavrend_solve(h, plain.c_str(), a, b, &o, &trial) == 0, "");
    const int32_t trialpairs = trial.npairs + trial.unproven_npairs;  // a stopped solve's unproven play
    std::string trialtext(size_t(24 * trialpairs) + 1, '\0');
    FUZZ_CHECK(tavrend_solution_text(h, trialtext.data(), trialtext.size()) == 24 * trialpairs, "");
    trialtext.resize(size_t(24 * trial.npairs));
    tavrend_solver_free(h);
    if (trial.status == TAVREND_STOPPED) return 0;

    const double r = tavrend(p, first, second);
    const bool sameseed = uint64_t(std::time(nullptr)) == seed;

    // The fence and everything behind the text's NUL.
    FUZZ_CHECK(std::memcmp(buffer.data(), before.data(), guardbytes) == 0, "guard before the text");
    const size_t end = guardbytes + text.size();
    FUZZ_CHECK(std::memcmp(buffer.data() + end, before.data() + end, buffer.size() - end) == 0,
               "the NUL, the bytes behind it or the guard after the text");

    // The value: an integer, at most the larger bound or exactly it plus 2.
    FUZZ_CHECK(r == std::trunc(r), std::to_string(r));
    FUZZ_CHECK(r <= double(larger) || r == double(larger + 2),
               std::to_string(r) + " for larger bound " + std::to_string(larger));

    tavrend_diagnostic_t d;
    const int diagnosed = tavrend_last_diagnostic(&d);
    if (r > double(larger)) {
        FUZZ_CHECK(std::memcmp(buffer.data(), before.data(), buffer.size()) == 0,
                   "text changed though nothing was to be written");
        if (diagnosed) {
            FUZZ_CHECK(d.condition && d.source && std::strcmp(d.source, "Tavrendr") == 0, "");
        }
        if (trial.status == TAVREND_REJECTED) {
            FUZZ_CHECK(diagnosed == 1 && d.line == trial.diagnostic.line, "diagnostic differs");
        }
        if (sameseed && trial.status == TAVREND_SOLVED) {
            // Only the length check may refuse what the handle API solved.
            FUZZ_CHECK(diagnosed == 1 && d.line == 1101, "solved by the handle, refused here");
            FUZZ_CHECK(text.size() < 12 * list.tiles.size(), "refused a text long enough");
        }
        return 0;
    }

    // Something was written: lines, a NUL, blanks up to the old end.
    FUZZ_CHECK(diagnosed == 0, "a diagnostic after success");
    FUZZ_CHECK(list.complete && r >= 0 && r <= double(list.tiles.size()), std::to_string(r));
    const size_t lines = list.tiles.size() - size_t(r);
    FUZZ_CHECK(lines % 2 == 0 && 12 * lines <= text.size(), std::to_string(lines));
    FUZZ_CHECK(fuzz::wellformed(p, lines), "malformed removal sequence");
    for (size_t i = 12 * lines + 1; i < text.size(); ++i) FUZZ_CHECK(p[i] == ' ', "not a blank behind the NUL");
    const fuzz::tools::Replay replay = fuzz::tools::replay(list.tiles, p);
    FUZZ_CHECK(replay.legal, replay.error);
    FUZZ_CHECK(size_t(replay.removed) == lines, "");

    if (sameseed) {
        FUZZ_CHECK(trial.status == TAVREND_SOLVED && trial.value == r, "handle and entry differ");
        FUZZ_CHECK(trialtext == std::string(p), "handle and entry wrote different sequences");
    }
    return 0;
}
