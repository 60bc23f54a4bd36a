/*
 * Arithmetic operators on calculator objects, chosen by operand type. A handler checks its
 * argument count, then either forms one key from the types of its two operands and branches on it,
 * or switches on the type of its single operand. Operands are copied into local number structures
 * or read as matrix blocks, a numeric routine fills an output and a status, and the matching
 * answer helper turns both into a new object or an error. Values with units go to the unit
 * routines with the original argument array. The last functions serve other code that works with
 * expressions: they map handlers to plain real operations, recognise 0 and 1, and build simplified
 * differences.
 */
#include "Tamsk/builtins/operators/arithmetic_operators.h"

#include "Tamsk/builtins/core/call_modes.h"
#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/operators/integer_arithmetic.h"
#include "Tamsk/builtins/operators/unit_arithmetic.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/statistics/combinatorics.h"
#include "Tamsk/numbers/complex_matrix/matrix_structure.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/complex_matrix/matrix_elementwise.h"
#include "Tamsk/numbers/complex_matrix/matrix_product.h"
#include "Tamsk/numbers/complex_matrix/matrix_solve.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/numbers/real/real_arithmetic.h"
#include "Tamsk/numbers/functions/real_functions.h"

#include <cstdlib>

namespace {

// The first letter stands for the left operand and the second for the right, so IR and RI are
// different keys. They are compile-time constants because the switches below use them as case
// labels.
constexpr int RR = Pair(ObjReal, ObjReal);
constexpr int IR = Pair(ObjInteger, ObjReal);
constexpr int RI = Pair(ObjReal, ObjInteger);
constexpr int II = Pair(ObjInteger, ObjInteger);
constexpr int CR = Pair(ObjComplex, ObjReal);
constexpr int CI = Pair(ObjComplex, ObjInteger);
constexpr int RC = Pair(ObjReal, ObjComplex);
constexpr int IC = Pair(ObjInteger, ObjComplex);
constexpr int CC = Pair(ObjComplex, ObjComplex);
constexpr int MM = Pair(ObjMatrix, ObjMatrix);
constexpr int MR = Pair(ObjMatrix, ObjReal);
constexpr int MI = Pair(ObjMatrix, ObjInteger);
constexpr int RM = Pair(ObjReal, ObjMatrix);
constexpr int IM = Pair(ObjInteger, ObjMatrix);
constexpr int MC = Pair(ObjMatrix, ObjComplex);
constexpr int CM = Pair(ObjComplex, ObjMatrix);
constexpr int UU = Pair(ObjUnit, ObjUnit);

// II is left out on purpose: two integers keep integer arithmetic in their own branch, while a
// single real operand is enough to make the whole operation real.
bool IsRealPair(int key) { return key == RR || key == IR || key == RI; }
bool IsComplexPair(int key) { return key == CR || key == CI || key == RC || key == IC || key == CC; }

// A real result carries the flags of the left operand, or of the right one
// when only the left is an integer; one computed from integers none.
std::uint8_t RealFlags(const TVexaObj *a, const TVexaObj *b)
{
    // A real on the left decides alone, even if its flags are 0 and the right operand has some.
    if (ObjectType(a) == ObjReal)
        return ObjectFlags(a);
    // For integer + real this takes the flags of the real. The null test lets a caller pass no
    // second operand.
    return b && ObjectType(b) == ObjReal ? ObjectFlags(b) : 0;
}

// Only the object passed in counts, and callers pass the left operand, so real + complex gets no
// flags even if the complex number has some.
std::uint8_t ComplexFlags(const TVexaObj *a) { return ObjectType(a) == ObjComplex ? ObjectFlags(a) : 0; }

std::uint64_t IntegerValue(const TVexaObj *n) { return As<TIntegerObj>(n)->value; }

const TVexaMatrice *Matrix(const TVexaObj *obj) { return MatrixOf(obj); }

TVexaObj *BadCount() { return ErrorObject(ErrBadArgumentCount); }
TVexaObj *BadType() { return ErrorObject(ErrBadArgumentType); }

// The text of an object as + writes it beside a string: the current number
// format without digit grouping.
char16_t *TextForJoin(const TVexaObj *obj, TErrorCode *status)
{
    // Null together with ErrNone means "already a string, use its own text". That spares a copy,
    // and it keeps the caller from freeing text that belongs to the object.
    if (ObjectType(obj) == ObjString) {
        *status = ErrNone;
        return nullptr;
    }
    CCalcPrintData settings(false);
    settings.groupPattern = nullptr;
    char16_t *text = nullptr;
    *status = ObjectToNewTextChecked(obj, &settings, 0, &text);
    return text;
}

// Joins the texts of two objects, of which at least one is a string when Sum calls it. A null from
// TextForJoin selects the object's own text; a non-null one is a temporary buffer to be freed
// here.
TVexaObj *JoinTexts(const TVexaObj *a, const TVexaObj *b)
{
    TErrorCode status = ErrNone;
    char16_t *left = TextForJoin(a, &status);
    if (!IsMathOk(status))
        return ErrorObject(status);
    char16_t *right = TextForJoin(b, &status);
    if (!IsMathOk(status)) {
        // The left text may already be a buffer of its own, so it has to go on this early exit
        // too; for a string it is null and free does nothing.
        std::free(left);
        return ErrorObject(status);
    }
    TVexaObj *joined = ConcatStrings(left ? left : StringText(a), right ? right : StringText(b));
    std::free(left);
    std::free(right);
    return joined ? joined : ErrorObject(ErrInsufficientMemory);
}

// Reads both operands as complex, so a real or integer one may stand on either side, and runs the
// operation. The flags come from the left operand only.
TVexaObj *ComplexOperation(TErrorCode (*operation)(const TBcdComplex *, const TBcdComplex *, TBcdComplex *),
                           const TVexaObj *a, const TVexaObj *b)
{
    TBcdComplex x{}, y{}, out{};
    ReadComplex(a, &x);
    ReadComplex(b, &y);
    return ComplexAnswer(operation(&x, &y, &out), &out, ComplexFlags(a));
}

// Two reals (or integers read as reals): the operation over them, with the
// operands' flags.
template <typename TOperation>
TVexaObj *RealOperation(TOperation operation, const TVexaObj *a, const TVexaObj *b)
{
    // Integers are converted by ReadReal, so 1.5 + an integer 2 is computed as 1.5 + 2 and answers
    // the real 3.5.
    TBcdReal x{}, y{}, out{};
    ReadReal(a, &x);
    ReadReal(b, &y);
    return RealAnswer(operation(&x, &y, &out), &out, RealFlags(a, b));
}

// Shared body of + and -, with subtract choosing the direction. Real and complex pairs leave early
// through the common helpers; the switch handles pairs of one type, and joining strings is tried
// last.
TVexaObj *Sum(TVexaObj **args, int argc, bool subtract)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return BadCount();
    TVexaObj *a = in[0], *b = in[1];
    const int key = TypePair(a, b);
    if (IsRealPair(key))
        return RealOperation(
            [subtract](const TBcdReal *x, const TBcdReal *y, TBcdReal *out) { return AddReal(x, y, out, subtract); },
            a, b);
    if (IsComplexPair(key))
        return ComplexOperation(subtract ? SubComplex : AddComplex, a, b);
    TVexaMatrice *block = nullptr;
    switch (key) {
    // Both the width of the calculation and the model for the new object come from the left
    // operand, so with integers of different widths the order of the operands matters.
    case II: return NewIntegerLike(IntegerSum(IntegerValue(a), IntegerValue(b), IntegerWidth(a), subtract), a);
    case MM:
        return MatrixAnswer(subtract ? SubMatrixPair(Matrix(a), Matrix(b), &block)
                                     : AddMatrixPair(Matrix(a), Matrix(b), &block),
                            &block);
    case UU: return UnitSum(args, argc, subtract);
    default: break;
    }
    // Reached only when no numeric pair matched, so one string is enough to turn + into joining,
    // whatever the other operand is. Subtraction has no such meaning and ends as a type error.
    if (!subtract && (ObjectType(a) == ObjString || ObjectType(b) == ObjString))
        return JoinTexts(a, b);
    // A scalar with a matrix also ends here: + and - have no elementwise form for that pair.
    return BadType();
}

