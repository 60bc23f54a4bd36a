/*
 * Evaluates numeric functions by choosing, from the type and value of the argument, between a
 * routine for reals and one for complex numbers, and turns the status and result into an object.
 * The hyperbolic, exponential and logarithm handlers hand a row of a rule table to ApplyRule,
 * while the circular ones and their inverses go through Circular and InverseCircular, which also
 * deal with the angle mode. CSC, SEC, ACSC, ASEC and the two-argument LOG are built from other
 * handlers, with argument frames made by hand and intermediate objects held across the inner
 * calls. Lists of reals have a batch path for SIN and COS, found through ItemsFunctionOf.
 */
#include "Tamsk/builtins/functions/real_function_builtins.h"

#include "Tamsk/builtins/operators/arithmetic_operators.h"
#include "Tamsk/builtins/core/call_modes.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/interpreter/eval_shortcuts.h"
#include "Tamsk/language/objects/object_holds.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/complex_matrix/matrix_complex_helpers.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/real/real_compare.h"
#include "Tamsk/numbers/functions/real_functions.h"
#include "Tamsk/numbers/functions/real_trig_rounded.h"

namespace {

using TRealRoutine = TErrorCode (*)(const TBcdReal *x, TBcdReal *out);
using TComplexRoutine = TErrorCode (*)(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode);

// Which reals the real routine takes; the others go to the complex routine
// when complex results are allowed.
enum class TDomain { All, UnitInterval, AtLeastOne, NotNegative, AtLeastMinusOne };

// One row per function for ApplyRule. The domain is tested on reals only; a complex argument goes
// straight to the complex routine.
struct TFunctionRule {
    TRealRoutine real;
    TComplexRoutine complex;
    TDomain domain;
};

// The value of a real, an integer or a complex with imaginary part +0,
// without the display marks of the object it came from.
bool ReadPlain(const TVexaObj *arg, TBcdReal *x)
{
    // Null is accepted and answers false, so callers can pass on the result of RealOneArgument
    // without testing it.
    if (!arg || !GetRealValue(arg, x))
        return false;
    // Cleared so that a mark such as the sexagesimal one does not travel through the calculation
    // into the answer.
    x->type = 0;
    return true;
}

// Null stands for a wrong number of arguments. The callers turn it into ErrBadArgumentType, the
// same answer as for an unsuitable object.
TVexaObj *RealOneArgument(TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    return in.Count() == 1 ? in[0] : nullptr;
}

bool InDomain(TDomain domain, const TVexaObj *arg, const TBcdReal *x)
{
    switch (domain) {
    case TDomain::All: return true;
    // Both ends belong to the domain: -1 and 1 still go to the real routine.
    case TDomain::UnitInterval: return AbsLessEqualReal(x, &RealOne);
    case TDomain::AtLeastOne: return LessEqualReal(&RealOne, x);
    case TDomain::NotNegative: return !IsNegativeKind(x->kind);
    case TDomain::AtLeastMinusOne:
        // An integer object must not be negative; a real must not lie below -1.
        if (ObjectType(arg) == ObjInteger)
            return !IsNegativeKind(x->kind);
        return LessEqualReal(&RealMinusOne, x);
    }
    // Reached only with a value outside the enumeration.
    return false;
}

TVexaObj *ComplexFunction(TComplexRoutine routine, const TVexaObj *arg)
{
    TBcdComplex z{}, out{};
    // The result of the read is not tested because the callers come here only with an argument
    // that was read as a real or is a complex object.
    GetComplexValue(arg, &z);
    return ComplexAnswer(routine(&z, &out, AngleRadians), &out, 0);
}

TVexaObj *ApplyRule(const TFunctionRule &rule, TVexaObj **args, int argc)
{
    const TVexaObj *arg = RealOneArgument(args, argc);
    TBcdReal x{}, out{};
    if (ReadPlain(arg, &x)) {
        // LN(-1) shows the three ways out: the domain test fails, then the answer is
        // ErrInvalidInput when complex results are off, and LnComplex of -1 when they are on.
        if (InDomain(rule.domain, arg, &x))
            return RealAnswer(rule.real(&x, &out), &out, 0);
        if (!ComplexResultsAllowed())
            return ErrorObject(ErrInvalidInput);
        return ComplexFunction(rule.complex, arg);
    }
    // A complex with imaginary part +0 was read as a real above, so what arrives here has a
    // different imaginary part.
    if (arg && ObjectType(arg) == ObjComplex)
        return ComplexFunction(rule.complex, arg);
    return ErrorObject(ErrBadArgumentType);
}

// RealAnswer for a value that TrigRealRounded has rounded already.
TVexaObj *RoundedAnswer(TErrorCode status, TBcdReal *value)
{
    return IsMathOk(status) ? NewRealObject(value, 0, false) : StatusObject(status);
}

// The circular functions: a sexagesimal real counts in degrees, an angle
// with a unit in radians, everything else in the angle mode.
TVexaObj *Circular(int selector, TComplexRoutine complex, TVexaObj **args, int argc)
{
    const TVexaObj *arg = RealOneArgument(args, argc);
    TBcdReal x{}, out{};
    if (arg && ObjectType(arg) == ObjUnit) {
        // A nonzero return means that the unit could not be turned into an angle.
        if (UnitValueToRadians(arg, &x))
            return ErrorObject(ErrInvalidInput);
        return RoundedAnswer(TrigRealRounded(&x, &out, selector, AngleRadians), &out);
    }
    if (ReadPlain(arg, &x)) {
        // The flag is looked at on real objects only, so an integer follows the angle mode. A
        // marked 30 gives the sine of 30 degrees, 0.5, even when the mode is radians.
        const bool marked = ObjectType(arg) == ObjReal && (ObjectFlags(arg) & RealSexagesimalFlag);
        return RoundedAnswer(TrigRealRounded(&x, &out, selector, marked ? AngleDegrees : AngleModeNow()), &out);
    }
    if (arg && ObjectType(arg) == ObjComplex)
        return ComplexFunction(complex, arg);
    return ErrorObject(ErrBadArgumentType);
}

// Circular over list items at once: the leading reals without the
// sexagesimal mark, up to the first item whose answer is not a value.
int CircularItems(int selector, TVexaObj *const *items, int count, TVexaObj **values)
{
    TBcdReal x[RowItemsMax], out[RowItemsMax];
    TErrorCode codes[RowItemsMax];
    // The work arrays have a fixed size. Items beyond it are simply not covered by the returned
    // count, and the caller has to go on from there.
    count = count < RowItemsMax ? count : RowItemsMax;
    int n = 0;
    // The run ends at the first item that is not an unmarked real, because one angle mode is used
    // for the whole batch. A first item of that sort gives a run of 0.
    while (n < count && ObjectType(items[n]) == ObjReal && !(ObjectFlags(items[n]) & RealSexagesimalFlag) &&
           ReadPlain(items[n], &x[n]))
        ++n;
    TrigRealsRounded(x, out, codes, n, selector, AngleModeNow());
    for (int i = 0; i < n; ++i) {
        TVexaObj *value = RoundedAnswer(codes[i], &out[i]);
        // An answer that is not a plain value is dropped and its index returned. If the second of
        // three reals fails, values[0] is filled and 1 comes back, so item 1 stays with the
        // caller.
        if (!IsPlainValue(value)) {
            DropUnheld(value);
            return i;
        }
        values[i] = value;
    }
    return n;
}

// Fixes the selector, which a TRowItemsFunction has no parameter for.
int SinItems(TVexaObj *const *items, int count, TVexaObj **values)
{
    return CircularItems(TrigSin, items, count, values);
}
int CosItems(TVexaObj *const *items, int count, TVexaObj **values)
{
    return CircularItems(TrigCos, items, count, values);
}

// TanComplex serves both functions, and its last argument picks the tangent or the cotangent. The
// wrappers give it the signature of TComplexRoutine.
TErrorCode TanOfComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode) { return TanComplex(z, out, mode, true); }
TErrorCode CotOfComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode) { return TanComplex(z, out, mode, false); }

