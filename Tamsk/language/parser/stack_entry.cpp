// Stack (RPN) entry: the entry line is a sequence of items, each a value
// (numbers, complex numbers, strings, integers, matrices, lists, quoted
// expressions, values with units) or a command that takes its arguments from
// the stack when it runs.
#include "Tamsk/language/interpreter/builtin_routines.h"
#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser.h"
#include "Tamsk/language/parser/parser_rules.h"

#include <vector>

namespace {

// A built-in of the first section whose name stands at the cursor, followed
// by "(" or a blank (or the end).
const TBuiltinDesc *MatchCommand(const TParser *parser, int *length)
{
    // Only reads ahead: the cursor stays put, and the caller adds the returned length to it when a
    // command is found.
    const char16_t *p = parser->cursor;
    // Rows are tried in table order up to the separator row, and the first one that fits wins.
    for (const TBuiltinDesc *desc = BuiltinAt(RowSqrt); !IsSeparatorDesc(desc); ++desc) {
        // These two are not taken as commands here, because ParseStackItem reads "(" and the back
        // quote itself, as the start of a complex number or a quoted expression.
        if (desc == BuiltinAt(RowParenthesis) || desc == BuiltinAt(RowBackQuote))
            continue;
        int n = 0;
        if (desc->flags & BuiltinExactName) {
            while (desc->name[n] && p[n] == desc->name[n])
                ++n;
            if (desc->name[n])
                continue;
        } else {
            n = MatchNoCase(p, desc->name);
            if (n == 0)
                continue;
        }
        // The name must end at this point. The test for 32 or less also covers the terminating 0,
        // so a name at the very end of the line counts, while one that is only the front of a
        // longer word is passed over.
        if (p[n] == u'(' || p[n] <= 32) {
            *length = n;
            return desc == BuiltinAt(RowNthRoot) ? StackNthRootDesc() : desc;
        }
    }
    return nullptr;
}

// A real from an expression evaluated at once.
TErrorCode EvaluatedReal(TParser *parser, TBcdReal *out)
{
    TErrorCode code = ParseExpression(parser);
    if (!IsMathOk(code))
        return code;
    // The parsed expression is taken off the object stack before evaluation, so nothing of it
    // remains there; its value is released below on success and on failure alike.
    TVexaObj *value = EvalWhileParsing(parser->PopObject());
    // An error value passes on its own code, and a result that is not a real becomes a syntax
    // error.
    code = IsErrorObject(value) ? ErrorObjectCode(value) : GetRealValue(value, out) ? ErrNone : ErrSyntax;
    ReleaseObject(value);
    return code;
}

// "(" re "," im ")" or "(" modulus "," ∡angle ")".
TErrorCode ParseComplexItem(TParser *parser)
{
    ++parser->cursor;
    TBcdComplex z;
    TErrorCode code = EvaluatedReal(parser, &z.re);
    if (!IsMathOk(code))
        return code;
    SkipBlanks(parser);
    if (*parser->cursor != parser->listSeparator)
        return ErrSyntax;
    ++parser->cursor;
    SkipBlanks(parser);
    if (*parser->cursor == AngleSign) {
        ++parser->cursor;
        // The modulus is already in z.re and goes along with the call. Only the rectangular branch
        // below builds and pushes its object here.
        code = ParsePolarAngle(parser, &z.re);
    } else {
        code = EvaluatedReal(parser, &z.im);
        if (IsMathOk(code))
            code = parser->PushObject(NewComplexObject(&z, 0));
    }
    if (!IsMathOk(code))
        return code;
    SkipBlanks(parser);
    // The ")" may be missing at the end of the line, so "(1,2" reads like "(1,2)"; any other
    // character in its place is an error.
    if (*parser->cursor == u')')
        ++parser->cursor;
    else if (*parser->cursor != 0)
        return ErrSyntax;
    return ErrNone;
}

bool StackStartsNumber(const TParser *parser, char16_t c)
{
    return IsDecimalDigit(c) || c == u'-' || c == MinusSign || c == parser->decimalMark;
}

TErrorCode ParseStackItem(TParser *parser)
{
    int length = 0;
    // Commands are tried before literals, so the tests on the first character below see just the
    // text that matched no command name.
    if (const TBuiltinDesc *desc = MatchCommand(parser, &length)) {
        parser->cursor += length;
        return ParseStackCommand(parser, nullptr, desc);
    }
    const char16_t c = *parser->cursor;
    if (StackStartsNumber(parser, c))
        return ParseNumberLiteral(parser);
    switch (c) {
    case u'"': return ParseStringLiteral(parser);
    case u'#': return ParseIntegerLiteral(parser);
    case u'[': return ParseMatrixLiteral(parser);
    case u'(': return ParseComplexItem(parser);
    case u'\'':
    case u'`': return ParseQuotedLiteral(parser);
    case u'{': return ParseListLiteral(parser);
    default: return ParseStackCommand(parser, nullptr, nullptr);
    }
}

} // namespace

// K1, K2.
TErrorCode ParseStackItems(TParser *parser)
{
    // Objects below base belong to the caller and are neither counted nor moved.
    const std::size_t base = parser->objects.size();
    for (;;) {
        SkipBlanks(parser);
        if (*parser->cursor == 0)
            break;
        if (SkipComment(parser))
            continue;
        parser->PushMark();
        TErrorCode code = ParseStackItem(parser);
        // The "_" must touch the item, as no blanks are skipped before it. The value is popped and
        // handed over to ParseUnitExpression, which releases it if the unit is wrong.
        if (IsMathOk(code) && *parser->cursor == u'_') {
            ++parser->cursor;
            code = ParseUnitExpression(parser, parser->PopObject());
        }
        code = parser->EndMark(code);
        if (!IsMathOk(code))
            return code;
    }
    const std::size_t count = parser->objects.size() - base;
    if (count == 0)
        return ErrInvalidObject;
    // A single item stays on the stack as it is; from two on, as in "1 2", they are wrapped in one
    // program block. Either way the caller finds one object.
    if (count == 1)
        return ErrNone;
    std::vector<TVexaObj *> items(parser->objects.begin() + static_cast<std::ptrdiff_t>(base), parser->objects.end());
    parser->objects.resize(base);
    TVexaObj *block = NewProgramFromItems(items.data(), static_cast<int>(items.size()));
    // The items have already left the parser stack, so if no block takes them over they must be
    // released here or they would leak.
    if (!block || IsErrorObject(block))
        for (TVexaObj *item : items)
            ReleaseObject(item);
    return parser->PushObject(block);
}
