/*
 * Solves triangles in decimal arithmetic, with one routine for each combination of three known
 * parts. The routines do their sums through TCalc, which remembers the first error, so a formula
 * runs to its end and the code is looked at afterwards. SolveTriangle sits on top: it picks three
 * given fields, finds the routine that fits them, puts the results back in their fields and tests
 * any further given fields against them. Sides and angles with the same letter lie opposite each
 * other, and the index arithmetic depends on that.
 */
#include "Tamsk/apps/trisolve/trisolve_solve.h"

#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/real/real_value_ops.h"

#include <algorithm>

namespace trisolveapp {

namespace {

using namespace realv;

// An absolute margin of 0.01, used alike for sides and for angles in either mode.
const TBcdReal kTolerance = DivRounded(RealOne, Int(100));

TBcdReal Round(TBcdReal x)
{
    RoundReal12(ErrNone, &x, false);
    return x;
}

bool Close(const TBcdReal &x, const TBcdReal &y) { return LessEq(Abs(Sub(x, y)), kTolerance); }

} // namespace

// In radians π is rounded first, so that limits and differences use the same precision as the
// angles compared with them.
TBcdReal TTriangleRoutines::HalfTurn() const { return degrees ? Int(180) : Round(RealPi15); }
TBcdReal TTriangleRoutines::QuarterTurn() const { return Round(Half(HalfTurn())); }

namespace {

// Working state for one solution. It holds a reference to the routines, so it must not outlive
// them.
struct TCalc {
    const TTriangleRoutines &r;
    TErrorCode code = ErrNone;

