// Exponential and logarithm: the argument is split into multiples of the
// tabulated ln(1 + 10^-k) (pseudo-division) and the value rebuilt by
// shift-and-add (pseudo-multiplication), on 32-digit BCD fixed point with 26
// fractional digits; powers of ten are carried in the exponent. This is the
// exponential's reference worker: the binary one (exp_binary.cpp) gives the
// same digits faster and asks this one where it cannot be sure of them.
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/functions/real_power_core.h"

#include "Tamsk/numbers/functions/bcd_wide.h"
#include "Tamsk/numbers/functions/exp_binary.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/real/real_parts.h"
#include "Tamsk/numbers/real/real_convert.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kScale = ExpCoreWide::Scale;
constexpr TBcdWide kOne = WideConst("1", kScale);
constexpr TBcdWide kLn10 = WideConst("2.302585092994045684017991454684364", kScale);
// ln(1 + 10^-k), k = 0..8.
constexpr TBcdWide kLnTable[9] = {
    WideConst("0.6931471805599453094172321214581766", kScale),
    WideConst("0.09531017980432486004395212328076509", kScale),
    WideConst("0.009950330853168082848215357544260742", kScale),
    WideConst("0.0009995003330835331668093989205350115", kScale),
    WideConst("0.00009999500033330833533316668095113106", kScale),
    WideConst("0.000009999950000333330833353333166668095", kScale),
    WideConst("0.0000009999995000003333330833335333331667", kScale),
    WideConst("0.00000009999999500000033333330833333533333", kScale),
    WideConst("0.000000009999999950000000333333330833333353", kScale),
};
// kLnMultiples[k][c] = c ln(1 + 10^-k), c = 0..9: the count of each table
// entry in a pseudo-division is found by comparison, with one subtraction.
constexpr auto kLnMultiples = [] {
    std::array<std::array<TBcdWide, 10>, 9> t{};
    for (std::size_t k = 0; k < 9; ++k)
        for (std::size_t c = 1; c < 10; ++c)
            t[k][c] = WideAdd(t[k][c - 1], kLnTable[k]);
    return t;
}();
const TBcdReal kLn10Real{0, 0, KindPositive, 0, 0x0230258509299405ull};
// Beyond this exponent e^x leaves the internal range whatever the digits.
constexpr std::int32_t kExpLargestExponent = 5;
constexpr std::int32_t kExpOverflowPowers = 50000;

TBcdWide WideFromRealOrZero(const TBcdReal *x)
{
    return x->mantissa ? WideFromReal(x, kScale) : TBcdWide{0, 0};
}

// n x ln 10 for 0 <= n <= 99999, one decimal digit of n at a time.
TBcdWide Ln10Times(std::uint32_t n)
{
    TBcdWide sum{0, 0};
    for (int position = 0; n; ++position, n /= 10)
        sum = WideAdd(sum, WideShiftLeft(WideMulDigit(kLn10, n % 10), position));
    return sum;
}

// ln v for 1 <= v < 10: v is rebuilt from 1 by factors 1 + 10^-k.
TBcdWide LnMantissa(TBcdWide v)
{
    TBcdWide z = kOne, sum{0, 0};
    for (int k = 0; k <= 8; ++k) {
        for (;;) {
            const TBcdWide next = WideAdd(z, WideShiftRight(z, k));
            if (WideLess(v, next))
                break;
            z = next;
            sum = WideAdd(sum, kLnTable[k]);
        }
    }
    // v = z (1 + e) with e < 1E-8: ln(1 + e) = e - e^2 / 2.
    TBcdReal d{}, zr{}, e{}, e2{};
    WideToReal(WideSub(v, z), kScale, false, &d);
    WideToReal(z, kScale, false, &zr);
    DivReal15(&d, &zr, &e);
    MulReal15(&e, &e, &e2);
    HalveReal(&e2, &e2);
    return WideSub(WideAdd(sum, WideFromRealOrZero(&e)), WideFromRealOrZero(&e2));
}

