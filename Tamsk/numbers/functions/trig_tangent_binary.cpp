// The trig worker on binary integers: the 32-digit fixed-point numbers of the
// digit-by-digit worker held as 128-bit integers (value x 10^scale) or two
// base-10^16 words, the 15-digit steps on binary mantissas, with the same
// steps and the same truncations, so every result is the same; only the ends
// convert to and from the BCD real. The rotated vector's digits are read off
// its exact product where certain (trig_vector_binary.cpp), else the
// rotations run step by step.
#include "Tamsk/numbers/functions/real_trig_core.h"

#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/functions/trig_decimal15.h"
#include "Tamsk/numbers/functions/trig_rounded_binary.h"
#include "Tamsk/numbers/functions/trig_vector_binary.h"

#include <array>
#include <bit>

namespace TrigCore {
namespace {

using TFix = unsigned __int128;
using TFixSigned = __int128;

constexpr std::array<TFix, 33> kPow10 = [] {
    std::array<TFix, 33> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i)
        t[i] = t[i - 1] * 10;
    return t;
}();

constexpr TFix FixFromBcd(TBcdWide w)
{
    TFix v = 0;
    for (int i = 15; i >= 0; --i)
        v = v * 10 + ((w.hi >> (4 * i)) & 0xF);
    for (int i = 15; i >= 0; --i)
        v = v * 10 + ((w.lo >> (4 * i)) & 0xF);
    return v;
}

constexpr TFix kTwoPi = FixFromBcd(TwoPi);
constexpr TFix kHalfPi = FixFromBcd(HalfPi);
constexpr TFix kQuarterPi = FixFromBcd(QuarterPi);
constexpr TFix k360 = FixFromBcd(Deg360);
constexpr TFix k90 = FixFromBcd(Deg90);
constexpr TFix k45 = FixFromBcd(Deg45);
constexpr TFix kTinyAngle = FixFromBcd(TinyAngle);
constexpr TFix kOne = FixFromBcd(One);
constexpr TDecimal15 kDegreesToRadians{FixFromBcd({DegreesToRadians.mantissa, 0}), DegreesToRadians.exponent};
constexpr TFix kAtanTable[8] = {
    0,
    FixFromBcd(AtanTable[1]), FixFromBcd(AtanTable[2]), FixFromBcd(AtanTable[3]), FixFromBcd(AtanTable[4]),
    FixFromBcd(AtanTable[5]), FixFromBcd(AtanTable[6]), FixFromBcd(AtanTable[7]),
};

constexpr std::array<double, 33> kPow10Double = [] {
    std::array<double, 33> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i)
        t[i] = t[i - 1] * 10;
    return t;
}();

// v within a few units in the last place of a double: two signed
// conversions, where the exact one is a library call.
double Estimate(TFix v)
{
    return static_cast<double>(static_cast<std::int64_t>(v >> 64)) * 0x1p64 +
           static_cast<double>(static_cast<std::int64_t>(static_cast<std::uint64_t>(v) >> 1)) * 2.0;
}

// floor(v / 10^drop) for v below 10^32 and a quotient below 2^63, with its
// remainder.
std::uint64_t DivPow10(TFix v, int drop, TFix *remainder)
{
    const TFix p = kPow10[drop];
    // The double quotient is within a few units; the exact remainder settles
    // it.
    auto q = static_cast<std::uint64_t>(static_cast<std::int64_t>(Estimate(v) / kPow10Double[drop]));
    auto r = static_cast<TFixSigned>(v - TFix{q} * p);
    while (r < 0) {
        --q;
        r += static_cast<TFixSigned>(p);
    }
    while (r >= static_cast<TFixSigned>(p)) {
        ++q;
        r -= static_cast<TFixSigned>(p);
    }
    *remainder = static_cast<TFix>(r);
    return q;
}

