/*
 * Turns a relation object into the operation tree that code generation works on. Convert maps the
 * object to nodes, leaving template codes as placeholders; ExpandTemplates then replaces these by
 * basic operations, MakeExponentsExact picks a power opcode for each exponent with an exact
 * rational value, and ConvertToDegrees inserts the angle factors if asked. These passes rewrite
 * nodes in place, so each node must have exactly one parent, and whatever is needed twice is
 * copied. Any failure, be it an unsupported term or an exhausted pool, ends as a null tree.
 */
#include "Tamsk/plot/implicit/relation_tree.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/plot/implicit/exact_rational.h"
#include "Tamsk/plot/implicit/interval_bounds.h"
#include "Tamsk/plot/implicit/interval_constants.h"
#include "Tamsk/plot/implicit/interval_convert.h"
#include "Tamsk/plot/implicit/interval_opcodes.h"
#include "Tamsk/plot/implicit/relation_terms.h"

#include <cmath>
#include <vector>

namespace {

// Gives a single constant when the bounds coincide, else OpInterval over both. Fold finds no
// rational in an OpInterval, so only the first form can take part in an exact exponent.
TInternalNode *Constructor(TNodePool &pool, double lo, double hi)
{
    if (lo == hi)
        return pool.NewConstant(lo);
    // One node after the other: the pool's order is the same whatever the
    // compiler's order of arguments.
    TInternalNode *low = pool.NewConstant(lo);
    TInternalNode *high = pool.NewConstant(hi);
    return pool.NewOperation(OpInterval, low, high);
}

// A decimal that has no exact double but is a short decimal fraction
// becomes m x (1/10^k), which the exponent folding sees as a rational.
TInternalNode *ConvertReal(TNodePool &pool, const TBcdReal *real)
{
    double lo, hi;
    RealToInterval(real, &lo, &hi);
    if (lo == hi)
        return pool.NewConstant(lo);
    if (lo > -N_2_32 && hi < N_2_32) {
        std::uint64_t m = RealDigitsInteger(real);
        // Subtracting 14 moves the exponent from the first to the last of 15 digits. Digits
        // 300000000000000 with exponent -1 give e = -15; stripping 14 zeros leaves m = 3 and e =
        // -1, that is 3 x (1/10).
        std::int64_t e = static_cast<std::int64_t>(real->exponent) - 14;
        while (m != 0 && m % 10 == 0)
            m /= 10, e++;
        // With m below 2^53 and at most 21 factors of ten, both mantissa and power are exact
        // doubles. Other values keep their two bounds.
        if (m != 0 && e < 0 && e >= -21 && m < (1ull << 53)) {
            const double digits = real->kind < 0 ? -static_cast<double>(m) : static_cast<double>(m);
            double power = 1.0;   // 10^k is exact up to 10^22
            for (std::int64_t k = 0; k < -e; k++)
                power *= 10.0;
            TInternalNode *mantissa = pool.NewConstant(digits);
            // Code 2007 is the reciprocal template. Left as a division and not evaluated, it lets
            // Fold see exactly 3/10 where a double could only come near.
            TInternalNode *scale = pool.NewOperation(2007, pool.NewConstant(power));
            return pool.NewOperation(OpMul, mantissa, scale);
        }
    }
    return Constructor(pool, lo, hi);
}

TInternalNode *Convert(TNodePool &pool, const TVexaObj *obj, TTermContext context);

TInternalNode *ConvertArgs(TNodePool &pool, const TVexaObj *call, int code, TTermContext context)
{
    const int n = CallArgCount(call);
    TInternalNode *node = pool.NewOperation(code, n);
    if (!node)
        return nullptr;
    for (int i = 0; i < n; i++) {
        // One failed argument fails the whole call, so no node with an empty slot is returned.
        node->operands[i] = Convert(pool, CallArgs(call)[i], context);
        if (!node->operands[i])
            return nullptr;
    }
    return node;
}

TInternalNode *Guard(TNodePool &pool, TInternalNode *condition, TInternalNode *value)
{
    return pool.NewOperation(OpGuard, condition, value);
}

// IFTE(c, a, b) becomes OR(GUARD(c, a), GUARD(NOT c, b)); without b only the first guard remains.
// OpOr joins numeric operands here, not truth values.
TInternalNode *ConvertIfte(TNodePool &pool, const TVexaObj *call)
{
    TVexaObj *const *args = CallArgs(call);
    TInternalNode *condition = Convert(pool, args[0], TruthContext);
    TInternalNode *first = Convert(pool, args[1], NumberContext);
    if (CallArgCount(call) < 3)
        return Guard(pool, condition, first);
    TInternalNode *second = Convert(pool, args[2], NumberContext);
    // The condition is copied because later passes rewrite nodes in place: a SIN shared by both
    // guards would be visited twice and get its degree factor twice.
    TInternalNode *otherwise = pool.NewOperation(OpNot, pool.Copy(condition));
    return pool.NewOperation(OpOr, Guard(pool, condition, first), Guard(pool, otherwise, second));
}

// OR of copies of the conditions 0..n-1, one operand per condition.
TInternalNode *AnyOf(TNodePool &pool, TInternalNode *const *conditions, int n)
{
    if (n == 1)
        return pool.Copy(conditions[0]);
    TInternalNode *any = pool.NewOperation(OpOr, n);
    if (!any)
        return nullptr;
    for (int i = 0; i < n; i++)
        if (!(any->operands[i] = pool.Copy(conditions[i])))
            return nullptr;
    return any;
}

// Each value is guarded by its own condition and by the failure of all earlier ones, so the first
// true condition wins. Five arguments c0, v0, c1, v1, d become OR(GUARD(c0, v0), GUARD(AND(NOT c0,
// c1), v1), GUARD(NOT(OR(c0, c1)), d)).
TInternalNode *ConvertPiecewise(TNodePool &pool, const TVexaObj *call)
{
    const int n = CallArgCount(call);
    TVexaObj *const *args = CallArgs(call);
    if (n == 1)
        return Convert(pool, args[0], NumberContext);
    const int pairs = n / 2;
    const bool hasDefault = n % 2 == 1;
    std::vector<TInternalNode *> conditions(static_cast<std::size_t>(pairs));
    TInternalNode *all = pool.NewOperation(OpOr, pairs + (hasDefault ? 1 : 0));
    if (!all)
        return nullptr;
    for (int i = 0; i < pairs; i++) {
        conditions[i] = Convert(pool, args[2 * i], TruthContext);
        TInternalNode *value = Convert(pool, args[2 * i + 1], NumberContext);
        if (!conditions[i] || !value)
            return nullptr;
        // The first guard takes conditions[0] itself. All further uses are copies, for which the
        // vector keeps the originals at hand.
        TInternalNode *condition = conditions[i];
        if (i > 0)
            condition = pool.NewOperation(OpAnd, pool.NewOperation(OpNot, AnyOf(pool, conditions.data(), i)),
                                          pool.Copy(conditions[i]));
        if (!(all->operands[i] = Guard(pool, condition, value)))
            return nullptr;
    }
    if (hasDefault) {
        TInternalNode *value = Convert(pool, args[n - 1], NumberContext);
        TInternalNode *none = pool.NewOperation(OpNot, AnyOf(pool, conditions.data(), pairs));
        if (!(all->operands[pairs] = Guard(pool, none, value)))
            return nullptr;
    }
    // A single pair without a default needs no OR around its guard.
    if (all->count == 1)
        return all->operands[0];
    return all;
}

// The context matters only for calls. A bare number converts in either one; refusing it as a truth
// value is left to FindUnsupportedTerm.
TInternalNode *Convert(TNodePool &pool, const TVexaObj *obj, TTermContext context)
{
    switch (ObjectType(obj)) {
    case ObjReal: {
        TBcdReal value;
        if (!GetRealValue(obj, &value) || !IsFiniteReal(&value))
            return nullptr;
        return ConvertReal(pool, &value);
    }
    case ObjInteger: {
        std::int64_t value = 0;
        if (!GetInt64Value(obj, &value, false))
            return nullptr;
        // A 64-bit integer beyond 2^53 may have no exact double, hence two bounds and not a cast.
        double lo, hi;
        Int64ToInterval(value, &lo, &hi);
        return Constructor(pool, lo, hi);
    }
    case ObjCall:
        break;
    default:
        return nullptr;
    }
    const int code = ClassifyCall(obj, context);
    switch (code) {
    case SpecialX:
        return pool.NewVariable(0);
    case SpecialY:
        return pool.NewVariable(1);
    case SpecialIfte:
        return ConvertIfte(pool, obj);
    case SpecialPiecewise:
        return ConvertPiecewise(pool, obj);
    case SpecialDefinition:
    case -1:
    case -2:
        return nullptr;
    case OpMin:
    case OpMax:
        // The minimum or maximum of one value is that value, so no operation is emitted.
        if (CallArgCount(obj) == 1)
            return Convert(pool, CallArgs(obj)[0], NumberContext);
        return ConvertArgs(pool, obj, code, NumberContext);
    case OpNot:
    case OpAnd:
    case OpOr:
        return ConvertArgs(pool, obj, code, TruthContext);
    // Parentheses leave no node; their content is converted in the context they stand in.
    case 2002:
        return Convert(pool, CallArgs(obj)[0], context);
    // Comparisons, arithmetic and template codes all take numbers. A template code stays in the
    // node as if it were an opcode until ExpandTemplates replaces it.
    default:
        return ConvertArgs(pool, obj, code, NumberContext);
    }
}

// Builds one template instance over its arguments: the first use of an
// argument takes the operand itself, later uses take copies.
class TTemplate {
public:
    TTemplate(TNodePool &pool, TInternalNode *x, TInternalNode *y) : pool_(pool), args_{x, y} {}

