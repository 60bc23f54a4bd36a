// Input bytes become decimal reals (15 digits, any exponent of the internal
// range, every kind) and an angle mode; every arithmetic, transcendental,
// calendar and complex routine runs on them and must end with a valid record,
// and every number format writes them within the formatter's buffer.
#include "Tamsk/numbers/functions/calendar.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/format/format_real.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_parts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// 10 bytes per real: kind selector, 2 exponent bytes, 7 bytes of digits.
TBcdReal TakeReal(const std::uint8_t *&p, const std::uint8_t *end)
{
    // Zero filling makes short input legal: bytes past the end stay 0, so a real with no bytes
    // left has selector 0 and becomes RealUndefined. The cursor is taken by reference, so the next
    // call goes on where this one stopped.
    std::uint8_t b[10] = {};
    for (int i = 0; i < 10 && p < end; ++i)
        b[i] = *p++;
    // The low nibble picks the special values at 0 to 3; the other twelve values fall through to a
    // finite record.
    switch (b[0] % 16) {
    case 0: return RealUndefined;
    case 1: return RealPlusInfinity;
    case 2: return RealMinusInfinity;
    case 3: return RealZero;
    default: break;
    }
    TBcdReal r{0, 0x10, (b[0] & 0x10) ? KindNegative : KindPositive, 0, 0};
    // This overrides the sign chosen by 0x10. The pattern includes 0x20, so dates always take the
    // wide exponent range below.
    if ((b[0] & 0xE0) == 0xE0)
        r.kind = KindDate;
    const int raw = static_cast<std::int16_t>(b[1] | b[2] << 8);
    // Mostly everyday exponents, sometimes the ends of the internal range.
    r.exponent = (b[0] & 0x20) ? raw * 3 / 2 : raw % 600;
    if (r.exponent > RealInternalMaxExponent)
        r.exponent = RealInternalMaxExponent;
    if (r.exponent < -RealInternalMaxExponent)
        r.exponent = -RealInternalMaxExponent;
    // Low nibble first, modulo 10 so that each nibble is a decimal digit: 0xC becomes 2.
    for (int i = 0; i < 14; ++i) {
        const unsigned byte = b[3 + i / 2];
        r.mantissa |= static_cast<std::uint64_t>(((i & 1) ? byte >> 4 : byte & 0xF) % 10) << (4 * i);
    }
    // The fifteenth digit must not be zero. It reuses b[9], which also gave digits 12 and 13: 0x25
    // is 37, 37 % 9 is 1, so the leading digit is 2.
    r.mantissa |= static_cast<std::uint64_t>(1 + b[9] % 9) << 56;
    return r;
}

