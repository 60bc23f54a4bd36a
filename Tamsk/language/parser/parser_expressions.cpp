// Expressions: operands with prefix and postfix operators, binary operators
// reduced by precedence on the operator stack, implied multiplication, and
// the dispatch of primaries to the literal and name readers.
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_time_limit.h"
#include "Tamsk/language/interpreter/interpreter.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/parser/parser_rules.h"

namespace {

// The magnitude is the binding level, smaller binding tighter; a negative sign marks right
// association.
int Precedence(const TBuiltinDesc *desc) { return static_cast<int>(desc->parameter); }
int Magnitude(int n) { return n < 0 ? -n : n; }

// Binary operators in table order; the first whose name matches is taken.
const TBuiltinDesc *MatchBinaryOperator(TParser *parser)
{
    // Since the first match wins, a row whose name begins another row's name must stand after it,
    // or the longer name is not reached.
    for (const TBuiltinDesc *desc = BuiltinAt(RowNthRoot); desc <= BuiltinAt(RowWhere); ++desc) {
        const int n = MatchNoCase(parser->cursor, desc->name);
        if (n > 0) {
            parser->cursor += n;
            return desc;
        }
    }
    return nullptr;
}

TErrorCode ReduceTop(TParser *parser)
{
    // The descriptor's minArgs says how many operands are taken from the object stack, so prefix
    // and binary operators share this path.
    const TBuiltinDesc *op = parser->operators.back();
    parser->operators.pop_back();
    return PushCallOf(parser, op, op->minArgs);
}

// Pops what binds at least as tightly as op (equal negative precedences
// associate to the right).
TErrorCode ReduceBefore(TParser *parser, const TBuiltinDesc *op)
{
    const int precedence = Precedence(op);
    while (!parser->operators.empty() && parser->operators.back() != OperatorMarker) {
        const int top = Precedence(parser->operators.back());
        // With 5 on the stack, an incoming 6 or 5 reduces it first, while an incoming 4 leaves it
        // waiting. With -5 on the stack, an incoming -5 also waits, so a chain of equals groups
        // from the right.
        if (Magnitude(top) > Magnitude(precedence) || (top < 0 && top == precedence))
            break;
        const TErrorCode code = ReduceTop(parser);
        if (!IsMathOk(code))
            return code;
    }
    return ErrNone;
}

// Finishes one expression down to its own marker and removes that marker, leaving the operators of
// an enclosing expression as they were. A missing marker is a syntax error.
TErrorCode ReduceAll(TParser *parser)
{
    while (!parser->operators.empty() && parser->operators.back() != OperatorMarker) {
        const TErrorCode code = ReduceTop(parser);
        if (!IsMathOk(code))
            return code;
    }
    if (parser->operators.empty())
        return ErrSyntax;
    parser->operators.pop_back();
    return ErrNone;
}

bool HasLineBreak(const char16_t *from, const char16_t *to)
{
    for (; from < to; ++from)
        if (*from == u'\n')
            return true;
    return false;
}

// The word NOT in capitals, not running on into a longer name.
bool AtNotWord(const char16_t *p)
{
    return p[0] == u'N' && p[1] == u'O' && p[2] == u'T' && !IsAsciiLetter(p[3]) && p[3] < 0x80;
}

// Applies the top count operators of the stack to the operand at once.
TErrorCode ApplyPrefixes(TParser *parser, int count)
{
    // The operator read last stands nearest the operand and goes first: "-√9" takes the root, then
    // negates it.
    for (; count > 0; --count) {
        const TErrorCode code = ReduceTop(parser);
        if (!IsMathOk(code))
            return code;
    }
    return ErrNone;
}

struct TPostfix {
    char16_t unit;
    TBuiltinRow row;
};

const TPostfix kPostfixes[] = {
    {u'!', RowFactorial},
    {SquareSign, RowSquare},
    {InverseSign, RowInverse},
};

// "▶_unit": the operand, with its prefixes, converted to a unit.
TErrorCode ParseConversion(TParser *parser)
{
    // Zero stands in as the value, so that the object pushed serves only to name the target unit.
    // It lies above the operand and is therefore popped first.
    TErrorCode code = ParseUnitExpression(parser, StaticZero());
    if (!IsMathOk(code))
        return code;
    TVexaObj *target = parser->PopObject();
    TVexaObj *operand = parser->PopObject();
    TVexaObj *const args[2] = {operand, target};
    return PushNode(parser, ConvertDesc(), args, 2);
}

// E2: prefix operators, a primary, postfix operators.
TErrorCode ParseOperand(TParser *parser)
{
    // pushed counts all prefixes, counted leaves out minus signs. After "-√9" they are 2 and 1:
    // the root is applied at the end of this operand, while the minus stays on the operator stack,
    // where ReduceBefore weighs it against the next binary operator.
    int pushed = 0, counted = 0;
    for (;;) {
        SkipBlanks(parser);
        const char16_t c = *parser->cursor;
        if (c == u'-' || c == MinusSign) {
            parser->operators.push_back(BuiltinAt(RowNeg));
            ++parser->cursor;
        } else if (c == SqrtSign) {
            parser->operators.push_back(BuiltinAt(RowSqrt));
            ++parser->cursor;
            ++counted;
        } else if (AtNotWord(parser->cursor)) {
            parser->operators.push_back(BuiltinAt(RowNot));
            parser->cursor += 3;
            ++counted;
        } else {
            break;
        }
        ++pushed;
    }

    TErrorCode code = ParsePrimary(parser);
    while (IsMathOk(code)) {
        // Looks ahead without moving the cursor. If no postfix follows, the cursor stays at the
        // operand's end, which ParseExpression needs to notice a line break in the blanks.
        const char16_t *next = SkipBlanks(parser->cursor);
        if (next[0] == StoreSign && next[1] == u'_') {
            code = ApplyPrefixes(parser, pushed);
            // The prefixes are used up; without the reset, the final ApplyPrefixes would reduce
            // operators that belong to the surrounding expression.
            pushed = counted = 0;
            if (!IsMathOk(code))
                break;
            parser->cursor = next + 2;
            code = ParseConversion(parser);
            continue;
        }
        const TPostfix *postfix = nullptr;
        for (const TPostfix &candidate : kPostfixes)
            if (*next == candidate.unit)
                postfix = &candidate;
        if (!postfix)
            break;
        parser->cursor = next + 1;
        // Wraps the operand before its prefixes are applied, so "-3!" is the negative of 3!. The
        // loop then goes on, and a further postfix wraps this result.
        code = PushCallOf(parser, BuiltinAt(postfix->row), 1);
    }
    if (IsMathOk(code))
        code = ApplyPrefixes(parser, counted < pushed ? counted : pushed);
    return code;
}

} // namespace