// A real or integer scalar as a real.
bool ScalarReal(const TVexaObj *obj, TBcdReal *out) { return IsScalarType(ObjectType(obj)) && ReadReal(obj, out); }

// Body of the product. A matrix may have its scalar on either side, since scaling gives the same
// result both ways; two matrices keep their order, because there it matters.
TVexaObj *Product(TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return BadCount();
    TVexaObj *a = in[0], *b = in[1];
    const int key = TypePair(a, b);
    if (IsRealPair(key))
        return RealOperation(MulReal, a, b);
    if (IsComplexPair(key))
        return ComplexOperation(MulComplex, a, b);
    TVexaMatrice *block = nullptr;
    TBcdReal s{};
    TBcdComplex z{};
    switch (key) {
    case II: return NewIntegerLike(IntegerProduct(IntegerValue(a), IntegerValue(b), IntegerWidth(a)), a);
    case MR:
    // The result of ScalarReal can be ignored here, since the key already proves that b is a real
    // or an integer.
    case MI: ScalarReal(b, &s); return MatrixAnswer(ScaleMatrixReal(Matrix(a), &s, &block), &block);
    case RM:
    case IM: ScalarReal(a, &s); return MatrixAnswer(ScaleMatrixReal(Matrix(b), &s, &block), &block);
    case MC: ReadComplex(b, &z); return MatrixAnswer(ScaleMatrixComplex(Matrix(a), &z, &block), &block);
    case CM: ReadComplex(a, &z); return MatrixAnswer(ScaleMatrixComplex(Matrix(b), &z, &block), &block);
    case MM: return MatrixAnswer(MulMatrices(Matrix(a), Matrix(b), &block, true), &block);
    case UU: return UnitProduct(args, argc, false);
    default: break;
    }
    // Two units were answered in the switch, so exactly one operand is a unit here. The other may
    // be of any remaining type; UnitTimesScalar gets the arguments as they came.
    if (ObjectType(a) == ObjUnit || ObjectType(b) == ObjUnit)
        return UnitTimesScalar(args, argc, false);
    return BadType();
}