// The inverse circular functions in the angle mode.
TVexaObj *InverseCircular(int selector, TComplexRoutine complex, bool limited, TVexaObj **args, int argc)
{
    const TVexaObj *arg = RealOneArgument(args, argc);
    TBcdReal x{}, out{};
    if (ReadPlain(arg, &x)) {
        // ASIN and ACOS set limited, as their real forms exist from -1 to 1 only; ATAN and ACOT
        // take any real. So ASIN(2) is complex or ErrInvalidInput, depending on the setting.
        if (!limited || InDomain(TDomain::UnitInterval, arg, &x))
            return RealAnswer(InvTrigReal(&x, &out, selector, AngleModeNow()), &out, 0);
        if (!ComplexResultsAllowed())
            return ErrorObject(ErrInvalidInput);
        return ComplexFunction(complex, arg);
    }
    if (arg && ObjectType(arg) == ObjComplex)
        return ComplexFunction(complex, arg);
    return ErrorObject(ErrBadArgumentType);
}

// The reciprocal operator (the frame's context passed on) on value.
TVexaObj *Reciprocal(TVexaObj *value, TVexaObj **args, int argc)
{
    // A frame carries the context right after its last argument, so args[Count()] finds it for
    // whatever count the outer call had. The new frame repeats that layout for one argument.
    TVexaObj *frame[3] = {value, args[THandlerArgs(args, argc).Count()], nullptr};
    return InverseHandler(RecordNamed(u"\xE004"), frame, 1);
}