// Decimal digits of 0 < v < 2^64.
int DecimalDigits(std::uint64_t v)
{
    const int bits = 64 - std::countl_zero(v);
    // (bits - 1) log10 2 from below: v has t + 1 or t + 2 digits.
    const int t = ((bits - 1) * 1233) >> 12;
    return t + 1 + (v >= static_cast<std::uint64_t>(kPow10[t + 1]) ? 1 : 0);
}

// A fixed-point number as two base-10^16 words, value = hi 10^16 + lo: the
// digit shifts of the pseudo-multiplication become divisions of 64-bit words
// by constants.
struct TLimbs {
    std::uint64_t hi;
    std::uint64_t lo;  // below 10^16
};

constexpr std::uint64_t kLimbBase = 10000000000000000ull;

// floor(2^107 / 10^16), below 2^54.
constexpr std::uint64_t kLimbReciprocal = static_cast<std::uint64_t>((TFix{1} << 107) / kLimbBase);

// For v below 10^32 (2^106.3): with t = floor(v / 2^43), below 2^63.3, the
// quotient t M / 2^64 for M = kLimbReciprocal lies within 0.63 below
// v / 10^16, so its floor is the limb or one less, and one selected
// correction settles it; the double estimate of DivPow10 is several units
// off and its corrections go either way.
TLimbs ToLimbs(TFix v)
{
    if (v >= kPow10[32]) [[unlikely]] {
        TFix lo;
        const std::uint64_t hi = DivPow10(v, 16, &lo);
        return {hi, static_cast<std::uint64_t>(lo)};
    }
    const auto t = static_cast<std::uint64_t>(v >> 43);
    std::uint64_t hi = static_cast<std::uint64_t>((static_cast<TFix>(t) * kLimbReciprocal) >> 64);
    // The remainder is below 2 x 10^16: its low 64 bits are all of it.
    std::uint64_t lo = static_cast<std::uint64_t>(v) - hi * kLimbBase;
    const bool over = lo >= kLimbBase;
    hi += over ? 1 : 0;
    lo -= over ? kLimbBase : 0;
    return {hi, lo};
}

// v / 10^scale rounded half up to 15 digits, as WideToReal; m = 0 for zero.
TDecimal15 LimbsToDecimal(TLimbs v, int scale)
{
    std::uint64_t kept;
    int top;
    if (v.hi == 0) {
        if (v.lo == 0)
            return {0, 0};
        top = DecimalDigits(v.lo) - 1;
        if (top == 15)
            kept = v.lo / 10 + (v.lo % 10 >= 5 ? 1 : 0);
        else
            kept = v.lo * static_cast<std::uint64_t>(kPow10[14 - top]);
    } else {
        const int high = DecimalDigits(v.hi);
        top = 15 + high;
        const int drop = high + 1;  // 2..17 digits below the 15th
        if (drop == 17) {
            kept = v.hi / 10 + (v.hi % 10 >= 5 ? 1 : 0);
        } else {
            const auto p = static_cast<std::uint64_t>(kPow10[drop]);
            const std::uint64_t quotient = Decimal15::DivPow10Small(v.lo, drop);
            const std::uint64_t below = v.lo - quotient * p;
            kept = v.hi * static_cast<std::uint64_t>(kPow10[16 - drop]) + quotient + (below >= p / 2 ? 1 : 0);
        }
    }
    if (kept >= Decimal15::Ten15)  // rounding carried into a new digit
        return {Decimal15::Ten14, top - scale + 1};
    return {kept, top - scale};
}

TDecimal15 FixToDecimal(TFix v, int scale) { return LimbsToDecimal(ToLimbs(v), scale); }

// x at the scale, digits below it dropped and digits above the 32nd lost,
// as WideFromReal.
TFix FixFromDecimal(TDecimal15 x, int scale)
{
    const int shift = x.e + scale - 14;
    if (shift >= 32 || shift <= -17)
        return 0;
    if (shift < 0)
        return Decimal15::DivPow10Small(x.m, -shift);
    const auto keptDigits = static_cast<std::uint64_t>(kPow10[32 - shift]);
    const TFix kept = shift > 16 ? x.m - Decimal15::DivPow10Small(x.m, 32 - shift) * keptDigits : x.m;
    return kept * kPow10[shift];
}