// The inverse of m times a scalar factor.
TVexaObj *InverseTimes(const TVexaObj *m, const TVexaObj *factor)
{
    // Serves scalar / matrix: 2 / [[2,0],[0,4]] inverts to [[0.5,0],[0,0.25]] and scales to
    // [[1,0],[0,0.5]]. The factor must be a real, integer or complex object, as the keys RM, IM
    // and CM in Quotient guarantee.
    TVexaMatrice *inverse = nullptr;
    const TErrorCode status = InvertMatrix(Matrix(m), &inverse, true);
    if (!IsMathOk(status))
        return MatrixAnswer(status, &inverse);
    TVexaMatrice *block = nullptr;
    TErrorCode scaled;
    TBcdReal s{};
    TBcdComplex z{};
    // ScalarReal doubles as the type test: false means that the factor is complex.
    if (ScalarReal(factor, &s)) {
        scaled = ScaleMatrixReal(inverse, &s, &block);
    } else {
        ReadComplex(factor, &z);
        scaled = ScaleMatrixComplex(inverse, &z, &block);
    }
    // Scaling wrote its result into a block of its own, so the intermediate inverse is freed
    // whether or not the scaling worked.
    std::free(inverse);
    return MatrixAnswer(scaled, &block);
}

// Body of the quotient, built like Product. Here the sides are not interchangeable: matrix /
// scalar divides the elements, while scalar / matrix goes through the inverse.
TVexaObj *Quotient(TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return BadCount();
    TVexaObj *a = in[0], *b = in[1];
    const int key = TypePair(a, b);
    if (IsRealPair(key))
        return RealOperation(DivReal, a, b);
    if (IsComplexPair(key))
        return ComplexOperation(DivComplex, a, b);
    TVexaMatrice *block = nullptr;
    TBcdReal s{};
    TBcdComplex z{};
    switch (key) {
    case II: {
        std::uint64_t q = 0;
        // Unlike integer sum and product, the quotient reports a status, so q is used only after
        // that has been checked.
        const TErrorCode status = IntegerQuotient(IntegerValue(a), IntegerValue(b), IntegerWidth(a), &q);
        return IsMathOk(status) ? NewIntegerLike(q, a) : ErrorObject(status);
    }
    case MR:
    case MI: ScalarReal(b, &s); return MatrixAnswer(DivideMatrixByReal(Matrix(a), &s, &block), &block);
    case MC: ReadComplex(b, &z); return MatrixAnswer(DivideMatrixByComplex(Matrix(a), &z, &block), &block);
    case RM:
    case IM:
    case CM: return InverseTimes(b, a);
    case MM: return MatrixAnswer(DivideMatrices(Matrix(a), Matrix(b), &block, true), &block);
    case UU: return UnitProduct(args, argc, true);
    default: break;
    }
    // The unit on the left is tested first; the second test therefore sees a unit only as the
    // divisor, which needs the reciprocal form.
    if (ObjectType(a) == ObjUnit)
        return UnitTimesScalar(args, argc, true);
    if (ObjectType(b) == ObjUnit)
        return ScalarOverUnit(args, argc);
    return BadType();
}