    TAngleMode Mode() const { return r.degrees ? AngleDegrees : AngleRadians; }
    // Keeps the first error and passes the value through, so calls can be nested in a formula.
    // After a failure the numbers mean nothing, and only code counts.
    TBcdReal Check(TErrorCode c, const TBcdReal &value)
    {
        if (!IsMathOk(c) && code == ErrNone)
            code = c;
        return value;
    }
    TBcdReal Sin(const TBcdReal &x)
    {
        TBcdReal out = RealZero;
        return Check(SinRealRounded(&x, &out, Mode()), out);
    }
    TBcdReal Cos(const TBcdReal &x)
    {
        TBcdReal out = RealZero;
        return Check(CosRealRounded(&x, &out, Mode()), out);
    }
    TBcdReal Asin(const TBcdReal &x)
    {
        TBcdReal out = RealZero;
        return Check(AsinRealRounded(&x, &out, Mode()), out);
    }
    TBcdReal Acos(const TBcdReal &x)
    {
        // Outside -1 .. 1 there is no such triangle.
        if (Less(x, RealMinusOne) || Less(RealOne, x))
            return Check(ErrUndefinedResult, RealZero);
        TBcdReal out = RealZero;
        return Check(AcosRealRounded(&x, &out, Mode()), out);
    }
    TBcdReal Div(const TBcdReal &x, const TBcdReal &y)
    {
        // A zero divisor is a flat triangle: no triangle at all.
        if (IsZero(y))
            return Check(ErrUndefinedResult, RealZero);
        return DivRounded(x, y);
    }
    // A negative radicand is recorded as an error and gives zero, so the root is never taken of
    // it.
    TBcdReal Sqrt(const TBcdReal &x)
    {
        if (IsNegative(x))
            return Check(ErrUndefinedResult, RealZero);
        return Round(realv::Sqrt(x));
    }
    TBcdReal Negative(const TBcdReal &x)
    {
        // An angle or side below zero means the data make no triangle.
        if (IsNegative(x))
            return Check(ErrUndefinedResult, x);
        return x;
    }
    // The third angle of a triangle with angles a and b.
    TBcdReal ThirdAngle(const TBcdReal &a, const TBcdReal &b)
    {
        // Zero is let through and only a negative remainder is an error: 100° and 80° leave 0°,
        // while 100° and 90° leave -10°, which is refused.
        return Negative(SubRounded(SubRounded(r.HalfTurn(), a), b));
    }
    // By the law of sines, the sides opposite first and second from side,
    // which is opposite the angle opposite.
    void Sines(const TBcdReal &side, const TBcdReal &opposite, const TBcdReal &first, const TBcdReal &second,
               TBcdReal out[2])
    {
        // For example, a side of 10 opposite 30° gives 10 · 1 / 0.5 = 20 opposite 90°. An opposite
        // angle whose sine is zero ends in Div's error.
        const TBcdReal sinOpposite = Sin(opposite);
        out[0] = Div(MulRounded(side, Sin(first)), sinOpposite);
        out[1] = Div(MulRounded(side, Sin(second)), sinOpposite);
    }
};

// Two angles and a side, opposite alpha or between the two: the two other
// sides and the third angle.
TErrorCode TwoAngles(const TTriangleRoutines &r, const TBcdReal &alpha, const TBcdReal &beta, const TBcdReal &side,
                     bool between, TBcdReal out[3])
{
    TCalc c{r};
    const TBcdReal gamma = c.ThirdAngle(alpha, beta);
    // A side between the two angles lies opposite gamma, so the sides opposite alpha and beta are
    // wanted. Otherwise it lies opposite alpha, and the sides opposite beta and gamma are.
    if (between)
        c.Sines(side, gamma, alpha, beta, out);
    else
        c.Sines(side, alpha, beta, gamma, out);
    out[2] = gamma;
    return c.code;
}

} // namespace

TErrorCode TTriangleRoutines::Aas(const TBcdReal &alpha, const TBcdReal &beta, const TBcdReal &side,
                                  TBcdReal out[3]) const
{
    return TwoAngles(*this, alpha, beta, side, false, out);
}

TErrorCode TTriangleRoutines::Asa(const TBcdReal &alpha, const TBcdReal &side, const TBcdReal &beta,
                                  TBcdReal out[3]) const
{
    return TwoAngles(*this, alpha, beta, side, true, out);
}

// The law of cosines gives the third side, then the angle opposite s1; the angle sum gives the
// last one. The results are the third side, the angle opposite s2 and the angle opposite s1. With
// 3, 90° and 4 the third side is √(25 - 0) = 5, the cosine is 32/40 = 0.8, and the angles are
// about 53.13° and 36.87°.
TErrorCode TTriangleRoutines::Sas(const TBcdReal &s1, const TBcdReal &theta, const TBcdReal &s2,
                                  TBcdReal out[3]) const
{
    TCalc c{*this};
    const TBcdReal squares = AddRounded(MulRounded(s1, s1), MulRounded(s2, s2));
    const TBcdReal twice = MulRounded(MulRounded(Int(2), s1), s2);
    const TBcdReal third = c.Sqrt(SubRounded(squares, MulRounded(twice, c.Cos(theta))));
    const TBcdReal cosine =
        c.Div(SubRounded(AddRounded(MulRounded(third, third), MulRounded(s2, s2)), MulRounded(s1, s1)),
              MulRounded(MulRounded(Int(2), third), s2));
    const TBcdReal opposite1 = c.Acos(cosine);
    out[0] = third;
    out[1] = c.ThirdAngle(theta, opposite1);
    out[2] = opposite1;
    return c.code;
}

// Here s2 is the side opposite theta and s1 the other one. The results are the third side, the
// angle opposite s1 and the angle opposite the third side. A second triangle is reported only
// through two.
TErrorCode TTriangleRoutines::Ssa(const TBcdReal &s1, const TBcdReal &s2, const TBcdReal &theta, TBcdReal out[3],
                                  TBcdReal second[3], bool *two) const
{
    TCalc c{*this};
    bool pair = false;
    *two = false;
    // With a right or obtuse θ the side opposite it must be the longest:
    // otherwise the third angle would be zero or negative.
    if (!Less(theta, QuarterTurn()) && !Less(s1, s2))
        return ErrUndefinedResult;
    const TBcdReal sinTheta = c.Sin(theta);
    TBcdReal sinPhi = c.Div(MulRounded(s1, sinTheta), s2);
    if (Less(s2, s1)) {
        // The height is the shortest s2 that still reaches the third side. With s1 = 10 and θ =
        // 30° it is 5: an s2 of 4 gives no triangle, 5 gives one and 6 gives two.
        const TBcdReal height = MulRounded(s1, sinTheta);
        // Within the tolerance the side counts as just touching, with one triangle. For s2 = 4.995
        // the sine comes out just above 1 and is held at 1, so that Asin gets a valid argument.
        if (Close(s2, height))
            sinPhi = Less(RealOne, sinPhi) ? RealOne : sinPhi;
        else if (Less(s2, height))
            return ErrUndefinedResult;
        else
            pair = true;
    }
    // Completes a triangle from phi: the angle sum gives psi and the law of sines the third side.
    // An error stays in the shared c.code.
    auto triangle = [&](const TBcdReal &phi, TBcdReal values[3]) {
        const TBcdReal psi = c.ThirdAngle(theta, phi);
        values[0] = MulRounded(s2, c.Div(c.Sin(psi), sinTheta));
        values[1] = phi;
        values[2] = psi;
    };
    const TBcdReal phi = c.Asin(sinPhi);
    triangle(phi, out);
    // The supplement of phi has the same sine, so it may give another triangle: with 10, 6 and
    // 30°, phi is about 56.44° or 123.56°. The code must be clear beforehand, so that an error
    // found here can only come from the second one. Two triangles that agree within the tolerance
    // in all three values count as one.
    if (pair && second && c.code == ErrNone) {
        triangle(SubRounded(HalfTurn(), phi), second);
        if (c.code != ErrNone) {
            // The second one is no triangle: the first stands alone.
            c.code = ErrNone;
        } else {
            *two = !(Close(out[0], second[0]) && Close(out[1], second[1]) && Close(out[2], second[2]));
        }
    }
    return c.code;
}

TErrorCode TTriangleRoutines::Sss(const TBcdReal &a, const TBcdReal &b, const TBcdReal &c3, TBcdReal out[3]) const
{
    TCalc c{*this};
    // Three equal sides get exactly a third of the half turn, with no rounding from an arc cosine.
    if (Equal(a, b) && Equal(b, c3)) {
        out[0] = out[1] = out[2] = DivRounded(HalfTurn(), Int(3));
        return ErrNone;
    }
    // The law of cosines solved for the angle. For sides 3, 4 and 5 the angle opposite 5 has
    // cosine (9 + 16 - 25) / 24 = 0, so 90°. Sides that cannot meet push the cosine outside -1 to
    // 1, which Acos refuses: 1, 2 and 5 give 28/20 = 1.4 for the first angle.
    auto angle = [&](const TBcdReal &opposite, const TBcdReal &x, const TBcdReal &y) {
        const TBcdReal numerator =
            SubRounded(AddRounded(MulRounded(x, x), MulRounded(y, y)), MulRounded(opposite, opposite));
        return c.Acos(c.Div(numerator, MulRounded(MulRounded(Int(2), x), y)));
    };
    out[0] = angle(a, b, c3);
    out[1] = angle(b, a, c3);
    out[2] = angle(c3, a, b);
    return c.code;
}

// Works on the caller's state: computed fields are written only when a solution is found, but a
// right triangle's angle C is set before the checks and stays set if they fail.
int SolveTriangle(TTriangleState &state, TTriangleSolution &solution, bool degrees)
{
    const TTriangleRoutines routines{degrees};
    int given = 0;
    for (int f = 0; f < FieldCount; ++f)
        if (state.Given(f))
            given |= FieldBit(f);
    solution.computed = 0;
    solution.hasSecond = false;
    if (state.Rect())
        state.fields[AngleC] = routines.QuarterTurn();
    bool anyAngle = false;
    TBcdReal sum = RealZero;
    for (int f = AngleA; f <= AngleC; ++f)
        if (state.Given(f)) {
            anyAngle = true;
            sum = AddRounded(sum, state.fields[f]);
        }
    if (anyAngle && Less(routines.HalfTurn(), sum))
        return SolveAngleSum;
    if ((given & 0x38) == 0x38 && IsZero(state.fields[SideA]) && IsZero(state.fields[SideB]) &&
        IsZero(state.fields[SideC]))
        return SolveInfinite;
    // The first three given fields in field order, sides before angles, are the base of the
    // solution. Any further ones only serve as a check.
    int count = 0;
    int base[3] = {};
    for (int f = 0; f < FieldCount; ++f)
        if (given & FieldBit(f)) {
            if (count < 3)
                base[count] = f;
            ++count;
        }
    // On these two refusals computed is -1, which is not a set of computed fields, so callers must
    // look at the result first.
    if (given == 7 || count < 3) {
        solution.computed = -1;
        return given == 7 ? SolveNoSide : SolveNotEnough;
    }
    const TBcdReal *v = state.fields;
    TBcdReal values[FieldCount] = {};
    TBcdReal second[FieldCount] = {};
    TBcdReal out[3] = {}, other[3] = {};
    int targets[3] = {};
    bool two = false;
    TErrorCode code = ErrNone;
    // The base fields ascend and sides come first, so the place of the first angle tells how many
    // sides there are: SideA, SideB and AngleC give 2.
    const int sides = base[2] < AngleA ? 3 : base[1] < AngleA ? 2 : 1;
    if (sides == 3) {
        code = routines.Sss(v[SideA], v[SideB], v[SideC], out);
        targets[0] = AngleA, targets[1] = AngleB, targets[2] = AngleC;
    } else if (sides == 2) {
        // k is the number of the side opposite the given angle. If that side is not given, the
        // angle lies between the two sides: SideA, SideB and AngleC call Sas and fill SideC,
        // AngleB and AngleA.
        const int i = base[0], j = base[1], k = base[2] - AngleA;
        if (k != i && k != j) {
            code = routines.Sas(v[i], v[base[2]], v[j], out);
            targets[0] = k, targets[1] = AngleA + j, targets[2] = AngleA + i;
        } else {
            // o is the given side that is not opposite the angle, and m the remaining letter,
            // since the three numbers add up to 3. SideA, SideB and AngleA give o = 1 and m = 2,
            // so the results go to SideC, AngleB and AngleC.
            const int o = k == i ? j : i, m = 3 - i - j;
            code = routines.Ssa(v[o], v[k], v[base[2]], out, other, &two);
            targets[0] = m, targets[1] = AngleA + o, targets[2] = AngleA + m;
        }
    } else {
        // A side whose own angle is not given lies between the two given angles, which is the Asa
        // case: SideC with AngleA and AngleB fills SideA, SideB and AngleC.
        const int i = base[0], p = base[1] - AngleA, q = base[2] - AngleA;
        if (i != p && i != q) {
            code = routines.Asa(v[base[1]], v[i], v[base[2]], out);
            targets[0] = p, targets[1] = q, targets[2] = AngleA + i;
        } else {
            // Aas wants the angle opposite the side first, then the other one, o. SideA with
            // AngleA and AngleC gives o = 2 and m = 1, filling SideC, SideB and AngleB.
            const int o = i == p ? q : p, m = 3 - p - q;
            code = routines.Aas(v[AngleA + i], v[AngleA + o], v[i], out);
            targets[0] = o, targets[1] = m, targets[2] = AngleA + m;
        }
    }
    if (code != ErrNone)
        return SolveNoSolution;
    for (int t = 0; t < 3; ++t) {
        values[targets[t]] = out[t];
        second[targets[t]] = other[t];
    }
    // Extra given fields must agree with the first triangle within the tolerance, and no second
    // one is offered. If the sides make an angle of 90°, a given 90.005° passes and 90.02° means
    // no solution.
    if (count > 3) {
        two = false;
        for (int f = 0; f < FieldCount; ++f)
            if ((given & FieldBit(f)) && f != base[0] && f != base[1] && f != base[2] &&
                !Close(values[f], v[f]))
                return SolveNoSolution;
    }
    // All six fields were given and agree, so there is nothing to write and computed stays 0.
    if (given == 63)
        return SolveFound;
    // 63 has the bits of all six fields, so the difference is the set of fields not given.
    solution.computed = 63 - given;
    solution.hasSecond = two;
    // The base fields are still zero in both solutions, so read them only through the computed
    // mask. The state receives the first triangle; a second one exists only in solution.
    for (int f = 0; f < FieldCount; ++f) {
        solution.first[f] = values[f];
        solution.second[f] = second[f];
        if (solution.computed & FieldBit(f))
            state.fields[f] = values[f];
    }
    return SolveFound;
}

} // namespace trisolveapp