// -ln v for 0.1 <= v < 1: v is multiplied up towards 1 by factors 1 + 10^-k.
TBcdWide MinusLnBelowOne(TBcdWide v)
{
    TBcdWide sum{0, 0};
    for (int k = 0; k <= 8; ++k) {
        for (;;) {
            const TBcdWide next = WideAdd(v, WideShiftRight(v, k));
            if (!WideLess(next, kOne))
                break;
            v = next;
            sum = WideAdd(sum, kLnTable[k]);
        }
    }
    // v = 1 - d with d < 1E-8: -ln(1 - d) = d + d^2 / 2.
    TBcdReal d{}, d2{};
    WideToReal(WideSub(kOne, v), kScale, false, &d);
    MulReal15(&d, &d, &d2);
    HalveReal(&d2, &d2);
    return WideAdd(WideAdd(sum, WideFromRealOrZero(&d)), WideFromRealOrZero(&d2));
}

// ln(m x 10^n) for a mantissa 1 <= m < 10, as a signed real.
TErrorCode LnOfParts(TBcdWide m, std::int32_t n, TBcdReal *out)
{
    const TBcdWide lnM = LnMantissa(m);
    if (n >= 0)
        return WideToReal(WideAdd(lnM, Ln10Times(static_cast<std::uint32_t>(n))), kScale, false, out);
    const TBcdWide tens = Ln10Times(static_cast<std::uint32_t>(-std::int64_t{n}));
    return WideToReal(WideSub(tens, lnM), kScale, true, out);
}

void SetOut(TBcdReal *out, const TBcdReal *value)
{
    if (out) {
        SetRealValue(out, value);
        MarkNewReal(out);
    }
}

// p (1 + 10^-K)^count, each factor truncated as the shift drops digits; the
// shift is a constant so that each step is a few word operations.
template <int K>
TBcdWide MultiplyUp(TBcdWide p, int count)
{
    for (int n = 0; n < count; ++n)
        p = WideAdd(p, WideShiftRight(p, K));
    return p;
}

} // namespace

// e^w for a non-negative w below 1E6 at the wide scale, digit by digit.
bool ExpCoreWide::ExpWideDigitwise(TBcdWide w, TBcdReal *expOut, TBcdReal *expm1Out)
{
    // w = a ln 10 + r, the digits of a found from the top.
    std::int32_t a = 0;
    for (int position = 5; position >= 0; --position) {
        const TBcdWide step = WideShiftLeft(kLn10, position);
        std::int32_t unit = 1;
        for (int i = 0; i < position; ++i)
            unit *= 10;
        while (!WideLess(w, step)) {
            w = WideSub(w, step);
            a += unit;
        }
    }
    if (a >= kExpOverflowPowers)
        return false;
    int counts[9] = {};
    for (int k = 0; k <= 8; ++k) {
        // The largest multiple not above w, as repeated subtraction finds it.
        const std::array<TBcdWide, 10> &m = kLnMultiples[static_cast<std::size_t>(k)];
        std::size_t c = WideLess(w, m[5]) ? 0 : 5;
        if (!WideLess(w, m[c + 3]))
            c += 3;
        if (!WideLess(w, m[c + 1]))
            ++c;
        if (c < 9 && !WideLess(w, m[c + 1]))
            ++c;
        w = WideSub(w, m[c]);
        counts[k] = static_cast<int>(c);
    }
    // The residual s < 1E-8 starts the product as 1 + s + s^2 / 2.
    TBcdReal s{}, s2{};
    WideToReal(w, kScale, false, &s);
    MulReal15(&s, &s, &s2);
    HalveReal(&s2, &s2);
    TBcdWide p = WideAdd(WideAdd(kOne, w), WideFromRealOrZero(&s2));
    p = MultiplyUp<8>(p, counts[8]);
    p = MultiplyUp<7>(p, counts[7]);
    p = MultiplyUp<6>(p, counts[6]);
    p = MultiplyUp<5>(p, counts[5]);
    p = MultiplyUp<4>(p, counts[4]);
    p = MultiplyUp<3>(p, counts[3]);
    p = MultiplyUp<2>(p, counts[2]);
    p = MultiplyUp<1>(p, counts[1]);
    p = MultiplyUp<0>(p, counts[0]);
    TBcdReal e{};
    WideToReal(p, kScale, false, &e);
    e.exponent += a;
    if (expOut)
        *expOut = e;
    if (expm1Out) {
        if (a == 0)
            WideToReal(WideSub(p, kOne), kScale, false, expm1Out);
        else
            AddSubReal15(&e, &RealMinusOne, expm1Out, false);
    }
    return true;
}