namespace {

// A failed search leaves the cache null, so the next call searches again.
const TBuiltinDesc *FindOnce(const TBuiltinDesc *&cache, const char16_t *name, int sections)
{
    if (!cache)
        cache = FindBuiltinByName(name, sections);
    return cache;
}

} // namespace

const TBuiltinDesc *ConvertDesc()
{
    static const TBuiltinDesc *desc = nullptr;
    return FindOnce(desc, u"CONVERT", 0);
}

const TBuiltinDesc *ImaginaryUnitDesc()
{
    static const TBuiltinDesc *desc = nullptr;
    return FindOnce(desc, u"i", 0);
}

const TBuiltinDesc *ListToMatDesc()
{
    static const TBuiltinDesc *desc = nullptr;
    return FindOnce(desc, u"ListToMat", 2);
}

const TBuiltinDesc *StackNthRootDesc()
{
    // The second NTHROOT row, among the alternate spellings.
    static const TBuiltinDesc *desc = nullptr;
    if (!desc) {
        // The second search starts one row past the first hit, which would otherwise be found
        // again.
        const TBuiltinDesc *first = FindBuiltinByName(u"NTHROOT", 0);
        desc = first ? FindBuiltin(u"NTHROOT", first + 1, 2) : nullptr;
    }
    return desc;
}

