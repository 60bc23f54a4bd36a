// The pseudo-rotations' vector in binary fixed point (127 fractional bits).
//
// Rotating (x, y) by (x - y 10^-k, y + x 10^-k) multiplies x + iy by
// 1 + i 10^-k, so without truncation the worker's vector would be
// V = P (1 + i y0), P = prod_k (1 + i 10^-k)^c_k, where y0 is the worker's
// start for the split's residual r < 1E-7: r + r^3 / 3, the cube taken on
// r rounded to 15 digits with 15-digit products and quotient (relative
// error below 5E-14 of a cube below 3.4E-22) and floored to the radian
// scale, so within 1.01 units of 10^-30 of r + r^3 / 3. P comes from four
// tabulated products (scripts/gen_trig_tables.py) and three complex
// multiplications, V from one more.
//
// How far the worker's vector lies from V. Each step floors two shifted
// components, moving the vector by less than sqrt 2 units of 10^-30; a later
// step (a rotation scaled by sqrt(1 + 10^-2k)) grows that error by at most
// its scale, and all the scales together by at most
// prod (1 + 10^-2k)^(c_k/2) < 1.047 (every c_k <= 9). With at most 63 steps
// each component of the worker's vector is within 63 x 1.047 x sqrt 2 < 94
// units (9.4E-29) of V. The binary V misses V by less than 1.1 units: y0
// is taken as r + r^3 / 3 (r brought over with error below 2^-113, the cube
// in double precision, below 1E-36 off), within 1.02 units of the worker's,
// grown by |P| < 1.047; the table entries are rounded to 2^-128 and each
// complex product drops less than 8 units of 2^-126 per component, below
// 1E-35 in all. So |worker - binary| < 96 units < 1E-28 in each component.
//
// The digits are read off only when a component lies farther than
// Margin = 1E-26 (100 times the bound) from every rounding boundary (half a
// unit in the 15th digit) and from its decade's lower end; then the worker's
// component rounds the same way. X lies between 0.69 and 1.05; Y below 1E-5
// (angles below about 1E-5 rad, where few steps run anyway) is left to the
// steps, so a unit in the 15th digit is at least 1E-20: at most two
// components in a million fall back (Y in its lowest decade), and about
// two in 10^11 in everyday use.
#include "Tamsk/numbers/functions/trig_vector_binary.h"

#include "Tamsk/numbers/functions/trig_vector_tables.h"

#include <array>
#include <cstdint>