TErrorCode ExpCoreWide::ExpFromWideWith(TExpWorker worker, TBcdWide w, bool negative, TBcdReal *expOut,
                                        TBcdReal *expm1Out)
{
    TBcdReal e{}, u{};
    if (!worker(w, &e, expm1Out ? &u : nullptr)) {
        SetOut(expOut, negative ? &RealZero : &RealLargestInternal);
        SetOut(expm1Out, negative ? &RealMinusOne : &RealLargestInternal);
        return ErrNone;
    }
    if (negative) {
        // The quotient keeps the object type bits of the record it writes
        // into, so that record starts as a clean real: the result's type
        // byte is then 0x10 whatever the stack held.
        TBcdReal inverse{};
        DivReal15(&RealOne, &e, &inverse);
        if (expm1Out) {
            MulReal15(&u, &inverse, &u);
            NegateRealInPlace(&u);
        }
        e = inverse;
    }
    SetOut(expOut, &e);
    SetOut(expm1Out, &u);
    return ErrInexact;
}

namespace {

TErrorCode ExpCoreWith(ExpCoreWide::TExpWorker worker, const TBcdReal *x, TBcdReal *expOut, TBcdReal *expm1Out)
{
    if (x->mantissa == 0) {
        SetOut(expOut, &RealOne);
        SetOut(expm1Out, &RealZero);
        return ErrNone;
    }
    const bool negative = x->kind < 0;
    if (x->exponent < -8) {
        // e^x - 1 = x + x^2 / 2 to 15 digits.
        TBcdReal half{}, u{}, e{};
        MulReal15(x, x, &half);
        HalveReal(&half, &half);
        AddSubReal15(x, &half, &u, false);
        AddSubReal15(&RealOne, &u, &e, false);
        SetOut(expOut, &e);
        SetOut(expm1Out, &u);
        return ErrInexact;
    }
    if (x->exponent > kExpLargestExponent) {
        SetOut(expOut, negative ? &RealZero : &RealLargestInternal);
        SetOut(expm1Out, negative ? &RealMinusOne : &RealLargestInternal);
        return ErrNone;
    }
    return ExpCoreWide::ExpFromWideWith(worker, WideFromReal(x, kScale), negative, expOut, expm1Out);
}

TErrorCode ExpRealWith(ExpCoreWide::TExpWorker worker, const TBcdReal *x, TBcdReal *expOut, TBcdReal *expm1Out)
{
    switch (x->kind) {
    case KindUndefined:
        SetOut(expOut, &RealUndefined);
        SetOut(expm1Out, &RealUndefined);
        return ErrNone;
    case KindPlusInfinity:
        SetOut(expOut, &RealPlusInfinity);
        SetOut(expm1Out, &RealPlusInfinity);
        return ErrNone;
    case KindMinusInfinity:
        SetOut(expOut, &RealZero);
        SetOut(expm1Out, &RealMinusOne);
        return ErrNone;
    default:
        return ExpCoreWith(worker, x, expOut, expm1Out);
    }
}

} // namespace

TErrorCode ExpCore(const TBcdReal *x, TBcdReal *expOut, TBcdReal *expm1Out)
{
    return ExpCoreWith(ExpCoreWide::ExpWideBinary, x, expOut, expm1Out);
}

