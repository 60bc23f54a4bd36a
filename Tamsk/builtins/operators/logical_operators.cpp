/*
 * Combines operands bit by bit or as truth values, depending on their types: two integers or two
 * strings by their bits, reals and mixed pairs by whether they are zero. AND, OR and XOR share one
 * routine and differ only in the operation they pass. The string case is a function of its own
 * that takes a whole array of strings. NOT and MOD switch on the types themselves, and MOD leaves
 * two integers to IntegerRemainder.
 */
#include "Tamsk/builtins/operators/logical_operators.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/operators/integer_arithmetic.h"
#include "Tamsk/language/interpreter/eval_teller.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/matrix_elementwise.h"
#include "Tamsk/numbers/real/real_parts.h"

#include <algorithm>

namespace {

std::uint64_t LogicalIntegerValue(const TVexaObj *n) { return As<TIntegerObj>(n)->value; }

// Zero is kind 1 with a zero mantissa, an integer read as a real first.
bool IsZeroTruth(const TBcdReal *x) { return x->kind == KindPositive && x->mantissa == 0; }

std::uint64_t BitOperation(TBitOperation op, std::uint64_t a, std::uint64_t b)
{
    switch (op) {
    case TBitOperation::And: return a & b;
    case TBitOperation::Or: return a | b;
    default: return a ^ b;
    }
}

bool TruthOperation(TBitOperation op, bool a, bool b)
{
    switch (op) {
    case TBitOperation::And: return a && b;
    case TBitOperation::Or: return a || b;
    // XOR of two truth values is their inequality.
    default: return a != b;
    }
}

TVexaObj *Logical(TVexaObj **args, int argc, TBitOperation op)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *a = in[0], *b = in[1];
    switch (TypePair(a, b)) {
    case Pair(ObjInteger, ObjInteger):
        // Two integers are combined by their bits, so 12 AND 10 is 8; if either is a real, the
        // same values give 1.
        return NewIntegerLike(BitOperation(op, LogicalIntegerValue(a), LogicalIntegerValue(b)), a);
    case Pair(ObjReal, ObjReal):
    case Pair(ObjInteger, ObjReal):
    case Pair(ObjReal, ObjInteger): {
        TBcdReal x, y;
        // The results of ReadReal need no test, as the case labels have already limited both
        // operands to reals and integers.
        ReadReal(a, &x);
        ReadReal(b, &y);
        return StaticReal(TruthOperation(op, !IsZeroTruth(&x), !IsZeroTruth(&y)) ? 1 : 0);
    }
    case Pair(ObjString, ObjString): {
        TVexaObj *const strings[2] = {a, b};
        TVexaObj *result = StringBitOperation(strings, 2, op);
        return result ? result : ErrorObject(ErrInsufficientMemory);
    }
    default: return ErrorObject(ErrBadArgumentType);
    }
}

} // namespace

// The result is as long as the longest string, and shorter ones count as zero units past their
// end. With two strings, AND therefore clears the tail of the longer one, while OR and XOR keep
// it. "a" XOR " " gives "A", as 97 xor 32 is 65. A null return means the result string could not
// be made, and the caller has to turn it into an error.
TVexaObj *StringBitOperation(TVexaObj *const *strings, int n, TBitOperation op)
{
    int length = 0;
    for (int i = 0; i < n; ++i)
        length = std::max(length, StringLength(strings[i]));
    TVexaObj *result = NewString(length);
    if (!result || IsErrorObject(result))
        return nullptr;
    char16_t *out = StringText(result);
    for (int k = 0; k < length; ++k) {
        std::uint64_t unit = k < StringLength(strings[0]) ? StringText(strings[0])[k] : 0;
        for (int i = 1; i < n; ++i)
            unit = BitOperation(op, unit, k < StringLength(strings[i]) ? StringText(strings[i])[k] : 0);
        out[k] = static_cast<char16_t>(unit);
    }
    out[length] = 0;
    return result;
}

TVexaObj *AndHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Logical(args, argc, TBitOperation::And); }

TVexaObj *OrHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Logical(args, argc, TBitOperation::Or); }

TVexaObj *XorHandler(const TBuiltinDesc *, TVexaObj **args, int argc) { return Logical(args, argc, TBitOperation::Xor); }

TVexaObj *NotHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 1)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *a = in[0];
    TBcdReal x;
    switch (ObjectType(a)) {
    case ObjReal: ReadReal(a, &x); return StaticReal(IsZeroTruth(&x) ? 1 : 0);
    // All 64 bits are flipped, and NewIntegerLike makes an integer modelled on a from them.
    case ObjInteger: return NewIntegerLike(~LogicalIntegerValue(a), a);
    case ObjString: {
        const int length = StringLength(a);
        TVexaObj *result = NewString(length);
        if (!result || IsErrorObject(result))
            return ErrorObject(ErrInsufficientMemory);
        // The operator ~ works on a promoted int, so the cast cuts the result back to 16 bits:
        // 0x0041 becomes 0xFFBE. A second NOT restores the string.
        for (int k = 0; k < length; ++k)
            StringText(result)[k] = static_cast<char16_t>(~StringText(a)[k]);
        StringText(result)[length] = 0;
        return result;
    }
    default: return ErrorObject(ErrBadArgumentType);
    }
}

TVexaObj *ModHandler(const TBuiltinDesc *, TVexaObj **args, int argc)
{
    const THandlerArgs in(args, argc);
    if (in.Count() != 2)
        return ErrorObject(ErrBadArgumentCount);
    TVexaObj *a = in[0], *b = in[1];
    TBcdReal x, y, out;
    switch (TypePair(a, b)) {
    case Pair(ObjReal, ObjReal):
    case Pair(ObjInteger, ObjReal):
    case Pair(ObjReal, ObjInteger):
        ReadReal(a, &x);
        ReadReal(b, &y);
        // The answer takes its flags from a real operand: from a when a is real, from b when a is
        // an integer.
        return RealAnswer(ModReal(&x, &y, &out), &out,
                          ObjectType(a) == ObjInteger ? ObjectFlags(b) : ObjectFlags(a));
    case Pair(ObjInteger, ObjInteger):
        // A zero divisor is no error for two integers: a comes back, cut to its width.
        return NewIntegerLike(IntegerRemainder(LogicalIntegerValue(a), LogicalIntegerValue(b), IntegerWidth(a)), a);
    case Pair(ObjMatrix, ObjReal):
    case Pair(ObjMatrix, ObjInteger): {
        // Complex matrices are turned away before a block is made. The matrix has to be the left
        // operand, as a number MOD a matrix falls to the default case.
        if (IsComplexMatrix(MatrixOf(a)))
            return ErrorObject(ErrInvalidInput);
        ReadReal(b, &y);
        // Starting from null gives MatrixAnswer a defined pointer even if the routine fails
        // without making a block.
        TVexaMatrice *block = nullptr;
        return MatrixAnswer(MatrixModReal(MatrixOf(a), &y, &block), &block);
    }
    default: return ErrorObject(ErrBadArgumentType);
    }
}