// v modulo c for v below 2^126 and v / c below 2^63.
TFix Modulo(TFix v, TFix c)
{
    if (v < 4 * c) {
        // Up to three subtractions, selected rather than branched on.
        for (int i = 0; i < 3; ++i)
            v -= v >= c ? c : 0;
        return v;
    }
    const auto q = static_cast<std::uint64_t>(static_cast<std::int64_t>(Estimate(v) / Estimate(c)));
    auto rest = static_cast<TFixSigned>(v - TFix{q} * c);
    while (rest < 0)
        rest += static_cast<TFixSigned>(c);
    while (rest >= static_cast<TFixSigned>(c))
        rest -= static_cast<TFixSigned>(c);
    return static_cast<TFix>(rest);
}

// |x| modulo c, exactly the remainder of the digit-by-digit long division:
// the integer digits are brought down up to seven at a time.
TFix ReduceModulo(const TBcdReal *x, TFix c, int scale)
{
    if (x->exponent < 0)
        return FixFromDecimal(Decimal15FromReal(x), scale);
    TFix r = Modulo(FixFromDecimal(TDecimal15{BcdToBin64(x->mantissa), 0}, scale), c);
    for (std::int32_t left = x->exponent; left > 0;) {
        const int step = left < 7 ? static_cast<int>(left) : 7;
        left -= step;
        r = Modulo(r * kPow10[step], c);  // below 10^7 c < 2^126
    }
    return r;
}

// floor(v / 10^K), as the BCD shift right by K digits.
template <int K>
TLimbs ShiftDown(TLimbs v)
{
    constexpr auto p = static_cast<std::uint64_t>(kPow10[K]);
    constexpr auto q = static_cast<std::uint64_t>(kPow10[16 - K]);
    const std::uint64_t high = v.hi / p;
    // (hi mod p) q = hi q - high 10^16, both products taken modulo 2^64 off
    // the critical path of the division.
    return {high, v.hi * q - high * kLimbBase + v.lo / p};
}

// The carries and borrows are masks, not branches: on the digits of an angle
// they go either way at random, and a mispredicted branch in every step
// of the rotations would cost more than the step.
TLimbs AddLimbs(TLimbs a, TLimbs b)
{
    const std::uint64_t lo = a.lo + b.lo;
    const std::uint64_t carry = static_cast<std::uint64_t>(lo >= kLimbBase);
    return {a.hi + b.hi + carry, lo - (kLimbBase & (std::uint64_t{0} - carry))};
}

// a - b for a >= b.
TLimbs SubLimbs(TLimbs a, TLimbs b)
{
    const std::uint64_t borrow = static_cast<std::uint64_t>(a.lo < b.lo);
    return {a.hi - b.hi - borrow, a.lo - b.lo + (kLimbBase & (std::uint64_t{0} - borrow))};
}

// count rotations of (X, Y) by atan 10^-K.
template <int K>
void Rotate(TLimbs *x, TLimbs *y, int count)
{
    TLimbs vx = *x, vy = *y;
    for (int n = 0; n < count; ++n) {
        const TLimbs nx = SubLimbs(vx, ShiftDown<K>(vy));
        vy = AddLimbs(vy, ShiftDown<K>(vx));
        vx = nx;
    }
    *x = vx;
    *y = vy;
}

using TRotate = void (*)(TLimbs *, TLimbs *, int);
constexpr TRotate kRotations[8] = {nullptr, Rotate<1>, Rotate<2>, Rotate<3>, Rotate<4>, Rotate<5>, Rotate<6>, Rotate<7>};