TErrorCode ExpReal(const TBcdReal *x, TBcdReal *expOut, TBcdReal *expm1Out)
{
    return ExpRealWith(ExpCoreWide::ExpWideBinary, x, expOut, expm1Out);
}

TErrorCode ExpRealDigitwise(const TBcdReal *x, TBcdReal *expOut, TBcdReal *expm1Out)
{
    return ExpRealWith(ExpCoreWide::ExpWideDigitwise, x, expOut, expm1Out);
}

TErrorCode LnFinite(const TBcdReal *x, TBcdReal *out)
{
    if (x->kind < 0) {
        SetOut(out, &RealUndefined);
        return ErrLnNegative;
    }
    if (x->mantissa == 0) {
        SetOut(out, &RealMinusInfinity);
        return ErrLnZero;
    }
    // Near 1, ln x = ln(1 + (x - 1)) keeps the digits of the small result.
    const bool nearOne = (x->exponent == 0 && x->mantissa < 0x0110000000000000ull) ||
                         (x->exponent == -1 && x->mantissa > 0x0900000000000000ull);
    if (nearOne) {
        TBcdReal u{};
        AddSubReal15(x, &RealOne, &u, true);
        return Lnp1Finite(&u, out);
    }
    TBcdReal m = *x;
    m.exponent = 0;
    m.kind = KindPositive;
    TBcdReal r{};
    LnOfParts(WideFromReal(&m, kScale), x->exponent, &r);
    SetOut(out, &r);
    return ErrInexact;
}

TErrorCode Lnp1Finite(const TBcdReal *x, TBcdReal *out)
{
    if (x->mantissa == 0) {
        SetOut(out, &RealZero);
        return ErrNone;
    }
    if (x->kind < 0 && x->exponent >= 0) {
        if (EqualReal(x, &RealMinusOne)) {
            SetOut(out, &RealMinusInfinity);
            return ErrLnZero;
        }
        if (x->exponent > 0 || x->mantissa > MantissaOne) {
            SetOut(out, &RealUndefined);
            return ErrLnNegative;
        }
    }
    TBcdReal r{};
    if (x->exponent < -8) {
        // ln(1 + x) = x - x^2 / 2 + x^3 / 3 to 15 digits.
        TBcdReal x2{}, x3{};
        MulReal15(x, x, &x2);
        MulReal15(&x2, x, &x3);
        HalveReal(&x2, &x2);
        DivReal15(&x3, SmallIntegerReals[13], &x3);
        AddSubReal15(x, &x2, &r, true);
        AddSubReal15(&r, &x3, &r, false);
        SetOut(out, &r);
        return ErrInexact;
    }
    if (x->exponent > 4) {
        AddSubRealCore(x, &RealOne, &r);
        return LnFinite(&r, out);
    }
    // 1 + x is exact at the wide scale.
    const TBcdWide magnitude = WideFromReal(x, kScale);
    if (x->kind > 0) {
        TBcdWide v = WideAdd(kOne, magnitude);
        int n = 0;
        while (!WideLess(v, WideConst("10", kScale)) && n < 6) {
            v = WideShiftRight(v, 1);
            ++n;
        }
        LnOfParts(v, n, &r);
    } else {
        const TBcdWide v = WideSub(kOne, magnitude);
        if (WideLess(v, WideConst("0.1", kScale))) {
            TBcdReal small{};
            WideToReal(v, kScale, false, &small);
            return LnFinite(&small, out);
        }
        WideToReal(MinusLnBelowOne(v), kScale, true, &r);
    }
    SetOut(out, &r);
    return ErrInexact;
}

TErrorCode Log10Finite(const TBcdReal *x, TBcdReal *out)
{
    if (x->kind > 0 && x->mantissa == MantissaOne) {
        TBcdReal r{};
        IntToReal(x->exponent, &r);
        SetOut(out, &r);
        return ErrNone;
    }
    TBcdReal ln{};
    const TErrorCode code = LnFinite(x, &ln);
    if (!IsMathOk(code)) {
        SetOut(out, &ln);
        return code;
    }
    TBcdReal r{};
    DivReal15(&ln, &kLn10Real, &r);
    SetOut(out, &r);
    return ErrInexact;
}