    TInternalNode *Build(int code);

private:
    TInternalNode *X() { return Arg(0); }
    TInternalNode *Y() { return Arg(1); }
    TInternalNode *Arg(int i)
    {
        // A missing operand becomes null, and every Op around it passes the null up to Build's
        // result.
        if (!args_[i])
            return nullptr;
        // C++ does not fix the order in which call arguments are evaluated, so which use gets the
        // original may vary; the copies are equal to it, so the formula stays the same.
        if (!used_[i]) {
            used_[i] = true;
            return args_[i];
        }
        return pool_.Copy(args_[i]);
    }
    TInternalNode *C(double v) { return pool_.NewConstant(v); }
    TInternalNode *Op(int code, TInternalNode *a) { return pool_.NewOperation(code, a); }
    TInternalNode *Op(int code, TInternalNode *a, TInternalNode *b) { return pool_.NewOperation(code, a, b); }

    TNodePool &pool_;
    TInternalNode *args_[2];
    bool used_[2] = {false, false};
};

// The operands may still hold unexpanded templates, and copies repeat them. TANH uses its operand
// twice and template 2032 doubles that, so three nested TANHs hold the innermost operand 64 times;
// the pool's cap bounds this growth.
TInternalNode *TTemplate::Build(int code)
{
    switch (code) {
    case 2000: return Op(OpInterval, C(NI_E_lower), C(NI_E_upper));
    case 2001: return Op(OpInterval, C(NI_Pi_lower), C(NI_Pi_upper));
    case 2002: return X();
    case 2003: return Op(OpNot, Op(OpEqual, X(), Y()));
    case 2004: return Op(OpLess, Y(), X());
    case 2005: return Op(OpLessEqual, Y(), X());
    case 2006: return Op(OpOr, Op(OpLess, X(), Y()), Op(OpLess, Y(), X()));
    case 2007: return Op(OpDiv, C(1), X());
    case 2008: return Op(OpSub, X(), Op(OpIntPart, X()));
    // asin x = atan(x / sqrt(1 - x^2)): x = 0.5 gives atan(0.577...), which is 30 degrees.
    case 2009: return Op(OpAtan, Op(OpDiv, X(), Op(OpSqrt, Op(OpSub, C(1), Op(OpSqr, X())))));
    case 2010: return Op(OpDiv, C(1), Op(OpSin, X()));
    // acsc x = asin(1/x), guarded by 1 <= |x|. The inner 2009 is itself a template, expanded when
    // the walk reaches it; 2014 does the same with acos.
    case 2011: return Op(OpGuard, Op(OpLessEqual, C(1), Op(OpAbs, X())), Op(2009, Op(OpDiv, C(1), X())));
    // acos x = 2 atan(sqrt((1 - x) / (1 + x))): x = 0 gives 2 atan(1), a right angle.
    case 2012: return Op(OpMul, C(2), Op(OpAtan, Op(OpSqrt, Op(OpDiv, Op(OpSub, C(1), X()), Op(OpAdd, C(1), X())))));
    case 2013: return Op(OpDiv, C(1), Op(OpCos, X()));
    case 2014: return Op(OpGuard, Op(OpLessEqual, C(1), Op(OpAbs, X())), Op(2012, Op(OpDiv, C(1), X())));
    case 2015: return Op(OpDiv, Op(OpSin, X()), Op(OpCos, X()));
    case 2016: return Op(OpDiv, Op(OpCos, X()), Op(OpSin, X()));
    case 2017: return Op(OpAtan, Op(OpDiv, C(1), X()));
    case 2018: return Op(OpMul, C(0.5), Op(OpSub, Op(OpExp, X()), Op(OpExp, Op(OpNeg, X()))));
    // asinh split by sign so that the logarithm's argument is a sum of two terms of the same sign.
    // For negative x, sqrt(1 + x^2) + x would cancel, so -ln(sqrt(1 + x^2) - x) is used.
    case 2019:
        return Op(OpOr,
                  Op(OpGuard, Op(OpLessEqual, C(0), X()),
                     Op(OpLn, Op(OpAdd, Op(OpSqrt, Op(OpAdd, C(1), Op(OpSqr, X()))), X()))),
                  Op(OpGuard, Op(OpLessEqual, X(), C(0)),
                     Op(OpNeg, Op(OpLn, Op(OpSub, Op(OpSqrt, Op(OpAdd, C(1), Op(OpSqr, X()))), X())))));
    case 2020: return Op(OpMul, C(0.5), Op(OpAdd, Op(OpExp, X()), Op(OpExp, Op(OpNeg, X()))));
    case 2021:
        return Op(OpGuard, Op(OpLessEqual, C(0), X()),
                  Op(OpLn, Op(OpAdd, Op(OpSqrt, Op(OpSub, Op(OpSqr, X()), C(1))), X())));
    // Two equal forms of tanh, (e^2x - 1) / (e^2x + 1) and (1 - e^-2x) / (1 + e^-2x), are
    // intersected. Where x is large and positive the exponential of the first grows without bound
    // while that of the second tends to 0; for negative x it is the reverse.
    case 2022:
        return Op(OpIntersect, Op(2032, Op(OpExp, Op(OpMul, C(2), X())), C(1)),
                  Op(2032, C(1), Op(OpExp, Op(OpMul, C(-2), X()))));
    case 2023: return Op(OpMul, C(0.5), Op(OpLn, Op(OpDiv, Op(OpAdd, C(1), X()), Op(OpSub, C(1), X()))));
    case 2024: return Op(OpPower, C(10), X());
    case 2026: return Op(OpSub, Op(OpExp, X()), C(1));
    case 2027: return Op(OpLn, Op(OpAdd, C(1), X()));
    case 2028: {
        TInternalNode *x = X();
        return Op(OpLogBase, Y(), x);
    }
    case 2029: return Op(OpDiv, Op(OpMul, X(), Y()), C(100));
    // 100 (y - x) / x: from 50 to 60 this is 20. x occurs twice, so the divisor is a copy.
    case 2030: {
        TInternalNode *x = X();
        TInternalNode *y = Y();
        return Op(OpDiv, Op(OpMul, C(100), Op(OpSub, y, x)), Arg(0));
    }
    case 2031: {
        TInternalNode *x = X();
        return Op(OpDiv, Op(OpMul, C(100), Y()), x);
    }
    // (x - y) / (x + y), a helper of 2022 that no table row yields.
    case 2032: {
        TInternalNode *x = X();
        TInternalNode *y = Y();
        return Op(OpDiv, Op(OpSub, x, y), Op(OpAdd, Arg(0), Arg(1)));
    }
    default: return nullptr;
    }
}

bool IsTemplateCode(const TInternalNode *node)
{
    return node->kind == NodeOperation && node->code >= TemplateCodeFirst && node->code <= TemplateCodeLast;
}

// Walks every node once, parents before children, with an explicit stack.
template <typename Visit>
bool WalkTree(TInternalNode *root, Visit visit)
{
    std::vector<TInternalNode *> stack{root};
    while (!stack.empty()) {
        TInternalNode *node = stack.back();
        stack.pop_back();
        if (!visit(node))
            return false;
        // The operands are read after the visit, so when the visitor has rewritten the node its
        // new operands are walked, not the old ones.
        if (node->kind == NodeOperation)
            for (int i = node->count - 1; i >= 0; i--)
                stack.push_back(node->operands[i]);
    }
    return true;
}

// Bounds Fold's recursion. An exponent nested deeper counts as having no rational value and keeps
// its general form.
constexpr int kFoldDepthLimit = 64;

// Evaluates a constant subtree exactly, without rounding. Variables, functions and OpInterval
// nodes such as pi have no rational form, so an exponent containing one stays as it is.
TExactRational Fold(const TInternalNode *node, int depth)
{
    if (depth > kFoldDepthLimit)
        return NoRational;
    if (node->kind == NodeConstant)
        return RationalFromDouble(node->value);
    if (node->kind != NodeOperation)
        return NoRational;
    const auto operand = [&](int i) { return Fold(node->operands[i], depth + 1); };
    switch (node->code) {
    case OpAdd:
    case OpMul: {
        TExactRational r = operand(0);
        for (int i = 1; i < node->count && HasRationalForm(r); i++)
            r = node->code == OpAdd ? RationalAdd(r, operand(i)) : RationalMul(r, operand(i));
        return r;
    }
    case OpSub: return RationalSub(operand(0), operand(1));
    case OpDiv: return RationalDiv(operand(0), operand(1));
    case OpNeg: return RationalNeg(operand(0));
    case OpSqr: return RationalPower(operand(0), 2);
    case OpPower:
    case OpPowerOddOdd:
    case OpPowerEvenOdd:
    case OpPowerOddEven: {
        const TExactRational e = operand(1);
        // Only an integer power of a rational is sure to be rational again: 2^(1/2) is not.
        if (!HasRationalForm(e) || !IsRationalInteger(e))
            return NoRational;
        const std::int64_t n = e.negative ? -static_cast<std::int64_t>(e.numerator) : e.numerator;
        return RationalPower(operand(0), n);
    }
    default: return NoRational;
    }
}

// The exponent node of p/q and the power opcode its parity selects.
bool SetExactExponent(TNodePool &pool, TInternalNode *power, const TExactRational &r)
{
    const double p = r.negative ? -static_cast<double>(r.numerator) : static_cast<double>(r.numerator);
    const double q = r.denominator;
    // 1/3 lies between two doubles, so it is stored as bounds rounded down and up; a denominator
    // of 1 gives a plain constant.
    TInternalNode *exponent = r.denominator == 1 ? pool.NewConstant(p) : Constructor(pool, DivDown(p, q), DivUp(p, q));
    if (!exponent)
        return false;
    power->operands[1] = exponent;
    // The opcode records the parities because the bounds of p/q no longer show them. X^3 and
    // X^(1/3) become OddOdd, X^(2/3) EvenOdd, X^(1/2) OddEven.
    const bool pOdd = (r.numerator & 1) != 0, qOdd = (r.denominator & 1) != 0;
    if (pOdd && qOdd)
        power->code = OpPowerOddOdd;
    else if (pOdd)
        power->code = OpPowerOddEven;
    else if (qOdd)
        power->code = OpPowerEvenOdd;
    else
        power->code = OpPower;
    return true;
}

} // namespace