// CSC and SEC: the reciprocal of SIN or COS, an infinite one being "∞ result".
TVexaObj *ReciprocalOf(TBuiltinHandler inner, TVexaObj **args, int argc)
{
    TVexaObj *value = inner(nullptr, args, argc);
    // An error of the inner function is the answer as it stands; only the reciprocal's own error
    // is translated below.
    if (IsErrorObject(value))
        return value;
    // Held because the value must outlive the nested operator call.
    HoldObject(value);
    TVexaObj *inverse = Reciprocal(value, args, argc);
    // Held before value is dropped, so that the drop cannot take the answer with it. UnholdObject
    // then gives up this hold, and the object goes back to the caller as a fresh result.
    HoldObject(inverse);
    DropObjectRef(value);
    UnholdObject(inverse);
    // CSC(0) takes this path: the sine is 0, its reciprocal reports a division by zero, and the
    // user sees an infinite result instead.
    if (IsErrorObject(inverse) && ErrorObjectCode(inverse) == ErrDivideByZero)
        return ErrorObject(ErrInfiniteResult);
    return inverse;
}

// ACSC and ASEC: the inverse function of the reciprocal of the argument.
TVexaObj *OfReciprocal(TBuiltinHandler inner, TVexaObj **args, int argc)
{
    TVexaObj *arg = RealOneArgument(args, argc);
    if (!arg)
        return ErrorObject(ErrBadArgumentType);
    TVexaObj *inverse = Reciprocal(arg, args, argc);
    // Returned unchanged, without the translation that ReciprocalOf makes. For a good value,
    // ACSC(2) goes on as ASIN(0.5).
    if (IsErrorObject(inverse))
        return inverse;
    HoldObject(inverse);
    // The count is known to be 1 here, so args[1] is the context.
    TVexaObj *frame[3] = {inverse, args[1], nullptr};
    TVexaObj *value = inner(nullptr, frame, 1);
    HoldObject(value);
    DropObjectRef(inverse);
    UnholdObject(value);
    return value;
}

// SinhCoshReal fills two outputs in one call, and null leaves out the one not wanted. Expm1Of uses
// the second output of ExpReal in the same way.
TErrorCode SinhOf(const TBcdReal *x, TBcdReal *out) { return SinhCoshReal(x, out, nullptr); }
TErrorCode CoshOf(const TBcdReal *x, TBcdReal *out) { return SinhCoshReal(x, nullptr, out); }
TErrorCode Expm1Of(const TBcdReal *x, TBcdReal *out) { return ExpReal(x, nullptr, out); }
TErrorCode AlogOf(const TBcdReal *x, TBcdReal *out)
{
    // Ten written as mantissa one with exponent 1. ALOG(3) raises it to the third power and gives
    // 1000.
    static const TBcdReal ten = {0, 0, KindPositive, 1, MantissaOne};
    return PowRealMode1(&ten, x, out);
}

TErrorCode Expm1OfComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    const TErrorCode code = ExpComplex(z, out, mode);
    if (!IsMathOk(code))
        return code;
    const TErrorCode sub = SubRealFromComplex(out, &RealOne, out);
    // The larger of the two codes is kept, so a status that IsMathOk lets through from the
    // exponential is not lost when the subtraction reports less.
    return sub > code ? sub : code;
}

TErrorCode Lnp1OfComplex(const TBcdComplex *z, TBcdComplex *out, TAngleMode mode)
{
    // Works on a copy because z belongs to the caller. Only the real part moves: 2+3i becomes 3+3i
    // before the logarithm.
    TBcdComplex shifted = *z;
    const TErrorCode add = AddReal(&z->re, &RealOne, &shifted.re, false);
    if (!IsMathOk(add))
        return add;
    return LnComplex(&shifted, out, mode);
}