// The base is exactly the constant e, all 15 digits.
bool IsConstantE(const TBcdReal *x)
{
    // Kind, exponent and mantissa must all match, so a shortened value such as 2.718 is not taken
    // for e and goes through the general power.
    return x->kind == RealE12.kind && x->exponent == RealE12.exponent && x->mantissa == RealE12.mantissa;
}

// A routine may report success and still deliver an undefined value; both count as failure for the
// complex retry.
bool Failed(TErrorCode status, const TBcdReal *value) { return !IsMathOk(status) || value->kind == KindUndefined; }

// Power for pairs with at least one real. It tries the real result first and turns to complex
// numbers only if that fails and complex results are allowed.
TVexaObj *RealPower(const TVexaObj *a, const TVexaObj *b)
{
    TBcdReal x{}, y{}, out{};
    ReadReal(a, &x);
    ReadReal(b, &y);
    const std::uint8_t flags = RealFlags(a, b);
    // A base equal to the constant e uses the exponential function directly instead of the general
    // power.
    if (IsConstantE(&x))
        return RealAnswer(ExpRealOnly(&y, &out), &out, flags);
    const TErrorCode status = PowReal(&x, &y, &out, PowInfiniteRules | PowZeroToZeroIsError);
    // 0^0 is kept out of the retry so that the status PowReal gave for it stands.
    if (Failed(status, &out) && ComplexResultsAllowed() && !(IsRealZero(&x) && IsRealZero(&y))) {
        TBcdComplex z{x, RealZero}, w{y, RealZero}, power;
        const TErrorCode complex = PowComplex(&z, &w, &power);
        // If the complex attempt fails as well, its status is dropped and the real one is reported
        // below.
        if (IsMathOk(complex))
            return ComplexAnswer(complex, &power, 0);
    }
    return RealAnswer(status, &out, flags);
}

// Integer power. The answer is an integer modelled on the base, except for a negative exponent on
// a nonzero base, which yields a real.
TVexaObj *IntegerPowerOf(const TVexaObj *a, const TVexaObj *b)
{
    const std::uint64_t base = IntegerValue(a), exponent = IntegerValue(b);
    // The sign is judged in the exponent's own width. With 2 and -3 both are read as reals and the
    // answer is the real 0.125, which no integer could hold. A zero base stays on the integer
    // path, where IntegerPower decides the outcome.
    if (exponent != 0 && base != 0 && IsNegativeInteger(exponent, IntegerWidth(b))) {
        TBcdReal x{}, y{}, out{};
        ReadReal(a, &x);
        ReadReal(b, &y);
        return RealAnswer(PowReal(&x, &y, &out, 0), &out, 0);
    }
    std::uint64_t out = 0;
    const TErrorCode status = IntegerPower(base, exponent, IntegerWidth(a), &out);
    return IsMathOk(status) ? NewIntegerLike(out, a) : ErrorObject(status);
}