TInternalNode *ConvertRelation(TNodePool &pool, const TVexaObj *relation)
{
    return Convert(pool, relation, TruthContext);
}

bool ExpandTemplates(TNodePool &pool, TInternalNode *root)
{
    // The node is overwritten in place, so the parent's slot and the caller's root pointer stay
    // valid. Templates inside the instance are reached later as its operands.
    return WalkTree(root, [&](TInternalNode *node) {
        while (IsTemplateCode(node)) {
            TTemplate t(pool, node->count > 0 ? node->operands[0] : nullptr, node->count > 1 ? node->operands[1] : nullptr);
            TInternalNode *instance = t.Build(node->code);
            if (!instance || pool.Exhausted())
                return false;
            *node = *instance;
        }
        return true;
    });
}

bool MakeExponentsExact(TNodePool &pool, TInternalNode *root)
{
    return WalkTree(root, [&](TInternalNode *node) {
        if (node->kind != NodeOperation || node->count != 2)
            return true;
        if (node->code == OpPower) {
            // A failed fold is no error: the node keeps OpPower with its exponent subtree.
            const TExactRational r = Fold(node->operands[1], 0);
            if (HasRationalForm(r))
                return SetExactExponent(pool, node, r);
        } else if (node->code == OpNthRoot) {
            // The index is the first operand and the radicand the second: NTHROOT(3, X) becomes
            // X^(1/3).
            const TExactRational r = RationalReciprocal(Fold(node->operands[0], 0));
            if (HasRationalForm(r)) {
                // For a moment both slots hold the radicand; SetExactExponent then puts the
                // exponent into the second. Should it fail, the whole tree is given up.
                node->operands[0] = node->operands[1];
                node->code = OpPower;
                return SetExactExponent(pool, node, r);
            }
        }
        return true;
    });
}