// floor(x / 10^K) for x below 2^63 as (x m) >> s, m = ceil(2^s / 10^K) with
// s = 63 + ceil(log2 10^K): m 10^K - 2^s is below 10^K <= 2^(s - 63), so the
// error stays under one unit for every x below 2^63, and m fits a word.
struct TDigitShift {
    std::uint64_t magic;
    int shift;             // s - 64
    std::uint64_t scale;   // 10^(16 - K)
    std::int64_t offset;   // kLowBias / 10^K
};

// Added to a signed low limb before its shift so that the shift sees a
// non-negative word below 2^63; a multiple of every 10^K.
constexpr std::uint64_t kLowBias = 4000000000000000000ull;

constexpr TDigitShift MakeDigitShift(int k)
{
    if (k == 0)
        return {0, 0, 0, 0};
    const auto p = static_cast<std::uint64_t>(kPow10[k]);
    int log2 = 0;
    while ((std::uint64_t{1} << log2) < p)
        ++log2;
    const int shift = 63 + log2;
    const TFix magic = ((TFix{1} << shift) + p - 1) / p;
    if ((magic >> 64) != 0)
        throw "the multiplier must fit a word";
    return {static_cast<std::uint64_t>(magic), shift - 64, static_cast<std::uint64_t>(kPow10[16 - k]),
            static_cast<std::int64_t>(kLowBias / p)};
}

constexpr TDigitShift kDigitShifts[8] = {
    MakeDigitShift(0), MakeDigitShift(1), MakeDigitShift(2), MakeDigitShift(3),
    MakeDigitShift(4), MakeDigitShift(5), MakeDigitShift(6), MakeDigitShift(7),
};
static_assert([] {
    for (int k = 1; k <= 7; ++k)
        if (kLowBias % static_cast<std::uint64_t>(kPow10[k]) != 0 || kDigitShifts[k].magic < (std::uint64_t{1} << 63))
            return false;
    return true;
}());

inline std::uint64_t DivideBy(std::uint64_t x, const TDigitShift &d)
{
    return static_cast<std::uint64_t>((static_cast<TFix>(x) * d.magic) >> 64) >> d.shift;
}

// A vector component during the rotations: value = hi 10^16 + lo with a
// signed low limb that is left to wander (see RotateAll) instead of being
// carried into hi at every step.
struct TLooseLimbs {
    std::uint64_t hi;
    std::int64_t lo;
};

// floor(v / 10^K): hi 10^(16 - K) + floor(lo / 10^K), the first term split
// at 10^16 and the second taken on the biased limb.
TLooseLimbs ShiftDownBy(TLooseLimbs v, const TDigitShift &d)
{
    const std::uint64_t high = DivideBy(v.hi, d);
    const std::uint64_t low = DivideBy(static_cast<std::uint64_t>(v.lo) + kLowBias, d);
    return {high, static_cast<std::int64_t>(v.hi * d.scale - high * kLimbBase + low) - d.offset};
}

// Back to a low limb below 10^16, for |lo| below 2 x 10^18.
TLimbs SettleLoose(TLooseLimbs v)
{
    constexpr std::uint64_t kLent = 200;
    const std::uint64_t lo = static_cast<std::uint64_t>(v.lo) + kLent * kLimbBase;
    const std::uint64_t carries = lo / kLimbBase;
    return {v.hi - kLent + carries, lo - carries * kLimbBase};
}

