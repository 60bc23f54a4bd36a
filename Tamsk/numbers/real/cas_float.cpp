/*
 * Translates between real records and the CAS's packed 64-bit decimal words. Packing sorts by
 * kind, rounds a local copy of a finite value to 12 digits and moves its digits into the fields
 * through lookup tables and shifts. Unpacking settles the special words by their upper half, then
 * undoes the same shifts, checks the digits and normalizes if needed. A big integer becomes a real
 * first and then takes the packing path.
 */
#include "Tamsk/numbers/real/cas_float.h"

#include "Tamsk/numbers/real/bcd_word.h"

#include <array>

namespace {

// A pair of digits: binary 0..99 to its BCD byte (tens high), and back.
// Binary values 100..127 have no pair; their byte is not BCD.
constexpr std::array<std::uint8_t, 128> kBcdOfPair = [] {
    std::array<std::uint8_t, 128> t{};
    for (int v = 0; v < 128; ++v)
        t[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v < 100 ? ((v / 10) << 4) | (v % 10) : 0xFF);
    return t;
}();
constexpr std::array<std::uint8_t, 256> kPairOfBcd = [] {
    std::array<std::uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(10 * (b >> 4) + (b & 0xF));
    return t;
}();

// Exponents -499 to 499 are stored as 13 to 1011, which leaves field 0 to zero and the undefined
// word and field 1023 to the infinities.
constexpr int kExponentBias = 512;
constexpr int kExponentShift = 53;
constexpr int kPair12Shift = 46;
constexpr int kPair34Shift = 39;
constexpr int kPair56Shift = 32;
constexpr int kDigit7Shift = 28;
constexpr int kLowDigitsShift = 8;
constexpr std::uint64_t kPairMask = 0x7F;
constexpr std::uint64_t kLowDigitsMask = 0xFFFFF;  // d8..d12
constexpr std::uint64_t kPositiveBit = std::uint64_t{1} << 63;

// Two BCD digits become one seven-bit number: the byte 0x42 is stored as 42. The digits must be
// decimal, since a byte such as 0xFF would give 165 and spill into the neighbouring field.
std::uint64_t PairBits(std::uint64_t mantissa, int digitShift, int fieldShift)
{
    return std::uint64_t{kPairOfBcd[(mantissa >> digitShift) & 0xFF]} << fieldShift;
}

// The mask keeps the index below the table's 128 entries; a field of 100 to 127 yields two F
// nibbles, which the caller's decimal check then catches.
std::uint64_t PairDigits(TCasFloat word, int fieldShift, int digitShift)
{
    return std::uint64_t{kBcdOfPair[(word >> fieldShift) & kPairMask]} << digitShift;
}

void SetUnpackedReal(TBcdReal *out, const TBcdReal &value)
{
    SetRealValue(out, &value);
    out->type = 0x10;
}

} // namespace

TCasFloat RealToCasFloat(const TBcdReal *x)
{
    switch (x->kind) {
    case KindPlusInfinity:
        return CasFloatPlusInfinity;
    case KindMinusInfinity:
        return CasFloatMinusInfinity;
    case KindPositive:
    case KindNegative:
    case KindDate:
        break;
    default:
        return CasFloatUndefined;
    }
    // Digits past the twelfth and exponents past the record's ten bits are
    // settled by the calculator's own rounding, never cut or wrapped.
    TBcdReal r;
    // Rounding works in place, so it is done on a copy and x stays untouched.
    SetRealValue(&r, x);
    RoundReal12(ErrNone, &r, false);
    if (r.mantissa == 0)
        return CasFloatZero;
    const std::uint64_t m = r.mantissa;
    const std::uint64_t exponentField = static_cast<std::uint64_t>((r.exponent + kExponentBias) & 0x3FF);
    return (r.kind == KindNegative ? 0 : kPositiveBit) | (exponentField << kExponentShift) |
           PairBits(m, 52, kPair12Shift) | PairBits(m, 44, kPair34Shift) | PairBits(m, 36, kPair56Shift) |
           (((m >> 32) & 0xF) << kDigit7Shift) | (((m >> 12) & kLowDigitsMask) << kLowDigitsShift) | CasFloatTag;
}

void CasFloatToReal(TCasFloat word, TBcdReal *out)
{
    // The upper half alone identifies a special word, so the tag and the digits d7 to d12 below it
    // are ignored.
    switch (word >> 32) {
    case CasFloatPlusInfinity >> 32:
        SetUnpackedReal(out, RealPlusInfinity);
        return;
    case CasFloatMinusInfinity >> 32:
        SetUnpackedReal(out, RealMinusInfinity);
        return;
    case CasFloatZero >> 32:
        SetUnpackedReal(out, RealZero);
        return;
    case 0:
        SetUnpackedReal(out, RealUndefined);
        return;
    default:
        break;
    }
    const std::uint64_t m = PairDigits(word, kPair12Shift, 52) | PairDigits(word, kPair34Shift, 44) |
                            PairDigits(word, kPair56Shift, 36) | (((word >> kDigit7Shift) & 0xF) << 32) |
                            (((word >> kLowDigitsShift) & kLowDigitsMask) << 12);
    if (!IsBcdWord(m)) {
        SetUnpackedReal(out, RealUndefined);
        return;
    }
    out->type = 0x10;
    out->kind = (word & kPositiveBit) ? KindPositive : KindNegative;
    out->exponent = static_cast<std::int32_t>((word >> kExponentShift) & 0x3FF) - kExponentBias;
    out->mantissa = m;
    // A word not made by RealToCasFloat may hold leading zero digits or a
    // signed zero; the arithmetic expects neither.
    if (m == 0) {
        SetUnpackedReal(out, RealZero);
    } else if ((m >> 56) == 0) {
        NormalizeReal(ErrNone, out);
    }
}

TCasFloat BigIntToCasFloat(const TBigIntDigits *big)
{
    TBcdReal r;
    BigIntToReal(big, &r);
    return RealToCasFloat(&r);
}
