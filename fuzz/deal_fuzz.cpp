// tavrend_deal and tavrend_deal_seed on structured inputs: counts from
// INT32_MIN to INT32_MAX, positions out of the grid, overlapping or resting
// on nothing, the output fenced by guard bytes and untouched on failure, a
// refusal exactly where the tools' own dealable() refuses, the groups the
// rule promises, and the numbering of a series of deals.
#include "contract.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const uint8_t mode = in.ConsumeIntegral<uint8_t>();
    const uint64_t seed = in.ConsumeIntegral<uint64_t>();

    // The numbering: deal index + 1 of seed is deal index of the next seed
    // of the generator, for any index, and never slow.
    const uint64_t index =
        in.ConsumeBool() ? UINT64_MAX - in.ConsumeIntegral<uint8_t>() : in.ConsumeIntegral<uint64_t>();
    constexpr uint64_t gamma = 0x9E3779B97F4A7C15ull;  // SplitMix64's step
    FUZZ_CHECK(tavrend_deal_seed(seed, index + 1) == tavrend_deal_seed(seed + gamma, index), std::to_string(index));
    FUZZ_CHECK(tavrend_deal_seed(seed, index) == tavrend_deal_seed(seed, index), "");

    const std::vector<tavrend_position_t> positions = fuzz::pickpositions(in, 40);
    int32_t n = int32_t(positions.size());
    const bool nullpositions = mode % 16 == 1, nullgroups = mode % 16 == 2;
    switch (mode / 16) {
    case 0: n = -1; break;
    case 1: n = INT32_MIN; break;
    case 2: n = nullpositions ? INT32_MAX : n; break;
    default: break;
    }
    const std::string why =
        n >= 0 && size_t(n) <= positions.size() ? fuzz::tools::dealable(fuzz::layoutof(positions, n)) : "";

    fuzz::Errors errors;
    errors.add(n < 0 || (n > 0 && (nullpositions || nullgroups)), TAVREND_ERROR_ARGUMENT);
    errors.add(!why.empty(), TAVREND_ERROR_LAYOUT);
    const size_t count = size_t(std::clamp(n, 0, 402));
    fuzz::Fenced<int32_t> groups(count, nullgroups);
    const int rc = tavrend_deal(nullpositions ? nullptr : positions.data(), n, seed, groups.get());
    FUZZ_CHECK(errors.allows(rc), errors.describe(rc) + " " + why);
    if (rc != 0) {
        FUZZ_CHECK(groups.untouched(), "written on failure");
        return 0;
    }
    FUZZ_CHECK(groups.fenced(), "written past the last position");

    // n/4 groups of four numbered from 0, and a group of two after them
    // when n is 2 modulo 4; the same again for the same seed.
    std::vector<int> members(count / 4 + 1, 0);
    for (size_t i = 0; i < count; ++i) {
        const int32_t g = groups.at(i);
        FUZZ_CHECK(g >= 0 && size_t(g) < members.size(), std::to_string(g));
        ++members[size_t(g)];
    }
    for (size_t g = 0; g < members.size(); ++g)
        FUZZ_CHECK(members[g] == (g < count / 4 ? 4 : int(count % 4)), "group " + std::to_string(g));
    fuzz::Fenced<int32_t> again(count);
    FUZZ_CHECK(tavrend_deal(positions.data(), n, seed, again.get()) == 0, "");
    for (size_t i = 0; i < count; ++i) FUZZ_CHECK(again.at(i) == groups.at(i), "another deal for the same seed");
    return 0;
}