// Body of the power operator. Besides the shared key dispatch it has separate routines for a real
// exponent on a complex base and for a complex exponent on a real base.
TVexaObj *Power(TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return BadCount();
    TVexaObj *a = in[0], *b = in[1];
    const int key = TypePair(a, b);
    if (IsRealPair(key))
        return RealPower(a, b);
    TBcdComplex z{}, w{}, out{};
    TBcdReal r{};
    switch (key) {
    case II: return IntegerPowerOf(a, b);
    case CR:
    case CI:
        // An integer exponent is read as a real too, so both keys share PowComplexReal; the flags
        // are those of the complex base.
        ReadComplex(a, &z);
        ReadReal(b, &r);
        return ComplexAnswer(PowComplexReal(&z, &r, &out), &out, ComplexFlags(a));
    case RC:
    case IC:
        ReadReal(a, &r);
        ReadComplex(b, &w);
        // For base e the exponent goes to the complex exponential. Radians are passed explicitly,
        // so e^(i*pi) is -1 whatever angle mode is set.
        if (IsConstantE(&r))
            return ComplexAnswer(ExpComplex(&w, &out, AngleRadians), &out, 0);
        return ComplexAnswer(PowRealComplex(&r, &w, &out), &out, 0);
    case CC: return ComplexOperation(PowComplex, a, b);
    case MR:
    case MI: {
        // A vector is stored as a matrix object and so has the same key, but it has no power; it
        // is refused as invalid input, not as a wrong type.
        if (IsVectorMatrix(Matrix(a)))
            return ErrorObject(ErrInvalidInput);
        TVexaMatrice *block = nullptr;
        ReadReal(b, &r);
        return MatrixAnswer(MatrixPower(Matrix(a), &r, &block, true), &block);
    }
    default: break;
    }
    // Only a unit as the base is accepted, with a real, integer or complex exponent. A unit in the
    // exponent falls through to the type error.
    if (ObjectType(a) == ObjUnit && (key == Pair(ObjUnit, ObjReal) || key == Pair(ObjUnit, ObjInteger) ||
                                     key == Pair(ObjUnit, ObjComplex)))
        return UnitPower(args, argc, false);
    return BadType();
}

// NEG and ABS of a value with unit: the operator applied to the value, the
// unit put back.
TVexaObj *OnUnitValue(TBuiltinRow record, TVexaObj **args, int argc)
{
    TVexaObj *unit = args[0];
    TVexaObj *value = nullptr;
    // A true answer means the evaluation ended early, and value is handed back as it is, without a
    // unit. Otherwise the new unit object reuses the text and items of the old one: ABS of -5_m
    // evaluates ABS(-5) and answers 5_m.
    if (EvaluateCallNode(BuiltinAt(record), As<TUnitObj>(unit)->value, nullptr, args, argc, &value))
        return value;
    return NewUnitObject(UnitObjectText(unit), UnitObjectTextLength(unit),
                         reinterpret_cast<const TUnitItem *>(UnitObjectItems(unit)), UnitItemBytes(unit), value);
}

// Flips the sign of both parts, so 3-4i becomes -3+4i, and keeps the operand's flags.
TVexaObj *NegateComplex(const TVexaObj *a)
{
    TBcdComplex z{}, out{};
    ReadComplex(a, &z);
    NegReal(&z.re, &out.re);
    NegReal(&z.im, &out.im);
    return ComplexAnswer(ErrNone, &out, ObjectFlags(a));
}

// Argument order of the two root operators: Plain has the index first and the radicand second,
// Swapped the reverse.
enum class TRoot { Plain, Swapped };

// Both root operators, reduced to index n and radicand x before the types are looked at. The key
// is therefore always (index, radicand), whichever order the user wrote.
TVexaObj *Root(TVexaObj **args, int argc, TRoot order)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return BadCount();
    TVexaObj *n = order == TRoot::Plain ? in[0] : in[1];
    TVexaObj *x = order == TRoot::Plain ? in[1] : in[0];
    const int key = TypePair(n, x);
    if (IsRealPair(key) || key == II) {
        TBcdReal index{}, radicand{}, out{};
        ReadReal(n, &index);
        ReadReal(x, &radicand);
        // Same rule as RealFlags with the index as the left operand: IR takes the radicand's
        // flags, II none, RR and RI those of the index.
        const std::uint8_t flags = key == IR ? ObjectFlags(x) : key == II ? 0 : ObjectFlags(n);
        // The radicand goes first and the index second, opposite to the order in the key. With
        // index 3 and radicand 8 the answer is 2.
        const TErrorCode status = NthRootReal(&radicand, &index, &out);
        // Only two reals retry as complex numbers; with an integer among the operands the real
        // status is final.
        if (key == RR && Failed(status, &out) && ComplexResultsAllowed()) {
            TBcdComplex z{radicand, RealZero}, w{index, RealZero}, root;
            const TErrorCode complex = XrootComplex(&z, &w, &root);
            if (IsMathOk(complex))
                return ComplexAnswer(complex, &root, 0);
        }
        return RealAnswer(status, &out, flags);
    }
    if (IsComplexPair(key)) {
        TBcdComplex z{}, w{}, out{};
        ReadComplex(x, &z);
        ReadComplex(n, &w);
        return ComplexAnswer(XrootComplex(&z, &w, &out), &out, 0);
    }
    return BadType();
}

} // namespace