// counts[k] rotations by atan 10^-k for k = 7 down to 1, in one loop over
// the list of shifts: the loop's one exit is all there is to mispredict,
// where a loop per k would add one at each change of k. No count exceeds 9
// (each arc tangent is above a tenth of the one before, and eight times
// atan 0.1 is above pi / 4); the per-k loops would take anything else.
void RotateAll(TLimbs *x, TLimbs *y, const int counts[8])
{
    constexpr int kMaxCount = 9;
    std::uint8_t order[7 * kMaxCount + kMaxCount];
    int total = 0;
    for (int k = 7; k >= 1; --k) {
        if (counts[k] < 0 || counts[k] > kMaxCount) {
            for (int j = 7; j >= 1; --j)
                kRotations[j](x, y, counts[j]);
            return;
        }
        // A fixed number of writes, then the count: no branch on the count.
        for (int n = 0; n < kMaxCount; ++n)
            order[total + n] = static_cast<std::uint8_t>(k);
        total += counts[k];
    }
    // No carries between steps: the low limbs take the shifted limbs as they
    // come, of either sign. A step moves a low limb by less than
    // 10^16 + |lo| / 10^K + 1, so from below 10^16 nine steps at each K
    // from 7 down to 1 leave it below 1.6 x 10^18: the biased limb stays
    // inside (0, 2^63). The high limbs never go negative: X stays above
    // 0.7 x 10^30 and Y only grows.
    TLooseLimbs vx{x->hi, static_cast<std::int64_t>(x->lo)}, vy{y->hi, static_cast<std::int64_t>(y->lo)};
    for (int i = 0; i < total; ++i) {
        const TDigitShift &d = kDigitShifts[order[i]];
        const TLooseLimbs sy = ShiftDownBy(vy, d), sx = ShiftDownBy(vx, d);
        vx = {vx.hi - sy.hi, vx.lo - sy.lo};
        vy = {vy.hi + sx.hi, vy.lo + sx.lo};
    }
    *x = SettleLoose(vx);
    *y = SettleLoose(vy);
}

// The counts of the split below are first taken on the angle's high bits:
// floor(r / a) for r below 2^64 as (r m) >> (64 + s), m = ceil(2^(64 + s) / a)
// with 2^s <= a, the arc tangent's high bits a. Those are within a unit of
// the true counts, near enough that a wrong one shows in the exact check.
constexpr int kSplitDrop = 40;  // pi / 4 at the radian scale is below 2^100
struct TSplitStep {
    std::uint64_t atan;   // kAtanTable[k] >> kSplitDrop
    std::uint64_t magic;
    int shift;
};

constexpr TSplitStep MakeSplitStep(int k)
{
    if (k == 0)
        return {0, 0, 0};
    const auto a = static_cast<std::uint64_t>(kAtanTable[k] >> kSplitDrop);
    int s = 0;
    while ((std::uint64_t{2} << s) <= a)
        ++s;
    return {a, static_cast<std::uint64_t>(((TFix{1} << (64 + s)) + a - 1) / a), s};
}

constexpr TSplitStep kSplitSteps[8] = {
    MakeSplitStep(0), MakeSplitStep(1), MakeSplitStep(2), MakeSplitStep(3),
    MakeSplitStep(4), MakeSplitStep(5), MakeSplitStep(6), MakeSplitStep(7),
};
static_assert([] {
    for (int k = 1; k <= 7; ++k)
        if (kSplitSteps[k].magic < (std::uint64_t{1} << 63))
            return false;
    return true;
}());

// Subtracts from a reduced angle below pi / 4 as many arc tangents of 10^-k
// as fit, for k = 1..7 in turn, counting them. The counts come from the high
// bits without a branch on each subtraction (one that goes either way at
// random); the exact remainders then tell whether every count was right,
// and the subtraction loops settle the rare angle where one was not.
TFix SplitAngle(TFix angle, int counts[8])
{
    std::uint64_t high = static_cast<std::uint64_t>(angle >> kSplitDrop);
    TFix rest = angle;
    bool settled = true;
    for (int k = 1; k <= 7; ++k) {
        const TSplitStep &step = kSplitSteps[k];
        const std::uint64_t q =
            static_cast<std::uint64_t>((static_cast<TFix>(high) * step.magic) >> 64) >> step.shift;
        high -= q * step.atan;
        rest -= TFix{q} * kAtanTable[k];
        settled &= (rest < kAtanTable[k]) & (q <= 9);
        counts[k] = static_cast<int>(q & 0xF);
    }
    if (settled) [[likely]]
        return rest;
    for (int k = 1; k <= 7; ++k) {
        counts[k] = 0;
        while (angle >= kAtanTable[k]) {
            angle -= kAtanTable[k];
            ++counts[k];
        }
    }
    return angle;
}

