/*
 * Checks how tiny rounding leftovers are removed from matrix elements. CleanThreshold derives a
 * decimal exponent from a whole matrix, or CleanNone, and the value test then applies such
 * thresholds to single numbers, both in place and while packing to the compact form.
 */
#include "Tamsk/numbers/complex_matrix/matrix_clean.h"

#include "tests/Tamsk/numbers/complex_matrix/matrix_text.h"
#include "tests/Tamsk/numbers/real/real_text.h"

#include <gtest/gtest.h>

TEST(MatrixClean, Threshold)
{
    // The threshold is the largest exponent less 11: 100 has exponent 2, giving -9, and 5E-20
    // gives -31. A spread of 6 or more between the largest and smallest exponent switches cleaning
    // off.
    const struct {
        const char *matrix;
        bool enabled;
        TCleanThreshold threshold;
    } cases[] = {
        {"1 2;3 4", true, -11},
        {"100 0.002", true, -9},        // exponents 2 and -3: spread 5
        {"1 1000000", true, CleanNone}, // spread 6
        {"0 0;0 0", true, CleanNone},   // nothing to measure
        {"0 5E-20", true, -31},         // zeros do not count
        {"1 2;3 4", false, CleanNone},
        {"1+1E-3i 2", true, -11},       // imaginary parts count
        {"1+1E-6i 2", true, CleanNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CleanThreshold(M(c.matrix).get(), c.enabled), c.threshold) << c.matrix;
}

TEST(MatrixClean, Values)
{
    // A value whose exponent is below the threshold becomes 0: at -11, 9.9E-13 goes but 1E-11
    // stays.
    const struct {
        const char *value;
        TCleanThreshold threshold;
        const char *cleaned;
    } cases[] = {
        {"4.99999999999998", -11, "5"},
        {"2.99999999999999", -11, "3"},
        {"-2.99999999999999", -11, "-3"},
        {"1.00000000000002", -11, "1"},
        {"6.66666666666667E-1", -11, "0.666666666667"},
        {"1.23456789012345", -11, "1.23456789012"},
        {"1.2345679990001", -11, "1.234568"},    // digits 8-10 are 999 with more after
        {"1.2345679990000", -11, "1.234567999"},      // exactly 999: not above, kept
        {"9.9E-13", -11, "0"},
        {"1E-11", -11, "1E-11"},
        {"-3E-15", -11, "0"},
        {"2.99999999999999", CleanNone, "3"},         // only rounded to 12 digits
        {"1.00000000100001", CleanNone, "1.000000001"},
        {"undef", 5, "undef"},
        {"inf", 5, "inf"},
    };
    for (const auto &c : cases) {
        const TBcdReal original = R(c.value);
        TBcdReal x = original;
        CleanReal(&x, c.threshold);
        TBcdReal packed = RealZero;
        // Packs from the untouched original, since x has already been cleaned and would hide a
        // packing error.
        UnpackCompactReal(CleanPackReal(&original, c.threshold), &packed);
        EXPECT_EQ(ShortReal(packed), c.cleaned) << c.value << " packed";
        // In place a value that needs no cleaning keeps its 15 digits.
        RoundReal12(ErrNone, &x, false);
        // With CleanNone only the packed result is compared.
        if (c.threshold != CleanNone) {
            EXPECT_EQ(ShortReal(x), c.cleaned) << c.value << " in place";
        }
    }
}
