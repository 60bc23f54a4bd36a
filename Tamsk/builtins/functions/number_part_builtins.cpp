/*
 * Implements the functions that split, round and rescale numbers, mostly by working directly on
 * the kind, exponent and flags of a decimal real or on the parts of a complex. Handlers fetch
 * operands through OneArgument or TwoReals, which fold a wrong count and an unreadable value into
 * one failure, then switch on the object type or pass a numeric routine to a shared helper.
 * RealAnswer, ComplexAnswer and MatrixAnswer turn status and value into the returned object. The
 * sexagesimal mark travels in the object's flags, apart from the value, so each path decides
 * whether to carry it over.
 */
#include "Tamsk/builtins/functions/number_part_builtins.h"

#include "Tamsk/builtins/core/call_modes.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/statistics/combinatorics.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_convert.h"
#include "Tamsk/numbers/real/real_parts.h"

#include <cstdlib>

namespace {

// Returns null for any count but one, so callers must test the result before asking for its type.
TVexaObj *OneArgument(TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    return in.Count() == 1 ? in[0] : nullptr;
}

// The sexagesimal mark of a real operand; integers carry base bits instead.
std::uint8_t RealFlags(const TVexaObj *obj) { return ObjectType(obj) == ObjReal ? ObjectFlags(obj) : 0; }

TVexaObj *RealPart(const TBcdReal *part) { return NewRealObject(part, 0, false); }

// -1, 0 or 1 by the kind of x: the negative kinds, a zero, all others.
TVexaObj *SignOfReal(const TBcdReal *x)
{
    // Negative kinds are tested first, and whatever is neither negative nor zero counts as 1.
    if (IsNegativeKind(x->kind))
        return StaticReal(-1);
    return StaticReal(IsRealZero(x) ? 0 : 1);
}

using TPartRoutine = TErrorCode (*)(const TBcdReal *x, TBcdReal *out);

TVexaObj *RealPartFunction(TPartRoutine routine, TVexaObj **args, int argc)
{
    const TVexaObj *arg = OneArgument(args, argc);
    TBcdReal x{}, out{};
    if (!arg || !GetRealValue(arg, &x))
        return ErrorObject(ErrBadArgumentType);
    // The result keeps the sexagesimal mark of a real operand, so a marked value stays marked
    // after its ceiling or floor is taken.
    return RealAnswer(routine(&x, &out), &out, RealFlags(arg));
}

// x and y are both filled only when this returns true; if the second argument fails, x may already
// be written.
bool TwoReals(TVexaObj **args, int argc, TBcdReal *x, TBcdReal *y)
{
    const THandlerArgs in(args, argc);
    return in.Count() == 2 && GetRealValue(in[0], x) && GetRealValue(in[1], y);
}

TVexaObj *CombPerm(bool isPerm, TVexaObj **args, int argc)
{
    TBcdReal n{}, r{}, out{};
    if (!TwoReals(args, argc, &n, &r))
        return ErrorObject(ErrBadArgumentType);
    // The language gives n first and r second, but the routine takes r before n.
    return RealAnswer(CombPermReal(&r, &n, &out, isPerm), &out, 0);
}

// x to n places (n >= 0) or |n| significant digits (n < 0), half away from
// zero or cut toward zero.
void RoundTo(const TBcdReal *x, int n, bool truncate, TBcdReal *out)
{
    // The sign of n selects the mode and its size the digit count. Rounding 1234.567 with n = 2
    // gives 1234.57 and with n = -3 gives 1230; cutting it with n = 2 gives 1234.56.
    const bool significant = n < 0;
    const int count = significant ? -n : n;
    if (truncate)
        TruncRealTo(x, count, out, significant);
    else
        RoundRealTo(x, count, out, significant);
}

TVexaObj *RoundedMatrix(const TVexaObj *arg, int n, bool truncate)
{
    // The work is done on a clone so that the caller's matrix keeps its values.
    TVexaMatrice *copy = CloneMatrix(MatrixOf(arg));
    if (!copy)
        return ErrorObject(ErrInsufficientMemory);
    TCompactReal *words = MatrixWords(copy);
    // Counts compact reals, not elements: an element made of several words has each word rounded
    // on its own.
    const std::uint32_t count = MatrixItemCount(copy) * MatrixElementWords(copy);
    for (std::uint32_t i = 0; i < count; ++i) {
        TBcdReal x{}, out{};
        UnpackCompactReal(words[i], &x);
        RoundTo(&x, n, truncate, &out);
        words[i] = PackCompactReal(&out);
    }
    return MatrixAnswer(ErrNone, &copy);
}

TVexaObj *RoundOrTruncate(bool truncate, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() < 1 || in.Count() > 2)
        return ErrorObject(ErrBadArgumentCount);
    // Without a second argument the current display digits are used; the limit of -12 to 12 is
    // tested only on an explicit n.
    std::int64_t n = DisplayDigitsNow();
    if (in.Count() == 2 && (!GetInt64Value(in[1], &n, false) || n < -12 || n > 12))
        return ErrorObject(ErrInvalidInput);
    const int places = static_cast<int>(n);
    const TVexaObj *arg = in[0];
    TBcdReal x{}, out{};
    switch (ObjectType(arg)) {
    case ObjReal:
    case ObjInteger:
        GetRealValue(arg, &x);
        RoundTo(&x, places, truncate, &out);
        return RealAnswer(ErrNone, &out, RealFlags(arg));
    // Both parts get the same n but are rounded separately, so significant digits are counted for
    // each: n = -2 turns 123 + 4.56i into 120 + 4.6i.
    case ObjComplex: {
        TBcdComplex z{}, rounded{};
        ComplexObjectValue(arg, &z);
        RoundTo(&z.re, places, truncate, &rounded.re);
        RoundTo(&z.im, places, truncate, &rounded.im);
        return ComplexAnswer(ErrNone, &rounded, 0);
    }
    case ObjMatrix: return RoundedMatrix(arg, places, truncate);
    default: return ErrorObject(ErrBadArgumentType);
    }
}