bool ConvertToDegrees(TNodePool &pool, TInternalNode *root)
{
    // A loop of its own in place of WalkTree, because it must step past the nodes it inserts.
    // WalkTree would enter the new product, meet the new OpAtan and scale it again until the pool
    // ran out.
    std::vector<TInternalNode *> stack{root};
    while (!stack.empty()) {
        TInternalNode *node = stack.back();
        stack.pop_back();
        if (node->kind != NodeOperation)
            continue;
        if ((node->code == OpSin || node->code == OpCos) && node->count == 1) {
            // SIN and COS get their operand times pi/180, so 30 is passed on as pi/6. The factor
            // is an interval since it has no exact double.
            TInternalNode *factor = Constructor(pool, NI_Pi_d180_lower, NI_Pi_d180_upper);
            TInternalNode *scaled = pool.NewOperation(OpMul, node->operands[0], factor);
            if (!scaled)
                return false;
            node->operands[0] = scaled;
            stack.push_back(scaled->operands[0]);
            continue;
        }
        // The result is scaled, not the operand: atan(1) = pi/4 becomes 45. The node itself turns
        // into the product, with a new OpAtan beneath it.
        if (node->code == OpAtan && node->count == 1) {
            TInternalNode *operand = node->operands[0];
            TInternalNode *atan = pool.NewOperation(OpAtan, operand);
            TInternalNode *factor = Constructor(pool, NI_180_dPi_lower, NI_180_dPi_upper);
            TInternalNode *scaled = pool.NewOperation(OpMul, factor, atan);
            if (!scaled)
                return false;
            *node = *scaled;
            // Continues at the original operand, which may hold further angle functions.
            stack.push_back(operand);
            continue;
        }
        for (int i = node->count - 1; i >= 0; i--)
            stack.push_back(node->operands[i]);
    }
    return true;
}

TInternalNode *BuildRelationTree(TNodePool &pool, const TVexaObj *relation, bool degrees)
{
    TInternalNode *root = ConvertRelation(pool, relation);
    if (!root || pool.Exhausted())
        return nullptr;
    // Expansion comes first: it turns the 1/10^k of decimals into divisions that Fold understands,
    // and it brings out the OpSin, OpCos and OpAtan inside TAN or ASIN, which are the only angle
    // operations ConvertToDegrees looks for.
    if (!ExpandTemplates(pool, root) || !MakeExponentsExact(pool, root))
        return nullptr;
    if (degrees && !ConvertToDegrees(pool, root))
        return nullptr;
    // Exhaustion is sticky, so this last test also catches a cap reached in any earlier step.
    return pool.Exhausted() ? nullptr : root;
}
