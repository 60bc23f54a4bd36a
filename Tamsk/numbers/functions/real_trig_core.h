// The fixed-point core of the circular functions, shared by TrigReal and its
// workers. A tangent worker reduces |angle| by the period, folds it into
// 0..pi/4 and gives the tangent (or cotangent) there at 15 digits; TrigReal
// does the angle modes, small angles, signs and sine/cosine around it. Two
// workers give identical results: one on binary integers (the fast one) and
// one digit by digit on BCD (the reference it is checked against).
#pragma once

#include "Tamsk/numbers/functions/bcd_wide.h"
#include "Tamsk/numbers/functions/real_functions.h"

namespace TrigCore {

inline constexpr int RadianScale = 30;  // two integer digits: a remainder below 10 x 2 pi
inline constexpr int DegreeScale = 28;  // four integer digits: below 10 x 360

inline constexpr TBcdWide TwoPi = WideConst("6.283185307179586476925286766559006", RadianScale);
inline constexpr TBcdWide HalfPi = WideConst("1.570796326794896619231321691639751", RadianScale);
inline constexpr TBcdWide QuarterPi = WideConst("0.7853981633974483096156608458198757", RadianScale);
inline constexpr TBcdWide Deg360 = WideConst("360", DegreeScale);
inline constexpr TBcdWide Deg90 = WideConst("90", DegreeScale);
inline constexpr TBcdWide Deg45 = WideConst("45", DegreeScale);
inline constexpr TBcdWide TinyAngle = WideConst("0.00000001", RadianScale);
inline constexpr TBcdWide One = WideConst("1", RadianScale);

// atan(10^-k), k = 1..7.
inline constexpr TBcdWide AtanTable[8] = {
    {0, 0},
    WideConst("0.09966865249116202737844611987802059", RadianScale),
    WideConst("0.009999666686665238206340116209279549", RadianScale),
    WideConst("0.000999999666666866666523809634920544", RadianScale),
    WideConst("0.00009999999966666666866666665238095249", RadianScale),
    WideConst("0.000009999999999666666666686666666665238", RadianScale),
    WideConst("0.0000009999999999996666666666668666666667", RadianScale),
    WideConst("0.00000009999999999999966666666666666866667", RadianScale),
};

inline constexpr TBcdReal DegreesToRadians{0, 0, KindPositive, -2, 0x0174532925199433ull};

enum : unsigned {
    FlagCot = 1,        // computed through the cotangent
    FlagSqrt = 2,       // sine or cosine: 1 / sqrt(1 + t^2)
    FlagNegateSC = 4,   // negate a sine or cosine
    FlagNegateTC = 8,   // negate a tangent or cotangent
    FlagInexact = 16,
};

// A worker's two steps. Tangent: angle is |x| in radians or degrees (an
// angle of at least 1E-8 rad, digits valid); flags gains the quadrant's
// FlagCot, FlagNegateSC and FlagNegateTC; t is tan or cot of the folded angle
// (non-negative), and the code is ErrDivideByZero at a pole. Cosine: the
// sine or cosine 1 / sqrt(1 + t^2) of that t. Sine/cosine, when given: both
// steps in one, the same flags and result, ErrDivideByZero at the pole.
// Rounded sine/cosine, when given: as sine/cosine, but its result need only
// round to the same 12 digits (for the callers that round it so).
struct TTrigWorker {
    TErrorCode (*tangent)(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *t);
    void (*cosine)(const TBcdReal *t, TBcdReal *out);
    TErrorCode (*sineCosine)(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *out);
    TErrorCode (*sineCosineRounded)(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *out);
};

TErrorCode TangentBinary(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *t);
void CosineFromTangentBinary(const TBcdReal *t, TBcdReal *out);
TErrorCode SineCosineBinary(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *out);
TErrorCode SineCosineRoundedBinary(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *out);
// SineCosineRoundedBinary over count <= TrigRowMax angles at once, the pole
// answered as zero (as TrigReal takes it).
inline constexpr int TrigRowMax = 64;
void SineCosineRoundedRow(const TBcdReal *angles, bool degrees, unsigned *flags, TBcdReal *out, int count);
TErrorCode TangentDigitwise(const TBcdReal *angle, bool degrees, unsigned *flags, TBcdReal *t);
void CosineFromTangentDigitwise(const TBcdReal *t, TBcdReal *out);

} // namespace TrigCore

// TrigReal on the digit-by-digit BCD worker: the reference TrigReal is
// checked against.
TErrorCode TrigRealDigitwise(const TBcdReal *x, TBcdReal *out, int selector, TAngleMode mode);