// The handlers ignore the descriptor they are given. RealOperationOf below recognises the four
// basic ones by address, so each has to remain a function of its own.
TVexaObj *AddHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Sum(args, argc, false); }

TVexaObj *SubtractHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Sum(args, argc, true); }

TVexaObj *MultiplyHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Product(args, argc); }

TVexaObj *DivideHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Quotient(args, argc); }

TVexaObj *PowerHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Power(args, argc); }

// Negation by type. It allocates a new result for each number type, and for a unit it negates the
// value inside and keeps the unit.
TVexaObj *NegHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return BadCount();
    TVexaObj *a = in[0];
    TBcdReal x{}, out{};
    TVexaMatrice *block = nullptr;
    switch (ObjectType(a)) {
    case ObjReal: ReadReal(a, &x); return RealAnswer(NegReal(&x, &out), &out, ObjectFlags(a));
    // Integers are negated as 0 - a in the operand's own width.
    case ObjInteger: return NewIntegerLike(IntegerSum(0, IntegerValue(a), IntegerWidth(a), true), a);
    case ObjComplex: return NegateComplex(a);
    case ObjMatrix: return MatrixAnswer(NegateMatrix(Matrix(a), &block), &block);
    case ObjUnit: return OnUnitValue(RowNeg, args, argc);
    default: return BadType();
    }
}

// Absolute value. A real or integer that needs no change is answered as the same object, not as a
// copy; a complex number gives its modulus and a matrix its norm, both as reals without flags.
TVexaObj *AbsHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return BadCount();
    TVexaObj *a = in[0];
    TBcdReal x{}, out{};
    TBcdComplex z{};
    switch (ObjectType(a)) {
    case ObjReal:
        ReadReal(a, &x);
        // Kinds other than these two, zero among them, take the path through NegReal.
        if (x.kind == KindPositive || x.kind == KindPlusInfinity)
            return a;
        return RealAnswer(NegReal(&x, &out), &out, ObjectFlags(a));
    case ObjInteger:
        if (!IsNegativeInteger(IntegerValue(a), IntegerWidth(a)))
            return a;
        return NewIntegerLike(IntegerSum(0, IntegerValue(a), IntegerWidth(a), true), a);
    case ObjComplex: ReadComplex(a, &z); return RealAnswer(AbsComplex(&z, &out), &out, 0);
    case ObjMatrix: return RealAnswer(MatrixNorm(Matrix(a), &out), &out, 0);
    case ObjUnit: return OnUnitValue(RowAbs, args, argc);
    default: return BadType();
    }
}

// Square root. An integer is read as a real and the answer is a real, so integer 9 gives 3 as a
// real without flags.
TVexaObj *SqrtHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return BadCount();
    TVexaObj *a = in[0];
    TBcdReal x{}, out{};
    TBcdComplex z{}, root{};
    switch (ObjectType(a)) {
    case ObjReal:
    case ObjInteger:
        ReadReal(a, &x);
        // A negative operand is caught before SqrtReal. With complex results allowed it becomes x
        // + 0i, so -4 gives 2i; otherwise it is an input error.
        if (IsNegativeKind(x.kind)) {
            if (!ComplexResultsAllowed())
                return ErrorObject(ErrInvalidInput);
            z = {x, RealZero};
            return ComplexAnswer(SqrtComplex(&z, &root), &root, 0);
        }
        return RealAnswer(SqrtReal(&x, &out), &out, ObjectType(a) == ObjReal ? ObjectFlags(a) : 0);
    case ObjComplex: ReadComplex(a, &z); return ComplexAnswer(SqrtComplex(&z, &root), &root, ObjectFlags(a));
    case ObjUnit: return UnitPower(args, argc, true);
    default: return BadType();
    }
}

