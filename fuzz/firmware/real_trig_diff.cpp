// Differential target: TrigReal on the binary worker against the
// digit-by-digit TrigRealDigitwise, and TrigRealRounded against
// RoundReal12(TrigReal), for all four functions, on a finite real and angle
// mode built from the input; and on a folded angle with all 30 decimals the
// rotated vector read off in binary (with its fallback) against the
// step-by-step rotations, and the 12-digit sine and cosine read off a double
// against the 15-digit chain rounded; and TrigRealsRounded over a row
// against TrigRealRounded one by one. Any difference in record or code
// aborts.
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/functions/real_trig_core.h"
#include "Tamsk/numbers/functions/real_trig_rounded.h"
#include "Tamsk/numbers/functions/trig_rounded_binary.h"
#include "Tamsk/numbers/functions/trig_vector_binary.h"
#include "fuzz/fuzz_reals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// 11 bytes: mode and kind, two exponent bytes, eight bytes of digits (each
// nibble taken modulo 10, a leading digit forced).
TBcdReal TakeReal(const std::uint8_t *data, std::size_t size, TAngleMode *mode)
{
    std::uint8_t b[11] = {};
    std::memcpy(b, data, size < sizeof b ? size : sizeof b);
    *mode = static_cast<TAngleMode>(b[0] & 3);
    TBcdReal r{0, 0x10, (b[0] & 4) ? KindNegative : KindPositive, 0, 0};
    if ((b[0] & 0x18) == 0x18)
        r.kind = KindDate;
    const int raw = static_cast<std::int16_t>(b[1] | b[2] << 8);
    // Mostly angles of everyday size, sometimes long reductions.
    r.exponent = (b[0] & 0x20) ? raw % 5000 : raw % 40;
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word |= std::uint64_t{b[3 + i]} << (8 * i);
    r.mantissa = fuzz::DecimalMantissa(word);
    if (b[0] & 0x40)
        r = RealZero;
    return r;
}

// 16 bytes from offset 11: 30 digits at the radian scale, brought into the
// folded range 1E-8 .. pi/4.
TrigCore::TFixedAngle TakeAngle(const std::uint8_t *data, std::size_t size)
{
    std::uint8_t b[16] = {};
    if (size > 11)
        std::memcpy(b, data + 11, size - 11 < sizeof b ? size - 11 : sizeof b);
    TrigCore::TFixedAngle v = 0;
    for (int i = 0; i < 30; ++i)
        v = v * 10 + ((b[i / 2] >> (4 * (i % 2))) & 0xF) % 10;
    constexpr TrigCore::TFixedAngle kTiny = static_cast<TrigCore::TFixedAngle>(10000000ull) * 1000000000000000ull;
    const TrigCore::TFixedAngle eighth =
        static_cast<TrigCore::TFixedAngle>(785398163397448ull) * 1000000000000000ull + 309615660845819ull;
    return kTiny + v % (eighth - kTiny + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TAngleMode mode = AngleRadians;
    const TBcdReal x = TakeReal(data, size, &mode);
    for (int selector : {TrigTan, TrigCot, TrigCos, TrigSin}) {
        TBcdReal fast{}, slow{};
        if (TrigReal(&x, &fast, selector, mode) != TrigRealDigitwise(&x, &slow, selector, mode) ||
            std::memcmp(&fast, &slow, sizeof fast) != 0)
            std::abort();
        TBcdReal rounded{}, composed{};
        if (TrigRealRounded(&x, &rounded, selector, mode) !=
                RoundReal12(TrigReal(&x, &composed, selector, mode), &composed, false) ||
            std::memcmp(&rounded, &composed, sizeof rounded) != 0)
            std::abort();
        // A row of the real, its negation and zero at once against the
        // single calls.
        TBcdReal row[3] = {x, x, RealZero}, rowOut[3] = {};
        NegateRealInPlace(&row[1]);
        TErrorCode rowCodes[3];
        TrigRealsRounded(row, rowOut, rowCodes, 3, selector, mode);
        for (int i = 0; i < 3; ++i) {
            TBcdReal single{};
            if (TrigRealRounded(&row[i], &single, selector, mode) != rowCodes[i] ||
                std::memcmp(&single, &rowOut[i], sizeof single) != 0)
                std::abort();
        }
    }
    const TrigCore::TFixedAngle angle = TakeAngle(data, size);
    TrigCore::TDecimal15 fastX{}, fastY{}, stepX{}, stepY{};
    TrigCore::VectorDigits(angle, &fastX, &fastY);
    TrigCore::VectorDigitsStepwise(angle, &stepX, &stepY);
    if (fastX.m != stepX.m || fastX.e != stepX.e || fastY.m != stepY.m || fastY.e != stepY.e)
        std::abort();
    for (bool sine : {false, true}) {
        TBcdReal read{}, chain{};
        if (!TrigCore::SineCosineRounded12(angle, sine, &read))
            continue;
        // From the cotangent the sine, from the tangent the cosine.
        Decimal15ToReal(TrigCore::CosineOfTangent(sine ? TrigCore::Div15(stepX, stepY) : TrigCore::Div15(stepY, stepX)),
                        &chain);
        if (RoundReal12(ErrInexact, &read, false) != RoundReal12(ErrInexact, &chain, false) ||
            std::memcmp(&read, &chain, sizeof read) != 0)
            std::abort();
    }
    return 0;
}