namespace TrigCore {
namespace {

using namespace TrigVectorTables;

constexpr int kDecades = 6;  // components of 10^-5 and more

constexpr auto kDecadeStart = [] {  // 10^-d with 127 fractional bits
    std::array<TFixed, kDecades> t{};
    TFixed p = 1;
    for (int d = 0; d < kDecades; ++d, p *= 10)
        t[d] = (TFixed{1} << 127) / p;
    return t;
}();
// 10^(14 + d): the component's 15 digits as an integer.
constexpr auto kDecadeScale = [] {
    std::array<std::uint64_t, kDecades> t{};
    for (int d = 0; d < kDecades; ++d)
        t[d] = Decimal15::kPowers[14] * Decimal15::kPowers[d];
    return t;
}();
// Margin in units of the 15th digit with 64 fractional bits, rounded up:
// 1E-26 x 10^(14 + d) x 2^64.
constexpr auto kMarginUnits = [] {
    std::array<std::uint64_t, kDecades> t{};
    for (int d = 0; d < kDecades; ++d)
        t[d] = ~0ull / Decimal15::kPowers[12 - d] + 1;
    return t;
}();
// Margin with 127 fractional bits, rounded up.
constexpr TFixed kMarginFixed = (TFixed{1} << 127) / (TFixed{Decimal15::kPowers[13]} * Decimal15::kPowers[13]) + 1;
// floor(2^191 / 10^30): an integer at scale 10^30 times this, shifted right
// by 64 bits, is the value with 127 fractional bits. Long division by 10^30,
// 16 bits at a time.
constexpr TFixed kDecimalToFixed = [] {
    const TFixed divisor = TFixed{Decimal15::kPowers[15]} * Decimal15::kPowers[15];
    TFixed quotient = (TFixed{1} << 127) / divisor, rest = (TFixed{1} << 127) % divisor;
    for (int i = 0; i < 4; ++i) {
        rest <<= 16;
        quotient = (quotient << 16) + rest / divisor;
        rest %= divisor;
    }
    return quotient;
}();

// floor(a b / 2^128) less at most 3: the low product and the low halves of
// the middle ones are dropped.
inline TFixed MulHigh(TFixed a, TFixed b)
{
    const auto a1 = static_cast<std::uint64_t>(a >> 64), a0 = static_cast<std::uint64_t>(a);
    const auto b1 = static_cast<std::uint64_t>(b >> 64), b0 = static_cast<std::uint64_t>(b);
    return TFixed{a1} * b1 + ((TFixed{a1} * b0) >> 64) + ((TFixed{a0} * b1) >> 64);
}

// The product of two numbers of the first quadrant whose product stays in
// it, all parts below 2; each part within 8 units of 2^-126.
inline TComplexFixed Multiply(const TComplexFixed &a, const TComplexFixed &b)
{
    return {(MulHigh(a.re, b.re) - MulHigh(a.im, b.im)) << 1, (MulHigh(a.re, b.im) + MulHigh(a.im, b.re)) << 1};
}

// r x 2^127 / 10^30 less at most 2^13 + 1, for r below 2^77.
inline TFixed DecimalToFixed(TFixed r)
{
    const auto r1 = static_cast<std::uint64_t>(r >> 64), r0 = static_cast<std::uint64_t>(r);
    const auto k1 = static_cast<std::uint64_t>(kDecimalToFixed >> 64), k0 = static_cast<std::uint64_t>(kDecimalToFixed);
    return ((TFixed{r1} * k1) << 64) + TFixed{r1} * k0 + TFixed{r0} * k1 + ((TFixed{r0} * k0) >> 64);
}

// The 15 digits of v (127 fractional bits, below 2) rounded half up; false
// when v is below 10^-5 or within the margin of a rounding boundary or of
// its decade's lower end.
bool ReadFifteen(TFixed v, TDecimal15 *out)
{
    int d = 0;
    while (d < kDecades && v < kDecadeStart[d])
        ++d;
    if (d == kDecades || v - kDecadeStart[d] <= kMarginFixed)
        return false;
    const std::uint64_t scale = kDecadeScale[d];
    const TFixed low = TFixed{static_cast<std::uint64_t>(v)} * scale;
    const TFixed high = TFixed{static_cast<std::uint64_t>(v >> 64)} * scale + (low >> 64);
    const auto units = static_cast<std::uint64_t>(high >> 63);
    const std::uint64_t fraction = (static_cast<std::uint64_t>(high) << 1) | (static_cast<std::uint64_t>(low) >> 63);
    constexpr std::uint64_t kHalf = 1ull << 63;
    const std::uint64_t distance = fraction >= kHalf ? fraction - kHalf : kHalf - fraction;
    if (distance <= kMarginUnits[d] || units < Decimal15::Ten14 || units >= Decimal15::Ten15)
        return false;
    const std::uint64_t kept = units + (fraction >= kHalf ? 1 : 0);
    if (kept == Decimal15::Ten15)  // rounding carried into a new digit
        *out = {Decimal15::Ten14, 1 - d};
    else
        *out = {kept, -d};
    return true;
}

} // namespace

bool VectorDigitsBinary(TFixedAngle rest, const int counts[8], TDecimal15 *x, TDecimal15 *y)
{
    for (int k = 1; k <= 7; ++k)
        if (counts[k] < 0 || counts[k] > 9)
            return false;
    const TComplexFixed low = Multiply(RotationsOneTwo[counts[1] * 10 + counts[2]],
                                       RotationsThreeFour[counts[3] * 10 + counts[4]]);
    const TComplexFixed high = Multiply(RotationsFiveSix[counts[5] * 10 + counts[6]], RotationsSeven[counts[7]]);
    const TComplexFixed p = Multiply(low, high);
    // V = P (1 + i y0); y0 < 2E-7 keeps X above 0.69. r^3 / 3 with 127
    // fractional bits is below 2^56, an exact conversion.
    const double r = static_cast<double>(static_cast<std::int64_t>(rest >> 20)) * (0x1p20 * 1e-30);
    const auto cube = static_cast<std::uint64_t>(r * r * r * (0x1p127 / 3));
    const TFixed y0 = DecimalToFixed(rest) + cube;
    const TFixed vx = p.re - (MulHigh(p.im, y0) << 1);
    const TFixed vy = p.im + (MulHigh(p.re, y0) << 1);
    TDecimal15 rx, ry;
    if (!ReadFifteen(vx, &rx) || !ReadFifteen(vy, &ry))
        return false;
    *x = rx;
    *y = ry;
    return true;
}

} // namespace TrigCore