// The domain tests include their edges, so 0 for LN and LOG, a real -1 for LNP1 and -1 or 1 for
// ATANH still reach the real routine, and its status decides the answer.
constexpr TFunctionRule kSinh{SinhOf, SinhComplex, TDomain::All};
constexpr TFunctionRule kCosh{CoshOf, CoshComplex, TDomain::All};
constexpr TFunctionRule kTanh{TanhReal, TanhComplex, TDomain::All};
constexpr TFunctionRule kAsinh{AsinhReal, AsinhComplex, TDomain::All};
constexpr TFunctionRule kAcosh{AcoshReal, AcoshComplex, TDomain::AtLeastOne};
constexpr TFunctionRule kAtanh{AtanhReal, AtanhComplex, TDomain::UnitInterval};
constexpr TFunctionRule kExp{ExpRealOnly, ExpComplex, TDomain::All};
constexpr TFunctionRule kExpm1{Expm1Of, Expm1OfComplex, TDomain::All};
constexpr TFunctionRule kLn{LnReal, LnComplex, TDomain::NotNegative};
constexpr TFunctionRule kLnp1{Lnp1Real, Lnp1OfComplex, TDomain::AtLeastMinusOne};
constexpr TFunctionRule kLog10{Log10Real, LogComplex, TDomain::NotNegative};
constexpr TFunctionRule kAlog{AlogOf, AlogComplex, TDomain::All};

} // namespace

// The descriptor is unused in these handlers, which is why the composed functions can call them
// with null.
TVexaObj *SinHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Circular(TrigSin, SinComplex, args, argc); }
TVexaObj *CosHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Circular(TrigCos, CosComplex, args, argc); }
TVexaObj *TanHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Circular(TrigTan, TanOfComplex, args, argc); }
TVexaObj *CotHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Circular(TrigCot, CotOfComplex, args, argc); }
TVexaObj *CscHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ReciprocalOf(SinHandler, args, argc); }
TVexaObj *SecHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ReciprocalOf(CosHandler, args, argc); }

TVexaObj *AsinHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return InverseCircular(TrigSin, AsinComplex, true, args, argc);
}
TVexaObj *AcosHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return InverseCircular(TrigCos, AcosComplex, true, args, argc);
}
TVexaObj *AtanHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return InverseCircular(TrigTan, AtanComplex, false, args, argc);
}
TVexaObj *AcotHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return InverseCircular(TrigCot, AcotComplex, false, args, argc);
}
TVexaObj *AcscHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return OfReciprocal(AsinHandler, args, argc); }
TVexaObj *AsecHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return OfReciprocal(AcosHandler, args, argc); }

TVexaObj *SinhHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kSinh, args, argc); }
TVexaObj *CoshHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kCosh, args, argc); }
TVexaObj *TanhHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kTanh, args, argc); }
TVexaObj *AsinhHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kAsinh, args, argc); }
TVexaObj *AcoshHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kAcosh, args, argc); }
TVexaObj *AtanhHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kAtanh, args, argc); }
TVexaObj *ExpHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kExp, args, argc); }
TVexaObj *Expm1Handler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kExpm1, args, argc); }
TVexaObj *LnHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kLn, args, argc); }
TVexaObj *Lnp1Handler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kLnp1, args, argc); }
TVexaObj *AlogHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return ApplyRule(kAlog, args, argc); }

TVexaObj *LogHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() == 1)
        return ApplyRule(kLog10, args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    // With two arguments the context stands at index 2. Each logarithm needs a frame of its own,
    // since LnHandler accepts exactly one argument.
    TVexaObj *context = args[2];
    TVexaObj *xFrame[3] = {in[0], context, nullptr};
    TVexaObj *bFrame[3] = {in[1], context, nullptr};
    TVexaObj *lnX = LnHandler(nullptr, xFrame, 1);
    // Held while the second logarithm and the division run.
    HoldObject(lnX);
    TVexaObj *lnB = LnHandler(nullptr, bFrame, 1);
    HoldObject(lnB);
    // The answer whenever either logarithm fails, whatever its own error was. Otherwise LOG(8, 2)
    // divides 2.0794 by 0.6931 and gives 3.
    TVexaObj *quotient = ErrorObject(ErrBadArgumentType);
    if (!IsErrorObject(lnX) && !IsErrorObject(lnB)) {
        TVexaObj *frame[4] = {lnX, lnB, context, nullptr};
        quotient = DivideHandler(RecordNamed(u"/"), frame, 2);
    }
    // Held before the operands are dropped, for the same reason as in ReciprocalOf.
    HoldObject(quotient);
    DropObjectRef(lnX);
    DropObjectRef(lnB);
    UnholdObject(quotient);
    return quotient;
}

TRowItemsFunction ItemsFunctionOf(TBuiltinHandler handler)
{
    // The handler is recognised by its address. Null tells the caller that no batch form exists.
    if (handler == SinHandler)
        return SinItems;
    if (handler == CosHandler)
        return CosItems;
    return nullptr;
}
