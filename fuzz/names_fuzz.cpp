// tavrend_diagnostic_text and the name functions on any values: the
// diagnostic's fields from INT32_MIN to INT32_MAX (and real ones, from
// rejected lists), buffers of every size fenced by guard bytes, the length
// as snprintf gives it and the text cut as snprintf cuts it; every name a
// short printable text, never NULL.
#include <cctype>

#include "guard.h"
#include "inputs.h"

namespace {

int32_t pickfield(FuzzedDataProvider &in)
{
    static const int32_t special[] = {-1, 0, 1, 39, 40, 99, 100, 399, 400, INT32_MAX, INT32_MIN, INT32_MAX - 1};
    const uint8_t m = in.ConsumeIntegral<uint8_t>();
    if (m < 2 * sizeof special / sizeof special[0]) return special[m / 2];
    return in.ConsumeIntegral<int32_t>();
}

void checkname(const char *name, int code, const char *function)
{
    FUZZ_CHECK(name != nullptr, std::string(function) + "(" + std::to_string(code) + ")");
    const size_t n = std::strlen(name);
    FUZZ_CHECK(n > 0 && n < 64, std::string(function) + "(" + std::to_string(code) + ")");
    for (size_t i = 0; i < n; ++i) FUZZ_CHECK(std::isprint(static_cast<unsigned char>(name[i])), function);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const int code = in.ConsumeIntegral<uint8_t>() < 128 ? in.ConsumeIntegralInRange(-8, 8) : in.ConsumeIntegral<int>();
    checkname(tavrend_status_name(code), code, "tavrend_status_name");
    checkname(tavrend_verdict_name(code), code, "tavrend_verdict_name");
    checkname(tavrend_difficulty_name(code), code, "tavrend_difficulty_name");
    checkname(tavrend_stop_name(code), code, "tavrend_stop_name");
    checkname(tavrend_deal_method_name(code), code, "tavrend_deal_method_name");
    checkname(tavrend_game_status_name(code), code, "tavrend_game_status_name");
    checkname(tavrend_refusal_name(code), code, "tavrend_refusal_name");
    checkname(tavrend_hint_source_name(code), code, "tavrend_hint_source_name");

    // A diagnostic: a real one from a rejected list, or any fields.
    tavrend_diagnostic_t d{};
    if (in.ConsumeBool()) {
        const fuzz::Deal deal = fuzz::pickdeal(in, 8);
        d = fuzz::reading(deal.get()).diagnostic;
    } else {
        static const char condition[] = "a condition";
        d.condition = in.ConsumeIntegral<uint8_t>() < 16 ? nullptr : condition;
        d.source = "Tavrendr";
        d.check = in.ConsumeIntegral<uint8_t>() < 200 ? in.ConsumeIntegralInRange(-1, 9) : pickfield(in);
        d.line = pickfield(in);
        d.tile = pickfield(in);
        d.other = pickfield(in);
        d.row = pickfield(in);
        d.col = pickfield(in);
        d.lev = pickfield(in);
        d.group = pickfield(in);
    }

    // The whole text, then a buffer of a chosen size: the same length, the
    // text cut to fit with its NUL, nothing past the size.
    const int length = tavrend_diagnostic_text(&d, nullptr, 0);
    FUZZ_CHECK(length >= 0 && length < 4096, std::to_string(length));
    FUZZ_CHECK((length == 0) == (d.condition == nullptr), std::to_string(length));
    std::vector<char> whole(size_t(length) + 1);
    FUZZ_CHECK(tavrend_diagnostic_text(&d, whole.data(), whole.size()) == length, "");
    FUZZ_CHECK(whole[size_t(length)] == '\0' && std::strlen(whole.data()) == size_t(length), "");
    const uint8_t m = in.ConsumeIntegral<uint8_t>();
    const size_t room = m < 64 ? m % 4 : m < 128 ? size_t(length) + (m % 3) - (length > 0 ? 1 : 0) : size_t(m);
    fuzz::Fenced<char> out(room);
    FUZZ_CHECK(tavrend_diagnostic_text(&d, out.get(), room) == length, "");
    FUZZ_CHECK(out.fenced(), "written past the size");
    if (room == 0) {
        FUZZ_CHECK(out.untouched(), "written into no room");
    } else {
        const size_t kept = std::min(room - 1, size_t(length));
        for (size_t i = 0; i < kept; ++i) FUZZ_CHECK(out.at(i) == whole[i], "another text when cut");
        FUZZ_CHECK(out.at(kept) == '\0', "no NUL");
    }
    FUZZ_CHECK(tavrend_diagnostic_text(nullptr, whole.data(), whole.size()) == TAVREND_ERROR_ARGUMENT, "");
    FUZZ_CHECK(tavrend_diagnostic_text(&d, nullptr, 1) == TAVREND_ERROR_ARGUMENT, "");
    return 0;
}
