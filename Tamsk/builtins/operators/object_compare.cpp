/*
 * Decides whether two objects are equal by value and whether a tree holds a given value.
 * CompareValues takes call nodes and, on request, lists apart into pairs of children on a stack,
 * and hands each remaining pair to CompareLeaves, which picks a test by the two types. The first
 * pair that is not equal ends the walk with its own code, so the order of pushing decides whether
 * a mixed case answers -1 or an error. TreeContainsValue walks one tree in the same way, runs a
 * full comparison at each node and takes an error code as no match.
 */
#include "Tamsk/builtins/operators/object_compare.h"

#include "Tamsk/builtins/core/handler_frame.h"
#include "Tamsk/builtins/operators/unit_arithmetic.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/numbers/complex_matrix/complex_ops.h"
#include "Tamsk/numbers/complex_matrix/matrix_structure.h"
#include "Tamsk/numbers/real/real_compare.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kEqual = 0;
// Shares the int result with the error codes, which are positive, so a caller can tell "different"
// from "not comparable" by the sign.
constexpr int kDifferent = -1;

bool IsCanonicalUndefined(const TBcdReal *x)
{
    return x->kind == KindUndefined && x->exponent == RealUndefined.exponent;
}

bool SameTexts(const char16_t *a, const char16_t *b, int n) { return std::memcmp(a, b, 2 * static_cast<std::size_t>(n)) == 0; }

// One pair that holds no children to compare.
int CompareLeaves(const TVexaObj *a, const TVexaObj *b)
{
    TBcdReal x, y;
    switch (TypePair(a, b)) {
    case Pair(ObjReal, ObjReal):
        ReadReal(a, &x);
        ReadReal(b, &y);
        if (EqualReal(&x, &y))
            return kEqual;
        // Lets an undefined result equal another one, but only when both carry the exponent of
        // RealUndefined; the mixed integer and real pairs below have no such exception.
        return IsCanonicalUndefined(&x) && IsCanonicalUndefined(&y) ? kEqual : kDifferent;
    case Pair(ObjInteger, ObjReal):
    case Pair(ObjReal, ObjInteger):
        ReadReal(a, &x);
        ReadReal(b, &y);
        return EqualReal(&x, &y) ? kEqual : kDifferent;
    case Pair(ObjInteger, ObjInteger):
        return As<TIntegerObj>(a)->value == As<TIntegerObj>(b)->value ? kEqual : kDifferent;
    case Pair(ObjString, ObjString):
        // The lengths are tested first, so the memory comparison stays within both texts.
        return StringLength(a) == StringLength(b) && SameTexts(StringText(a), StringText(b), StringLength(a))
                   ? kEqual
                   : kDifferent;
    case Pair(ObjComplex, ObjReal):
    case Pair(ObjComplex, ObjInteger):
    case Pair(ObjReal, ObjComplex):
    case Pair(ObjInteger, ObjComplex):
    case Pair(ObjComplex, ObjComplex):
        return EqualAsComplex(a, b) ? kEqual : kDifferent;
    case Pair(ObjMatrix, ObjMatrix): return EqualMatrices(MatrixOf(a), MatrixOf(b)) ? kEqual : kDifferent;
    case Pair(ObjIdentifier, ObjIdentifier):
        // Qualifier and name are compared separately: qualifier "ab" with name "c" differs from
        // "a" with "bc", though the joined letters agree.
        if (QualifierLength(a) != QualifierLength(b) || IdentifierNameLength(a) != IdentifierNameLength(b))
            return kDifferent;
        return SameTexts(IdentifierQualifier(a), IdentifierQualifier(b), QualifierLength(a)) &&
                       SameTexts(IdentifierName(a), IdentifierName(b), IdentifierNameLength(a))
                   ? kEqual
                   : kDifferent;
    case Pair(ObjUnit, ObjUnit): {
        // A positive order is an error code and is passed on; -2 (less) and 0 (greater) both
        // become kDifferent.
        const int order = CompareUnitValues(a, b);
        if (order > 0)
            return order;
        return order == -1 ? kEqual : kDifferent;
    }
    // Two programs end here too, as do two lists when CompareValues runs without withLists: the
    // answer is 47 even for identical contents.
    default: return ErrBadArgumentType;
    }
}

} // namespace