// Takes over args in every outcome: they go into the node or are released here, so callers must
// not release them after a failure. A null desc gives ErrSyntax, which lets callers pass a
// lookup's result unchecked.
TErrorCode PushNode(TParser *parser, const TBuiltinDesc *desc, TVexaObj *const *args, int n)
{
    TVexaObj *node = desc ? NewCallNode(desc, args, n) : nullptr;
    if (!node || IsErrorObject(node)) {
        for (int i = 0; i < n; ++i)
            ReleaseObject(args[i]);
        if (!desc)
            return ErrSyntax;
    }
    return parser->PushObject(node);
}

TErrorCode PushCallOf(TParser *parser, const TBuiltinDesc *desc, int n)
{
    constexpr int kMostOperands = 2;
    if (n < 0 || n > kMostOperands || parser->objects.size() < static_cast<std::size_t>(n))
        return ErrSyntax;
    TVexaObj *args[kMostOperands] = {};
    // Popping runs backwards to restore reading order: for "7-2" the 2 comes off first and lands
    // in args[1], the 7 in args[0].
    for (int i = n; i-- > 0;)
        args[i] = parser->PopObject();
    return PushNode(parser, desc, args, n);
}

// Consumes obj and returns its value, evaluated without interaction and under the system time
// limit because the parse is still under way.
TVexaObj *EvalWhileParsing(TVexaObj *obj)
{
    TVexaObj *value = EvalObjectFor(obj, EvalFlagNoInteraction, SystemEvalTimeLimit());
    if (value == obj)
        return value;
    // The value may share parts with the tree it came from.
    RetainObject(value);
    ReleaseObject(obj);
    if (IsHeapObject(value) && value->refCount > 0 && value->refCount != 0xFFFF)
        --value->refCount;
    return value;
}

// E1.
TErrorCode ParseExpression(TParser *parser)
{
    // A refused Enter returns at once, with no Leave; past this point the function runs through to
    // the Leave at its end.
    if (!parser->Enter())
        return ErrInsufficientMemory;
    const std::size_t operatorBase = parser->operators.size();
    // The marker shields the operators of an enclosing expression: in "2*(3+4)" the "+" is not
    // compared with the waiting "*".
    parser->operators.push_back(OperatorMarker);
    TErrorCode code = ParseOperand(parser);
    while (IsMathOk(code)) {
        // Taken before blanks are skipped, so that the gap up to the next token can be searched
        // for a line break.
        const char16_t *operandEnd = parser->cursor;
        SkipBlanks(parser);
        if (AtStopper(parser))
            break;
        const TBuiltinDesc *op = MatchBinaryOperator(parser);
        if (!op) {
            // Implied multiplication, never in a program or across lines.
            if (parser->InProgramFile() || HasLineBreak(operandEnd, parser->cursor)) {
                code = ErrSyntax;
                break;
            }
            // Nothing was consumed, so the text at the cursor is read as the next operand: "2(3)"
            // becomes 2*(3).
            op = BuiltinAt(RowMultiply);
        }
        // Tighter operators to the left must become nodes before op is pushed, since their
        // operands are the top objects only until the next operand is read.
        code = ReduceBefore(parser, op);
        if (!IsMathOk(code))
            break;
        parser->operators.push_back(op);
        code = ParseOperand(parser);
    }
    if (IsMathOk(code))
        code = ReduceAll(parser);
    // Drops the marker and any operators left above it. Objects already pushed are not removed
    // here.
    if (!IsMathOk(code) && parser->operators.size() > operatorBase)
        parser->operators.resize(operatorBase);
    parser->Leave();
    return code;
}

