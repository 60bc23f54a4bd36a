// FormatReal throughput: 100,000 random 12-digit reals per number format,
// default marks, no width limit.
#include "Tamsk/numbers/format/format_real.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const std::vector<TBcdReal> &Values()
{
    // Built once, on the first call, from a fixed seed, so each format is timed on the same
    // numbers.
    static const std::vector<TBcdReal> v = [] {
        std::mt19937_64 rng(2024);
        std::vector<TBcdReal> out(100000);
        for (TBcdReal &r : out) {
            r = TBcdReal{0, 0x10, rng() & 1 ? KindNegative : KindPositive, 0, 0};
            // The digits sit one per nibble: this loop fills nibbles 3 to 13 with 0 to 9, and the
            // line after it puts 1 to 9 into nibble 14 (bit 56). That makes 12 digits with a
            // leading one that is never zero; nibbles 0 to 2 stay zero.
            for (int nibble = 3; nibble < 14; ++nibble)
                r.mantissa |= static_cast<std::uint64_t>(rng() % 10) << (4 * nibble);
            r.mantissa |= static_cast<std::uint64_t>(1 + rng() % 9) << 56;
            // The remainder is 0 to 40, so exponents run from -20 to 20.
            r.exponent = static_cast<std::int32_t>(rng() % 41) - 20;
        }
        return out;
    }();
    return v;
}

void BM_FormatReal(benchmark::State &state)
{
    const std::vector<TBcdReal> &values = Values();
    CVexaPrintData pd;
    pd.SetFormat(static_cast<int>(state.range(0)));
    pd.SetDigits(state.range(0) == FormatStandard || state.range(0) == FormatFloating ? 11 : 4);
    char16_t out[FormatRealBufferSize];
    for (auto _ : state) {
        for (const TBcdReal &x : values)
            benchmark::DoNotOptimize(FormatReal(&x, out, &pd));
    }
    // One iteration formats the whole set, so it counts as 100,000 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

BENCHMARK(BM_FormatReal)
    ->ArgName("format")
    ->Arg(FormatStandard)
    ->Arg(FormatFixed)
    ->Arg(FormatScientific)
    ->Arg(FormatEngineering)
    ->Arg(FormatFloating)
    ->Arg(FormatRounded)
    ->Unit(benchmark::kMillisecond);

} // namespace