// x / 100 by lowering the exponent of a non-zero finite x.
TBcdReal Hundredth(const TBcdReal &x)
{
    // The exponent is a power of ten, so 25, held as 2.5 with exponent 1, becomes 0.25 with
    // exponent -1. Zeros and non-finite values are returned as they are.
    TBcdReal out = x;
    if (IsFiniteReal(&x) && !IsRealZero(&x))
        out.exponent -= 2;
    return out;
}

// A mantissa of one with exponent 2. The values are given by position, so they must follow the
// field order of TBcdReal.
const TBcdReal kHundred = {0, 0, KindPositive, 2, MantissaOne};

} // namespace

TVexaObj *ReHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TVexaObj *arg = OneArgument(args, argc);
    if (!arg)
        return ErrorObject(ErrBadArgumentType);
    switch (ObjectType(arg)) {
    case ObjReal:
    // A real or integer is its own real part, so the argument object itself is returned rather
    // than a new one.
    case ObjInteger: return arg;
    case ObjComplex: {
        TBcdComplex z{};
        ComplexObjectValue(arg, &z);
        return RealPart(&z.re);
    }
    default: return ErrorObject(ErrBadArgumentType);
    }
}

TVexaObj *ImHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TVexaObj *arg = OneArgument(args, argc);
    if (!arg)
        return ErrorObject(ErrBadArgumentType);
    switch (ObjectType(arg)) {
    case ObjReal:
    // Reals and integers have no imaginary part, so the answer is zero whatever their value.
    case ObjInteger: return StaticZero();
    case ObjComplex: {
        TBcdComplex z{};
        ComplexObjectValue(arg, &z);
        return RealPart(&z.im);
    }
    default: return ErrorObject(ErrBadArgumentType);
    }
}

TVexaObj *ConjHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TVexaObj *arg = OneArgument(args, argc);
    if (!arg)
        return ErrorObject(ErrBadArgumentType);
    switch (ObjectType(arg)) {
    case ObjReal:
    case ObjInteger: return arg;
    case ObjComplex: {
        TBcdComplex z{};
        ComplexObjectValue(arg, &z);
        // A zero imaginary part is left alone so that no negated zero is made.
        if (!IsRealZero(&z.im))
            NegReal(&z.im, &z.im);
        return NewComplexObject(&z, 0);
    }
    default: return ErrorObject(ErrBadArgumentType);
    }
}

TVexaObj *ArgHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaObj *arg = OneArgument(args, argc);
    if (!arg)
        return ErrorObject(ErrBadArgumentType);
    TBcdReal x{}, out{};
    switch (ObjectType(arg)) {
    case ObjReal:
        RealObjectValue(arg, &x);
        // Zero has no direction, so its argument is an error rather than 0.
        if (IsRealZero(&x))
            return ErrorObject(ErrInvalidInput);
        if (x.kind == KindPositive || x.kind == KindPlusInfinity || x.kind == KindDate)
            return StaticZero();
        // The kinds left over get a half turn: RealPi12 in radians and 180 in any other angle
        // mode.
        if (AngleModeNow() == AngleRadians)
            return NewRealObject(&RealPi12, 0, false);
        IntToReal(180, &out);
        return NewRealObject(&out, 0, false);
    case ObjInteger:
        return As<TIntegerObj>(arg)->value == 0 ? ErrorObject(ErrInvalidInput) : StaticZero();
    case ObjComplex: {
        TBcdComplex z{};
        ComplexObjectValue(arg, &z);
        // Only this branch needs a computed angle, so the angle mode goes to the routine itself.
        return RealAnswer(ArgComplex(&z, &out, AngleModeNow()), &out, 0);
    }
    default: return ErrorObject(ErrBadArgumentType);
    }
}