// The start (1, y0) of the rotations for the residual r < 1E-7 of the
// split: y0 = tan r = r + r^3 / 3.
TFix StartOfRotations(TFix rest)
{
    const TDecimal15 r = FixToDecimal(rest, RadianScale);
    TFix cube = 0;
    if (r.m != 0)
        cube = FixFromDecimal(DivBy3(Mul15(Mul15(r, r), r)), RadianScale);
    return rest + cube;
}

// Rotates (1, start) step by step and rounds the vector to 15 digits.
void RotateSteps(TFix start, const int counts[8], TDecimal15 *x, TDecimal15 *y)
{
    TLimbs vx{static_cast<std::uint64_t>(kOne / kLimbBase), 0};
    TLimbs vy = ToLimbs(start);
    RotateAll(&vx, &vy, counts);
    *x = LimbsToDecimal(vx, RadianScale);
    *y = LimbsToDecimal(vy, RadianScale);
}

// |angle| reduced by the period, its quarter turns counted into flags and
// folded at the eighth: the angle whose tangent (or cotangent) is wanted, in
// radians at the radian scale.
TFix FoldedAngle(const TBcdReal *angle, bool degrees, unsigned *flags)
{
    const int scale = degrees ? DegreeScale : RadianScale;
    const TFix quarter = degrees ? k90 : kHalfPi;
    const TFix eighth = degrees ? k45 : kQuarterPi;
    TFix r = ReduceModulo(angle, degrees ? k360 : kTwoPi, scale);
    // Quarter turns taken off one at a time, each flipping the cotangent and
    // tangent signs and, from a tangent, the sine/cosine sign, then the fold
    // at the eighth: counted and selected, as the quadrant is anybody's.
    const unsigned quarters = (r >= quarter) + (r >= 2 * quarter) + (r >= 3 * quarter);
    if (r >= 4 * quarter) [[unlikely]] {  // 2 pi is a few units above four quarters
        while (r >= quarter) {
            r -= quarter;
            if (!(*flags & FlagCot))
                *flags ^= FlagNegateSC;
            *flags ^= FlagCot | FlagNegateTC;
        }
    } else {
        r -= quarter * quarters;
        const unsigned odd = quarters & 1;
        // From a tangent the first, third, ... turns flip it; from a
        // cotangent the second, fourth, ...
        const unsigned sineFlips = (*flags & FlagCot) ? quarters / 2 : (quarters + 1) / 2;
        *flags ^= (odd * (FlagCot | FlagNegateTC)) | ((sineFlips & 1) * FlagNegateSC);
    }
    const bool fold = r >= eighth;
    r = fold ? quarter - r : r;
    *flags ^= fold ? unsigned{FlagCot} : 0u;
    if (degrees && r != 0)
        r = FixFromDecimal(Mul15(FixToDecimal(r, DegreeScale), kDegreesToRadians), RadianScale);
    return r;
}

// Below 1E-8 rad: the tangent is the angle and the cotangent its reciprocal,
// computed on the real so that no digit is lost to the fixed point.
TErrorCode TinyTangent(TFix r, unsigned flags, TBcdReal *t)
{
    Decimal15ToReal(FixToDecimal(r, RadianScale), t);  // zero included
    return (flags & FlagCot) ? DivReal15(&RealOne, t, t) : ErrNone;
}

TDecimal15 FoldedTangent(TFix r, unsigned flags)
{
    TDecimal15 vx, vy;
    VectorDigits(r, &vx, &vy);
    return (flags & FlagCot) ? Div15(vx, vy) : Div15(vy, vx);
}

} // namespace