namespace {

using TPrimaryReader = TErrorCode (*)(TParser *);

struct TPrimaryRule {
    char16_t first;
    TPrimaryReader reader;
};

const TPrimaryRule kPrimaryRules[] = {
    {u'#', ParseIntegerLiteral},  {u'(', ParseParentheses},   {u'\'', ParseQuotedLiteral},
    {u'[', ParseMatrixLiteral},   {u'{', ParseListLiteral},   {u'"', ParseStringLiteral},
};

bool StartsNumber(const TParser *parser, char16_t c)
{
    return IsDecimalDigit(c) || c == u'-' || c == MinusSign || c == parser->decimalMark;
}

} // namespace

// E5.
TErrorCode ParsePrimary(TParser *parser)
{
    SkipBlanks(parser);
    // Each return below goes through EndMark, which pairs with this mark.
    parser->PushMark();
    bool taken = false;
    // The app's name hook is asked before any other reader; when it takes the text, its outcome is
    // final and no unit is looked for here.
    const TErrorCode named = ParseAppName(parser, &taken);
    if (taken)
        return parser->EndMark(named);
    const char16_t c = *parser->cursor;
    // Names are the fallback. The rule table is checked last and overrides the earlier choices.
    TPrimaryReader reader = ParseNameReference;
    if (StartsNumber(parser, c))
        reader = ParseNumberLiteral;
    for (const TPrimaryRule &rule : kPrimaryRules)
        if (c == rule.first)
            reader = rule.reader;
    TErrorCode code = reader(parser);
    // The "_" must follow directly, as blanks are not skipped. After a string it is left unread,
    // so a string takes no unit.
    if (IsMathOk(code) && reader != ParseStringLiteral && *parser->cursor == u'_') {
        ++parser->cursor;
        code = ParseUnitExpression(parser, parser->PopObject());
    }
    return parser->EndMark(code);
}

// E6.
TErrorCode ParseParentheses(TParser *parser)
{
    const char16_t *open = parser->cursor;
    ++parser->cursor;
    TErrorCode code = ParseExpression(parser);
    if (IsMathOk(code)) {
        SkipBlanks(parser);
        const char16_t c = *parser->cursor;
        // The end of the text closes the parenthesis too: "(1+2" reads like "(1+2)". The
        // parenthesis is kept as a node of its own.
        if (c == u')' || c == 0) {
            if (c)
                ++parser->cursor;
            return PushCallOf(parser, BuiltinAt(RowParenthesis), 1);
        }
        if (c != parser->listSeparator) {
            code = ErrSyntax;
        } else {
            ++parser->cursor;
            SkipBlanks(parser);
            if (*parser->cursor == AngleSign) {
                // (modulus, ∡angle): a complex number in polar form.
                TVexaObj *first = EvalWhileParsing(parser->PopObject());
                TBcdReal modulus;
                const bool real = !IsErrorObject(first) && GetRealValue(first, &modulus);
                code = IsErrorObject(first) ? ErrorObjectCode(first) : real ? ErrNone : ErrInvalidInput;
                ReleaseObject(first);
                if (IsMathOk(code)) {
                    ++parser->cursor;
                    code = ParsePolarAngle(parser, &modulus);
                }
            } else {
                // (re, im): the tree re + im * i.
                code = ParseExpression(parser);
                // For "(3,4)" the object stack goes from 3, 4 to 3, 4, i, then to 3, 4*i, and last
                // to the single tree 3+4*i.
                if (IsMathOk(code))
                    code = PushNode(parser, ImaginaryUnitDesc(), nullptr, 0);
                if (IsMathOk(code))
                    code = PushCallOf(parser, BuiltinAt(RowMultiply), 2);
                if (IsMathOk(code))
                    code = PushCallOf(parser, BuiltinAt(RowAdd), 2);
            }
            if (IsMathOk(code)) {
                SkipBlanks(parser);
                if (*parser->cursor == u')')
                    ++parser->cursor;
                else if (*parser->cursor != 0)
                    code = ErrSyntax;
            }
        }
    }
    if (!IsMathOk(code) && parser->lenient)
        parser->cursor = SkipToClosing(open + 1, u'(', u')');
    return code;
}