TVexaObj *SignHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaObj *arg = OneArgument(args, argc);
    if (!arg)
        return ErrorObject(ErrBadArgumentType);
    TBcdReal x{}, modulus{};
    switch (ObjectType(arg)) {
    case ObjReal:
    case ObjInteger:
        GetRealValue(arg, &x);
        return SignOfReal(&x);
    case ObjComplex: {
        TBcdComplex z{}, out{};
        ComplexObjectValue(arg, &z);
        // A complex on the real axis is answered as a real, -1, 0 or 1. This also keeps 0 + 0i
        // away from the division by its modulus below.
        if (IsRealZero(&z.im))
            return SignOfReal(&z.re);
        // Off the axis the sign is z divided by its modulus: 3 + 4i has modulus 5 and gives 0.6 +
        // 0.8i. A failed modulus is reported before the division is tried.
        const TErrorCode code = AbsComplex(&z, &modulus);
        if (!IsMathOk(code))
            return StatusObject(code);
        return ComplexAnswer(DivComplexByReal(&z, &modulus, &out), &out, ObjectFlags(arg));
    }
    default: return ErrorObject(ErrBadArgumentType);
    }
}

TVexaObj *CombHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return CombPerm(false, args, argc); }
TVexaObj *PermHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return CombPerm(true, args, argc); }

// This handler and the next three differ only in the routine they pass; reading, errors and the
// sexagesimal mark are handled in RealPartFunction.
TVexaObj *CeilingHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return RealPartFunction(CeilReal, args, argc); }
TVexaObj *FloorHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return RealPartFunction(FloorReal, args, argc); }
TVexaObj *IpHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return RealPartFunction(IntPartReal, args, argc); }
TVexaObj *FpHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return RealPartFunction(FracPartReal, args, argc); }

TVexaObj *MantHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaObj *arg = OneArgument(args, argc);
    TBcdReal x{};
    if (!arg || !GetRealValue(arg, &x))
        return ErrorObject(ErrInvalidInput);
    x.type = 0;
    // Setting the exponent to 0 leaves only the digits, so 1234 becomes 1.234. The kind is not
    // touched, so a negative number keeps its sign, and zeros and non-finite values skip the step.
    if (IsFiniteReal(&x) && !IsRealZero(&x))
        x.exponent = 0;
    return RealAnswer(ErrNone, &x, RealFlags(arg));
}

TVexaObj *XponHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaObj *arg = OneArgument(args, argc);
    TBcdReal x{}, out{};
    if (!arg || !GetRealValue(arg, &x))
        return ErrorObject(ErrBadArgumentType);
    // Zero is answered with 0 whatever exponent it carries. Otherwise the stored power of ten is
    // the answer: 1234 gives 3 and 0.05 gives -2.
    IntToReal(IsRealZero(&x) ? 0 : x.exponent, &out);
    return RealAnswer(ErrNone, &out, 0);
}

TVexaObj *RoundHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return RoundOrTruncate(false, args, argc); }
TVexaObj *TruncateHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return RoundOrTruncate(true, args, argc); }

TVexaObj *PercentHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal x{}, y{}, out{};
    if (!TwoReals(args, argc, &x, &y))
        return ErrorObject(ErrBadArgumentType);
    // Takes x percent of y: 25 and 80 give 0.25 times 80, which is 20. Lowering the exponent
    // avoids a division that could round.
    const TBcdReal share = Hundredth(x);
    return RealAnswer(MulReal(&share, &y, &out), &out, 0);
}

TVexaObj *PercentChangeHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal x{}, y{}, difference{}, scaled{}, out{};
    if (!TwoReals(args, argc, &x, &y))
        return ErrorObject(ErrBadArgumentType);
    // The final true makes this y - x, the change measured from x. For 80 and 100 the difference
    // 20 becomes 2000 and, divided by 80, gives 25.
    TErrorCode code = AddReal(&y, &x, &difference, true);
    if (IsMathOk(code))
        code = MulReal(&kHundred, &difference, &scaled);
    // x is the divisor, so a zero x is left to DivReal and its status is what RealAnswer receives.
    if (IsMathOk(code))
        code = DivReal(&scaled, &x, &out);
    return RealAnswer(code, &out, 0);
}

TVexaObj *PercentTotalHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    TBcdReal x{}, y{}, scaled{}, out{};
    if (!TwoReals(args, argc, &x, &y))
        return ErrorObject(ErrBadArgumentType);
    // Here x is the total and y the part: 80 and 20 give 2000 divided by 80, which is 25.
    // Multiplying first leaves the division as the last step, as in the percentage change above.
    TErrorCode code = MulReal(&kHundred, &y, &scaled);
    if (IsMathOk(code))
        code = DivReal(&scaled, &x, &out);
    return RealAnswer(code, &out, 0);
}

TVexaObj *ToHmsHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaObj *arg = OneArgument(args, argc);
    TBcdReal x{};
    if (!arg || !GetRealValue(arg, &x))
        return ErrorObject(ErrBadArgumentType);
    // Only the display mark is added; the number itself is not converted, so 1.5 stays 1.5 in
    // later arithmetic.
    return NewRealObject(&x, RealOptionSexagesimal, false);
}

TVexaObj *FromHmsHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const TVexaObj *arg = OneArgument(args, argc);
    TBcdReal x{};
    if (!arg || !GetRealValue(arg, &x))
        return ErrorObject(ErrBadArgumentType);
    // The type is cleared and the new object gets no flags, which drops the mark while the number
    // stays the same. An operand without the mark is accepted too.
    x.type = 0;
    return NewRealObject(&x, 0, false);
}
