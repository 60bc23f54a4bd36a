/*
 * Decides whether a relation can be compiled and which code each call gets. FindUnsupportedTerm
 * walks the relation from a truth context, asks ClassifyCall for each call's code and derives from
 * that code the context of the arguments; the first misfit is returned and UnsupportedTermMessage
 * turns it into a message number. Classification is by name, argument count and context, with -1
 * for an unknown call and -2 for a known one in the wrong context. The tree builder uses the same
 * ClassifyCall, so a change to the tables affects both the check and the conversion.
 */
#include "Tamsk/plot/implicit/relation_terms.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/plot/implicit/interval_opcodes.h"

#include <cstring>

namespace {

constexpr int AnyCount = -1;

// One name may have several rows, told apart by argument count and context: LOG is OpLog10 with
// one argument and template 2028 with two, and the parenthesis has a truth row and a number row.
struct TTermRow {
    const char16_t *name;
    int argCount;
    TTermContext context;
    int code;
};

// Built-ins of the calculator's table, by name and argument count.
const TTermRow kTableTerms[] = {
    {u"e", 0, NumberContext, 2000},
    {u"\u03C0", 0, NumberContext, 2001},
    {u"PI", 0, NumberContext, 2001},
    {u"X", 0, NumberContext, SpecialX},
    {u"Y", 0, NumberContext, SpecialY},
    {u"NOT", 1, TruthContext, OpNot},
    {u"(", 1, TruthContext, 2002},
    {u"\u221A", 1, NumberContext, OpSqrt},
    {u"\u00B2", 1, NumberContext, OpSqr},
    {u"NEG", 1, NumberContext, OpNeg},
    {u"\uE004", 1, NumberContext, 2007},
    {u"(", 1, NumberContext, 2002},
    {u"SIN", 1, NumberContext, OpSin},
    {u"ASIN", 1, NumberContext, 2009},
    {u"CSC", 1, NumberContext, 2010},
    {u"ACSC", 1, NumberContext, 2011},
    {u"COS", 1, NumberContext, OpCos},
    {u"ACOS", 1, NumberContext, 2012},
    {u"SEC", 1, NumberContext, 2013},
    {u"ASEC", 1, NumberContext, 2014},
    {u"TAN", 1, NumberContext, 2015},
    {u"ATAN", 1, NumberContext, OpAtan},
    {u"COT", 1, NumberContext, 2016},
    {u"ACOT", 1, NumberContext, 2017},
    {u"SINH", 1, NumberContext, 2018},
    {u"ASINH", 1, NumberContext, 2019},
    {u"COSH", 1, NumberContext, 2020},
    {u"ACOSH", 1, NumberContext, 2021},
    {u"TANH", 1, NumberContext, 2022},
    {u"ATANH", 1, NumberContext, 2023},
    {u"ALOG", 1, NumberContext, 2024},
    {u"LOG", 1, NumberContext, OpLog10},
    {u"LN", 1, NumberContext, OpLn},
    {u"EXP", 1, NumberContext, OpExp},
    {u"EXPM1", 1, NumberContext, 2026},
    {u"LNP1", 1, NumberContext, 2027},
    {u"CEILING", 1, NumberContext, OpCeil},
    {u"FLOOR", 1, NumberContext, OpFloor},
    {u"FP", 1, NumberContext, 2008},
    {u"IP", 1, NumberContext, OpIntPart},
    {u"SIGN", 1, NumberContext, OpSign},
    {u"ABS", 1, NumberContext, OpAbs},
    {u"AND", 2, TruthContext, OpAnd},
    {u"OR", 2, TruthContext, OpOr},
    {u"<>", 2, TruthContext, 2006},
    {u"<=", 2, TruthContext, OpLessEqual},
    {u"\u2264", 2, TruthContext, OpLessEqual},
    {u"<", 2, TruthContext, OpLess},
    {u"==", 2, TruthContext, OpEqual},
    {u"=", 2, TruthContext, OpEqual},
    {u"\u2260", 2, TruthContext, 2003},
    {u">=", 2, TruthContext, 2005},
    {u"\u2265", 2, TruthContext, 2005},
    {u">", 2, TruthContext, 2004},
    {u"NTHROOT", 2, NumberContext, OpNthRoot},
    {u"+", 2, NumberContext, OpAdd},
    {u"-", 2, NumberContext, OpSub},
    {u"\u2212", 2, NumberContext, OpSub},
    {u"*", 2, NumberContext, OpMul},
    {u"/", 2, NumberContext, OpDiv},
    {u"^", 2, NumberContext, OpPower},
    {u"MOD", 2, NumberContext, OpMod},
    {u"LOG", 2, NumberContext, 2028},
    {u"%", 2, NumberContext, 2029},
    {u"%CHANGE", 2, NumberContext, 2030},
    {u"%TOTAL", 2, NumberContext, 2031},
    {u"MAX", AnyCount, NumberContext, OpMax},
    {u"MIN", AnyCount, NumberContext, OpMin},
    {u"IFTE", AnyCount, NumberContext, SpecialIfte},
    {u"PIECEWISE", AnyCount, NumberContext, SpecialPiecewise},
};

// The home variables that stand for their current values.
bool IsHomeVariableName(const char16_t *name)
{
    if (!name || !name[0])
        return false;
    if (name[1] != 0)
        return false;
    // X and Y are left out because they are the plot variables and have table rows of their own.
    const char16_t c = name[0];
    return (c >= u'A' && c <= u'W') || c == u'Z' || c == u'\u03B8';
}

bool SameText(const char16_t *a, const char16_t *b)
{
    if (!a || !b)
        return false;
    while (*a && *a == *b)
        a++, b++;
    // True only when both texts ended together: SIN against SINH stops at the terminating zero
    // against H and differs.
    return *a == *b;
}

bool IsLetterDigitName(const char16_t *name, const char16_t *letters)
{
    // Tested from left to right, so name[2] is read only after two real characters. With F among
    // the letters F1 passes, while F and F12 do not.
    if (!name || !name[0] || !name[1] || name[2] != 0)
        return false;
    if (name[1] < u'0' || name[1] > u'9')
        return false;
    for (const char16_t *l = letters; *l; l++)
        if (name[0] == *l)
            return true;
    return false;
}

int ClassifyTableCall(const char16_t *name, int count, TTermContext context)
{
    bool known = false;
    for (const TTermRow &row : kTableTerms) {
        if (!SameText(row.name, name))
            continue;
        if (row.argCount != AnyCount && row.argCount != count)
            continue;
        if (row.context == context)
            return row.code;
        // Right name and count, wrong context: remember it and go on, since a later row may still
        // fit. A parenthesis in number context passes its truth row this way before it finds its
        // number row.
        known = true;
    }
    // Reached only when no row has answered. A home variable such as A is a number, so in truth
    // context it is known but misplaced.
    if (count == 0 && IsHomeVariableName(name))
        return context == NumberContext ? SpecialDefinition : -2;
    return known ? -2 : -1;
}

// Functions named F, R, X or Y with a digit give numbers from one argument, those named V give
// truth values from two. Asked for in the opposite context they yield -2, which is reported as a
// missing open sentence and not as an unknown name.
int ClassifyNamedCall(const char16_t *name, int count, TTermContext context)
{
    if (context == NumberContext) {
        if (count == 2 && SameText(name, u"logb"))
            return 2028;
        if (SameText(name, u"gcd") || SameText(name, u"igcd"))
            return OpGcd;
        if (count == 1 && IsLetterDigitName(name, u"FRXY"))
            return SpecialDefinition;
        if (count == 2 && IsLetterDigitName(name, u"V"))
            return -2;
        return -1;
    }
    if (count == 2 && IsLetterDigitName(name, u"V"))
        return SpecialDefinition;
    if (IsLetterDigitName(name, u"FRXY") || SameText(name, u"logb") || SameText(name, u"gcd") ||
        SameText(name, u"igcd"))
        return -2;
    return -1;
}

// Recognised by its address alone, so it must be passed on by pointer and never copied.
const TVexaObj g_openSentenceMarker = {0xFFFF, ObjError, 0};

struct TCheckItem {
    const TVexaObj *obj;
    TTermContext context;
    int depth;
};

// The argument contexts of a classified call.
TTermContext ArgumentContext(int code, int index)
{
    switch (code) {
    case OpNot:
    case OpAnd:
    case OpOr:
        return TruthContext;
    case 2002:
        return TruthContext;   // only reached in truth context; see below
    case SpecialIfte:
        return index == 0 ? TruthContext : NumberContext;
    case SpecialPiecewise:
        return NumberContext;   // refined by the caller
    // Comparisons end here too: they give a truth value but compare two numbers.
    default:
        return NumberContext;
    }
}

} // namespace

