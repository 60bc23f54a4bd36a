// The binary tangent worker splits a reduced angle into arc tangents of
// 10^-k by estimating each count; an estimate one off must be settled. Angles
// at n x atan 10^-k, and a unit of the last digit either side, sit right on
// the edges of those counts: TrigReal must agree there with the digit-by-digit
// worker, record and code.
#include "Tamsk/numbers/real/bcd_word.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/functions/real_trig_core.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TBcdReal PositiveReal(std::uint64_t mantissa, std::int32_t exponent)
{
    return TBcdReal{0, 0x10, KindPositive, exponent, mantissa};
}

// x one unit of the 15th digit up or down (a normalised positive x).
TBcdReal Nudged(TBcdReal x, bool up)
{
    if (up) {
        x.mantissa = BcdAdd64(x.mantissa, 1);
        if (x.mantissa & MantissaCarryMask) {
            x.mantissa >>= 4;
            ++x.exponent;
        }
    } else if (x.mantissa == MantissaOne) {
        x.mantissa = MantissaFifteenNines;
        --x.exponent;
    } else {
        x.mantissa = BcdSub64(1, x.mantissa);
    }
    return x;
}

TEST(TrigSplitEdges, MultiplesOfEachArcTangentAgreeWithTheDigitwiseWorker)
{
    int checked = 0;
    for (int k = 1; k <= 7; ++k) {
        // atan 10^-k at 15 digits, from the library itself.
        TBcdReal tenth = PositiveReal(MantissaOne, -k), atan;
        ASSERT_EQ(InvTrigReal(&tenth, &atan, TrigTan, AngleRadians), ErrInexact) << k;
        for (int n = 1; n <= 10; ++n) {
            TBcdReal multiple;
            MulReal15(&atan, SmallIntegerReals[10 + n], &multiple);
            // Sums of one count at two levels too: n atan 10^-k + atan 10^-(k+1).
            TBcdReal next = PositiveReal(MantissaOne, -k - 1), atanNext, sum;
            InvTrigReal(&next, &atanNext, TrigTan, AngleRadians);
            AddSubReal15(&multiple, &atanNext, &sum, false);
            for (const TBcdReal &base : {multiple, sum}) {
                for (const TBcdReal &x : {Nudged(base, false), base, Nudged(base, true)}) {
                    for (int selector : {TrigTan, TrigCot, TrigCos, TrigSin}) {
                        TBcdReal fast{}, slow{};
                        const TErrorCode fastCode = TrigReal(&x, &fast, selector, AngleRadians);
                        const TErrorCode slowCode = TrigRealDigitwise(&x, &slow, selector, AngleRadians);
                        EXPECT_EQ(fastCode, slowCode) << "k " << k << " n " << n << " selector " << selector;
                        EXPECT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0)
                            << "k " << k << " n " << n << " selector " << selector << " x " << std::hex
                            << x.mantissa << std::dec << " e" << x.exponent;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, 7 * 10 * 2 * 3 * 4);
}

} // namespace