// An error code is an accepted outcome, but the record must be valid even then. Results without a
// code of their own are passed with ErrNone, which leaves just the record to test.
void Check(TErrorCode code, const TBcdReal &out)
{
    if (static_cast<int>(code) >= ErrorCodeCount || !IsValidReal(&out))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::uint8_t *p = data, *end = data + size;
    // The last byte also belongs to x or y unless the input is longer than 20 bytes.
    const auto mode = static_cast<TAngleMode>(size ? data[size - 1] % 4 : 0);
    const TBcdReal x = TakeReal(p, end), y = TakeReal(p, end);
    TBcdReal out, other;
    for (int selector = 0; selector < 4; ++selector) {
        Check(TrigReal(&x, &out, selector, mode), out);
        Check(InvTrigReal(&x, &out, selector, mode), out);
    }
    Check(AddReal(&x, &y, &out, false), out);
    Check(AddReal(&x, &y, &out, true), out);
    Check(AddRealTrunc(&x, &y, &out), out);
    Check(MulRealRounded(&x, &y, &out), out);
    Check(DivRealRounded(&x, &y, &out), out);
    Check(SqrtRealRounded(&x, &out), out);
    Check(ModReal(&x, &y, &out), out);
    // DivModReal gets finite operands only, while ModReal above takes every kind.
    if (IsFiniteReal(&x) && IsFiniteReal(&y)) {
        Check(DivModReal(&x, &y, &out, &other), out);
        Check(ErrNone, other);
    }
    Check(SinhCoshReal(&x, &out, &other), out);
    Check(ErrNone, other);
    Check(TanhReal(&x, &out), out);
    Check(AsinhReal(&x, &out), out);
    Check(AcoshReal(&x, &out), out);
    Check(AtanhReal(&x, &out), out);
    // Both outputs are requested, so e^x and e^x - 1 come from one call.
    Check(ExpReal(&x, &out, &other), out);
    Check(ErrNone, other);
    Check(LnReal(&x, &out), out);
    Check(Lnp1Real(&x, &out), out);
    Check(Log10Real(&x, &out), out);
    Check(PowReal(&x, &y, &out, PowInfiniteRules | PowZeroToZeroIsError), out);
    Check(PowReal(&x, &y, &out, 0), out);
    Check(NthRootReal(&x, &y, &out), out);
    Check(HMSToDegrees(&out, &x), out);
    Check(HoursToHMS(&out, &x), out);
    // The remainder keeps its sign, so the position runs from -39 to 39.
    RoundRealTo(&x, static_cast<int>(y.exponent % 40), &out, mode & 1);
    Check(ErrNone, out);
    // RoundReal12 works in place; the copy keeps x intact for the calls that follow.
    TBcdReal copy = x;
    Check(RoundReal12(ErrNone, &copy, false), copy);
    TBcdReal unpacked;
    // Only the validity of the unpacked record is tested, not equality with x.
    UnpackCompactReal(PackCompactReal(&x), &unpacked);
    Check(ErrNone, unpacked);
    (void)RealToInt64(&x);
    (void)RealToDouble(&x);
    std::int32_t day = 0;
    DateRealToDayNumber(&x, &day, mode & 1);
    DatePlusDays(&x, static_cast<std::int32_t>(y.exponent) * 100, &out, mode & 1);
    Check(ErrNone, out);

    for (int format = 0; format < 8; ++format) {
        CVexaPrintData pd;
        // The whole word is assigned first, so that it cannot overwrite what SetFormat and
        // SetDigits store.
        pd.format = PrintLeadingZero | (static_cast<std::uint32_t>(y.mantissa >> 20) & 0x3E00u);
        pd.SetFormat(format);
        pd.SetDigits(static_cast<int>(y.mantissa & 0xF) % 16);
        pd.groupPattern = DecimalMarkStyle(mode * 3 % DecimalMarkStyleCount).groupPattern;
        // Odd exponents give no limit; even ones give even widths from 0 to 30, such as 4 for 36
        // and 30 for -2.
        pd.maxWidth = (y.exponent & 1) ? UnlimitedWidth : (y.exponent & 0x1F);
        TBcdReal shown = x;
        shown.type = static_cast<std::uint8_t>(0x10 | (y.kind < 0 ? 0x20 : 0));
        char16_t text[FormatRealBufferSize];
        const char16_t *end = FormatReal(&shown, text, &pd);
        // The returned pointer must stand on the terminator, at the last element of the buffer at
        // the latest, and the formatter must leave the chosen format in pd unchanged.
        if (end < text || end >= text + FormatRealBufferSize || *end != 0 || pd.Format() != format)
            std::abort();
    }

    const TBcdComplex z{x, y};
    TBcdComplex w, v;
    Check(AsinAcosComplex(&w, &z, &v, mode), w.re);
    Check(ErrNone, v.im);
    Check(AtanComplex(&z, &w, mode), w.im);
    Check(AcotComplex(&z, &w, mode), w.re);
    Check(TanComplex(&z, &w, mode, true), w.re);
    Check(LnComplex(&z, &w, mode), w.re);
    // Base and exponent are the same object, so this also covers operands that share an address.
    Check(PowComplex(&z, &z, &w), w.im);
    Check(SqrtComplex(&z, &w), w.re);
    Check(ArgComplex(&z, &out, mode), out);
    return 0;
}
