/*
 * Walks two object trees in step and gives up at the first difference. SameTree peels parentheses,
 * settles the sign option and compares the type words before it switches on the kind, so a case
 * can read both objects through the same accessors. Children go back into SameTree with the same
 * options, directly or through SameChildren.
 */
#include "tests/support/same_tree.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/objects/unit_values.h"
#include "Tamsk/numbers/complex_matrix/matrix_record.h"

#include <cstring>

namespace {

const TVexaObj *Unwrap(const TVexaObj *obj, unsigned options)
{
    // The type test comes first so that desc is read only from a call. The loop strips nested
    // pairs: ((x)) is two one-argument calls and ends at x.
    while ((options & kThroughParentheses) && IsObjectOfType(obj, ObjCall) && As<TCallObj>(obj)->desc == BuiltinAt(RowParenthesis) &&
           CallArgCount(obj) == 1)
        obj = CallArgs(obj)[0];
    return obj;
}

bool SameUnits(const char16_t *a, const char16_t *b, std::size_t n)
{
    // n counts 16-bit units, hence 2 * n bytes. Zero is settled first because memcmp needs valid
    // pointers even for an empty range.
    return n == 0 || std::memcmp(a, b, 2 * n) == 0;
}

bool SameChildren(TVexaObj *const *a, TVexaObj *const *b, int n, unsigned through)
{
    // n has to hold for both arrays, since only one count is passed in.
    for (int i = 0; i < n; ++i)
        if (!SameTree(a[i], b[i], through))
            return false;
    return true;
}

bool IsNegativeReal(const TVexaObj *obj)
{
    TBcdReal value;
    if (!IsObjectOfType(obj, ObjReal))
        return false;
    RealObjectValue(obj, &value);
    return value.kind == KindNegative;
}

// A negative real against NEG of a real of the same magnitude.
bool SameSignedReal(const TVexaObj *real, const TVexaObj *negation)
{
    if (!IsObjectOfType(negation, ObjCall) || As<TCallObj>(negation)->desc != BuiltinAt(RowNeg) ||
        CallArgCount(negation) != 1 || !IsObjectOfType(CallArgs(negation)[0], ObjReal))
        return false;
    TBcdReal x, y;
    RealObjectValue(real, &x);
    RealObjectValue(CallArgs(negation)[0], &y);
    // The operand has to be positive, so -5 matches NEG(5) but not NEG(-5).
    return y.kind == KindPositive && x.exponent == y.exponent && x.mantissa == y.mantissa;
}

} // namespace

bool SameTree(const TVexaObj *a, const TVexaObj *b, unsigned through)
{
    a = Unwrap(a, through);
    b = Unwrap(b, through);
    // Two nulls match, a null and an object do not. This also guards the type reads below, since
    // leading, value and body are passed down unchecked.
    if (!a || !b)
        return a == b;
    // Applies when exactly one side is a negative real; two negative reals go on to the plain
    // comparison. It has to precede the type test, which would reject a real against a call.
    if ((through & kSignsAsNegation) && IsNegativeReal(a) != IsNegativeReal(b))
        return IsNegativeReal(a) ? SameSignedReal(a, b) : SameSignedReal(b, a);
    // Objects that differ only in ObjHeapBit still match; the other bits of the type word, flags
    // included, have to agree.
    if ((a->type & ~ObjHeapBit) != (b->type & ~ObjHeapBit))
        return false;
    switch (ObjectType(a)) {
    case ObjReal:
    case ObjComplex: {
        // Zeroed so that the imaginary parts compare equal when only re is filled in.
        TBcdComplex x{}, y{};
        if (ObjectType(a) == ObjReal) {
            RealObjectValue(a, &x.re);
            RealObjectValue(b, &y.re);
        } else {
            ComplexObjectValue(a, &x);
            ComplexObjectValue(b, &y);
        }
        auto same = [](const TBcdReal &p, const TBcdReal &q) {
            return p.kind == q.kind && p.exponent == q.exponent && p.mantissa == q.mantissa;
        };
        return same(x.re, y.re) && same(x.im, y.im);
    }
    case ObjInteger:
        // Bits outside the integer's width are ignored: under a mask of 0xFF, 0x1FF equals 0xFF.
        return a->extra == b->extra &&
               (As<TIntegerObj>(a)->value & IntegerWidthMask(a)) == (As<TIntegerObj>(b)->value & IntegerWidthMask(b));
    case ObjString:
        return StringLength(a) == StringLength(b) &&
               SameUnits(StringText(a), StringText(b), static_cast<std::size_t>(StringLength(a)));
    case ObjMatrix: {
        const TVexaMatrice *p = MatrixOf(a);
        const TVexaMatrice *q = MatrixOf(b);
        // The shape is compared first because the byte count comes from p alone.
        return p->dimensions == q->dimensions && p->rows == q->rows && p->columns == q->columns &&
               std::memcmp(MatrixWords(p), MatrixWords(q),
                           sizeof(TCompactReal) * MatrixItemCount(p) * MatrixElementWords(p)) == 0;
    }
    case ObjError:
        return a->extra == b->extra;
    case ObjList:
    case ObjProgram:
        return ListCount(a) == ListCount(b) && SameChildren(ListItems(a), ListItems(b), ListCount(a), through);
    case ObjIdentifier:
        // One comparison covers the qualifier, the unit between and the name: lengths 3 and 5 make
        // 3 + 1 + 5 = 9 units.
        return a->extra == b->extra && IdentifierNameLength(a) == IdentifierNameLength(b) &&
               SameUnits(IdentifierQualifier(a), IdentifierQualifier(b),
                         static_cast<std::size_t>(QualifierLength(a) + 1 + IdentifierNameLength(a)));
    case ObjCall: {
        const auto *p = As<TCallObj>(a);
        const auto *q = As<TCallObj>(b);
        // A descriptor is compared by address. Without one on either side, the leading trees
        // decide.
        const bool sameHead = p->desc ? p->desc == q->desc : (!q->desc && SameTree(p->leading, q->leading, through));
        return sameHead && a->extra == b->extra && SameChildren(CallArgs(a), CallArgs(b), CallArgCount(a), through);
    }
    case ObjUnit:
        return UnitItemBytes(a) == UnitItemBytes(b) &&
               std::memcmp(UnitObjectItems(a), UnitObjectItems(b), static_cast<std::size_t>(UnitItemBytes(a))) == 0 &&
               SameTree(As<TUnitObj>(a)->value, As<TUnitObj>(b)->value, through);
    case ObjUserFunction:
        return a->extra == b->extra && UserFunctionTextUnits(a) == UserFunctionTextUnits(b) &&
               SameUnits(UserFunctionTexts(a), UserFunctionTexts(b), UserFunctionTextUnits(a)) &&
               SameTree(As<TUserFunctionObj>(a)->body, As<TUserFunctionObj>(b)->body, through);
    default:
        return a == b;
    }
}