namespace {

template <TErrorCode (*Finite)(const TBcdReal *, TBcdReal *)>
TErrorCode LogWrapper(const TBcdReal *x, TBcdReal *out)
{
    switch (x->kind) {
    case KindUndefined:
        SetOut(out, &RealUndefined);
        return ErrNone;
    case KindPlusInfinity:
        SetOut(out, &RealPlusInfinity);
        return ErrNone;
    case KindMinusInfinity:
        SetOut(out, &RealUndefined);
        return ErrLnNegative;
    default:
        return Finite(x, out);
    }
}

} // namespace

TErrorCode LnReal(const TBcdReal *x, TBcdReal *out) { return LogWrapper<LnFinite>(x, out); }
TErrorCode Lnp1Real(const TBcdReal *x, TBcdReal *out) { return LogWrapper<Lnp1Finite>(x, out); }
TErrorCode Log10Real(const TBcdReal *x, TBcdReal *out) { return LogWrapper<Log10Finite>(x, out); }

namespace {

// |ln x| x |y| on the wide scale for the power routine; false when the
// product reaches 1E6 (the power then leaves the internal range).
bool PowExponentWide(const TBcdReal *x, const TBcdReal *y, TBcdWide *product, bool *negative)
{
    TBcdReal m = *x;
    m.exponent = 0;
    m.kind = KindPositive;
    const TBcdWide lnM = LnMantissa(WideFromReal(&m, kScale));
    TBcdWide lnX;
    bool lnNegative = false;
    if (x->exponent >= 0) {
        lnX = WideAdd(lnM, Ln10Times(static_cast<std::uint32_t>(x->exponent)));
    } else {
        lnX = WideSub(Ln10Times(static_cast<std::uint32_t>(-std::int64_t{x->exponent})), lnM);
        lnNegative = true;
    }
    *negative = lnNegative != (y->kind < 0);
    // Multiply by y's digits: digit i of y weighs 10^(exponent - i + 1).
    TBcdWide sum{0, 0};
    const TBcdWide limit = WideConst("999999", kScale);
    for (int i = 1; i <= 15; ++i) {
        const unsigned digit = RealDigit(y, i);
        if (!digit)
            continue;
        const std::int32_t weight = y->exponent - i + 1;
        if (weight > 6)
            return false;
        TBcdWide term = WideMulDigit(lnX, digit);
        if (weight >= 0) {
            for (int k = 0; k < weight; ++k) {
                if (!WideLess(term, WideShiftRight(limit, 1)))
                    return false;
                term = WideShiftLeft(term, 1);
            }
        } else {
            term = WideShiftRight(term, -weight);
        }
        sum = WideAdd(sum, term);
        if (!WideLess(sum, limit))
            return false;
    }
    *product = sum;
    return true;
}

} // namespace

TErrorCode PowExpOfProduct(const TBcdReal *x, const TBcdReal *y, TBcdReal *out)
{
    TBcdWide w;
    bool negative = false;
    if (!PowExponentWide(x, y, &w, &negative)) {
        SetOut(out, negative ? &RealZero : &RealLargestInternal);
        return ErrInexact;
    }
    TBcdReal e{};
    ExpCoreWide::ExpFromWideWith(ExpCoreWide::ExpWideBinary, w, negative, &e, nullptr);
    SetOut(out, &e);
    return ErrInexact;
}

TErrorCode ExpRealOnly(const TBcdReal *x, TBcdReal *out) { return ExpReal(x, out, nullptr); }

TErrorCode ExpRealRounded(const TBcdReal *x, TBcdReal *out)
{
    return RoundReal12(ExpReal(x, out, nullptr), out, false);
}

TErrorCode Expm1RealRounded(const TBcdReal *x, TBcdReal *out)
{
    return RoundReal12(ExpReal(x, nullptr, out), out, false);
}