bool EqualAsComplex(const TVexaObj *a, const TVexaObj *b)
{
    TBcdComplex z, w;
    ReadComplex(a, &z);
    ReadComplex(b, &w);
    return EqualComplex(&z, &w);
}

int CompareValues(const TVexaObj *a, const TVexaObj *b, bool withLists)
{
    std::vector<std::pair<const TVexaObj *, const TVexaObj *>> pending{{a, b}};
    // Records are compared after the arguments, so an argument pair that
    // does not compare is reported first.
    bool recordsDiffer = false;
    while (!pending.empty()) {
        // A copy, not a reference, since pop_back destroys the stack's element.
        const auto [x, y] = pending.back();
        pending.pop_back();
        // A call's leading object may be null: two nulls are equal, one null against an object is
        // a difference.
        if (!x || !y) {
            if (x != y)
                return kDifferent;
            continue;
        }
        const int key = TypePair(x, y);
        if (key == Pair(ObjCall, ObjCall)) {
            if (CallArgCount(x) != CallArgCount(y))
                return kDifferent;
            // Only noted here: for f("a") against g(2) the pair "a" and 2 is still compared and
            // gives 47, not -1.
            recordsDiffer = recordsDiffer || As<TCallObj>(x)->desc != As<TCallObj>(y)->desc;
            for (int i = 0; i < CallArgCount(x); ++i)
                pending.emplace_back(CallArgs(x)[i], CallArgs(y)[i]);
            pending.emplace_back(As<TCallObj>(x)->leading, As<TCallObj>(y)->leading);
            continue;
        }
        if (withLists && key == Pair(ObjList, ObjList)) {
            if (ListCount(x) != ListCount(y))
                return kDifferent;
            // Pushed from the last to the first, so items are compared in list order: {1,"a"}
            // against {2,3} stops at 1 and 2 with -1 and never reaches the pair that would give
            // 47.
            for (int i = ListCount(x); i-- > 0;)
                pending.emplace_back(ListItems(x)[i], ListItems(y)[i]);
            continue;
        }
        const int order = CompareLeaves(x, y);
        if (order != kEqual)
            return order;
    }
    return recordsDiffer ? kDifferent : kEqual;
}

int ObjectsDiffer(const TVexaObj *a, const TVexaObj *b) { return CompareValues(a, b, true); }

bool TreeContainsValue(const TVexaObj *tree, const TVexaObj *pattern, bool elementWise)
{
    // With a list pattern each node is tried against each item, so an empty list matches nothing.
    const bool anyItem = elementWise && IsObjectOfType(pattern, ObjList);
    const auto matches = [&](const TVexaObj *obj) {
        if (!anyItem)
            return ObjectsDiffer(obj, pattern) == kEqual;
        for (int i = 0; i < ListCount(pattern); ++i)
            if (ObjectsDiffer(obj, ListItems(pattern)[i]) == kEqual)
                return true;
        return false;
    };
    std::vector<const TVexaObj *> pending{tree};
    while (!pending.empty()) {
        const TVexaObj *obj = pending.back();
        pending.pop_back();
        if (!obj)
            continue;
        if (matches(obj))
            return true;
        switch (ObjectType(obj)) {
        case ObjCall:
            for (int i = 0; i < CallArgCount(obj); ++i)
                pending.push_back(CallArgs(obj)[i]);
            pending.push_back(As<TCallObj>(obj)->leading);
            break;
        case ObjList:
        case ObjProgram:
            for (int i = 0; i < ListCount(obj); ++i)
                pending.push_back(ListItems(obj)[i]);
            break;
        // The plain value under a unit is searched as well, so the pattern 5 is found inside 5
        // with a unit.
        case ObjUnit: pending.push_back(As<TUnitObj>(obj)->value); break;
        default: break;
        }
    }
    return false;
}

