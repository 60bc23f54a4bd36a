/*
 * Removes rounding residue from matrix results. CleanThreshold derives an exponent limit from a
 * matrix, and the other functions apply it to single values: what lies below the limit becomes
 * zero, and digits that nearly form a run of nines or zeros are snapped. CleanNone switches the
 * cleaning off.
 */
#include "Tamsk/numbers/complex_matrix/matrix_clean.h"

#include <cstdlib>

namespace {

constexpr int CleanSpreadLimit = 5;
constexpr int CleanDigitsBelow = 11;
// The low mantissa word holds digits 8 to 15.
constexpr std::uint32_t NinesAbove = 0x99900000u;
constexpr std::uint32_t ZerosBelow = 0x00100000u;
constexpr std::uint64_t LowWord = 0xFFFFFFFFull;

// Digits 8-10 of 999 or 000 become all nines or all zeros; true when the low
// word changed, so that the caller rounds.
bool SnapLowDigits(TBcdReal *x)
{
    const auto low = static_cast<std::uint32_t>(x->mantissa & LowWord);
    // 0x99912345 becomes all nines, so that a later rounding can carry upward.
    if (low > NinesAbove) {
        x->mantissa = (x->mantissa & ~LowWord) | 0x99999999u;
        return true;
    }
    if (low < ZerosBelow) {
        x->mantissa &= ~LowWord;
        return true;
    }
    return false;
}

// Only finite values are cleaned: an undefined or infinite element keeps its
// kind whatever its exponent field says.
bool BelowThreshold(const TBcdReal *x, TCleanThreshold threshold)
{
    return IsFiniteReal(x) && x->exponent < threshold;
}

} // namespace

TCleanThreshold CleanThreshold(const TVexaMatrice *m, bool enabled)
{
    if (!enabled)
        return CleanNone;
    // These start values lie so far apart that a matrix without a non-zero word fails the spread
    // test and yields CleanNone.
    std::int32_t largest = -500, smallest = 500;
    const TCompactReal *words = MatrixWords(m);
    const std::uint32_t count = MatrixItemCount(m) * MatrixElementWords(m);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (words[i] == 0)
            continue;
        const std::int32_t e = CompactRealExponent(words[i]);
        if (e > largest)
            largest = e;
        if (e < smallest)
            smallest = e;
    }
    if (std::abs(smallest - largest) > CleanSpreadLimit)
        return CleanNone;
    // With elements 3 and 200 the exponents are 0 and 2, so the limit is -9 and a result of 4E-10
    // is cleared.
    return largest - CleanDigitsBelow;
}

void CleanReal(TBcdReal *x, TCleanThreshold threshold)
{
    if (threshold == CleanNone)
        return;
    if (BelowThreshold(x, threshold)) {
        SetRealValue(x, &RealZero);
        MarkNewReal(x);
        return;
    }
    if (IsFiniteReal(x) && SnapLowDigits(x))
        RoundReal12(ErrNone, x, false);
}

TCompactReal CleanPackReal(const TBcdReal *x, TCleanThreshold threshold)
{
    if (threshold == CleanNone)
        return PackCompactReal(x);
    if (BelowThreshold(x, threshold))
        return 0;
    // The input is const, so the snapping works on a copy.
    TBcdReal copy = *x;
    if (IsFiniteReal(&copy))
        SnapLowDigits(&copy);
    return PackCompactReal(&copy);
}

void CleanPackComplex(const TBcdComplex *w, TCleanThreshold threshold, TCompactReal destination[2])
{
    TBcdReal re = w->re, im = w->im;
    // The parts are rounded even when the threshold is CleanNone.
    RoundReal12(ErrNone, &re, false);
    RoundReal12(ErrNone, &im, false);
    destination[0] = CleanPackReal(&re, threshold);
    destination[1] = CleanPackReal(&im, threshold);
}