// Square, computed as the operand times itself. An integer answers a real here, whereas
// multiplying the same integer by itself with the product operator answers an integer.
TVexaObj *SquareHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return BadCount();
    TVexaObj *a = in[0];
    TBcdReal x{}, out{};
    TBcdComplex z{}, square{};
    TVexaMatrice *block = nullptr;
    switch (ObjectType(a)) {
    case ObjReal:
    case ObjInteger:
        ReadReal(a, &x);
        return RealAnswer(MulReal(&x, &x, &out), &out, ObjectType(a) == ObjReal ? ObjectFlags(a) : 0);
    case ObjComplex: ReadComplex(a, &z); return ComplexAnswer(MulComplex(&z, &z, &square), &square, ObjectFlags(a));
    case ObjMatrix: return MatrixAnswer(MulMatrices(Matrix(a), Matrix(a), &block, true), &block);
    // The same call as in Power, but with a single argument, so UnitPower has to cope with both
    // argument counts.
    case ObjUnit: return UnitPower(args, argc, false);
    default: return BadType();
    }
}

// Reciprocal. Scalars compute 1 / x, so an integer 4 answers the real 0.25, and a zero operand
// gets whatever status DivReal reports. A matrix is inverted.
TVexaObj *InverseHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return BadCount();
    TVexaObj *a = in[0];
    TBcdReal x{}, out{};
    TBcdComplex z{}, inverse{};
    TVexaMatrice *block = nullptr;
    switch (ObjectType(a)) {
    case ObjReal:
    case ObjInteger:
        ReadReal(a, &x);
        return RealAnswer(DivReal(&RealOne, &x, &out), &out, ObjectType(a) == ObjReal ? ObjectFlags(a) : 0);
    case ObjComplex: ReadComplex(a, &z); return ComplexAnswer(InvComplex(&z, &inverse), &inverse, ObjectFlags(a));
    case ObjMatrix: return MatrixAnswer(InvertMatrix(Matrix(a), &block, true), &block);
    case ObjUnit: return UnitReciprocal(args, argc);
    default: return BadType();
    }
}

TVexaObj *NthRootHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Root(args, argc, TRoot::Plain); }

TVexaObj *NthRootSwappedHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    return Root(args, argc, TRoot::Swapped);
}

TVexaObj *FactorialHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return BadCount();
    TVexaObj *a = in[0];
    TBcdReal x{}, out{};
    // Reads the value and rejects other types in one step: complex numbers, matrices and units end
    // as a type error.
    if (!ScalarReal(a, &x))
        return BadType();
    return RealAnswer(FactorialReal(&x, &out), &out, ObjectType(a) == ObjReal ? ObjectFlags(a) : 0);
}

// Gives the rounded real routine behind one of the four basic operators, so that a caller can
// compute on plain reals without creating objects. Any other handler gives null, which the caller
// must test for.
TRealBinaryOperation RealOperationOf(TBuiltinHandler handler)
{
    if (handler == AddHandler)
        return AddRealRounded;
    if (handler == SubtractHandler)
        return SubRealRounded;
    if (handler == MultiplyHandler)
        return MulRealRounded;
    if (handler == DivideHandler)
        return DivRealRounded;
    return nullptr;
}

// The shared zero object is recognised by its address without reading it; other objects must have
// a real value that is zero. Null is accepted and counts as not zero.
bool IsZeroObject(const TVexaObj *obj)
{
    TBcdReal x{};
    return obj && (obj == StaticZero() || (GetRealValue(obj, &x) && IsRealZero(&x)));
}

// One is stored as mantissa MantissaOne with exponent 0. All three fields are needed: 10 differs
// from 1 only in the exponent, and -1 only in the kind.
bool IsOneObject(const TVexaObj *obj)
{
    TBcdReal x{};
    return obj && (obj == StaticReal(1) || (GetRealValue(obj, &x) && x.kind == KindPositive &&
                                            x.exponent == 0 && x.mantissa == MantissaOne));
}

// Builds x - y as an expression and drops zeros: 0 - y becomes NEG(y), and x - 0 is x itself. The
// function takes over both operands and releases the dropped one, so the caller must not release
// or use that one afterwards.
TVexaObj *MakeDifference(TVexaObj *x, TVexaObj *y)
{
    if (IsZeroObject(x)) {
        ReleaseObject(x);
        return NewCallNode(BuiltinAt(RowNeg), &y, 1);
    }
    if (IsZeroObject(y)) {
        ReleaseObject(y);
        return x;
    }
    return NewCallNode2(BuiltinAt(RowSubtract), x, y);
}