// Splits a reduced angle into arc tangents of 10^-k and rebuilds the vector
// (X, Y) at that angle (up to a common factor).
void VectorDigits(TFix angle, TDecimal15 *x, TDecimal15 *y)
{
    int counts[8] = {};
    const TFix rest = SplitAngle(angle, counts);
    if (!VectorDigitsBinary(rest, counts, x, y)) [[unlikely]]
        RotateSteps(StartOfRotations(rest), counts, x, y);
}

void VectorDigitsStepwise(TFix angle, TDecimal15 *x, TDecimal15 *y)
{
    int counts[8] = {};
    const TFix start = StartOfRotations(SplitAngle(angle, counts));
    RotateSteps(start, counts, x, y);
}

bool VectorDigitsFast(TFix angle, TDecimal15 *x, TDecimal15 *y)
{
    int counts[8] = {};
    return VectorDigitsBinary(SplitAngle(angle, counts), counts, x, y);
}

TErrorCode TangentBinary(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *t)
{
    const TFix r = FoldedAngle(angle, degrees, flags);
    if (r < kTinyAngle)
        return TinyTangent(r, *flags, t);
    Decimal15ToReal(FoldedTangent(r, *flags), t);
    return ErrNone;
}

namespace {

// SineCosineBinary from the folded angle on.
TErrorCode SineCosineOfFolded(TFix r, unsigned flags, TBcdReal *out)
{
    TBcdReal t;
    if (r >= kTinyAngle) {
        // The tangent stays a binary mantissa on its way into the cosine
        // when CosineFromTangentBinary would take it the same way.
        const TDecimal15 v = FoldedTangent(r, flags);
        if (v.m >= Decimal15::Ten14 && v.m < Decimal15::Ten15 && v.e >= -9999 && v.e <= 9999) {
            Decimal15ToReal(CosineOfTangent(v), out);
            return ErrNone;
        }
        Decimal15ToReal(v, &t);
    } else if (TinyTangent(r, flags, &t) == ErrDivideByZero) {
        return ErrDivideByZero;
    }
    CosineFromTangentBinary(&t, out);
    return ErrNone;
}

} // namespace

TErrorCode SineCosineBinary(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *out)
{
    // The fold sets the flags the rest reads: it runs first.
    const TFix r = FoldedAngle(angle, degrees, flags);
    return SineCosineOfFolded(r, *flags, out);
}

namespace {

TErrorCode SineCosineRoundedOfFolded(TFix r, unsigned flags, TBcdReal *out)
{
    // From the tangent 1 / sqrt(1 + t^2) is the cosine, from the cotangent
    // the sine.
    if (r >= kTinyAngle && SineCosineRounded12(r, (flags & FlagCot) != 0, out)) [[likely]]
        return ErrNone;
    return SineCosineOfFolded(r, flags, out);
}

} // namespace

TErrorCode SineCosineRoundedBinary(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *out)
{
    const TFix r = FoldedAngle(angle, degrees, flags);
    return SineCosineRoundedOfFolded(r, *flags, out);
}

void SineCosineRoundedRow(const TBcdReal *angles, bool degrees, unsigned *flags, TBcdReal *out, int count)
{
    // Folded first, then estimated: each pass is short enough for the
    // processor to work on several angles at once.
    TFix folded[TrigRowMax];
    for (int i = 0; i < count; ++i)
        folded[i] = FoldedAngle(&angles[i], degrees, &flags[i]);
    for (int i = 0; i < count; ++i)
        if (SineCosineRoundedOfFolded(folded[i], flags[i], &out[i]) == ErrDivideByZero)
            out[i] = RealZero;
}

void CosineFromTangentBinary(const TBcdReal *t, TBcdReal *out)
{
    // Zero (tan 0) and far exponents take the general route.
    if (t->kind != KindPositive || (t->mantissa >> 56) == 0 || t->exponent > 9999 || t->exponent < -9999) {
        CosineFromTangentDigitwise(t, out);
        return;
    }
    Decimal15ToReal(CosineOfTangent(Decimal15FromReal(t)), out);
}

} // namespace TrigCore
