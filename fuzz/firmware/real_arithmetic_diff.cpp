// Differential target: the binary product and quotient workers against the
// digit-by-digit ones, on raw BCD words (any nibbles) and on finite records
// built from the input; and the fused rounded product and quotient against
// the worker-then-RoundReal12 path, also on raw records of any kind. Any
// difference in digits, record or code aborts.
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "fuzz/fuzz_reals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Eight little-endian bytes, missing ones read as zero.
std::uint64_t TakeWord(const std::uint8_t *&p, const std::uint8_t *end)
{
    std::uint64_t w = 0;
    for (int i = 0; i < 8 && p < end; ++i)
        w |= std::uint64_t{*p++} << (8 * i);
    return w;
}

// A finite record: the selector picks kind and exponent range, the word's
// nibbles become decimal digits with a leading digit.
TBcdReal FiniteReal(std::uint64_t selector, std::uint64_t word)
{
    static const std::int8_t kinds[] = {KindPositive, KindNegative, KindDate, KindPositive};
    TBcdReal r{0, 0x10, kinds[selector & 3], 0, 0};
    const auto raw = static_cast<std::int32_t>(static_cast<std::int16_t>(selector >> 8));
    r.exponent = (selector & 4) ? raw * 3 / 2 : raw % 600;
    if (selector & 8)
        return RealZero;
    r.mantissa = fuzz::DecimalMantissa(word);
    return r;
}

void Expect(bool same)
{
    if (!same)
        std::abort();
}

// Any record at all: spare, type byte, kind, exponent and mantissa straight
// from the input.
TBcdReal RawReal(const std::uint8_t *&p, const std::uint8_t *end)
{
    const std::uint64_t head = TakeWord(p, end);
    TBcdReal r{};
    r.spare = static_cast<std::uint16_t>(head);
    r.type = static_cast<std::uint8_t>(head >> 16);
    r.kind = static_cast<std::int8_t>(head >> 24);
    r.exponent = static_cast<std::int32_t>(head >> 32);
    r.mantissa = TakeWord(p, end);
    return r;
}

using TRealOp = TErrorCode (*)(const TBcdReal *, const TBcdReal *, TBcdReal *);

TErrorCode ComposedMul(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return RoundReal12(MulReal(x, y, out), out, false);
}

TErrorCode ComposedDiv(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    return RoundReal12(DivReal(x, y, out), out, false);
}

// The entry point against the composed path into a prepared record, and
// once more with the result written over x.
void ExpectRounded(TRealOp entry, TRealOp composed, const TBcdReal &x, const TBcdReal &y, const TBcdReal &target)
{
    TBcdReal fast = target, slow = target;
    Expect(entry(&x, &y, &fast) == composed(&x, &y, &slow));
    Expect(std::memcmp(&fast, &slow, sizeof fast) == 0);
    fast = slow = x;
    Expect(entry(&fast, &y, &fast) == composed(&slow, &y, &slow));
    Expect(std::memcmp(&fast, &slow, sizeof fast) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::uint8_t *p = data, *end = data + size;
    const std::uint64_t a = TakeWord(p, end), b = TakeWord(p, end);
    const std::uint64_t sa = TakeWord(p, end), sb = TakeWord(p, end);

    bool fastDropped = false, slowDropped = false;
    Expect(BcdMulHigh15(a, b, &fastDropped) == BcdMulHigh15Digitwise(a, b, &slowDropped));
    Expect(fastDropped == slowDropped);
    // The rounded sum's decimal addition with the rounding unit carried in.
    if (IsBcdWord(a) && IsBcdWord(b))
        Expect(BcdAddCarry64(a, b, (sa & 1) != 0) == BcdAdd64(a, BcdAdd64(b, sa & 1)));
    std::uint64_t fastRem = a, slowRem = a;
    Expect(BcdDivide15(&fastRem, b) == BcdDivide15Digitwise(&slowRem, b));
    Expect(fastRem == slowRem);

    const TBcdReal x = FiniteReal(sa, a), y = FiniteReal(sb, b);
    TBcdReal fast{}, slow{};
    Expect(MulReal15(&x, &y, &fast) == MulReal15Digitwise(&x, &y, &slow));
    Expect(std::memcmp(&fast, &slow, sizeof fast) == 0);
    fast = slow = TBcdReal{};
    Expect(DivReal15(&x, &y, &fast) == DivReal15Digitwise(&x, &y, &slow));
    Expect(std::memcmp(&fast, &slow, sizeof fast) == 0);

    const TBcdReal rx = RawReal(p, end), ry = RawReal(p, end), target = RawReal(p, end);
    const TBcdReal pairs[][2] = {{x, y}, {rx, ry}, {x, ry}, {rx, y}};
    for (const auto &pair : pairs) {
        ExpectRounded(MulRealRounded, ComposedMul, pair[0], pair[1], target);
        ExpectRounded(DivRealRounded, ComposedDiv, pair[0], pair[1], target);
    }
    return 0;
}