const TVexaObj *OpenSentenceMarker() { return &g_openSentenceMarker; }

int ClassifyCall(const TVexaObj *call, TTermContext context)
{
    const TCallObj *c = As<TCallObj>(call);
    const TBuiltinDesc *d = c->desc;
    if (!d)
        return -1;
    const int count = CallArgCount(call);
    // Names without a row in the built-in table, such as logb or F1, go through the second lookup.
    if (BuiltinRow(d) >= 0)
        return ClassifyTableCall(d->name, count, context);
    return ClassifyNamedCall(d->name, count, context);
}

const TVexaObj *FindUnsupportedTerm(const TVexaObj *relation)
{
    if (!relation)
        return OpenSentenceMarker();
    // Depth-first, left to right, with an explicit stack bounded by the
    // depth limit times the widest node.
    constexpr int kStackCap = 4096;
    // One stack per thread, kept out of the call frame. Each call starts at top 0, so nothing
    // carries over between calls.
    static thread_local TCheckItem stack[kStackCap];
    int top = 0;
    stack[top++] = {relation, TruthContext, 0};
    while (top > 0) {
        const TCheckItem item = stack[--top];
        const TVexaObj *obj = item.obj;
        // The root has depth 0, so depth 200 still passes and 201 is refused.
        if (item.depth > RelationDepthLimit)
            return relation;
        const TObjType type = ObjectType(obj);
        if (type == ObjReal || type == ObjInteger) {
            // A bare number where a truth value is needed, such as the 2 in X=1 AND 2, makes no
            // open sentence.
            if (item.context == TruthContext)
                return OpenSentenceMarker();
            TBcdReal value;
            if (type == ObjReal && (!GetRealValue(obj, &value) || !IsFiniteReal(&value)))
                return obj;
            continue;
        }
        if (type != ObjCall)
            return obj;
        const int code = ClassifyCall(obj, item.context);
        // For example X+Y as the whole relation: the sum is known, but only as a number.
        if (code == -2)
            return OpenSentenceMarker();
        if (code == -1) {
            // A named constant (the imaginary unit) is reported as its value,
            // a list literal (held by EVALLIST) as the list.
            const TBuiltinDesc *d = As<TCallObj>(obj)->desc;
            if (d == BuiltinAt(RowEvalList) && CallArgCount(obj) == 1)
                return CallArgs(obj)[0];
            if (d && d->constant && CallArgCount(obj) == 0)
                return d->constant;
            return obj;
        }
        // A SpecialDefinition passes as well, with its arguments checked as numbers. Convert in
        // relation_tree.cpp returns null for one that is still in the relation, so definitions
        // must be put in before the tree is built.
        const int n = CallArgCount(obj);
        // Tested before the pushes, so the stack cannot overflow. A relation too wide for it is
        // reported as a whole, like one that is too deep.
        if (top + n > kStackCap)
            return relation;
        // Pushed last to first so that the first argument is checked first.
        for (int i = n - 1; i >= 0; i--) {
            TTermContext context = ArgumentContext(code, i);
            // Parentheses hand on the context they stand in, so ArgumentContext's answer is
            // replaced here.
            if (code == 2002)
                context = item.context;
            // With 5 arguments, 0 and 2 are conditions and 1, 3 and 4 are values: the last of an
            // odd count is the default.
            if (code == SpecialPiecewise)
                context = (i % 2 == 0 && i + 1 < n) ? TruthContext : NumberContext;
            stack[top++] = {CallArgs(obj)[i], context, item.depth + 1};
        }
    }
    return nullptr;
}

TRelationMessage UnsupportedTermMessage(const TVexaObj *term)
{
    // Must precede the switch: the marker's own type is ObjError, which would get the default
    // message.
    if (term == OpenSentenceMarker())
        return MessageNotOpenSentence;
    switch (ObjectType(term)) {
    case ObjMatrix:
        return MessageMatricesUnsupported;
    case ObjList:
        return MessageListsUnsupported;
    case ObjComplex:
        return MessageComplexUnsupported;
    case ObjUnit:
        return MessageUnsupportedNamedTerm;
    case ObjCall: {
        const TBuiltinDesc *d = As<TCallObj>(term)->desc;
        if (!d || !d->name || !d->name[0])
            return MessageUnsupportedOperation;
        // For a term from FindUnsupportedTerm this means a V function without exactly two
        // arguments, since two arguments give SpecialDefinition or -2.
        if (IsLetterDigitName(d->name, u"V"))
            return MessageInvalidSyntax;
        return MessageUnsupportedNamedOperation;
    }
    default:
        return MessageUnsupportedTerm;
    }
}
